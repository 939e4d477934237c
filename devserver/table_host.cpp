/*
 * Runs a table in real time: it feeds client actions, time-outs and server-played seats into a
 * TableEngine, and pushes the masked event log to the players. Nearly everything that changes the
 * engine ends in step(), which sends new events, answers for seats the server plays, re-arms the
 * deadline, then reports finished rounds and the match end as signals. With a script, run_script()
 * takes the engine's place as the source of events, while delivery still goes through flush().
 * Timers and calls share the engine and the flags _stopped, _in_step, _again and _bot_due.
 */
#include "devserver/table_host.h"

#include "devserver/bot_player.h"
#include "devserver/dev_server.h"
#include "devserver/event_mask.h"
#include "devserver/room.h"
#include "net/cmd.h"

#include <QtDebug>

#include <algorithm>

using namespace mahjong;

TableHost::TableHost(DevServer& server, Room& room, TableEngine::Options options, Config config,
                     std::vector<WallLayout> walls, std::vector<ScriptStep> script)
    : _server(server),
      _room(room),
      _engine(options),
      _config(config),
      _walls(std::move(walls)),
      _script(std::move(script)) {
    for (QTimer* t : {&_deadline_timer, &_bot_timer, &_round_timer, &_script_timer}) t->setSingleShot(true);
    connect(&_script_timer, &QTimer::timeout, this, [this] { run_script(); });
    connect(&_deadline_timer, &QTimer::timeout, this, [this] {
        if (_stopped) return;
        // A timer may wake a little early against the server's clock; never act before time.
        if (now() < _engine.deadline_ms()) {
            // Arms for what is left: with a deadline of 15000 and a wake at 14998, the timer
            // starts again for 2 ms.
            arm_deadline();
            return;
        }
        _engine.expire(now());
        step();
    });
    connect(&_bot_timer, &QTimer::timeout, this, [this] {
        // Without this mark, step() would find the delay still owed and start the timer again
        // instead of answering.
        _bot_due = true;
        step();
    });
    connect(&_round_timer, &QTimer::timeout, this, [this] { next_round(); });
}

TableHost::~TableHost() = default;

qint64 TableHost::now() const { return _server.now_ms(); }

// Decides who may answer for a seat: act() refuses a player where this is true, and step() answers
// there instead, so the two never compete.
bool TableHost::server_plays(int seat) const {
    const auto& s = _room.seats()[std::size_t(seat)];
    return s.bot || s.escaped || _engine.seat(seat).auto_play;
}

bool TableHost::anyone_watching() const { return !_room.present_users().empty(); }

void TableHost::start() {
    if (scripted()) run_script();
    else next_round();
}

// Plays steps until one has to wait. _script_at moves on before a step runs, so a later call
// resumes after the delay or awaited action rather than repeating it.
void TableHost::run_script() {
    while (!_stopped && !_awaiting && _script_at < _script.size()) {
        const ScriptStep& step = _script[_script_at++];
        switch (step.kind) {
            case ScriptStep::Events:
                // Taken by value because zero seq and time fields are filled in here, while the
                // script itself stays as given.
                for (TableEvent ev : step.events) {
                    if (ev.seq() == 0) ev.set_seq(latest_seq() + 1);
                    if (ev.ts_ms() == 0) ev.set_ts_ms(now());
                    if (ev.has_round_start()) Q_EMIT round_started(ev.round_start().round());
                    _script_events.push_back(std::move(ev));
                }
                flush();
                break;
            case ScriptStep::RoundSettle:
                Q_EMIT round_ended(step.round_settle.round(), step.round_settle.settlement());
                break;
            case ScriptStep::MatchSettle:
                // Stored before the signal goes out, so that its handlers can already read the
                // result.
                _script_settle = step.match_settle;
                _script_settled = true;
                Q_EMIT match_ended();
                return;
            case ScriptStep::Await:
                _awaiting = true;
                _awaiting_seat = step.seat;
                break;
            case ScriptStep::Delay:
                _script_timer.start(int(std::max<qint64>(0, step.ms)));
                return;
        }
    }
}

