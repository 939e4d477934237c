// Rooms on the dev server, driven by scripted clients over real sockets.
#include "devserver/record_store.h"
#include "devserver/wallet_desk.h"
#include "table_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebSocket>

using namespace mahjong;

// Every test talks to the lobby through clients of the world in _w, then compares the answers with
// the server's own rooms, accounts and log. The tests keep references and pointers to clients
// across later sign_in calls, so the world has to hold them at fixed addresses; do not use them
// after _w is replaced.
class LobbyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TableWorld> _w;

    // Looks the server up through _w at each call, because dismiss_votes_in_play swaps the world
    // in the middle of a test.
    DevServer& server() { return *_w->server; }
    // Gives the live account and not a copy: tests read balances through it and also write to it,
    // as when a player is made poor or a VIP. The client must have signed in, since its user_id is
    // the key.
    Accounts::User& user(const TableClient& c) { return *server().accounts().find(c.user_id); }

    // Four players in one room of standard options, every one ready: the match is on.
    std::string full_ready_room(std::vector<TableClient*>& out, int rounds = 4) {
        out.clear();
        for (int i = 0; i < 4; ++i) out.push_back(&_w->sign_in("p" + std::to_string(i) + "_" + std::to_string(rand())));
        auto o = TableWorld::std_options();
        o.set_rounds(rounds);
        // The first client creates the room and so owns it; the rest join in the order of `out`,
        // which lets callers use the index as the player's place.
        auto created = _w->create(*out[0], o);
        for (int i = 1; i < 4; ++i) _w->join(*out[i], created->room_id());
        for (auto* c : out) _w->ready(*c);
        // Table events come only from a running match, so one event at each client shows that all
        // four have seen it begin.
        _w->pump([&] { return std::all_of(out.begin(), out.end(), [](auto* c) { return !c->events.empty(); }); });
        return created->room_id();
    }

    // Response and room notice as they went out to one connection, in order.
    QStringList out_names(const TableClient& c) {
        // Names are gathered one connection after the other. The order of sending holds within a
        // connection, so a test that compares positions should use a client with a single
        // connection.
        QStringList names;
        for (DevServer::Conn* conn : server().conns_of_user(c.user_id))
            for (const auto& e : server().log())
                if (e.conn == conn->id && e.dir == "out") names << e.name;
        return names;
    }

