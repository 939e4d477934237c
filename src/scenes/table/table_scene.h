#pragma once

#include "core/table_state.h"
#include "mahjong.pb.h"
#include "scenes/table/table_intake.h"
#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class ActionBar;
class Control;
class Label;
class SettlePanel;
class TableCues;
class TableBoard;
class TableAutopilot;
class TableFlow;
class TableGuide;
class TableHud;
class TingPanel;
class WaitRoom;
class TableSkin;

// The table screen: the board of one room, fed by the table's events. It alone applies
// events to the model (through its intake) and owns every view of the table. Live it
// follows the server; in replay mode it shows what the replay player feeds it and sends
// nothing.
class TableScene : public Screen, private TableCueViews {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/table/table");
    static inline const QString HALL_PATH = QStringLiteral("scenes/lobby/hall");
    static constexpr double WIN_FX_HOLD_SEC = TableIntake::WIN_FX_HOLD_SEC;

    struct Replay {
        mahjong::RoomInfo room;
        int seat = -1;
    };

    // With a replay set up, the screen is built in replay mode: it connects nothing and sends
    // nothing.
    explicit TableScene(std::optional<Replay> replay = std::nullopt,
                        QGraphicsItem* parent = nullptr);
    ~TableScene() override;

    [[nodiscard]] const mahjong::RoomInfo* room_info() const;
    [[nodiscard]] int my_seat() const;
    [[nodiscard]] bool replay_mode() const { return _replay.has_value(); }
    // The replay's room: the player sets its players' scores before each feed or seek.
    [[nodiscard]] mahjong::RoomInfo* replay_room() { return _replay ? &_replay->room : nullptr; }
    [[nodiscard]] const TableState& state() const { return _state; }
    [[nodiscard]] TableIntake* intake() const { return _intake; }
    [[nodiscard]] TableBoard* board() const { return _board; }
    [[nodiscard]] int turn_total_ms() const { return _turn_total_ms; }
    [[nodiscard]] double cue_speed() const { return _cue_speed; }
    void set_cue_speed(double speed);
    [[nodiscard]] TableFlow* flow() const { return _flow; }
    [[nodiscard]] ActionBar* action_bar() const { return _action_bar; }
    [[nodiscard]] TableHud* hud() const { return _hud; }
    // The first-time guide while it is up.
    [[nodiscard]] TableGuide* guide() const;
    [[nodiscard]] SettlePanel* settle_panel() const { return _settle_panel; }
    [[nodiscard]] Control* dismiss_popup() const { return _dismiss_popup; }
    [[nodiscard]] WaitRoom* wait_root() const { return _wait_root; }
    [[nodiscard]] TingPanel* ting_panel() const { return _ting; }
    // The automation of a live table; none in a replay.
    [[nodiscard]] TableAutopilot* autopilot() const { return _autopilot; }
    [[nodiscard]] Control* anim_layer() const { return _anim_layer; }
    [[nodiscard]] Label* win_banner() const { return _win_banner; }
    [[nodiscard]] TableCues* cues() const { return _cues; }
    [[nodiscard]] bool waiting_room_shown() const;
    // Shown, or held by a replay, and not left: what a reply or timer may still touch.
    [[nodiscard]] bool active() const;

    // The replay hooks: a batch fed, animated unless told not to or larger than five; a seek
    // rebuilds the table from its events at once.
    void replay_feed(QList<mahjong::TableEvent> events, bool animate = true);
    void replay_rebuild(QList<mahjong::TableEvent> events);
    // A batch of table events, as the intake takes it.
    void take_events(QList<mahjong::TableEvent> events, bool force_static = false);

    void render_room();
    void render_table();
    // An accepted action while no newer event came: the offer is gone.
    void clear_offer();
    // The emote picker, when one is open, closes; false when none was.
    bool close_emote_panel();
    // The screen has left: nothing that arrives later is taken.
    void leave();

    bool go_back() override;

private:
    void build();
    void wire_live();
    void wire_cues();
    void start_replay();
    QCoro::Task<> start_live();
    void on_room_gone();
    void on_frame();
    void maybe_guide();
    void refresh_ting();
    [[nodiscard]] int seat_count() const;

    // Where the cues find the views as they stand before an event.
    [[nodiscard]] std::optional<QRectF> hand_tile_rect(int tile) const override;
    [[nodiscard]] std::optional<QPointF> seat_origin(int seat) const override;
    [[nodiscard]] std::optional<QPointF> river_last_center(int seat) const override;

    std::optional<Replay> _replay;
    TableState _state;
    TableIntake* _intake = nullptr;
    double _cue_speed = 1.0;
    int _turn_total_ms = 15000;
    bool _left = false;
    bool _guide_tried = false;
    QPointer<TableGuide> _guide;
    QMetaObject::Connection _frame_link;

    TableFlow* _flow = nullptr;
    TableBoard* _board = nullptr;
    TableSkin* _skin = nullptr;
    TableHud* _hud = nullptr;
    ActionBar* _action_bar = nullptr;
    WaitRoom* _wait_root = nullptr;
    TingPanel* _ting = nullptr;
    TableAutopilot* _autopilot = nullptr;
    Control* _dismiss_popup = nullptr;
    SettlePanel* _settle_panel = nullptr;
    Control* _anim_layer = nullptr;
    Label* _win_banner = nullptr;
    TableCues* _cues = nullptr;
    // A batch was drawn and its cues have not come (yet): drawn at once, unless they follow.
};
