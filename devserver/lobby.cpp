/*
 * Keeps the rooms and who sits in them, answers the clients' room and table requests, and settles
 * the stakes when a match ends. Requests find their room through _user_room, which take_seat fills
 * and leaving or closing clears. Changes to a waiting room pass through room_changed, which starts
 * the match once everyone is ready or sets a timer for bots. The table reports back by signals,
 * and its end or a passed dismiss vote leads through finish_match to close_room. Money moves
 * through the callbacks in _bank, each of which may be empty and is then skipped.
 */
#include "devserver/lobby.h"

#include "devserver/accounts.h"
#include "devserver/table_engine.h"
#include "net/cmd.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

using namespace mahjong;

namespace {

// The length is taken after trimming and in QString's UTF-16 units, so twelve common Chinese
// characters fit. An empty title passes.
bool title_ok(const std::string& title) { return QString::fromStdString(title).trimmed().size() <= 12; }

bool password_ok(const std::string& password) {
    // An empty password means an open room and is accepted before the pattern is tried.
    static const QRegularExpression re(QStringLiteral("^[0-9]{4,8}$"));
    return password.empty() || re.match(QString::fromStdString(password)).hasMatch();
}

// Checks ranges only; whether base_micro is one of the bank's tiers is a separate test in
// on_create. The positive base and round count also keep the stake computed from them above zero
// for a positive cap.
bool options_ok(const RoomOptions& o) {
    return !o.ruleset().empty() && o.player_count() >= 2 && o.player_count() <= 4 && o.rounds() >= 1 &&
           o.rounds() <= 16 && o.action_timeout_sec() >= 5 && o.action_timeout_sec() <= 120 && o.base_micro() > 0;
}

RetCode rc(int ret) { return static_cast<RetCode>(ret); }

// Ids 13 to 100 are no emotes at all; 101 to 108 are, but on_emote also asks for a running VIP
// term and a target seat.
bool is_vip_emote(int id) { return id >= 101 && id <= 108; }
bool is_emote(int id) { return (id >= 1 && id <= 12) || is_vip_emote(id); }

}  // namespace

Lobby::Lobby(DevServer& server, Bank bank) : _server(server), _bank(std::move(bank)) {
    // Only the first seed is random. Each match takes the current value and moves it on by one, so
    // successive matches get different walls unless a scenario sets its own options.
    _next_seed = QRandomGenerator::global()->generate64();

    _server.handle(Cmd::ROOM_LIST_REQ, [this](auto& c, const auto& m) { on_room_list(c, static_cast<const ReqRoomList&>(m)); });
    _server.handle(Cmd::CREATE_ROOM_REQ, [this](auto& c, const auto& m) { on_create(c, static_cast<const ReqCreateRoom&>(m)); });
    _server.handle(Cmd::JOIN_ROOM_REQ, [this](auto& c, const auto& m) { on_join(c, static_cast<const ReqJoinRoom&>(m)); });
    _server.handle(Cmd::LEAVE_ROOM_REQ, [this](auto& c, const auto&) { on_leave(c); });
    _server.handle(Cmd::READY_REQ, [this](auto& c, const auto& m) { on_ready(c, static_cast<const ReqReady&>(m)); });
    _server.handle(Cmd::DISMISS_VOTE_REQ,
                   [this](auto& c, const auto& m) { on_dismiss_vote(c, static_cast<const ReqDismissVote&>(m)); });
    _server.handle(Cmd::TABLE_ACTION_REQ,
                   [this](auto& c, const auto& m) { on_table_action(c, static_cast<const ReqTableAction&>(m)); });
    _server.handle(Cmd::TABLE_SYNC_REQ,
                   [this](auto& c, const auto& m) { on_table_sync(c, static_cast<const ReqTableSync&>(m)); });
    _server.handle(Cmd::AUTO_PLAY_REQ, [this](auto& c, const auto& m) { on_auto_play(c, static_cast<const ReqAutoPlay&>(m)); });
    _server.handle(Cmd::EMOTE_REQ, [this](auto& c, const auto& m) { on_emote(c, static_cast<const ReqEmote&>(m)); });

    // The sign-in answer names the room the player still sits in; its notice follows.
    _server.amend(Cmd::LOGIN_RESP, [this](DevServer::Conn& c, google::protobuf::Message& m) {
        // The casts here and in the handlers above are unchecked: each relies on the id it is
        // registered for carrying exactly that message type.
        auto& resp = static_cast<RespLogin&>(m);
        if (resp.ret() != SUCCESS) return;
        if (auto it = _user_room.find(c.user_id); it != _user_room.end()) resp.set_current_room_id(it->second);
    });
    _server.after(Cmd::LOGIN_RESP, [this](DevServer::Conn& c, const google::protobuf::Message& m) {
        if (static_cast<const RespLogin&>(m).ret() == SUCCESS && c.user_id) on_user_online(c.user_id, true);
    });
    connect(&_server, &DevServer::connection_closed, this, [this](int, quint64 user) {
        // A user may hold several connections and goes offline only with the last of them. This
        // needs the closed connection to be gone from conns_of_user by the time the signal
        // arrives.
        if (user && _server.conns_of_user(user).empty()) on_user_online(user, false);
    });
    add_controls();
}

Lobby::~Lobby() = default;