private Q_SLOTS:
    // Qt runs init before and cleanup after each test function, so rooms, balances and changed
    // lobby settings do not reach the next test.
    void init() { _w = std::make_unique<TableWorld>(); }
    void cleanup() { _w.reset(); }

    // The list is filtered by game and then by base, where a base of 0 asks for all bases. The
    // player who asks sits in one of the rooms herself, and that room is listed too.
    void room_lists_by_game_and_base() {
        auto& a = _w->sign_in("anna");
        auto& b = _w->sign_in("bert");
        auto& c = _w->sign_in("cora");
        auto o = TableWorld::std_options(1'000'000);
        QCOMPARE(int(_w->create(a, o)->ret()), int(SUCCESS));
        o.set_base_micro(5'000'000);
        QCOMPARE(int(_w->create(b, o)->ret()), int(SUCCESS));
        // Same base as the first room but another ruleset: asking for 1'000'000 in the first game
        // must return one room and not two.
        o.set_ruleset("other_game");
        o.set_base_micro(1'000'000);
        QCOMPARE(int(_w->create(c, o)->ret()), int(SUCCESS));

        const struct {
            const char* game;
            qint64 base;
            int rooms;
        } cases[] = {{"wenshan_fanji", 0, 2}, {"wenshan_fanji", 1'000'000, 1}, {"wenshan_fanji", 500'000, 0},
                     {"other_game", 0, 1}};
        for (const auto& k : cases) {
            ReqRoomList req;
            req.set_game_id(k.game);
            req.set_base_micro(k.base);
            auto resp = _w->call<RespRoomList>(a, Cmd::ROOM_LIST_REQ, &req);
            QVERIFY(resp);
            QCOMPARE(resp->rooms_size(), k.rooms);
            // The count alone could be right with the wrong rooms in it, so each returned room is
            // held against the filter as well. With base 0 there is no base to compare.
            for (const auto& r : resp->rooms()) {
                QCOMPARE(r.options().ruleset(), std::string(k.game));
                if (k.base) QCOMPARE(r.options().base_micro(), k.base);
            }
        }
    }

    // Starts from a request that is accepted and changes one thing per case, so that a refusal can
    // be put down to that change.
    void create_checks_its_request() {
        struct Case {
            const char* name;
            std::function<void(ReqCreateRoom&)> edit;
            int ret;
        };
        // Titles are counted in characters after the outer spaces are cut: twelve Chinese
        // characters take 36 bytes in UTF-8 and pass, also with two spaces on either side, while
        // thirteen fail. A password is four to eight digits.
        const std::vector<Case> cases = {
            {"plain", [](ReqCreateRoom&) {}, SUCCESS},
            {"twelve chinese characters", [](ReqCreateRoom& r) { r.set_title("一二三四五六七八九十百千"); }, SUCCESS},
            {"thirteen characters", [](ReqCreateRoom& r) { r.set_title("一二三四五六七八九十百千万"); },
             ROOM_TITLE_INVALID},
            {"title within spaces", [](ReqCreateRoom& r) { r.set_title("  一二三四五六七八九十百千  "); }, SUCCESS},
            {"password of four digits", [](ReqCreateRoom& r) { r.set_password("0123"); }, SUCCESS},
            {"password of eight digits", [](ReqCreateRoom& r) { r.set_password("01234567"); }, SUCCESS},
            {"password of three", [](ReqCreateRoom& r) { r.set_password("012"); }, ROOM_PASSWORD_INVALID},
            {"password of nine", [](ReqCreateRoom& r) { r.set_password("012345678"); }, ROOM_PASSWORD_INVALID},
            {"password with a letter", [](ReqCreateRoom& r) { r.set_password("12a4"); }, ROOM_PASSWORD_INVALID},
            {"no options", [](ReqCreateRoom& r) { r.clear_options(); }, ROOM_OPTION_INVALID},
            {"five players", [](ReqCreateRoom& r) { r.mutable_options()->set_player_count(5); }, ROOM_OPTION_INVALID},
            {"no ruleset", [](ReqCreateRoom& r) { r.mutable_options()->clear_ruleset(); }, ROOM_OPTION_INVALID},
            {"base off the tiers", [](ReqCreateRoom& r) { r.mutable_options()->set_base_micro(700'000); },
             WALLET_BASE_TIER_INVALID},
            {"stake above the balance",
             [](ReqCreateRoom& r) {
                 // The stake is base * 24 * rounds, here 10'000'000 * 24 * 8 = 1'920'000'000
                 // micro, which a new account cannot cover. The base itself must be a permitted
                 // tier, or the case would end in WALLET_BASE_TIER_INVALID instead.
                 r.mutable_options()->set_base_micro(10'000'000);
                 r.mutable_options()->set_rounds(8);
             },
             WALLET_INSUFFICIENT},
        };
        int n = 0;
        for (const Case& k : cases) {
            // A new account for each case: a creator who succeeds stays seated with the stake
            // frozen, and would be refused in the next case for that reason.
            auto& c = _w->sign_in("maker" + std::to_string(n++));
            const qint64 before = user(c).available_micro;
            ReqCreateRoom req;
            *req.mutable_options() = TableWorld::std_options();
            k.edit(req);
            auto resp = _w->call<RespCreateRoom>(c, Cmd::CREATE_ROOM_REQ, &req);
            QVERIFY2(resp, k.name);
            QVERIFY2(int(resp->ret()) == k.ret, qPrintable(QString("%1: %2").arg(k.name).arg(resp->ret())));
            // A refusal must leave no trace: no room id in the answer, no money moved from
            // available to frozen, and no seat taken.
            if (k.ret != SUCCESS) {
                QVERIFY2(resp->room_id().empty(), k.name);
                QCOMPARE(user(c).available_micro, before);
                QCOMPARE(user(c).frozen_micro, 0);
                QVERIFY2(!server().lobby().room_of(c.user_id), k.name);
                continue;
            }
            QCOMPARE(resp->room_id().size(), std::size_t(6));
            // An empty password means an open room, so the lock shown to others follows from
            // whether one was sent.
            QCOMPARE(resp->room().locked(), !req.password().empty());
            // The room keeps the trimmed title, not the text as it was sent.
            QCOMPARE(QString::fromStdString(resp->room().title()), QString::fromStdString(req.title()).trimmed());
        }
    }

    void create_freezes_the_stake_and_its_notice_follows_the_answer() {
        auto& a = _w->sign_in("anna");
        auto o = TableWorld::std_options(1'000'000);
        o.set_rounds(8);
        o.set_player_count(2);
        auto resp = _w->create(a, o);
        QCOMPARE(int(resp->ret()), int(SUCCESS));
        // 1'000'000 * 24 * 8 = 192'000'000 micro moves from available to frozen. The number of
        // players does not enter into it: each one covers their own worst loss.
        QCOMPARE(user(a).frozen_micro, 1'000'000LL * 24 * 8);
        QCOMPARE(user(a).available_micro, Accounts::START_BALANCE_MICRO - 1'000'000LL * 24 * 8);
        // The room comes in a notice of its own and not with the answer, so it has to be waited
        // for even though the create call has returned.
        QVERIFY(_w->pump([&] { return a.room.has_value(); }));
        QCOMPARE(a.room->room_id(), resp->room_id());
        QCOMPARE(a.seat, 0);
        QCOMPARE(a.room->owner_id(), a.user_id);
        // The order is read from the server's log, because the client handles answers and notices
        // on separate paths and could not show which left first.
        QStringList names = out_names(a);
        const auto at = names.indexOf("CreateRoomResp");
        QVERIFY(at >= 0);
        // value() yields an empty string past the end of the list, so a missing notice fails the
        // comparison and does not read out of range.
        QCOMPARE(names.value(at + 1), QStringLiteral("RoomUpdateNtf"));

        // The order can be turned round for the client's sake.
        server().lobby().config().update_before_response = true;
        // Bert joins after the switch was set, so his connection has to show the notice directly
        // ahead of the answer, the reverse of what Anna's showed.
        auto& b = _w->sign_in("bert");
        QCOMPARE(_w->join(b, resp->room_id()), int(SUCCESS));
        names = out_names(b);
        const auto j = names.indexOf("JoinRoomResp");
        QCOMPARE(names.value(j - 1), QStringLiteral("RoomUpdateNtf"));
        // The notice goes to the players already seated as well, which is how Anna learns of the
        // second player.
        QVERIFY(_w->pump([&] { return a.room && a.room->players_size() == 2; }));
    }

    void join_refusals() {
        auto& owner = _w->sign_in("owner");
        auto locked = _w->create(owner, TableWorld::std_options(), {}, "2468")->room_id();
        auto& other = _w->sign_in("other");
        auto two = TableWorld::std_options();
        two.set_player_count(2);
        auto small = _w->create(other, two)->room_id();
        auto& second = _w->sign_in("second");
        // Second fills the two-seat room and so serves two cases: the room is full for others, and
        // Second already has a seat when trying the locked one.
        QCOMPARE(_w->join(second, small), int(SUCCESS));
        auto& poor = _w->sign_in("poor");
        // Set below the stake of a standard room, 1'000'000 * 24 * 4 = 96'000'000 micro, while
        // still above zero. The password in that case is right, so only the balance can refuse the
        // join.
        user(poor).available_micro = 1'000'000;

        struct Case {
            const char* name;
            TableClient* who;
            std::string room;
            std::string pw;
            int ret;
        };
        auto& lone = _w->sign_in("lone");
        // The order matters: Lone takes a seat in the last case, and any case of Lone's placed
        // after it would get ROOM_ALREADY_IN.
        const std::vector<Case> cases = {
            {"no such room", &lone, "999999", "", ROOM_NOT_FOUND},
            {"locked without password", &lone, locked, "", ROOM_PASSWORD_WRONG},
            {"wrong password", &lone, locked, "1357", ROOM_PASSWORD_WRONG},
            {"full", &lone, small, "", ROOM_FULL},
            {"already in another room", &second, locked, "2468", ROOM_ALREADY_IN},
            {"balance short", &poor, locked, "2468", WALLET_INSUFFICIENT},
            {"right password", &lone, locked, "2468", SUCCESS},
        };
        for (const Case& k : cases)
            QVERIFY2(_w->join(*k.who, k.room, k.pw) == k.ret, k.name);
        // The refused join must not have frozen a part of the money.
        QCOMPARE(user(poor).frozen_micro, 0);

        // A room in play takes nobody.
        std::vector<TableClient*> four;
        const std::string playing = full_ready_room(four);
        auto& late = _w->sign_in("late");
        // This room is full as well as in play, and the answer has to be ROOM_PLAYING: the state
        // is looked at ahead of the free seats.
        QCOMPARE(_w->join(late, playing), int(ROOM_PLAYING));
    }

    void leaving_a_waiting_room_releases_the_stake_and_hands_on_the_room() {
        auto& a = _w->sign_in("anna");
        auto& b = _w->sign_in("bert");
        auto id = _w->create(a, TableWorld::std_options())->room_id();
        QCOMPARE(_w->join(b, id), int(SUCCESS));
        auto resp = _w->call<RespLeaveRoom>(a, Cmd::LEAVE_ROOM_REQ);
        QVERIFY(resp);
        QCOMPARE(int(resp->ret()), int(SUCCESS));
        // Leaving counts as an escape only once the match is on; here the room still waits, so the
        // whole stake comes back.
        QVERIFY(!resp->escaped());
        QCOMPARE(user(a).frozen_micro, 0);
        QCOMPARE(user(a).available_micro, Accounts::START_BALANCE_MICRO);
        QVERIFY(_w->pump([&] { return b.room && b.room->players_size() == 1; }));
        // The owner left, so the room passes to the player who remains. Without that nobody could
        // dismiss it, as only the owner may do so while it waits.
        QCOMPARE(b.room->owner_id(), b.user_id);
        // Leaving twice is answered with an error code and changes nothing for Bert's room.
        QCOMPARE(int(_w->call<RespLeaveRoom>(a, Cmd::LEAVE_ROOM_REQ)->ret()), int(ROOM_NOT_IN));

        // The last one out closes the room.
        QCOMPARE(int(_w->call<RespLeaveRoom>(b, Cmd::LEAVE_ROOM_REQ)->ret()), int(SUCCESS));
        QVERIFY(!server().lobby().room(id));
        // Anna holds no seat by now, so this join gets as far as looking the room up and finds the
        // id gone.
        QCOMPARE(_w->join(a, id), int(ROOM_NOT_FOUND));
    }

    void the_match_starts_when_every_seat_is_full_and_ready() {
        std::vector<TableClient*> p;
        for (int i = 0; i < 4; ++i) p.push_back(&_w->sign_in("p" + std::to_string(i)));
        auto id = _w->create(*p[0], TableWorld::std_options())->room_id();
        // The owner is ready while the room is still one player strong. That must neither start
        // the match nor be forgotten when the others join, for the owner does not report ready
        // again below.
        QCOMPARE(_w->ready(*p[0]), int(SUCCESS));
        for (int i = 1; i < 4; ++i) QCOMPARE(_w->join(*p[i], id), int(SUCCESS));
        QCOMPARE(_w->ready(*p[1]), int(SUCCESS));
        QCOMPARE(_w->ready(*p[2]), int(SUCCESS));
        // Player 1 withdraws before player 3 reports, so the room is full with three of four ready
        // at the point where the start is decided.
        QCOMPARE(_w->ready(*p[1], false), int(SUCCESS));
        QCOMPARE(_w->ready(*p[3]), int(SUCCESS));
        // Gives a wrong start time to show itself; the state checked next would still read as
        // waiting if the match were about to begin.
        _w->settle();
        QCOMPARE(int(server().lobby().room(id)->state()), int(RS_WAITING));
        QCOMPARE(int(p[0]->room->players(1).ready()), 0);
        QCOMPARE(_w->ready(*p[1]), int(SUCCESS));
        QVERIFY(_w->pump([&] { return p[0]->room && p[0]->room->state() == RS_PLAYING; }));
        QCOMPARE(p[0]->room->current_round(), 1);
        QVERIFY(_w->pump([&] { return !p[3]->events.empty(); }));
        // The first thing a seat is shown is the start of the round. Dealt tiles ahead of it would
        // have no table to go to.
        QVERIFY(p[3]->events.front().has_round_start());
        // Once play has begun the ready switch is closed, for a player who is ready already too.
        QCOMPARE(_w->ready(*p[1]), int(ROOM_PLAYING));
    }

    void owner_dismisses_a_waiting_room() {
        auto& a = _w->sign_in("anna");
        auto& b = _w->sign_in("bert");
        auto id = _w->create(a, TableWorld::std_options())->room_id();
        QCOMPARE(_w->join(b, id), int(SUCCESS));
        ReqDismissVote agree;
        agree.set_agree(true);
        // In a waiting room there is nothing to vote on: a player who is not the owner is refused,
        // and the owner's request ends the room at once.
        QCOMPARE(int(_w->call<RespDismissVote>(b, Cmd::DISMISS_VOTE_REQ, &agree)->ret()), int(ILLEGAL_OPERATE));
        QCOMPARE(int(_w->call<RespDismissVote>(a, Cmd::DISMISS_VOTE_REQ, &agree)->ret()), int(SUCCESS));
        // The client drops its room when the end is announced and keeps the final state in
        // last_room, so both have to be looked at.
        QVERIFY(_w->pump([&] { return !b.room && b.last_room.state() == RS_DISMISSED; }));
        // Bert gets a single vote notice, already decided and naming the owner, and is not asked
        // for an answer.
        QCOMPARE(b.votes.size(), std::size_t(1));
        QVERIFY(b.votes[0].dismissed());
        QCOMPARE(b.votes[0].initiator(), a.user_id);
        for (auto* c : {&a, &b}) {
            QCOMPARE(user(*c).frozen_micro, 0);
            QCOMPARE(user(*c).available_micro, Accounts::START_BALANCE_MICRO);
        }
        QVERIFY(!server().lobby().room(id));
    }

    void dismiss_votes_in_play() {
        struct Case {
            const char* name;
            // The numbers index the players of the room. Player 0 asks and so counts as agreeing;
            // a player in neither list stays silent.
            std::vector<int> agree;   // who says yes after the first player asked
            std::vector<int> refuse;  // who says no
            bool dismissed;
        };
        const std::vector<Case> cases = {
            {"everyone agrees", {1, 2, 3}, {}, true},
            {"one refuses", {1}, {2}, false},
            {"silence until the deadline", {1, 2}, {}, false},
        };
        for (const Case& k : cases) {
            // Each case needs a match in play with no vote held yet and with untouched balances,
            // so the world is built anew.
            _w = std::make_unique<TableWorld>();
            // Short enough for the silent case to reach its deadline during the test, and set
            // before the vote starts.
            server().lobby().config().vote_ms = 300;
            std::vector<TableClient*> p;
            const std::string id = full_ready_room(p);
            ReqDismissVote yes;
            yes.set_agree(true);
            // agree is left unset, which protobuf reads as false: this request is the refusal.
            ReqDismissVote no;
            QCOMPARE(int(_w->call<RespDismissVote>(*p[0], Cmd::DISMISS_VOTE_REQ, &yes)->ret()), int(SUCCESS));
            for (int i : k.agree) (void)_w->call<RespDismissVote>(*p[std::size_t(i)], Cmd::DISMISS_VOTE_REQ, &yes);
            for (int i : k.refuse) (void)_w->call<RespDismissVote>(*p[std::size_t(i)], Cmd::DISMISS_VOTE_REQ, &no);
            // A vote is over when it is dismissed or names somebody in rejected. In the silent
            // case nobody says no, so the deadline has to count player 3 as refusing or this wait
            // would run out.
            QVERIFY2(_w->pump([&] {
                return !p[3]->votes.empty() && (p[3]->votes.back().dismissed() || p[3]->votes.back().rejected_size() > 0);
            }), k.name);
            const auto& last = p[3]->votes.back();
            QVERIFY2(last.dismissed() == k.dismissed, k.name);
            QCOMPARE(last.initiator(), p[0]->user_id);
            QVERIFY(last.deadline_ms() > 0);
            if (k.dismissed) {
                QVERIFY(_w->pump([&] { return !p[3]->room; }));
                // The match result comes ahead of the room's end.
                const auto& n = p[3]->notices;
                // Searching for the room notice from the settlement onward tells the closing
                // notice from the earlier ones, which were sent while players joined and got
                // ready.
                const auto settle = std::find(n.begin(), n.end(), Cmd::MATCH_SETTLE_NTF);
                QVERIFY(settle != n.end());
                QCOMPARE(*std::find(settle, n.end(), Cmd::ROOM_UPDATE_NTF), Cmd::ROOM_UPDATE_NTF);
                QCOMPARE(int(p[3]->last_room.state()), int(RS_DISMISSED));
                for (auto* c : p) QCOMPARE(user(*c).frozen_micro, 0);
                // A match that was broken off by vote is still recorded, once for the room and not
                // once for each player.
                QCOMPARE(server().records().size(), std::size_t(1));
            } else {
                // A failed vote leaves the match as it was. Play may have reached the end of a
                // round in the meantime, so settling is accepted along with playing.
                QVERIFY(server().lobby().room(id));
                QCOMPARE(int(server().lobby().room(id)->state()) == RS_PLAYING ||
                             int(server().lobby().room(id)->state()) == RS_SETTLING,
                         true);
                // A new vote may start once the last one failed.
                QVERIFY(!server().lobby().room(id)->vote().has_value());
            }
        }
        _w = std::make_unique<TableWorld>();
    }

    void sign_in_names_the_room_and_its_notice_follows() {
        auto& a = _w->sign_in("anna");
        auto id = _w->create(a, TableWorld::std_options())->room_id();
        auto& b = _w->sign_in("bert");
        QVERIFY(_w->pump([&] { return a.room.has_value(); }));

        // Taken before the connections are cut, for the resume below signs in by token and not by
        // name and password.
        const std::string token = server().accounts().token_of(a.user_id);
        server().drop_connections();
        // Both clients have to notice the loss first; otherwise connect_to would meet a client
        // that still believes it is connected.
        _w->pump([&] { return a.net.state() == WireClient::DISCONNECTED && b.net.state() == WireClient::DISCONNECTED; });
        for (auto* c : {&a, &b}) {
            c->net.connect_to(server().url());
            QVERIFY(_w->pump([&] { return c->net.state() == WireClient::CONNECTED; }));
        }
        // Anna has room notices from before the drop. Only a count above this mark shows that the
        // new connection was sent one.
        const std::size_t notices = a.notices.size();
        ReqLogin resume;
        resume.set_token(token);
        auto resp = _w->call<RespLogin>(a, Cmd::LOGIN_REQ, &resume);
        // The answer names the room, so the client knows where it belongs before the notice with
        // the details arrives.
        QCOMPARE(resp->current_room_id(), id);
        QVERIFY(_w->pump([&] { return a.notices.size() > notices; }));
        QCOMPARE(a.notices.back(), Cmd::ROOM_UPDATE_NTF);

        ReqLogin login;
        login.set_account("bert");
        login.set_password("secret1");
        // Bert never took a seat, and the field stays empty for him.
        QVERIFY(_w->call<RespLogin>(b, Cmd::LOGIN_REQ, &login)->current_room_id().empty());
    }

    void emotes_are_relayed_within_their_limits() {
        std::vector<TableClient*> p;
        (void)full_ready_room(p);
        // With a minute between emotes, a second one from the same seat is too soon for certain,
        // however slowly the test runs.
        server().lobby().config().emote_interval_ms = 60'000;
        user(*p[1]).vip_until_ms = server().now_ms() + 3'600'000;
        struct Case {
            const char* name;
            int who;
            int id;
            int target;
            int ret;
        };
        // The order is part of the test. Player 1's last emote succeeds right after two refused
        // ones, so a refusal does not start the interval. Player 2's second try gets EMOTE_INVALID
        // and not EMOTE_TOO_FAST for the same reason.
        const std::vector<Case> cases = {
            {"everyday emote", 0, 3, -1, SUCCESS},
            {"again too soon", 0, 4, -1, EMOTE_TOO_FAST},
            {"prop without VIP", 2, 101, 0, EMOTE_VIP_ONLY},
            {"unknown id", 2, 13, -1, EMOTE_INVALID},
            {"prop at oneself", 1, 102, 1, EMOTE_INVALID},
            {"prop at no seat", 1, 102, 7, EMOTE_INVALID},
            {"prop of a VIP", 1, 102, 3, SUCCESS},
        };
        for (const Case& k : cases) {
            ReqEmote req;
            req.set_emote_id(k.id);
            req.set_target_seat(k.target);
            auto resp = _w->call<RespEmote>(*p[std::size_t(k.who)], Cmd::EMOTE_REQ, &req);
            QVERIFY2(int(resp->ret()) == k.ret, qPrintable(QString("%1: %2").arg(k.name).arg(resp->ret())));
        }
        // Two of the seven requests succeed, and each goes to all four clients, the sender
        // included. A refused one that was passed on would make the count three.
        QVERIFY(_w->pump([&] {
            return std::all_of(p.begin(), p.end(), [](auto* c) { return c->emotes.size() == 2; });
        }));
        for (auto* c : p) {
            QCOMPARE(c->emotes[0].seat(), p[0]->seat);
            QCOMPARE(c->emotes[0].emote_id(), 3);
            QCOMPARE(c->emotes[0].target_seat(), -1);
            QCOMPARE(c->emotes[1].seat(), p[1]->seat);
            QCOMPARE(c->emotes[1].target_seat(), 3);
        }
        auto& outsider = _w->sign_in("outsider");
        ReqEmote req;
        req.set_emote_id(1);
        QCOMPARE(int(_w->call<RespEmote>(outsider, Cmd::EMOTE_REQ, &req)->ret()), int(ROOM_NOT_IN));
    }

    void control_lines_for_rooms() {
        auto send = [&](const QJsonObject& cmd) { return _w->ctl(cmd); };
        auto& a = _w->sign_in("anna");
        const auto id = QString::fromStdString(_w->create(a, TableWorld::std_options())->room_id());

        // Two settings in one command, of which page_size belongs to the table part of the
        // configuration although the line names it flat.
        QVERIFY(send({{"cmd", "lobby_config"}, {"vote_ms", 1234}, {"page_size", 9}}).value("ok").toBool());
        QCOMPARE(server().lobby().config().vote_ms, 1234);
        QCOMPARE(server().lobby().config().table.page_size, 9);

        auto rooms = send({{"cmd", "rooms"}}).value("rooms").toArray();
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(rooms[0].toObject().value("room_id").toString(), id);
        // JSON numbers are doubles, so the account's 64-bit amount is converted for the
        // comparison; amounts of this size are exact in a double.
        QCOMPARE(rooms[0].toObject().value("seats").toArray()[0].toObject().value("frozen_micro").toDouble(),
                 double(user(a).frozen_micro));

        QVERIFY(!send({{"cmd", "fill_bots"}, {"room", "000000"}}).value("ok").toBool());
        // The bots fill the free seats and count as ready, so Anna's own ready is the last one
        // missing and starts the match.
        QVERIFY(send({{"cmd", "fill_bots"}, {"room", id}}).value("ok").toBool());
        QCOMPARE(_w->ready(a), int(SUCCESS));
        QVERIFY(_w->pump([&] { return a.room && a.room->state() == RS_PLAYING; }));
        rooms = send({{"cmd", "rooms"}}).value("rooms").toArray();
        // The listing shows how far the table has come; above zero means that it has made events.
        QVERIFY(rooms[0].toObject().value("latest_seq").toDouble() > 0);
    }

    void bots_take_the_free_seats_of_a_tier_room_only() {
        server().lobby().config().bot_fill_ms = 30;
        auto& a = _w->sign_in("anna");
        auto& b = _w->sign_in("bert");
        auto friend_opts = TableWorld::std_options();
        // Eight rounds in place of the standard four is the only difference between the two rooms,
        // and it is enough to keep the bots from coming by themselves.
        friend_opts.set_rounds(8);
        const auto friends = _w->create(b, friend_opts)->room_id();
        QCOMPARE(_w->ready(b), int(SUCCESS));
        const auto tier = _w->create(a, TableWorld::std_options())->room_id();
        // Well past the 30 ms after which bots may come, so an early fill would be seen by the
        // check that follows.
        _w->settle(80);
        // Nobody ready yet: no bots.
        QCOMPARE(server().lobby().room(tier)->players(), 1);
        // One ready player in the tier room sets off the fill; the delay then passes and three
        // bots complete the table.
        QCOMPARE(_w->ready(a), int(SUCCESS));
        QVERIFY(_w->pump([&] { return a.room && a.room->state() == RS_PLAYING; }));
        QCOMPARE(a.room->players_size(), 4);
        int bots = 0;
        for (const auto& s : server().lobby().room(tier)->seats()) bots += s.bot;
        QCOMPARE(bots, 3);
        // Bert has been ready for longer than Anna and still sits alone, so it is the kind of room
        // that decides and not the waiting time.
        QCOMPARE(server().lobby().room(friends)->players(), 1);

        // A friend room gets bots when asked for them.
        QJsonObject ok;
        // Asking directly skips that distinction. Bert was ready from the start, so the match
        // begins as soon as the bots sit down.
        server().lobby().fill_with_bots(*server().lobby().room(friends));
        QVERIFY(_w->pump([&] { return b.room && b.room->state() == RS_PLAYING; }));
    }
};

QTEST_GUILESS_MAIN(LobbyTest)
#include "lobby_test.moc"
