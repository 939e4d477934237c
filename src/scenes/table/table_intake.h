#pragma once

#include "core/table_state.h"
#include "mahjong.pb.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

// What one applied table event gives the cue layer to play, taken before the event changed
// the model: a claim flies from the river tile that is about to leave it.
struct TableCue {
    // "discard", "draw", "meld", "round_start", "deal", "laizi", "win", "round_end" or "turn"
    QString kind;
    int seat = -1;
    int tile = 0;
    QPointF from;      // discard: where the tile leaves from, in screen points
    qreal from_h = 0;  // discard of mine: the height of the hand tile it leaves
    QString label;     // meld: "吃", "碰" or "杠"
    int claim_tile = 0;
    std::optional<QPointF> claim_from;  // meld that claims a discard: its river tile's centre
    QList<int> winners;
    bool self_drawn = false;
    QString result;  // round end: "win", "lose" or "draw" for my seat

    friend bool operator==(const TableCue&, const TableCue&) = default;
};

// Where the table's views stand, asked while a cue is captured; the table screen answers
// from its views. Every answer may be none (no such view yet).
class TableCueViews {
public:
    virtual ~TableCueViews() = default;
    // The screen rectangle of the hand tile a discard of `tile` leaves: the selected copy,
    // else the first, measured on its body.
    [[nodiscard]] virtual std::optional<QRectF> hand_tile_rect(int tile) const = 0;
    // Where another seat's discard comes from: the middle of its back row, else its avatar.
    [[nodiscard]] virtual std::optional<QPointF> seat_origin(int seat) const = 0;
    // The centre of the newest tile in the seat's river.
    [[nodiscard]] virtual std::optional<QPointF> river_last_center(int seat) const = 0;
};

// The table screen's intake, holding no items: it pages the table sync, takes every batch
// of table events (notices, sync pages, replay feeds) into the model by the skip rule,
// captures the cues of what it applies, and tells its owner once per batch to render and,
// for a small batch, which cues to play. A live intake follows EventBus; a replay one only
// takes what it is fed and sends nothing.
class TableIntake : public QObject {
    Q_OBJECT
public:
    enum class Mode { LIVE, REPLAY };
    enum class Phase { IDLE, SYNCING, CLOSED };

    // Larger batches (a sync page, a catch-up, a replay seek) are drawn at once.
    static constexpr int MAX_ANIMATED_BATCH = 5;
    static constexpr double WIN_FX_HOLD_SEC = 1.8;
    // Where another seat's discard comes from while it has no place on the board.
    static constexpr QPointF NO_ZONE_ORIGIN{640, 300};

    // `state` and `my_seat` belong to the table screen and outlive the intake.
    TableIntake(TableState& state, Mode mode, std::function<int()> my_seat,
                QObject* parent = nullptr);
    ~TableIntake() override;

    void set_views(const TableCueViews* views) { _views = views; }
    void set_cue_speed(double speed) { _cue_speed = speed; }

    [[nodiscard]] Mode mode() const { return _mode; }
    [[nodiscard]] Phase phase() const { return _phase; }
    // Render hints: my newly drawn tile (0 none) and the seat whose newest discard is lit.
    [[nodiscard]] int drawn_tile() const { return _drawn_tile; }
    [[nodiscard]] int hl_seat() const { return _hl_seat; }
    void forget_hints() {
        _drawn_tile = 0;
        _hl_seat = -1;
    }

    // One batch, applied in order by the skip rule; force_static draws it without cues.
    void take(const google::protobuf::RepeatedPtrField<mahjong::TableEvent>& events,
              bool force_static = false);
    void take(QList<mahjong::TableEvent> events, bool force_static = false);

    // Pages the table's events from `since` until the server has no more or a page moves
    // nothing; completes when the paging has ended. Asked for while a sync runs, it completes
    // at once and the running one pages on once more from the highest event held. Sends
    // nothing in replay mode.
    QCoro::Task<> sync_from(qint64 since);
    // A sync from the highest event held: after a refused action and after a resume.
    QCoro::Task<> catch_up();

    // The screen has left: nothing that arrives later is taken.
    void close();

Q_SIGNALS:
    // An animated batch held a win: the round card waits this long.
    void win_hold(double seconds);
    // A batch is about to be drawn at once (large, or forced static): what still moves ends.
    void drawn_at_once();
    // Once per batch, after every event of it was applied: draw the table as the model stands.
    void render_table();
    // The cues of an animated batch in capture order, all to start in this frame.
    void play_cues(const QList<TableCue>& cues);
    // Each event's number as the model takes it, before the batch is drawn.
    void applied(qint64 seq);
    // Every cue a live batch kept, animated or not.
    void cues_kept(const QList<TableCue>& cues);
    // The room record changed and is still there.
    void room_changed();
    // The room is gone (finished, dismissed, left, or a notice without a room); the owner
    // stays only for a match result that has arrived.
    void room_gone();

private:
    void drain();
    void apply_batch(const QList<mahjong::TableEvent>& events, bool force_static);
    // Keeps the render hints up to date as it goes.
    [[nodiscard]] std::optional<TableCue> capture(const mahjong::TableEvent& ev, int me);
    [[nodiscard]] TableCue discard_cue(const mahjong::DiscardEvent& e, int me) const;
    [[nodiscard]] TableCue meld_cue(const mahjong::MeldEvent& e) const;
    [[nodiscard]] QString round_result(const mahjong::RoundEndEvent& e, int me) const;
    void on_room_updated();
    void on_resumed(const QString& room_id);
    [[nodiscard]] bool table_in_play() const;

    struct Batch {
        QList<mahjong::TableEvent> events;
        bool force_static = false;
    };

    TableState& _state;
    const Mode _mode;
    std::function<int()> _my_seat;
    const TableCueViews* _views = nullptr;
    double _cue_speed = 1.0;
    Phase _phase = Phase::IDLE;
    bool _sync_again = false;
    int _drawn_tile = 0;
    int _hl_seat = -1;
    std::deque<Batch> _queue;
    // Notices that came during a sync: applied after its pages, so they cannot run ahead of the
    // events the pages bring and have those skipped as held.
    QList<QList<mahjong::TableEvent>> _held;
    bool _draining = false;
};