// Null for an id that is not open. close_room takes the room out of _rooms, so callers look an id
// up again to learn whether a step in between closed the room.
Room* Lobby::room(const std::string& id) {
    for (auto& r : _rooms)
        if (r->id() == id) return r.get();
    return nullptr;
}

// Null also for a connection that is not signed in: its user id is 0, and on_create and on_join
// turn that away before seating. The other requests therefore answer ROOM_NOT_IN without a sign-in
// check of their own.
Room* Lobby::room_of(quint64 user_id) {
    auto it = _user_room.find(user_id);
    return it == _user_room.end() ? nullptr : room(it->second);
}

std::vector<std::string> Lobby::room_ids() const {
    std::vector<std::string> out;
    for (const auto& r : _rooms) out.push_back(r->id());
    return out;
}

int Lobby::players_in(const std::string& game_id) const {
    int n = 0;
    for (const auto& r : _rooms)
        if (r->options().ruleset() == game_id) n += int(r->present_users().size());
    return n;
}

bool Lobby::online(quint64 user_id) { return !_server.conns_of_user(user_id).empty(); }

// The most a seat can lose: the capped loss of a round times the rounds. A base of 1'000'000 with
// cap 24 and 4 rounds freezes 96'000'000.
qint64 Lobby::stake_of(const RoomOptions& o) const {
    const int cap = _bank.round_cap_mult ? _bank.round_cap_mult() : 24;
    return o.base_micro() * cap * std::max(1, o.rounds());
}

// Ties together the freeze, release and settle calls of one room. The creation time is part of it
// because new_room_id compares only with open rooms, so a closed room's number can come up again.
std::string Lobby::ref_of(const Room& room) const {
    return "room:" + room.id() + ":" + std::to_string(room.created_at_ms());
}

bool Lobby::standard_options(const RoomOptions& o) {
    return o.player_count() == 4 && o.rounds() == 4 && o.action_timeout_sec() == 15 && !o.punish_discarder();
}

// Without a base_tiers callback the list is empty, so no room counts as a tier room and none is
// filled with bots by the timer.
bool Lobby::tier_room(const Room& room) const {
    if (!standard_options(room.options())) return false;
    const auto tiers = _bank.base_tiers ? _bank.base_tiers() : std::vector<qint64>{};
    return std::find(tiers.begin(), tiers.end(), room.options().base_micro()) != tiers.end();
}

// Opens a room with nobody seated and no stake frozen. The returned reference stays valid as
// _rooms grows, since the vector holds pointers to the rooms.
Room& Lobby::add_room(const RoomOptions& options, const std::string& title, const std::string& password,
                     quint64 owner) {
    _rooms.push_back(std::make_unique<Room>(new_room_id(), owner, options, title, password, _server.now_ms()));
    return *_rooms.back();
}

std::string Lobby::new_room_id() {
    // Six digits, never one in use.
    for (;;) {
        // 7919 shares no factor with 900000, so the numbers run through the whole range before one
        // repeats. Counter 1 gives 107919, counter 2 gives 115838.
        const int n = 100000 + (++_next_room * 7919) % 900000;
        const std::string id = std::to_string(n);
        if (!room(id)) return id;
    }
}

void Lobby::push_to_room(Room& room, int proto_id, const google::protobuf::Message& msg) {
    for (quint64 u : room.present_users()) _server.push_to_user(u, proto_id, msg);
}

// The scores stay empty until a table exists. Users who are offline simply get nothing, as
// push_to_user reaches connections only.
void Lobby::push_room(Room& room) {
    std::vector<qint64> scores;
    if (room.table()) scores = room.table()->engine().totals();
    NtfRoomUpdate ntf;
    *ntf.mutable_room() = room.info([this](quint64 u) { return online(u); }, scores);
    push_to_room(room, Cmd::ROOM_UPDATE_NTF, ntf);
}

// The order of answer and room update can be switched through lobby_config, so that a client can
// be tested against both. Callers fill resp beforehand, and with a null room only the answer goes
// out.
void Lobby::answer_and_notify(DevServer::Conn& c, int req_id, google::protobuf::Message& resp, Room* room) {
    if (room && _config.update_before_response) push_room(*room);
    _server.respond(c, req_id, resp);
    if (room && !_config.update_before_response) push_room(*room);
}

// ---- lobby requests --------------------------------------------------------------------------

void Lobby::on_room_list(DevServer::Conn& c, const ReqRoomList& req) {
    RespRoomList resp;
    for (auto& r : _rooms) {
        // An empty game_id and a base of 0 each mean no filter. Rooms already in play are listed
        // as well.
        if (!req.game_id().empty() && r->options().ruleset() != req.game_id()) continue;
        if (req.base_micro() != 0 && r->options().base_micro() != req.base_micro()) continue;
        std::vector<qint64> scores;
        if (r->table()) scores = r->table()->engine().totals();
        *resp.add_rooms() = r->info([this](quint64 u) { return online(u); }, scores);
    }
    _server.respond(c, Cmd::ROOM_LIST_REQ, resp);
}

