#pragma once

#include "mahjong.pb.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

class Button;
class Control;
class EmoteCatcher;
class EmotePanel;
class TableScene;

// The table's emotes in live play: the emote button, the picker and the choice of a target
// seat, the emote requests, and the effects of every emote the server relays. The player's
// own emote is drawn only when the server relays it, as everyone else's is.
class TableEmotes : public QObject {
    Q_OBJECT
public:
    // Target mode lays the catcher too, and the other occupied plates take presses.
    enum class Mode { IDLE, PICKER, TARGET };
    static constexpr QPointF BUTTON_AT{64, 466};
    static constexpr QPointF BUTTON_AT_PHONE{64, 446};
    static constexpr qreal BUTTON_SIDE = 48;
    static constexpr int TARGET_MS = 3000;
    static constexpr QPointF NO_TARGET{640, 300};  // where a prop flies for a seat without a plate
    static inline const QString TOO_FAST = QStringLiteral("慢一点～");
    static inline const QString VIP_ONLY = QStringLiteral("开通会员后可用");
    // The sound of each prop as it lands, by name; everyday emotes are silent.
    static const QHash<QString, QString> SFX;

    explicit TableEmotes(QObject* parent = nullptr);
    ~TableEmotes() override;

    // Builds the button on the table's board and starts showing relayed emotes.
    void setup(TableScene* table);

    void open_panel();
    void close_panel();
    void enter_target_mode(int id);
    void exit_target_mode();
    QCoro::Task<> send(int id, int target);
    // A relayed emote, drawn on the table's effect layer.
    void show(const mahjong::NtfEmote& ntf);

    [[nodiscard]] Mode mode() const;
    [[nodiscard]] Button* button() const { return _button; }
    [[nodiscard]] EmotePanel* panel() const;
    [[nodiscard]] EmoteCatcher* catcher() const;
    [[nodiscard]] int target_id() const { return _target_id; }
    [[nodiscard]] Control* bubble_of(int seat) const;

Q_SIGNALS:
    // "bubble", "fly" or "hit".
    void fx_shown(const QString& kind);

private:
    void press_button();
    void picked(int id);
    void choose(int seat);
    void lay_catcher();
    void drop_catcher();
    [[nodiscard]] bool seated(int seat) const;
    [[nodiscard]] Control* layer() const;

    QPointer<TableScene> _table;
    Button* _button = nullptr;
    QPointer<EmotePanel> _panel;
    QPointer<EmoteCatcher> _catcher;
    QHash<int, QPointer<Control>> _bubbles;
    int _target_id = 0;
};
