#pragma once

#include "devserver/table_engine.h"
#include "mahjong.pb.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class DevServer;
class Room;

// Runs a room's TableEngine on the server: sends each seat its masked events, lets the server
// play bots and seats on auto-play, discards or passes for a seat whose time runs out, pages
// table syncs, and moves from round to round. The room's lobby hears of round and match ends.
class TableHost : public QObject {
    Q_OBJECT
public:
    using Tiles = std::vector<int>;
    using WallLayout = std::pair<Tiles, Tiles>;  // front, back (see TableEngine::set_next_wall)

    // One step of a scripted match, which sends what the script says in place of the engine.
    struct ScriptStep {
        enum Kind { Events, RoundSettle, MatchSettle, Await, Delay } kind = Events;
        std::vector<mahjong::TableEvent> events;  // unmasked; seq 0 is numbered on
        mahjong::NtfRoundSettle round_settle;
        mahjong::NtfMatchSettle match_settle;
        int seat = -1;   // Await: the seat whose table action moves on; -1 any
        qint64 ms = 0;   // Delay
    };

    struct Config {
        qint64 bot_delay_ms = 600;     // a bot's thinking time while a person watches
        qint64 round_delay_ms = 3000;  // the pause between a round's end and the next start
        int page_size = 200;           // events per table sync answer
    };

    TableHost(DevServer& server, Room& room, TableEngine::Options options, Config config,
              std::vector<WallLayout> walls = {}, std::vector<ScriptStep> script = {});
    ~TableHost() override;

    void start();
    // A RetCode: what the engine says, or ILLEGAL_OPERATE for a seat the server plays.
    // `answer` hears it before any event the action makes goes out.
    int act(int seat, const mahjong::ReqTableAction& req, const std::function<void(int)>& answer = {});
    [[nodiscard]] mahjong::RespTableSync sync(int seat, qint64 since_seq) const;
    void set_auto_play(int seat, bool on);
    void set_online(int seat, bool on);
    // The seat's player left the match: the server plays it to the end, which comes at once
    // when at most one seat still plays.
    void escape(int seat);
    // Acts now as if the running deadline had passed; false when nothing waits for one.
    bool expire_now();
    // The room was dismissed: no more events.
    void stop();

    [[nodiscard]] const TableEngine& engine() const { return _engine; }
    [[nodiscard]] bool scripted() const { return !_script.empty(); }
    // The match result a script ended with; null for a played match.
    [[nodiscard]] const mahjong::NtfMatchSettle* scripted_settle() const {
        return _script_settled ? &_script_settle : nullptr;
    }
    // What the table has told, from the engine or the script.
    [[nodiscard]] const std::vector<mahjong::TableEvent>& events() const {
        return scripted() ? _script_events : _engine.events();
    }
    [[nodiscard]] qint64 latest_seq() const { return events().empty() ? 0 : events().back().seq(); }
    Config& config() { return _config; }
    [[nodiscard]] bool server_plays(int seat) const;

Q_SIGNALS:
    void round_started(int round);
    // After the round's last events went out.
    void round_ended(int round, const mahjong::RoundSettlement& settlement);
    void match_ended();

private:
    void step();
    void flush();
    void arm_deadline();
    void next_round();
    void run_script();
    [[nodiscard]] qint64 now() const;
    [[nodiscard]] bool anyone_watching() const;

    DevServer& _server;
    Room& _room;
    TableEngine _engine;
    Config _config;
    std::vector<WallLayout> _walls;
    std::vector<qint64> _sent_to;  // per seat, the highest seq delivered
    int _reported_rounds = 0;   // round ends already passed on
    bool _in_step = false;
    bool _bot_due = false;  // the bot timer ran out: the next server-played answer goes now
    bool _again = false;
    bool _stopped = false;
    bool _match_reported = false;
    std::vector<ScriptStep> _script;
    std::size_t _script_at = 0;
    std::vector<mahjong::TableEvent> _script_events;
    bool _awaiting = false;
    int _awaiting_seat = -1;
    bool _script_settled = false;
    mahjong::NtfMatchSettle _script_settle;
    QTimer _script_timer;
    QTimer _deadline_timer;
    QTimer _bot_timer;
    QTimer _round_timer;
};