// Returns SUCCESS or the code to answer with. The stake is frozen before anything is written, so a
// refusal by the bank leaves the room and _user_room as they were. The room need not be in _rooms
// yet.
int Lobby::take_seat(Room& room, quint64 user_id) {
    const int s = room.free_seat();
    if (s < 0) return ROOM_FULL;
    const qint64 stake = stake_of(room.options());
    if (_bank.freeze) {
        const int ret = _bank.freeze(user_id, stake, ref_of(room));
        if (ret != SUCCESS) return ret;
    }
    Room::Seat& seat = room.seat(s);
    // The reset wipes what an earlier occupant left, such as the ready or escaped flag. The frozen
    // amount is then kept with the seat, so that exactly this sum is released later.
    seat = Room::Seat{};
    seat.user_id = user_id;
    seat.frozen_micro = stake;
    if (const Accounts::User* u = _server.accounts().find(user_id)) {
        seat.nickname = u->nickname.empty() ? u->account : u->nickname;
        seat.vip = u->vip_until_ms > _server.now_ms();
    }
    _user_room[user_id] = room.id();
    return SUCCESS;
}

void Lobby::on_create(DevServer::Conn& c, const ReqCreateRoom& req) {
    RespCreateRoom resp;
    const std::string title = QString::fromStdString(req.title()).trimmed().toStdString();
    // The tests below run in order and the first failure is the answer. With no base_tiers
    // callback the list is empty and every otherwise valid request ends in
    // WALLET_BASE_TIER_INVALID.
    const auto tiers = _bank.base_tiers ? _bank.base_tiers() : std::vector<qint64>{};
    int ret = SUCCESS;
    if (!c.user_id) ret = AUTH_FAILED;
    else if (_user_room.count(c.user_id)) ret = ROOM_ALREADY_IN;
    else if (!req.has_options() || !options_ok(req.options())) ret = ROOM_OPTION_INVALID;
    else if (std::find(tiers.begin(), tiers.end(), req.options().base_micro()) == tiers.end())
        ret = WALLET_BASE_TIER_INVALID;
    else if (!title_ok(req.title())) ret = ROOM_TITLE_INVALID;
    else if (!password_ok(req.password())) ret = ROOM_PASSWORD_INVALID;
    if (ret != SUCCESS) {
        resp.set_ret(rc(ret));
        _server.respond(c, Cmd::CREATE_ROOM_REQ, resp);
        return;
    }
    RoomOptions options = req.options();
    options.clear_base_score();
    // The room stays outside _rooms until the owner is seated. If the stake is refused, it is
    // destroyed on return and nobody has seen it. Moving the pointer later leaves the reference
    // valid.
    auto owned = std::make_unique<Room>(new_room_id(), c.user_id, options, title, req.password(), _server.now_ms());
    Room& room = *owned;
    ret = take_seat(room, c.user_id);
    if (ret != SUCCESS) {
        resp.set_ret(rc(ret));
        _server.respond(c, Cmd::CREATE_ROOM_REQ, resp);
        return;
    }
    _rooms.push_back(std::move(owned));
    resp.set_room_id(room.id());
    *resp.mutable_room() = room.info([this](quint64 u) { return online(u); });
    answer_and_notify(c, Cmd::CREATE_ROOM_REQ, resp, &room);
    room_changed(room);
}

void Lobby::on_join(DevServer::Conn& c, const ReqJoinRoom& req) {
    RespJoinRoom resp;
    Room* r = room(req.room_id());
    // Joining the room one already sits in succeeds without take_seat, so no second stake is
    // frozen. In a locked room the password is tested before the free seats, so a wrong one gets
    // ROOM_PASSWORD_WRONG even when the room is full.
    int ret = SUCCESS;
    if (!c.user_id) ret = AUTH_FAILED;
    else if (!r) ret = ROOM_NOT_FOUND;
    else if (Room* mine = room_of(c.user_id)) ret = mine == r ? SUCCESS : ROOM_ALREADY_IN;
    else if (!r->waiting()) ret = r->in_play() ? ROOM_PLAYING : ROOM_NOT_FOUND;
    else if (r->locked() && !r->password_fits(req.password())) ret = ROOM_PASSWORD_WRONG;
    else if (r->full()) ret = ROOM_FULL;
    else ret = take_seat(*r, c.user_id);
    resp.set_ret(rc(ret));
    if (ret != SUCCESS) {
        _server.respond(c, Cmd::JOIN_ROOM_REQ, resp);
        return;
    }
    *resp.mutable_room() = r->info([this](quint64 u) { return online(u); });
    answer_and_notify(c, Cmd::JOIN_ROOM_REQ, resp, r);
    // Must come after the answer, because it may start the match and the table's events would
    // otherwise overtake the join response.
    room_changed(*r);
}

void Lobby::on_leave(DevServer::Conn& c) {
    RespLeaveRoom resp;
    Room* r = room_of(c.user_id);
    if (!r) {
        resp.set_ret(ROOM_NOT_IN);
        _server.respond(c, Cmd::LEAVE_ROOM_REQ, resp);
        return;
    }
    const int s = r->seat_of(c.user_id);
    Room::Seat& seat = r->seat(s);
    // Dropped in both cases below, so someone who escapes a running match can enter another room
    // at once while the old seat plays on.
    _user_room.erase(c.user_id);
    if (r->in_play() && r->table()) {
        // An escape: the server plays the seat on; the stake stays until the match settles.
        seat.escaped = true;
        seat.ready = false;
        resp.set_escaped(true);
        _server.respond(c, Cmd::LEAVE_ROOM_REQ, resp);
        // A leaver may have been the last one whose agreement was awaited, so the open vote is
        // counted again.
        if (r->vote()) check_vote(*r);
        // The vote may just have ended the match and closed the room. Reading r is still valid
        // then, because close_room parks the room in _closed until the event loop turns; the
        // lookup tells whether it is still open.
        if (!room(r->id())) return;
        push_room(*r);
        r->table()->escape(s);
        return;
    }
    // The release has to precede the reset of the seat, which wipes the frozen amount.
    if (_bank.release && seat.frozen_micro) _bank.release(c.user_id, seat.frozen_micro, ref_of(*r));
    seat = Room::Seat{};
    _server.respond(c, Cmd::LEAVE_ROOM_REQ, resp);
    const auto present = r->present_users();
    if (present.empty()) {
        close_room(*r, RS_DISMISSED);
        return;
    }
    // When the owner leaves a waiting room, the first user still present takes over, so that there
    // remains someone who can dismiss it.
    if (r->owner() == c.user_id) r->set_owner(present.front());
    push_room(*r);
    room_changed(*r);
}