void TableHost::next_round() {
    if (_stopped || _engine.phase() == TableEngine::Phase::MatchOver) return;
    // Read before start_round(): the engine's count begins at 0, so the first layout serves the
    // first round. A missing or empty layout sets no wall.
    const std::size_t r = std::size_t(_engine.round());
    if (r < _walls.size() && !_walls[r].first.empty()) _engine.set_next_wall(_walls[r].first, _walls[r].second);
    _engine.start_round(now());
    Q_EMIT round_started(_engine.round());
    step();
}

int TableHost::act(int seat, const ReqTableAction& req, const std::function<void(int)>& answer) {
    int ret = ILLEGAL_OPERATE;
    if (scripted()) {
        // A script takes any action where it waits for one, and moves on.
        const bool moves = _awaiting && (_awaiting_seat < 0 || _awaiting_seat == seat);
        if (answer) answer(moves ? SUCCESS : TABLE_NOT_YOUR_TURN);
        if (!moves) return TABLE_NOT_YOUR_TURN;
        _awaiting = false;
        run_script();
        return SUCCESS;
    }
    // The range check must come before server_plays(), which indexes the seats without checking.
    if (!_stopped && seat >= 0 && seat < _engine.options().seats && !server_plays(seat))
        ret = _engine.act(seat, req, now());
    // The caller hears the result before step() pushes the events its action caused.
    if (answer) answer(ret);
    if (ret == SUCCESS) step();
    return ret;
}

RespTableSync TableHost::sync(int seat, qint64 since_seq) const {
    RespTableSync resp;
    const auto& events = this->events();
    // From nothing, the current round is enough: each round start resets the client's table.
    qint64 from = since_seq;
    if (from <= 0) {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->has_round_start()) {
                // One less, so the round start itself passes the test below. With it at 101, a log
                // ending at 120 and a page of 15, this reply holds 101 to 115, and asking from 115
                // brings 116 to 120.
                from = it->seq() - 1;
                break;
            }
    }
    // A page below 1 would return no events, and the client could never catch up.
    const int page = std::max(1, _config.page_size);
    for (const TableEvent& ev : events) {
        if (ev.seq() <= from) continue;
        if (resp.events_size() >= page) break;
        *resp.add_events() = EventMask::for_seat(ev, seat);
    }
    resp.set_latest_seq(latest_seq());
    return resp;
}

void TableHost::set_auto_play(int seat, bool on) {
    if (_stopped || scripted()) return;
    _engine.set_player_state(seat, _engine.seat(seat).online, on, now());
    step();
}

void TableHost::set_online(int seat, bool on) {
    if (_stopped || scripted()) return;
    _engine.set_player_state(seat, on, _engine.seat(seat).auto_play, now());
    step();
}

void TableHost::escape(int seat) {
    if (_stopped || scripted()) return;
    _engine.set_player_state(seat, false, true, now());
    std::vector<bool> escaped;
    // Taken from the room, not from the argument, so the room must have marked the seat as escaped
    // before this call.
    for (const auto& s : _room.seats()) escaped.push_back(s.escaped);
    const bool round_was_open = _engine.in_round();
    _engine.end_by_escape(escaped, now());
    // Broken off between rounds: no round end event tells of it, but the match is over.
    if (!round_was_open && _engine.phase() == TableEngine::Phase::MatchOver) _round_timer.stop();
    step();
}

bool TableHost::expire_now() {
    if (_stopped || !_engine.in_round() || _engine.deadline_ms() <= 0) return false;
    // The engine gets a time no earlier than the deadline: at 9000 with a deadline of 15000 it is
    // told 15000.
    _engine.expire(std::max(now(), _engine.deadline_ms()));
    step();
    return true;
}

void TableHost::stop() {
    _stopped = true;
    _engine.stop();
    _deadline_timer.stop();
    _bot_timer.stop();
    _round_timer.stop();
    _script_timer.stop();
}

