#pragma once

#include "core/session_cache.h"
#include "stage/control.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>

class BoxContainer;
class Button;
class Label;
class LineEdit;
class PanelContainer;
class QAbstractAnimation;
class ScrollBox;
class Segmented;
class Stage;

// The sheet on which a new room is set up: players, rounds, time-out, base stake, discarder
// penalty, title and password, with the summary and the amount the room will freeze. Hidden
// until opened; creates the room through RoomActions and reports it with created().
class CreateRoomDialog : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::CREATE_ROOM_DIALOG };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr std::array<int, 3> ROUNDS{1, 4, 8};
    static constexpr std::array<int, 4> TIMEOUTS{10, 15, 20, 30};

    explicit CreateRoomDialog(QGraphicsItem* parent = nullptr);
    ~CreateRoomDialog() override;

    // args: "game_id" (QString), "counts" (QList<int> or QVariantList; empty = 2, 3, 4),
    // "tiers" (QList<qint64> or QVariantList of micro-U), "base" (micro-U, above 0 fixes it),
    // "tier" (the base's tier index, -1 for none), "round_cap" (at least 1; absent = 24).
    void open(const QVariantMap& args);
    // Hides the dialog; a create already sent is still seen through.
    void close();
    // Automation: the player count (the first offered when not offered) and a password.
    void preset(int players, const QString& password);
    // Checks the title and password, then creates the room.
    void confirm();

    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] bool is_open() const { return isVisible(); }
    [[nodiscard]] QString game_id() const { return _game_id; }
    // The fixed base, else the one chosen, else 0 (micro-U).
    [[nodiscard]] qint64 base_in_use() const;
    // What the room will freeze: the base in use x the round-cap multiple x the rounds.
    [[nodiscard]] qint64 freeze_micro() const;
    [[nodiscard]] bool punish() const { return _punish_on; }

Q_SIGNALS:
    // Once per successful create, after the dialog has hidden itself.
    void created(const QString& room_id);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void build();
    void build_head();
    void build_form();
    void build_footer();
    void wire();
    BoxContainer* add_row(const QString& caption, QGraphicsWidget* control);
    Segmented* add_chooser(const QString& name, const QString& caption);
    void set_punish(bool on);
    void filter_password();
    void update_note();
    void update_summary();
    void apply_layout();
    void fit_form();
    void release_focus();
    void pop_in();
    QCoro::Task<> run_create(QVariantMap opts, QString title, QString password);
    [[nodiscard]] Stage* stage() const;

    QString _game_id;
    int _round_cap = SessionCache::DEFAULT_ROUND_CAP_MULT;
    qint64 _fixed_base = 0;
    bool _busy = false;
    bool _punish_on = false;
    bool _filtering = false;

    QPointer<Stage> _stage;
    PanelContainer* _card = nullptr;
    BoxContainer* _margin = nullptr;
    Label* _sheet_title = nullptr;
    Label* _tier_chip = nullptr;
    ScrollBox* _form_scroll = nullptr;
    BoxContainer* _form = nullptr;
    QList<BoxContainer*> _rows;
    QList<Label*> _row_labels;
    Segmented* _players = nullptr;
    Segmented* _rounds = nullptr;
    Segmented* _timeout = nullptr;
    Segmented* _base = nullptr;
    Label* _base_fixed = nullptr;
    Button* _punish = nullptr;
    LineEdit* _title = nullptr;
    LineEdit* _password = nullptr;
    Label* _pwd_note = nullptr;
    BoxContainer* _summary_box = nullptr;
    Label* _summary_text = nullptr;
    Label* _freeze = nullptr;
    Label* _base_note = nullptr;
    Button* _confirm = nullptr;
    Button* _close = nullptr;
    QPointer<QAbstractAnimation> _pop;
    QPointer<QAbstractAnimation> _fade;
};