void Lobby::on_ready(DevServer::Conn& c, const ReqReady& req) {
    RespReady resp;
    Room* r = room_of(c.user_id);
    if (!r) resp.set_ret(ROOM_NOT_IN);
    else if (!r->waiting()) resp.set_ret(ROOM_PLAYING);
    _server.respond(c, Cmd::READY_REQ, resp);
    if (resp.ret() != SUCCESS) return;
    Room::Seat& seat = r->seat(r->seat_of(c.user_id));
    // Repeating the current state is answered with success but ends here: it neither pushes an
    // update nor restarts the wait for bots.
    if (seat.ready == req.ready()) return;
    seat.ready = req.ready();
    push_room(*r);
    room_changed(*r);
}

// To be called after each change to a waiting room's seats or ready flags, and last, since it may
// start the match.
void Lobby::room_changed(Room& room) {
    if (!room.waiting()) return;
    maybe_start(room);
    if (!this->room(room.id()) || !room.waiting()) return;
    // A tier room waits a while for people, then seats bots beside whoever is ready.
    const int gen = ++_fill_gen[room.id()];
    // A negative wait turns the filling off. A full room needs no bots and just waits for its
    // players to get ready.
    if (_config.bot_fill_ms < 0 || !tier_room(room) || room.full()) return;
    QTimer::singleShot(int(_config.bot_fill_ms), this, [this, id = room.id(), gen] {
        // The timer holds the id, not the room, which may have been closed in the meantime.
        Room* r = this->room(id);
        if (!r || !r->waiting() || _fill_gen[id] != gen) return;
        const auto& seats = r->seats();
        // If nobody is ready the timer lapses without setting another; the next change to the room
        // does that.
        if (std::none_of(seats.begin(), seats.end(), [](const Room::Seat& s) { return s.human() && s.ready; })) return;
        fill_with_bots(*r);
    });
}

// Works for any waiting room, tier or not, as the fill_bots and seat controls need. The match
// starts here only if the people in the room are ready too.
void Lobby::fill_with_bots(Room& room) {
    if (!room.waiting()) return;
    bool added = false;
    for (auto& seat : room.seats()) {
        if (seat.taken()) continue;
        seat = Room::Seat{};
        // Bots get their own run of user ids, but no _user_room entry and no frozen stake, so the
        // settlement passes them by.
        seat.user_id = _next_bot++;
        seat.bot = true;
        seat.ready = true;
        seat.nickname = QStringLiteral("机器人%1").arg(seat.user_id % 100).toStdString();
        added = true;
    }
    if (!added) return;
    push_room(room);
    maybe_start(room);
}

void Lobby::maybe_start(Room& room) {
    if (room.waiting() && room.full() && room.all_ready()) start_match(room);
}

// ---- the match ---------------------------------------------------------------------------------

void Lobby::start_match(Room& room) {
    const RoomOptions& o = room.options();
    TableEngine::Options opts;
    opts.seats = o.player_count();
    opts.rounds = o.rounds();
    opts.timeout_ms = qint64(o.action_timeout_sec()) * 1000;
    opts.cap = _bank.round_cap_mult ? _bank.round_cap_mult() : 24;
    opts.punish_discarder = o.punish_discarder();
    opts.base_micro = o.base_micro();
    opts.seed = _next_seed++;
    TableHost::Config cfg = _config.table;
    std::vector<TableHost::WallLayout> walls;
    std::vector<TableHost::ScriptStep> script;
    // The first scenario loaded for this room, or for no particular room, is used. It is erased
    // once its parts are copied, so it shapes a single match and the next one takes the scenario
    // after it.
    auto it = std::find_if(_scenarios.begin(), _scenarios.end(), [&](const Scenario& s) {
        return s.room_id.isEmpty() || s.room_id.toStdString() == room.id();
    });
    if (it != _scenarios.end()) {
        // Applied after the room's own options and the lobby's table settings, so the scenario has
        // the last word on both.
        it->apply(opts, cfg);
        walls = it->walls;
        script = it->script;
        _scenarios.erase(it);
    }
    room.set_started_at_ms(_server.now_ms());
    room.set_table(std::make_unique<TableHost>(_server, room, opts, cfg, std::move(walls), std::move(script)));
    TableHost* host = room.table();
    // The handlers below may hold a plain pointer: the room owns the table that sends the signals,
    // so it outlives them.
    Room* r = &room;
    connect(host, &TableHost::round_started, this, [this, r](int round) {
        r->set_state(RS_PLAYING);
        r->set_current_round(round);
        push_room(*r);
    });
    connect(host, &TableHost::round_ended, this, [this, r](int round, const RoundSettlement& settle) {
        NtfRoundSettle ntf;
        ntf.set_round(round);
        *ntf.mutable_settlement() = settle;
        push_to_room(*r, Cmd::ROUND_SETTLE_NTF, ntf);
        // After the last round of an unscripted match the settling state is skipped, since the
        // match result takes its place. A scripted table shows it after every round.
        if (r->table()->scripted() || r->table()->engine().phase() != TableEngine::Phase::MatchOver) {
            r->set_state(RS_SETTLING);
            push_room(*r);
        }
    });
    connect(host, &TableHost::match_ended, this, [this, r] { finish_match(*r, false); });
    for (auto& seat : room.seats()) seat.ready = false;
    // Seats of players who went offline while waiting start offline.
    for (std::size_t s = 0; s < room.seats().size(); ++s) {
        const auto& seat = room.seats()[s];
        // Bots have no connection and would all look offline, hence the test for a human seat.
        if (seat.human() && !online(seat.user_id)) host->set_online(int(s), false);
    }
    // Comes last, so that the signals are connected and the offline seats known before the first
    // round begins.
    host->start();
}