void TableHost::step() {
    if (_in_step) {
        _again = true;  // a signal handler acted; the outer loop picks it up
        return;
    }
    _in_step = true;
    // Any step cancels a pending bot delay; if an answer is still owed, the full delay starts over
    // below.
    _bot_timer.stop();
    for (;;) {
        _again = false;
        flush();
        if (_stopped || !_engine.in_round()) break;
        int who = -1;
        for (int s : _engine.pending())
            if (server_plays(s)) {
                who = s;
                break;
            }
        if (who < 0) break;
        // The delay comes before each answer, and once it has passed the answer is given.
        if (_config.bot_delay_ms > 0 && anyone_watching() && !_bot_due) {
            _bot_timer.start(int(_config.bot_delay_ms));
            break;
        }
        // One elapsed delay pays for one answer, so the next server-played answer waits again.
        _bot_due = false;
        const ReqTableAction req = BotPlayer::choose(_engine, who);
        if (req.action() == ACTION_NONE || _engine.act(who, req, now()) != SUCCESS) {
            // The bot's answer is always one of the offer's; should it not be, the seat's
            // time runs out as anyone's would.
            qWarning("[table] the server's answer for seat %d was refused", who);
            break;
        }
    }
    flush();
    arm_deadline();

    while (!_stopped && _reported_rounds < _engine.rounds_done()) {
        const int round = _reported_rounds + 1;
        // With one round reported and two done, this emits round 2 with settlement index 1.
        // Settlement and count are settled before the signal, and _in_step is still set, so a
        // handler that calls back only sets _again.
        const RoundSettlement settle = _engine.settlements()[std::size_t(_reported_rounds)];
        ++_reported_rounds;
        Q_EMIT round_ended(round, settle);
    }
    // Must be cleared before the step() call below, which would otherwise return at once.
    _in_step = false;
    if (_stopped) return;
    if (_engine.phase() == TableEngine::Phase::MatchOver) {
        if (!_match_reported) {
            _match_reported = true;
            Q_EMIT match_ended();  // may destroy nothing: the lobby lets go of the room later
        }
        return;
    }
    if (_again) {
        step();
        return;
    }
    // The active check keeps a later step, such as a player coming online, from restarting the
    // pause between rounds.
    if (_engine.phase() == TableEngine::Phase::RoundOver && !_round_timer.isActive()) {
        const qint64 delay = anyone_watching() ? _config.round_delay_ms : 0;
        _round_timer.start(int(std::max<qint64>(0, delay)));
    }
}

// _sent_to holds the last sequence number pushed to each seat, 0 for none. At 40 with a log ending
// at 43, the seat gets 41 to 43 in one message. This relies on the log being in ascending order.
void TableHost::flush() {
    const auto& events = this->events();
    if (events.empty()) return;
    const auto& seats = _room.seats();
    _sent_to.resize(seats.size(), 0);
    for (std::size_t s = 0; s < seats.size(); ++s) {
        if (!seats[s].human() || seats[s].escaped) continue;
        // Nothing is lost while a player is away: the first push after the return brings
        // every event since the last one delivered, so the table never has a gap.
        if (_server.conns_of_user(seats[s].user_id).empty() || _sent_to[s] >= events.back().seq()) continue;
        NtfTableEvent ntf;
        for (const TableEvent& ev : events)
            if (ev.seq() > _sent_to[s]) *ntf.add_events() = EventMask::for_seat(ev, int(s));
        _server.push_to_user(seats[s].user_id, Cmd::TABLE_EVENT_NTF, ntf);
        _sent_to[s] = events.back().seq();
    }
}

void TableHost::arm_deadline() {
    _deadline_timer.stop();
    if (_stopped || !_engine.in_round() || _engine.deadline_ms() <= 0) return;
    const qint64 wait = std::max<qint64>(0, _engine.deadline_ms() - now());
    // The cap keeps the wait within an int. Waking before a deadline further off is harmless, as
    // the timer's handler arms it again.
    _deadline_timer.start(int(std::min<qint64>(wait, 24LL * 3600 * 1000)));
}
