#pragma once

#include "mahjong.pb.h"
#include "table_engine.h"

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

    struct Config {
        qint64 bot_delay_ms = 600;     // a bot's thinking time while a person watches
        qint64 round_delay_ms = 3000;  // the pause between a round's end and the next start
        int page_size = 200;           // events per table sync answer
    };

    TableHost(DevServer& server, Room& room, TableEngine::Options options, Config config,
              std::vector<WallLayout> walls = {});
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
    [[nodiscard]] qint64 now() const;
    [[nodiscard]] bool anyone_watching() const;

    DevServer& _server;
    Room& _room;
    TableEngine _engine;
    Config _config;
    std::vector<WallLayout> _walls;
    qint64 _sent = 0;           // the highest seq pushed
    int _reported_rounds = 0;   // round ends already passed on
    bool _in_step = false;
    bool _again = false;
    bool _stopped = false;
    bool _match_reported = false;
    QTimer _deadline_timer;
    QTimer _bot_timer;
    QTimer _round_timer;
};