// Reached from the table's match_ended signal or, with dismissed set, from a passed vote. A
// dismissed match is settled on the totals reached so far, not called off.
void Lobby::finish_match(Room& room, bool dismissed) {
    TableHost* host = room.table();
    if (!host) return;
    host->stop();
    if (const NtfMatchSettle* scripted = host->scripted_settle()) {
        // A scripted result moves no money: the stakes go back as they were.
        NtfMatchSettle settle = *scripted;
        settle.set_room_id(room.id());
        push_to_room(room, Cmd::MATCH_SETTLE_NTF, settle);
        close_room(room, dismissed ? RS_DISMISSED : RS_FINISHED);
        return;
    }
    const TableEngine& engine = host->engine();
    const auto& totals = engine.totals();
    const qint64 base = room.options().base_micro();
    NtfMatchSettle settle;
    settle.set_room_id(room.id());
    settle.set_finished_at_ms(_server.now_ms());
    const std::string ref = ref_of(room);
    for (std::size_t s = 0; s < room.seats().size(); ++s) {
        Room::Seat& seat = room.seat(int(s));
        auto* row = settle.add_seats();
        row->set_seat(int(s));
        row->set_total(totals[s]);
        // The row's delta is that of the last settled round, while its total covers the match. A
        // match dismissed before any round was settled leaves the delta unset.
        if (!engine.settlements().empty()) {
            const auto& last = engine.settlements().back();
            for (const auto& x : last.seats())
                if (x.seat() == int(s)) row->set_delta(x.delta());
        }
        row->set_escaped(seat.escaped);
        // Totals are in points: -30 at a base of 1'000'000 is -30'000'000. For bots this is only
        // reported, and no bank call is made.
        qint64 delta = totals[s] * base;
        if (!seat.human()) {
            row->set_delta_micro(delta);
            continue;
        }
        // No seat loses more than it froze; the platform takes its share of a win, and all
        // of an escaped player's.
        delta = std::max(delta, -seat.frozen_micro);
        const qint64 rake = _bank.rake ? _bank.rake(seat.user_id, delta, seat.escaped) : 0;
        // The whole stake goes back first and the result is booked after it, so the balance read
        // below already includes both.
        if (_bank.release && seat.frozen_micro) _bank.release(seat.user_id, seat.frozen_micro, ref);
        // Cleared so that close_room does not release the same stake a second time.
        seat.frozen_micro = 0;
        if (_bank.settle) _bank.settle(seat.user_id, delta, rake, ref);
        row->set_delta_micro(delta);
        row->set_rake_micro(rake);
        if (_bank.available) row->set_balance_after_micro(_bank.available(seat.user_id));
    }
    push_to_room(room, Cmd::MATCH_SETTLE_NTF, settle);
    // The record is stored while the room still has its seats and table; close_room has to follow.
    if (_bank.store) _bank.store(room, engine, settle, dismissed);
    close_room(room, dismissed ? RS_DISMISSED : RS_FINISHED);
}

void Lobby::close_room(Room& room, RoomState end_state) {
    if (room.table()) room.table()->stop();
    // Set before the push, so that clients see the end state, and before the loop, whose release
    // depends on the room no longer being in play.
    room.set_state(end_state);
    push_room(room);
    for (auto& seat : room.seats()) {
        if (!seat.human()) continue;
        // Returns the stakes nobody has settled: those of a room dismissed while waiting or of a
        // scripted match. After a normal settlement the amounts are already 0.
        if (!room.in_play() && seat.frozen_micro && _bank.release) _bank.release(seat.user_id, seat.frozen_micro, ref_of(room));
        seat.frozen_micro = 0;
        // Someone who escaped may sit in another room by now; that entry must stay.
        if (auto it = _user_room.find(seat.user_id); it != _user_room.end() && it->second == room.id())
            _user_room.erase(it);
    }
    _fill_gen.erase(room.id());
    _vote_gen.erase(room.id());
    auto it = std::find_if(_rooms.begin(), _rooms.end(), [&](const auto& r) { return r.get() == &room; });
    if (it == _rooms.end()) return;
    // The room may be closing from inside its table's signal: let go of it a turn later.
    _closed.push_back(std::move(*it));
    _rooms.erase(it);
    QTimer::singleShot(0, this, [this] { _closed.clear(); });
}

