#pragma once

#include "core/match_tier.h"
#include "core/session_cache.h"
#include "mahjong.pb.h"
#include "scenes/lobby/room_list_empty.h"
#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class BoxContainer;
class Button;
class Control;
class CreateRoomDialog;
class Label;
class PanelContainer;
class QGraphicsGridLayout;
class QVariantAnimation;
class RoomRow;
class ScrollBox;
class Stage;

// The rooms of one stake tier of the chosen game, in the server's order and fetched again
// every few seconds: a row for each with its way in, quick join into the fullest open standard
// room (or a new one), the create-room dialog, and the way on to the table once in a room.
class RoomListScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/lobby/room_list");
    static inline const QString GAME_LOBBY_PATH = QStringLiteral("scenes/lobby/game_lobby");
    static inline const QString TABLE_PATH = QStringLiteral("scenes/table/table");
    static inline const QString BACK_ICON = QStringLiteral("assets/icons/back_white.svg");
    static inline const QString REFRESH_ICON = QStringLiteral("assets/icons/refresh.svg");
    static inline const QString COIN_ICON = QStringLiteral("assets/icons/coin.svg");
    static constexpr double REFRESH_SEC = 5.0;
    static constexpr int FALLBACK_ROUND_CAP = SessionCache::DEFAULT_ROUND_CAP_MULT;
    static constexpr int STD_PLAYERS = MatchTier::STD_PLAYERS;
    // The automation: when its screenshot is taken, when it acts, and the dialog's picture.
    static constexpr double AUTO_SHOT_SEC = 2.5;
    static constexpr double AUTO_DELAY = 3.0;
    static constexpr double DIALOG_SHOT_SEC = 0.8;

    using EmptyMode = RoomListEmpty::Mode;

    explicit RoomListScene(QGraphicsItem* parent = nullptr);
    ~RoomListScene() override;

    // Fetches the list and shows it; skipped while a fetch is out. A manual refresh tells of
    // a failure also once a list has been shown.
    QCoro::Task<> refresh(bool manual = false);
    // Rows for the rooms in this order; a row is rebuilt only when its room's signature changed.
    void render(const QList<mahjong::RoomInfo>& rooms);
    // A row's "加入": the join flow, then the table or a fresh list.
    QCoro::Task<> join_row(RoomRow* row);
    // Into the fullest open standard room of the tier, else into a new one.
    QCoro::Task<> quick_join();
    void open_create();
    // The back key: an open password pad, then the dialog.
    bool go_back() override;
    // The layout by the window's shape; runs by itself when the window is resized.
    void apply_layout();

    [[nodiscard]] QString game_id() const { return _game_id; }
    [[nodiscard]] qint64 base() const { return _base; }
    [[nodiscard]] int tier_index() const { return _tier; }
    [[nodiscard]] int round_cap() const { return _round_cap; }
    [[nodiscard]] qint64 entry_micro() const;
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] bool refreshing() const { return _refreshing; }
    [[nodiscard]] bool loaded() const { return _loaded; }
    [[nodiscard]] EmptyMode empty_mode() const { return _empty->mode(); }
    [[nodiscard]] RoomRow* row(const QString& room_id) const { return _rows.value(room_id); }
    // The room ids of the rows, in the order shown.
    [[nodiscard]] QStringList shown_ids() const;
    [[nodiscard]] CreateRoomDialog* dialog() const { return _dialog; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void build();
    void build_header();
    void build_list();
    void read_cache();
    void fill_header();
    void start();
    QCoro::Task<> run_timer();
    QCoro::Task<> run_automation(QString mode);
    void press_refresh();
    void turn_refresh();
    void set_empty(EmptyMode mode);
    void place_rows();
    void refresh_balance();
    void enter_table();
    [[nodiscard]] QVariantMap quick_options() const;
    [[nodiscard]] Stage* stage() const;

    QString _game_id;
    QString _game_name;
    QList<qint64> _tiers;
    qint64 _base = 0;
    int _tier = -1;
    int _round_cap = FALLBACK_ROUND_CAP;
    QString _auto_mode;

    bool _busy = false;
    bool _refreshing = false;
    bool _loaded = false;
    bool _entering = false;
    QHash<QString, RoomRow*> _rows;
    QHash<QString, QByteArray> _sigs;
    QList<RoomRow*> _order;
    int _columns = 2;

    QPointer<Stage> _stage;
    BoxContainer* _margin = nullptr;
    BoxContainer* _keys = nullptr;
    Button* _back = nullptr;
    Label* _tier_name = nullptr;
    Label* _base_chip = nullptr;
    Label* _game_line = nullptr;
    Button* _balance = nullptr;
    Button* _quick = nullptr;
    Button* _create = nullptr;
    Label* _hint = nullptr;
    PanelContainer* _panel = nullptr;
    Label* _count = nullptr;
    Label* _auto_note = nullptr;
    Button* _refresh = nullptr;
    ScrollBox* _scroll = nullptr;
    Control* _grid = nullptr;
    QGraphicsGridLayout* _grid_layout = nullptr;
    RoomListEmpty* _empty = nullptr;
    CreateRoomDialog* _dialog = nullptr;
    QPointer<QVariantAnimation> _turn;
};
