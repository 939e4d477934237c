#pragma once

#include "core/table_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class TableGuide;
class TableScene;

// Drives the table from command-line flags so that the client can run and be photographed
// unattended: gets ready, switches auto-play on, plays rounds (wins when it can, else
// discards a simple pick and passes on claims, or presses them in select mode), sends emotes,
// opens the picker, drops the line or leaves after a delay, walks the guide, and takes
// screenshots of chosen moments within limits. Without its flags it sends and captures
// nothing; it only logs the waiting tiles when their panel comes up.
class TableAutopilot : public QObject {
    Q_OBJECT
public:
    static constexpr int SHOT_MAX = 16;
    static constexpr qint64 SHOT_GAP_MS = 20000;
    static constexpr int MELD_SHOT_MAX = 4;
    static constexpr qint64 MELD_SHOT_GAP_MS = 60000;
    static constexpr int EMOTE_SHOT_MAX = 8;
    static constexpr int CLAIM_SHOT_MAX = 6;
    static constexpr int SELECT_SHOT_MAX = 4;
    static constexpr int FX_SHOT_MAX = 8;

    // What the play step does with the table as it stands.
    enum class Move { NONE, WIN, CLAIM, DISCARD, PASS };

    explicit TableAutopilot(QObject* parent = nullptr);

    void setup(TableScene* table);
    void started();
    void room_changed();
    void rendered();
    void cue(const QString& kind);
    void match_settled();
    void guide_shown(TableGuide* guide);

    // The first move that applies; select mode presses claims instead of passing.
    [[nodiscard]] static Move decide(const TableState& st, bool select_mode);
    // The tile to discard: the hinted discard with the most waits, else the least connected
    // tile (the highest code of equals), never the wild tile unless nothing else is held; 0 for
    // an empty hand.
    [[nodiscard]] static int pick_discard(const TableState& st, int my_seat);

    // Which discard path the next discard takes: the button's action first, then a second
    // press of the tile, in turn.
    [[nodiscard]] bool next_discard_by_button() const { return !_last_by_button; }

private:
    [[nodiscard]] bool alive() const;
    [[nodiscard]] bool playing_flags() const;
    QCoro::Task<> play_step();
    QCoro::Task<> press_claim();
    QCoro::Task<> chip_shots();
    QCoro::Task<> emote_loop();
    QCoro::Task<> panel_run();
    QCoro::Task<> drop(double seconds);
    QCoro::Task<> escape(double seconds);
    QCoro::Task<> walk_guide(QPointer<TableGuide> guide);
    QCoro::Task<> wait_for_round();
    QCoro::Task<> shot_later(QString tag, double delay);

    QPointer<TableScene> _table;
    bool _ready_sent = false;
    bool _trust_sent = false;
    bool _step_running = false;
    qint64 _last_seq = -1;
    int _table_shots = 0;
    int _meld_shots = 0;
    int _emote_shots = 0;
    int _claim_shots = 0;
    int _select_shots = 0;
    int _fx_shots = 0;
    qint64 _last_table_shot_ms = 0;
    qint64 _last_meld_shot_ms = 0;
    bool _chip_shots_taken = false;
    bool _last_by_button = false;
};