// ---- dismiss votes -----------------------------------------------------------------------------

void Lobby::push_progress(Room& room, bool dismissed) {
    // Needs an open vote, so callers push the progress before they reset it.
    const auto& v = *room.vote();
    NtfDismissProgress ntf;
    ntf.set_initiator(v.initiator);
    for (quint64 u : v.agreed) ntf.add_agreed(u);
    for (quint64 u : v.rejected) ntf.add_rejected(u);
    ntf.set_deadline_ms(v.deadline_ms);
    ntf.set_dismissed(dismissed);
    push_to_room(room, Cmd::DISMISS_PROGRESS_NTF, ntf);
}

void Lobby::on_dismiss_vote(DevServer::Conn& c, const ReqDismissVote& req) {
    RespDismissVote resp;
    Room* r = room_of(c.user_id);
    if (!r) {
        resp.set_ret(ROOM_NOT_IN);
        _server.respond(c, Cmd::DISMISS_VOTE_REQ, resp);
        return;
    }
    if (r->waiting()) {
        // Before play the owner sends everyone away; nobody else may.
        if (r->owner() != c.user_id || !req.agree()) {
            resp.set_ret(ILLEGAL_OPERATE);
            _server.respond(c, Cmd::DISMISS_VOTE_REQ, resp);
            return;
        }
        _server.respond(c, Cmd::DISMISS_VOTE_REQ, resp);
        // A vote with the owner as its one voter is made up here, because push_progress reads its
        // content from the room's vote.
        auto& v = r->vote().emplace();
        v.initiator = c.user_id;
        v.agreed = {c.user_id};
        push_progress(*r, true);
        close_room(*r, RS_DISMISSED);
        return;
    }
    auto& vote = r->vote();
    if (!vote) {
        // A refusal cannot open a vote; the first agreement does. The initiator's own voice is
        // added further down, along the same path as everyone else's.
        if (!req.agree()) {
            resp.set_ret(ILLEGAL_OPERATE);
            _server.respond(c, Cmd::DISMISS_VOTE_REQ, resp);
            return;
        }
        auto& v = vote.emplace();
        v.initiator = c.user_id;
        v.deadline_ms = _server.now_ms() + _config.vote_ms;
        // The number lets the timer below recognise its own vote. If that one was refused and
        // another opened meanwhile, the numbers differ and the old timer leaves the new vote
        // alone.
        const int gen = ++_vote_gen[r->id()];
        QTimer::singleShot(int(std::max<qint64>(0, _config.vote_ms)), this, [this, id = r->id(), gen] {
            Room* room = this->room(id);
            if (!room || !room->vote() || _vote_gen[id] != gen) return;
            // Whoever has not spoken by the deadline refuses.
            for (quint64 u : room->present_users()) {
                auto& v = *room->vote();
                if (std::find(v.agreed.begin(), v.agreed.end(), u) == v.agreed.end() &&
                    std::find(v.rejected.begin(), v.rejected.end(), u) == v.rejected.end())
                    v.rejected.push_back(u);
            }
            check_vote(*room);
        });
    }
    auto& v = *vote;
    const bool voted = std::find(v.agreed.begin(), v.agreed.end(), c.user_id) != v.agreed.end() ||
                       std::find(v.rejected.begin(), v.rejected.end(), c.user_id) != v.rejected.end();
    // Answered before the vote is counted, as counting may push the result and close the room. A
    // second vote by the same user also gets success, but the first one stands.
    _server.respond(c, Cmd::DISMISS_VOTE_REQ, resp);
    if (!voted) (req.agree() ? v.agreed : v.rejected).push_back(c.user_id);
    check_vote(*r);
}

// One refusal ends the vote at once, while passing takes the agreement of everyone present. With
// four present and three agreed, the progress goes out and the vote stays open. The caller makes
// sure that a vote exists.
void Lobby::check_vote(Room& room) {
    auto& v = *room.vote();
    const auto present = room.present_users();
    // With nobody present the test holds as well, so a vote left without voters dismisses the
    // match.
    const bool all = std::all_of(present.begin(), present.end(), [&](quint64 u) {
        return std::find(v.agreed.begin(), v.agreed.end(), u) != v.agreed.end();
    });
    if (!v.rejected.empty()) {
        push_progress(room, false);
        room.vote().reset();
        // Outdates the deadline timer still pending for this vote.
        ++_vote_gen[room.id()];
        return;
    }
    if (!all) {
        push_progress(room, false);
        return;
    }
    push_progress(room, true);
    // v refers into the vote and must not be used from here on.
    room.vote().reset();
    finish_match(room, true);
}

// ---- table requests ------------------------------------------------------------------------------

void Lobby::on_table_action(DevServer::Conn& c, const ReqTableAction& req) {
    RespTableAction resp;
    Room* r = room_of(c.user_id);
    if (!r) resp.set_ret(ROOM_NOT_IN);
    else if (!r->in_play() || !r->table()) resp.set_ret(ILLEGAL_OPERATE);
    // A response whose ret was not set reads as SUCCESS; the handlers here build on that and set
    // only failures.
    if (resp.ret() != SUCCESS) {
        _server.respond(c, Cmd::TABLE_ACTION_REQ, resp);
        return;
    }
    // The answer goes ahead of the events the action makes.
    (void)r->table()->act(r->seat_of(c.user_id), req, [&](int ret) {
        resp.set_ret(rc(ret));
        _server.respond(c, Cmd::TABLE_ACTION_REQ, resp);
    });
}

void Lobby::on_table_sync(DevServer::Conn& c, const ReqTableSync& req) {
    Room* r = room_of(c.user_id);
    RespTableSync resp;
    // Unlike an action, a sync needs only a table, not a room in play.
    if (!r) resp.set_ret(ROOM_NOT_IN);
    else if (!r->table()) resp.set_ret(ILLEGAL_OPERATE);
    else resp = r->table()->sync(r->seat_of(c.user_id), req.since_seq());
    _server.respond(c, Cmd::TABLE_SYNC_REQ, resp);
}

void Lobby::on_auto_play(DevServer::Conn& c, const ReqAutoPlay& req) {
    RespAutoPlay resp;
    Room* r = room_of(c.user_id);
    if (!r) resp.set_ret(ROOM_NOT_IN);
    else if (!r->in_play() || !r->table()) resp.set_ret(ILLEGAL_OPERATE);
    // The answer goes first, so that whatever the table does on the switch reaches the client
    // after it.
    _server.respond(c, Cmd::AUTO_PLAY_REQ, resp);
    if (resp.ret() == SUCCESS) r->table()->set_auto_play(r->seat_of(c.user_id), req.enable());
}

void Lobby::on_emote(DevServer::Conn& c, const ReqEmote& req) {
    RespEmote resp;
    Room* r = room_of(c.user_id);
    const int seat = r ? r->seat_of(c.user_id) : -1;
    const qint64 now = _server.now_ms();
    const Accounts::User* u = _server.accounts().find(c.user_id);
    const bool interactive = is_vip_emote(req.emote_id());
    const int target = req.target_seat();
    if (!r) resp.set_ret(ROOM_NOT_IN);
    else if (!is_emote(req.emote_id())) resp.set_ret(EMOTE_INVALID);
    else if (interactive && (!u || u->vip_until_ms <= now)) resp.set_ret(EMOTE_VIP_ONLY);
    else if (interactive && (target < 0 || target >= int(r->seats().size()) || target == seat ||
                             !r->seats()[std::size_t(target)].taken()))
        resp.set_ret(EMOTE_INVALID);
    else if (auto it = _last_emote_ms.find(c.user_id);
             it != _last_emote_ms.end() && now - it->second < _config.emote_interval_ms)
        resp.set_ret(EMOTE_TOO_FAST);
    _server.respond(c, Cmd::EMOTE_REQ, resp);
    if (resp.ret() != SUCCESS) return;
    // Only accepted emotes are noted, so a refused one does not lengthen the wait. The time is the
    // server's clock, which tests can shift.
    _last_emote_ms[c.user_id] = now;
    NtfEmote ntf;
    ntf.set_seat(seat);
    ntf.set_emote_id(req.emote_id());
    // A target sent along with a plain emote is ignored and goes out as -1.
    ntf.set_target_seat(interactive ? target : -1);
    push_to_room(*r, Cmd::EMOTE_NTF, ntf);
}

void Lobby::on_user_online(quint64 user_id, bool now_online) {
    Room* r = room_of(user_id);
    if (!r) return;
    const int s = r->seat_of(user_id);
    // The table is told only during play; for a waiting room start_match looks up who is offline.
    // The room update goes out in both cases.
    if (r->table() && r->in_play()) r->table()->set_online(s, now_online);
    push_room(*r);
}

int Lobby::expire_now(const std::string& room_id) {
    int n = 0;
    // Walks a copy of the ids and looks each one up again, because an expired turn can end a match
    // and take its room out of _rooms.
    for (const std::string& id : room_ids()) {
        if (!room_id.empty() && id != room_id) continue;
        Room* r = room(id);
        if (r && r->table() && r->table()->expire_now()) ++n;
    }
    return n;
}

// ---- control lines ---------------------------------------------------------------------------------

void Lobby::add_controls() {
    // The commands below outlive this call, so they capture this helper by value.
    auto fail = [](const QString& why) { return QJsonObject{{"ok", false}, {"error", why}}; };
    _server.add_control("rooms", [this](const QJsonObject&) {
        QJsonArray rooms;
        for (const auto& r : _rooms) {
            QJsonArray seats;
            for (const auto& s : r->seats())
                seats.append(QJsonObject{{"user_id", double(s.user_id)}, {"bot", s.bot}, {"ready", s.ready},
                                         {"escaped", s.escaped}, {"frozen_micro", double(s.frozen_micro)}});
            QJsonObject o{{"room_id", QString::fromStdString(r->id())}, {"state", int(r->state())},
                          {"round", r->current_round()}, {"seats", seats}};
            const RoomOptions& opt = r->options();
            o["options"] = QJsonObject{{"player_count", opt.player_count()}, {"rounds", opt.rounds()},
                                       {"base_micro", double(opt.base_micro())},
                                       {"action_timeout_sec", opt.action_timeout_sec()},
                                       {"punish_discarder", opt.punish_discarder()},
                                       {"ruleset", QString::fromStdString(opt.ruleset())}};
            o["locked"] = r->locked();
            if (r->table()) o["latest_seq"] = double(r->table()->latest_seq());
            rooms.append(o);
        }
        return QJsonObject{{"ok", true}, {"rooms", rooms}};
    });
    _server.add_control("fill_bots", [this, fail](const QJsonObject& cmd) {
        Room* r = room(cmd.value("room").toString().toStdString());
        if (!r) return fail(QStringLiteral("no such room"));
        fill_with_bots(*r);
        return QJsonObject{{"ok", true}};
    });
    _server.add_control("expire", [this](const QJsonObject& cmd) {
        // Without a room the name is empty and expire_now covers every table.
        return QJsonObject{{"ok", true}, {"tables", expire_now(cmd.value("room").toString().toStdString())}};
    });
    _server.add_control("scenario", [this, fail](const QJsonObject& cmd) {
        QString error;
        auto s = Scenario::from_json(cmd, &error);
        if (!s) return fail(error);
        load_scenario(std::move(*s));
        return QJsonObject{{"ok", true}};
    });
    // Seats an account in a new room of `seats` beside bots, ready, so the match starts at once.
    _server.add_control("seat", [this, fail](const QJsonObject& cmd) {
        const Accounts::User* u =
            _server.accounts().by_account(cmd.value("account").toString().toStdString());
        if (!u) return fail(QStringLiteral("no such account"));
        if (_user_room.count(u->id)) return fail(QStringLiteral("already in a room"));
        const auto tiers = _bank.base_tiers ? _bank.base_tiers() : std::vector<qint64>{};
        RoomOptions options;
        options.set_ruleset("wenshan_fanji");
        options.set_player_count(cmd.value("seats").toInt(4));
        options.set_rounds(cmd.value("rounds").toInt(4));
        options.set_action_timeout_sec(15);
        // Takes the bank's first tier, or 1'000'000 when there are none, and skips the tier test
        // that on_create makes.
        options.set_base_micro(tiers.empty() ? 1'000'000 : tiers.front());
        if (!options_ok(options)) return fail(QStringLiteral("bad options"));
        auto owned = std::make_unique<Room>(new_room_id(), u->id, options, std::string(),
                                            std::string(), _server.now_ms());
        Room& room = *owned;
        if (take_seat(room, u->id) != SUCCESS) return fail(QStringLiteral("seat refused"));
        // Has to be set before the bots come in: fill_with_bots starts the match only if every
        // seat is ready.
        room.seat(room.seat_of(u->id)).ready = true;
        _rooms.push_back(std::move(owned));
        fill_with_bots(room);
        return QJsonObject{{"ok", true},
                           {"room", QString::fromStdString(room.id())},
                           {"seat", room.seat_of(u->id)}};
    });
    // What one seat of a playing table may know: its own hand, the others' hand sizes, every
    // meld (closed kongs of others hidden), every river, the wall and the wild tile.
    _server.add_control("seat_view", [this, fail](const QJsonObject& cmd) {
        Room* r = room(cmd.value("room").toString().toStdString());
        if (!r || !r->table()) return fail(QStringLiteral("no table"));
        const TableEngine& e = r->table()->engine();
        // A missing seat reads as 0. A number outside the table matches no seat, so no hand is
        // shown and all closed kongs are hidden.
        const int me = cmd.value("seat").toInt();
        auto tiles = [](const auto& list) {
            QJsonArray out;
            for (int t : list) out.append(t);
            return out;
        };
        QJsonArray seats;
        for (int s = 0; s < e.options().seats; ++s) {
            const TableEngine::Seat& seat = e.seat(s);
            QJsonArray melds;
            for (const Meld& m : seat.melds) {
                const bool hidden = s != me && m.type() == MELD_KONG_CLOSED;
                QJsonArray mt;
                // Hidden tiles stay in the list as 0, as in EventMask, so the size of the kong
                // remains visible.
                for (int t : m.tiles()) mt.append(hidden ? 0 : t);
                melds.append(QJsonObject{{"type", int(m.type())}, {"tiles", mt}});
            }
            QJsonObject o{{"hand_size", int(seat.hand.size())},
                          {"melds", melds},
                          {"river", tiles(seat.river)}};
            if (s == me) o["hand"] = tiles(seat.hand);
            seats.append(o);
        }
        return QJsonObject{{"ok", true},
                           {"phase", int(e.phase())},
                           {"round", e.round()},
                           {"wild", e.wild()},
                           {"wall_left", e.wall_left()},
                           {"latest_seq", double(r->table()->latest_seq())},
                           {"seats", seats}};
    });
    _server.add_control("lobby_config", [this](const QJsonObject& cmd) {
        auto num = [&](const char* key, qint64& field) {
            // Keys left out of the line keep their current values, so one setting can be changed
            // alone.
            if (cmd.contains(key)) field = qint64(cmd.value(key).toDouble());
        };
        num("bot_fill_ms", _config.bot_fill_ms);
        num("vote_ms", _config.vote_ms);
        num("emote_interval_ms", _config.emote_interval_ms);
        num("bot_delay_ms", _config.table.bot_delay_ms);
        num("round_delay_ms", _config.table.round_delay_ms);
        if (cmd.contains("page_size")) _config.table.page_size = cmd.value("page_size").toInt();
        if (cmd.contains("update_before_response"))
            _config.update_before_response = cmd.value("update_before_response").toBool();
        // Tables already playing take the new pacing too.
        for (auto& r : _rooms)
            if (r->table()) r->table()->config() = _config.table;
        return QJsonObject{{"ok", true}};
    });
}
