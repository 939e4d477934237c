// Whole matches on the dev server: scripted clients play on the client's own connection and
// table model, and what each seat was shown is checked against the server's table.
#include "devserver/record_store.h"
#include "devserver/table_engine.h"
#include "devserver/table_host.h"
#include "devserver/wallet_desk.h"
#include "table_client.h"

#include <QJsonDocument>
#include <QTest>
#include <QWebSocket>

#include <google/protobuf/util/json_util.h>

using namespace mahjong;

namespace {

// What a keen player answers from its own table: a win, else any meld offered, else a
// discard that keeps the hand waiting (or the tile just drawn), else a pass.
std::optional<ReqTableAction> keen_choice(const TableState& t, int seat) {
    // No answer without an offer, without a seat at this table, or while the server plays the
    // seat: an action sent then would compete with the server's own.
    if (t.allowed.isEmpty() || seat < 0 || seat >= t.seat_count() || t.auto_play.value(seat)) return std::nullopt;
    ReqTableAction req;
    // Names the state of the table that the choice rests on, which lets the server refuse an
    // answer to an offer that is gone.
    req.set_expect_seq(t.seq);
    for (ActionType a : {ACTION_WIN, ACTION_KONG, ACTION_PONG, ACTION_CHOW}) {
        const auto offer = t.allowed_of(a);
        if (!offer) continue;
        req.set_action(a);
        // A chow has to say which two tiles of the hand go with the discard; the first two of the
        // offer make one such pair. For the other claims one tile is enough.
        if (a == ACTION_CHOW) {
            req.add_tiles(offer->tiles(0));
            req.add_tiles(offer->tiles(1));
        } else if (offer->tiles_size() > 0) {
            req.set_tile(offer->tiles(0));
        }
        return req;
    }
    if (t.can(ACTION_DISCARD)) {
        req.set_action(ACTION_DISCARD);
        int tile = t.hands[seat].last();
        // A hint is used only if its tile is still in the hand and is not the wild one, which
        // would be a waste to throw. Without such a hint the drawn tile goes.
        for (const auto& hint : t.ting)
            if (hint.discard != t.laizi && t.hands[seat].contains(hint.discard)) {
                tile = hint.discard;
                break;
            }
        req.set_tile(tile);
        return req;
    }
    req.set_action(ACTION_PASS);
    return req;
}

// Takes the list by value, so sorting does not disturb the client's table that is being compared.
QList<int> sorted(QList<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Brings the server's vector into the same type, so hands from both sides can be compared
// directly.
QList<int> sorted(const std::vector<int>& v) { return sorted(QList<int>(v.begin(), v.end())); }

// Empty when the seat's table matches the server's table as that seat may see it.
QString differences(const TableState& t, int me, const TableEngine& e) {
    // Gathers every mismatch and does not stop at the first, since a failure in a long match is
    // hard to repeat and the full list says more.
    QStringList out;
    if (t.round != e.round()) out << QString("round %1/%2").arg(t.round).arg(e.round());
    if (t.laizi != e.wild()) out << "laizi";
    if (t.flipped != e.flipped()) out << "flipped";
    if (t.wall_left != e.wall_left()) out << QString("wall %1/%2").arg(t.wall_left).arg(e.wall_left());
    // Returns here because the loop below indexes the client's lists by the server's number of
    // seats and would run past a shorter table.
    if (t.seat_count() != e.options().seats) return out.join(", ") + " seats";
    for (int s = 0; s < e.options().seats; ++s) {
        const auto& seat = e.seat(s);
        if (s == me) {
            // The client and the server may hold the same tiles in a different order, so the hands
            // are sorted first.
            if (sorted(t.hands[s]) != sorted(seat.hand)) out << QString("hand of %1").arg(s);
        } else if (t.hands[s].size() != int(seat.hand.size()) ||
                   std::any_of(t.hands[s].begin(), t.hands[s].end(), [](int x) { return x != 0; })) {
            // For another seat the client may know the number of tiles and nothing more: each must
            // be 0. A correct tile in this place counts as a mismatch, as it should not have been
            // shown.
            out << QString("hidden hand of %1").arg(s);
        }
        // Not QList's ==: on an empty list without storage Qt 6.4 hands memcmp a null pointer.
        if (!std::equal(t.discards[s].begin(), t.discards[s].end(), seat.river.begin(), seat.river.end()))
            out << QString("river of %1").arg(s);
        // The tile comparison goes by the server's melds, so it is skipped if the client has a
        // different number of them.
        if (t.melds[s].size() != int(seat.melds.size())) {
            out << QString("melds of %1").arg(s);
            continue;
        }
        for (std::size_t m = 0; m < seat.melds.size(); ++m) {
            const Meld& mine = t.melds[s][int(m)];
            const Meld& real = seat.melds[m];
            // Others see that a closed kong was made but not of what: its four tiles must read 0
            // for them and have their real values only for the owner.
            const bool hidden = s != me && real.type() == MELD_KONG_CLOSED;
            // Type and length come first; the tile loop runs only while they agree and so stays
            // within the client's meld.
            bool same = mine.type() == real.type() && mine.tiles_size() == real.tiles_size();
            for (int k = 0; same && k < real.tiles_size(); ++k)
                same = mine.tiles(k) == (hidden ? 0 : real.tiles(k));
            if (!same) out << QString("meld %1 of %2").arg(m).arg(s);
        }
    }
    return out.join(", ");
}

// Why an event shown to `seat` gives away another seat's hidden tiles; empty when it does not.
QString leak(const TableEvent& ev, int seat) {
    // A hidden tile is sent as 0, so a single value other than 0 gives something away.
    auto nonzero = [](const auto& tiles) { return std::any_of(tiles.begin(), tiles.end(), [](int t) { return t; }); };
    if (ev.has_deal() && ev.deal().seat() != seat && nonzero(ev.deal().tiles())) return "deal";
    if (ev.has_draw() && ev.draw().seat() != seat && ev.draw().tile()) return "draw";
    // The tile of a closed kong stands in two places, in the meld and beside it, and both have to
    // be masked.
    if (ev.has_meld() && ev.meld().seat() != seat && ev.meld().meld().type() == MELD_KONG_CLOSED &&
        (nonzero(ev.meld().meld().tiles()) || ev.meld().tile()))
        return "closed kong";
    // What a seat may do and what it waits for both follow from its hand, so another seat's turn
    // must come without them.
    if (ev.has_turn() && ev.turn().seat() != seat && (ev.turn().allowed_size() || ev.turn().ting_size()))
        return "offer";
    return {};
}

}  // namespace

// Most tests start a room with start_room, giving the number of real clients, with bots in the
// seats left over. They then let the match run and compare three views of it: the client's table,
// the engine on the server, and the log of sent frames.
class MatchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TableWorld> _w;

    // An action that was sent and not yet answered. `expect` keeps the table's sequence number at
    // the time of the choice, which play_out uses to see whether the table has moved since.
    struct Pending {
        std::shared_ptr<Outcome> out;
        qint64 expect = 0;
    };

    DevServer& server() { return *_w->server; }
    Accounts::User& user(const TableClient& c) { return *server().accounts().find(c.user_id); }
    // Refers to the live table, so the room must exist and its match must have begun. The lobby
    // drops the room when the match ends, and a kept reference ends with it.
    const TableEngine& engine(const std::string& room) { return server().lobby().room(room)->table()->engine(); }

    // Plays every seat a client holds with keen_choice until the match settles; each time a
    // player is about to act while it holds every event, its table is checked against the
    // server's. `hook` runs on every pass of the loop.
    void play_out(const std::vector<TableClient*>& players, const std::string& room,
                  const std::function<void(const std::map<TableClient*, Pending>&)>& hook = {}) {
        // Holds at most one open request for each client: a client with an entry here is not asked
        // to choose again until the answer is in.
        std::map<TableClient*, Pending> pending;
        Room* r = server().lobby().room(room);
        QVERIFY(r && r->table());
        const TableEngine* e = &r->table()->engine();
        auto done = [&] {
            return std::all_of(players.begin(), players.end(), [](auto* c) { return c->match_settle.has_value(); });
        };
        int checks = 0;
        while (!done()) {
            // Wakes when there is something to do: the match is settled, an answer has arrived, or
            // a client without an open request has a choice to make. Ten seconds without any of
            // these means that nobody will move again.
            const bool moved = _w->pump([&] {
                if (done()) return true;
                for (auto* c : players) {
                    auto it = pending.find(c);
                    if (it != pending.end() ? it->second.out->done
                                            : !c->hold && keen_choice(c->table, c->seat).has_value())
                        return true;
                }
                return false;
            }, 10000);
            QVERIFY2(moved, "the match stalled");
            // Runs before the choices of this pass, so a hook that sets hold on a client stops it
            // from acting in the same pass.
            if (hook) hook(pending);
            for (auto* c : players) {
                if (auto it = pending.find(c); it != pending.end()) {
                    if (!it->second.out->done) continue;
                    auto resp = message_cast<RespTableAction>(std::move(it->second.out->msg));
                    QVERIFY(resp);
                    // A claim that a faster seat's claim overtook, or a turn gone by auto-play.
                    QVERIFY2(resp->ret() == SUCCESS || resp->ret() == TABLE_NOT_YOUR_TURN,
                             qPrintable(QString::number(resp->ret())));
                    // The table has not moved since the request, so the offer just answered is
                    // still on it. Clearing it keeps the next pass from sending the same choice
                    // again. If newer events have come, the offer is theirs and has to stay.
                    if (c->table.seq == it->second.expect) c->table.allowed.clear();
                    pending.erase(it);
                    continue;
                }
                if (c->match_settle || c->hold) continue;
                const auto req = keen_choice(c->table, c->seat);
                if (!req) continue;
                // Comparing makes sense only when the client holds all events up to the latest;
                // with some still on the way the tables differ rightly. The room is looked up
                // first because `e` points into it and is gone once the lobby has closed it.
                if (server().lobby().room(room) && c->table.max_seq == e->latest_seq()) {
                    const QString diff = differences(c->table, c->seat, *e);
                    QVERIFY2(diff.isEmpty(), qPrintable(QString("seat %1: %2").arg(c->seat).arg(diff)));
                    ++checks;
                }
                pending[c] = {start_request(c->net, Cmd::TABLE_ACTION_REQ, &*req), req->expect_seq()};
            }
        }
        // The comparison above is conditional, so this makes sure it took place at all; otherwise
        // the test could pass without having compared anything.
        QVERIFY(checks > 0);
    }

    // Every ledger entry of the user, summed, gives the balances now.
    void ledger_adds_up(const TableClient& c) {
        // Starts from the opening balance and replays the entries in order. Each one must also
        // state the balance that results at its point, so a swapped or missing entry shows up even
        // if the final sum is right.
        qint64 available = Accounts::START_BALANCE_MICRO;
        qint64 frozen = 0;
        for (const auto& e : server().wallet().ledger_of(c.user_id)) {
            available += e.delta_available_micro();
            frozen += e.delta_frozen_micro();
            QCOMPARE(e.available_after_micro(), available);
        }
        QCOMPARE(user(c).available_micro, available);
        QCOMPARE(user(c).frozen_micro, frozen);
    }

private Q_SLOTS:
    void init() { _w = std::make_unique<TableWorld>(); }
    void cleanup() { _w.reset(); }

    void four_players_play_a_whole_match() {
        // Two rounds laid out so that a win and a claimed meld surely come; the rest is dealt.
        Scenario s;
        // Settles the tiles that the walls below leave open, so each run of the test deals the
        // same ones.
        s.seed = 11;
        // The front of the wall is dealt in blocks of 13, the dealer's first. These 13 tiles make
        // four runs, 11-12-13, 14-15-16, 17-18-19 and 21-22-23, with a single 29. Then 36 + 3 = 39
        // tiles fill the other three hands, and the 53rd, another 29, is the dealer's first draw
        // and completes the pair.
        std::vector<int> heaven{11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 29};
        for (int t = 31; t <= 39; ++t) heaven.insert(heaven.end(), 4, t);
        heaven.insert(heaven.end(), {41, 42, 43, 29});
        s.walls.push_back({heaven, {45}});
        // Round 2's dealer (seat 1) holds nothing near a ready hand and throws the 15 it
        // draws; seat 2 holds a pair of them and nothing else that goes with one.
        std::vector<int> pong{11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47,
                              15, 15, 22, 25, 28, 32, 35, 38, 12, 18, 24, 27, 36,
                              23, 23, 23, 26, 26, 26, 37, 37, 37, 12, 12, 18, 18,
                              24, 24, 24, 27, 27, 27, 36, 36, 36, 38, 38, 32, 32, 15};
        // The back of the wall holds the flipped tile. With 33 flipped the wild tile is 34, which
        // is in none of the four hands laid out here, so no wild interferes with the pong.
        s.walls.push_back({pong, {33}});
        server().lobby().load_scenario(s);

        std::vector<TableClient*> p;
        const auto o = TableWorld::std_options();
        const std::string room = _w->start_room(p, 4, o);
        // 1'000'000 * 24 * 4 = 96'000'000 micro for the standard room: the most that can be lost
        // in a round, for all rounds. It is frozen at each player before the first deal.
        const qint64 stake = o.base_micro() * server().wallet().config().round_cap_mult() * o.rounds();
        for (auto* c : p) QCOMPARE(user(*c).frozen_micro, stake);

        // One player hands its seat to the server for a while in the second round.
        bool auto_on = false, auto_off = false;
        TableClient* lazy = p[3];
        // The hook goes through three steps, one per condition: ask for auto-play, ask to end it
        // once the table shows it is on, and let the client act again once the table shows it is
        // off. It relies on the events and not on the answers, as only those tell that the seat
        // has changed hands.
        play_out(p, room, [&](const std::map<TableClient*, Pending>& pending) {
            // Waits until no action of this seat is under way, so the server does not get an
            // action and the switch at nearly the same time.
            if (!auto_on && lazy->table.round == 2 && !pending.count(lazy)) {
                auto_on = true;
                lazy->hold = true;  // no action may cross the switch on the wire
                ReqAutoPlay on;
                on.set_enable(true);
                start_request(lazy->net, Cmd::AUTO_PLAY_REQ, &on);
            } else if (auto_on && !auto_off && lazy->table.auto_play.value(lazy->seat)) {
                auto_off = true;
                // enable is left unset and so false, which gives the seat back to the player.
                ReqAutoPlay off;
                start_request(lazy->net, Cmd::AUTO_PLAY_REQ, &off);
            } else if (auto_off && lazy->hold && !lazy->table.auto_play.value(lazy->seat)) {
                lazy->hold = false;
            }
        });
        // A failed check inside play_out returns only from that function, so the test has to stop
        // by itself before it reads results that may not exist.
        if (QTest::currentTestFailed()) return;
        QVERIFY(auto_off);
        QVERIFY(_w->pump([&] { return std::all_of(p.begin(), p.end(), [](auto* c) { return !c->room; }); }));

        std::set<int> kinds;
        for (auto* c : p) kinds.insert(c->kinds.begin(), c->kinds.end());
        // Walks through the numbers of the event kinds from the first to the last; together the
        // four clients must have seen each kind, so the match exercises the whole protocol.
        for (int k = TableEvent::kRoundStart; k <= TableEvent::kPlayerState; ++k)
            QVERIFY2(kinds.count(k), qPrintable(QString("event kind %1 never came").arg(k)));

        const auto& first = p[0]->round_settles.at(0).settlement().patterns();
        QVERIFY(std::find(first.begin(), first.end(), "heaven_win") != first.end());
        // The second prepared wall did its work: seat 2 took the 15 that seat 1 threw.
        QVERIFY(std::any_of(p[0]->events.begin(), p[0]->events.end(), [](const TableEvent& ev) {
            return ev.has_meld() && ev.meld().seat() == 2 && ev.meld().meld().type() == MELD_PONG &&
                   ev.meld().tile() == 15 && ev.meld().meld().from_seat() == 1;
        }));
        for (auto* c : p) {
            // One settlement for each round and in order, with none sent twice or left out.
            QCOMPARE(c->round_settles.size(), std::size_t(o.rounds()));
            for (int r = 0; r < o.rounds(); ++r) QCOMPARE(c->round_settles[std::size_t(r)].round(), r + 1);
            // The match result comes before the notice that ends the room.
            const auto& n = c->notices;
            const auto settle = std::find(n.begin(), n.end(), Cmd::MATCH_SETTLE_NTF);
            QVERIFY(settle != n.end());
            QVERIFY(std::find(settle, n.end(), Cmd::ROOM_UPDATE_NTF) != n.end());
            QCOMPARE(int(c->last_room.state()), int(RS_FINISHED));
        }

        // Money: the stake was released and the result paid out, entry by entry.
        const auto& settle = *p[0]->match_settle;
        QCOMPARE(settle.seats_size(), 4);
        qint64 points = 0;
        for (auto* c : p) {
            // The seat is read from last_seat, since the client has already left the room at this
            // point.
            const auto& row = settle.seats(c->last_seat);
            points += row.total();
            // A loss ends at the frozen stake, so no balance can go below zero through a match; a
            // win is the points times the base.
            QCOMPARE(row.delta_micro(), std::max<qint64>(row.total() * o.base_micro(), -stake));
            QCOMPARE(row.rake_micro(), server().wallet().rake_for(c->user_id, row.delta_micro()));
            // The opening balance plus the result less the fee, with nothing left frozen. The
            // balance told to the client has to be the same figure.
            QCOMPARE(user(*c).available_micro,
                     Accounts::START_BALANCE_MICRO + row.delta_micro() - row.rake_micro());
            QCOMPARE(row.balance_after_micro(), user(*c).available_micro);
            ledger_adds_up(*c);
        }
        // Points only change hands, so over the four seats they cancel out.
        QCOMPARE(points, 0);

        // The record and its replay.
        ReqMatchList list;
        list.set_limit(20);
        auto listed = _w->call<RespMatchList>(*p[1], Cmd::MATCH_LIST_REQ, &list);
        QCOMPARE(listed->items_size(), 1);
        QCOMPARE(listed->items(0).room_id(), room);
        ReqMatchReplay rq;
        // The list hands out the key with which the replay is fetched, and the client does not
        // form it itself.
        rq.set_ref_key(listed->items(0).ref_key());
        auto replay = _w->call<RespMatchReplay>(*p[1], Cmd::MATCH_REPLAY_REQ, &rq);
        QCOMPARE(int(replay->ret()), int(SUCCESS));
        QCOMPARE(replay->summary().seats_size(), 4);
        QVERIFY(replay->events_size() > 0);
        QVERIFY(replay->events(0).has_round_start());

        // Every frame of the match, as it left the server: each one reached its client, and
        // none showed a seat another seat's hidden tiles.
        std::map<int, const TableClient*> by_conn;
        // The log knows connections and not players, so this map leads from a connection's id to
        // the client whose seat decides what a frame may contain.
        for (auto* c : p)
            for (auto* conn : server().conns_of_user(c->user_id)) by_conn[conn->id] = c;
        std::map<const TableClient*, int> pushes;
        int frames = 0;
        for (const auto& entry : server().log()) {
            if (entry.dir != "out" || !by_conn.count(entry.conn)) continue;
            const TableClient* c = by_conn[entry.conn];
            google::protobuf::RepeatedPtrField<TableEvent> events;
            // Table events leave the server in two kinds of frame, pushed ones and answers to a
            // sync. Both are read back from the logged JSON, because hidden tiles could slip out
            // through either.
            if (entry.proto_id == Cmd::TABLE_EVENT_NTF) {
                NtfTableEvent ntf;
                QVERIFY(google::protobuf::util::JsonStringToMessage(entry.body.toStdString(), &ntf).ok());
                events = ntf.events();
                // Counts pushes alone; the comparison at the end is with the notices the client
                // received, and a sync answer is not one of them.
                ++pushes[c];
            } else if (entry.proto_id == Cmd::TABLE_SYNC_RESP) {
                RespTableSync resp;
                QVERIFY(google::protobuf::util::JsonStringToMessage(entry.body.toStdString(), &resp).ok());
                events = resp.events();
            } else {
                continue;
            }
            ++frames;
            for (const auto& ev : events) {
                // Judged by the seat that got the frame: the same event may be right for one seat
                // and a leak for another.
                const QString why = leak(ev, c->last_seat);
                QVERIFY2(why.isEmpty(), qPrintable(QString("seat %1 saw %2 at %3").arg(c->last_seat).arg(why).arg(ev.seq())));
            }
        }
        QVERIFY(frames > 0);
        // As many pushes left the server as each client counted, so none was lost or went astray
        // on the way.
        for (auto* c : p)
            QCOMPARE(pushes[c], int(std::count(c->notices.begin(), c->notices.end(), Cmd::TABLE_EVENT_NTF)));
    }

    // The client hands over its seat at the start and does nothing more, so the match must run to
    // its end with no further message from outside.
    void one_player_and_three_bots_finish_by_auto_play() {
        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 1, TableWorld::std_options());
        TableClient& me = *p[0];
        ReqAutoPlay on;
        on.set_enable(true);
        QCOMPARE(int(_w->call<RespAutoPlay>(me, Cmd::AUTO_PLAY_REQ, &on)->ret()), int(SUCCESS));
        // Waits for the settlement and for the room's end, as the checks below need both.
        QVERIFY(_w->pump([&] { return me.match_settle.has_value() && !me.room; }, 20000));
        QCOMPARE(me.round_settles.size(), std::size_t(4));
        // The switch must also show as an event of the client's own seat; the answer alone would
        // not tell the other players.
        bool saw_auto = false;
        for (const auto& ev : me.events)
            if (ev.has_player_state() && ev.player_state().seat() == me.last_seat && ev.player_state().auto_play())
                saw_auto = true;
        QVERIFY(saw_auto);
        QCOMPARE(int(me.last_room.state()), int(RS_FINISHED));
        // A finished match leaves one record and one match on the player's account, but no room.
        QVERIFY(!server().lobby().room(room));
        QCOMPARE(user(me).frozen_micro, 0);
        ledger_adds_up(me);
        QCOMPARE(server().records().size(), std::size_t(1));
        QCOMPARE(user(me).total_matches, 1);
    }

    void escaping_hands_the_seat_to_the_server() {
        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 2, TableWorld::std_options());
        TableClient& runner = *p[1];
        TableClient& stayer = *p[0];
        // Leaving in play is allowed, but it is marked as an escape: the seat stays in the match
        // and the server plays it.
        auto left = _w->call<RespLeaveRoom>(runner, Cmd::LEAVE_ROOM_REQ);
        QCOMPARE(int(left->ret()), int(SUCCESS));
        QVERIFY(left->escaped());
        // The lobby no longer ties the player to the room, although the seat goes on. This is what
        // lets the next lines open another room.
        QVERIFY(!server().lobby().room_of(runner.user_id));
        QVERIFY(_w->pump([&] {
            return stayer.room && stayer.room->players(1).escaped() &&
                   stayer.table.auto_play.value(runner.last_seat);
        }));
        // Free to sit elsewhere while the match plays on without it.
        QCOMPARE(int(_w->create(runner, TableWorld::std_options(500'000))->ret()), int(SUCCESS));
        // 500'000 * 24 * 4 = 48'000'000 micro for the second room. It is frozen while the first
        // stake is still held, so the balance has to cover both for a time.
        const qint64 other_stake = 500'000LL * 24 * 4;

        // With the remaining player on auto-play too, the server acts for every seat and the match
        // ends without further input.
        ReqAutoPlay on;
        on.set_enable(true);
        (void)_w->call<RespAutoPlay>(stayer, Cmd::AUTO_PLAY_REQ, &on);
        QVERIFY(_w->pump([&] { return stayer.match_settle.has_value(); }, 20000));
        // The escaper is told nothing about the result, although the seat is settled like the
        // others.
        QVERIFY(!runner.match_settle);
        const auto& row = stayer.match_settle->seats(1);
        QVERIFY(row.escaped());
        // An escaper keeps no winnings: the fee takes the whole gain. With a loss this line does
        // not apply.
        if (row.delta_micro() > 0) QCOMPARE(row.rake_micro(), row.delta_micro());
        // The first stake is released at settlement and the second one stays. Releasing by player
        // and not by room would fail here.
        QCOMPARE(user(runner).frozen_micro, other_stake);
        QCOMPARE(user(runner).available_micro,
                 Accounts::START_BALANCE_MICRO - other_stake + row.delta_micro() - row.rake_micro());
        ledger_adds_up(runner);
        (void)room;
    }

    void the_last_player_left_takes_the_escapers_rounds() {
        auto two = TableWorld::std_options();
        // With two seats and no bots, the escape leaves a single player. The match then ends at
        // once and is not played on by the server as in the test above.
        two.set_player_count(2);
        std::vector<TableClient*> p;
        (void)_w->start_room(p, 2, two);
        TableClient& stayer = *p[0];
        TableClient& runner = *p[1];
        QCOMPARE(int(_w->call<RespLeaveRoom>(runner, Cmd::LEAVE_ROOM_REQ)->ret()), int(SUCCESS));
        QVERIFY(_w->pump([&] { return stayer.match_settle.has_value() && !stayer.room; }));
        // The round broke off as a draw; the four rounds cost the runner the cap each, as far
        // as its stake goes.
        QVERIFY(stayer.table.ended && stayer.table.draw_game);
        const auto& settle = *stayer.match_settle;
        const qint64 stake = 1'000'000LL * 24 * 4;
        // The full 96'000'000 micro, although the first round was not finished: leaving must cost
        // no less than losing all four rounds.
        QCOMPARE(settle.seats(1).delta_micro(), -stake);
        QVERIFY(settle.seats(1).escaped());
        // The player who stayed gets at least the cap of 24 points for each of the four rounds, 96
        // in all.
        QVERIFY(settle.seats(0).total() >= 24 * 4);
        QCOMPARE(user(runner).available_micro, Accounts::START_BALANCE_MICRO - stake);
        QCOMPARE(user(runner).frozen_micro, 0);
        for (auto* c : p) ledger_adds_up(*c);
    }

    void a_dropped_player_shows_offline_and_catches_up_after_resuming() {
        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 2, TableWorld::std_options());
        TableClient& stays = *p[0];
        TableClient& drops = *p[1];
        const int seat = drops.seat;
        // Read while the player is still signed in; the resume below uses it to get back to the
        // same account.
        const std::string token = server().accounts().token_of(drops.user_id);
        drops.net.disconnect_from_server();
        // Two separate messages carry the change, the room notice and the table event, and the
        // player who stayed must see both. The default of true keeps a seat with no entry from
        // passing for offline.
        QVERIFY(_w->pump([&] {
            return stays.room && !stays.room->players(seat).online() && !stays.table.online.value(seat, true);
        }));
        // The table goes on meanwhile: the first turn runs out for the seat that holds it.
        QVERIFY(server().lobby().expire_now(room) == 1);
        // Lets the events of that turn go out while the dropped client cannot receive them, so
        // there is something to catch up on.
        _w->settle();

        drops.net.connect_to(server().url());
        QVERIFY(_w->pump([&] { return drops.net.state() == WireClient::CONNECTED; }));
        ReqLogin resume;
        resume.set_token(token);
        // The seat was kept during the absence, and the answer leads the client back to the same
        // room.
        QCOMPARE(_w->call<RespLogin>(drops, Cmd::LOGIN_REQ, &resume)->current_room_id(), room);
        QVERIFY(_w->pump([&] {
            return stays.room && stays.room->players(seat).online() && stays.table.online.value(seat, false);
        }));

        // What the seat missed comes in the first push after its return, without a gap.
        QVERIFY(_w->pump([&] { return drops.table.max_seq == engine(room).latest_seq(); }));
        // The client's table was not cleared in between, so the missed events have to continue
        // exactly where it stopped.
        QCOMPARE(differences(drops.table, drops.seat, engine(room)), QString());
        // Consecutive numbers over the whole list cover the seam between the time before the drop
        // and after it; a repeated event fails as well as a missing one.
        for (std::size_t i = 1; i < drops.events.size(); ++i)
            QCOMPARE(drops.events[i].seq(), drops.events[i - 1].seq() + 1);
    }

    void table_actions_are_checked() {
        // People in every seat: nobody acts unless the test says so.
        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 4, TableWorld::std_options());
        TableClient& dealer = *p[0];
        TableClient& other = *p[1];
        QVERIFY(_w->pump([&] { return dealer.table.can(ACTION_DISCARD); }));
        // The sequence number of the dealer's offer. The cases place their expected number at it,
        // one below it or far above it.
        const qint64 offer_seq = dealer.table.seq;
        const int in_hand = dealer.table.hands[dealer.seat].last();
        int not_in_hand = 11;
        while (dealer.table.hands[dealer.seat].contains(not_in_hand)) ++not_in_hand;

        // Returns the code of the answer, or -1 if none came, so a missing answer fails the case
        // by name.
        auto act = [&](TableClient& c, ActionType a, int tile, qint64 expect) {
            ReqTableAction req;
            req.set_action(a);
            req.set_tile(tile);
            req.set_expect_seq(expect);
            auto resp = _w->call<RespTableAction>(c, Cmd::TABLE_ACTION_REQ, &req);
            return resp ? int(resp->ret()) : -1;
        };
        // Every refused case leaves the offer standing, so the dealer can still make the fair
        // discard afterwards. That discard ends the turn, and the same request sent again is
        // refused for the turn and not for the tile.
        const struct {
            const char* name;
            TableClient* who;
            ActionType action;
            int tile;
            qint64 expect;
            int ret;
        } cases[] = {
            {"not the turn", &other, ACTION_DISCARD, 11, offer_seq, TABLE_NOT_YOUR_TURN},
            {"older than the offer", &dealer, ACTION_DISCARD, in_hand, offer_seq - 1, ILLEGAL_OPERATE},
            {"newer than the table", &dealer, ACTION_DISCARD, in_hand, offer_seq + 50, ILLEGAL_OPERATE},
            {"not offered", &dealer, ACTION_PONG, in_hand, offer_seq, ILLEGAL_OPERATE},
            {"tile not in hand", &dealer, ACTION_DISCARD, not_in_hand, offer_seq, TABLE_TILE_NOT_IN_HAND},
            {"a fair discard", &dealer, ACTION_DISCARD, in_hand, offer_seq, SUCCESS},
            {"the same again", &dealer, ACTION_DISCARD, in_hand, offer_seq, TABLE_NOT_YOUR_TURN},
        };
        const int conn = server().conns_of_user(dealer.user_id).front()->id;
        for (const auto& k : cases) {
            // Remembers the last entry of the log, so only frames sent during this case are looked
            // at below.
            const qint64 mark = server().log().empty() ? 0 : server().log().back().n;
            QVERIFY2(act(*k.who, k.action, k.tile, k.expect) == k.ret, k.name);
            if (k.ret != SUCCESS) continue;
            // The answer leaves ahead of the events the action makes.
            QVERIFY(_w->pump([&] { return dealer.table.seq > offer_seq; }));
            QStringList names;
            for (const auto& e : server().log())
                if (e.n > mark && e.conn == conn && e.dir == "out") names << e.name;
            // If the event came first, the client would apply its own discard before it knew that
            // the request was accepted.
            QCOMPARE(names.mid(0, 2), (QStringList{"TableActionResp", "TableEventNtf"}));
        }

        // Somebody without a seat is turned away for that reason, before the action itself is
        // looked at.
        auto outsider = &_w->sign_in("outsider");
        QCOMPARE(act(*outsider, ACTION_DISCARD, 11, 0), int(ROOM_NOT_IN));
        (void)room;
    }

    void sync_pages_rebuild_the_same_table() {
        // Three events a page, so even the opening of a round does not fit into a single answer.
        // It has to be set before the room starts.
        server().lobby().config().table.page_size = 3;
        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 1, TableWorld::std_options());
        TableClient& me = *p[0];
        QVERIFY(_w->pump([&] { return me.table.can(ACTION_DISCARD); }));
        // An empty table that is filled from sync answers alone; the client's own table, built
        // from pushes, is the one to compare it with.
        TableState fresh;
        fresh.reset(4);
        qint64 since = 0;
        int pages = 0;
        for (;;) {
            ReqTableSync req;
            req.set_since_seq(since);
            auto resp = _w->call<RespTableSync>(me, Cmd::TABLE_SYNC_REQ, &req);
            QCOMPARE(int(resp->ret()), int(SUCCESS));
            QVERIFY(resp->events_size() <= 3);
            // `since` names the last event already held, so a page begins with the next number.
            // Beginning at `since` itself would repeat one event on each page.
            if (resp->events_size()) QCOMPARE(resp->events(0).seq(), since + 1);
            fresh.apply_batch(resp->events(), me.seat);
            ++pages;
            // The table decides by what it has applied and by the latest number the server gave.
            // Moving `since` on to max_seq is what ends the loop: each page has to bring the table
            // further.
            if (!fresh.sync_wants_more(since, resp->latest_seq())) break;
            since = fresh.max_seq;
        }
        // More than two pages shows that the loop went on after a middle page and did not just
        // fetch a first and a last one.
        QVERIFY(pages > 2);
        QCOMPARE(fresh.max_seq, engine(room).latest_seq());
        QCOMPARE(differences(fresh, me.seat, engine(room)), QString());
        // The open offer and the hints must be rebuilt as well, or a player who syncs during the
        // turn could not act.
        QCOMPARE(fresh.allowed.size(), me.table.allowed.size());
        QCOMPARE(fresh.ting, me.table.ting);
    }

    void turn_time_outs_discard_for_the_player() {
        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 1, TableWorld::std_options());
        TableClient& me = *p[0];
        QVERIFY(_w->pump([&] { return me.table.can(ACTION_DISCARD); }));
        // The drawn tile is the last one in the hand and is what the server should throw when time
        // runs out.
        const int drawn = me.table.hands[me.seat].last();
        QVERIFY(me.table.deadline_ms > server().now_ms());
        // Ends the running turn at once, so the test need not wait for the real deadline; the
        // result is the number of tables it affected.
        QCOMPARE(server().lobby().expire_now(room), 1);
        QVERIFY(_w->pump([&] {
            return std::any_of(me.events.begin(), me.events.end(), [&](const TableEvent& ev) {
                return ev.has_discard() && ev.discard().seat() == me.seat;
            });
        }));
        const auto it = std::find_if(me.events.begin(), me.events.end(),
                                     [&](const TableEvent& ev) { return ev.has_discard() && ev.discard().seat() == me.seat; });
        // The discard is marked as automatic, which tells the client that it was not the player's
        // own choice.
        QVERIFY(it->discard().is_auto());
        QCOMPARE(it->discard().tile(), drawn);
    }

    // Here nothing calls expire_now: the table's own timer has to fire. Two automatic discards
    // show that it is set again for the player's next turn and does not run only once.
    void a_short_time_out_runs_out_on_the_server_clock() {
        Scenario s;
        s.timeout_ms = 120;
        server().lobby().load_scenario(s);
        std::vector<TableClient*> p;
        (void)_w->start_room(p, 1, TableWorld::std_options());
        TableClient& me = *p[0];
        QVERIFY(_w->pump([&] {
            return std::count_if(me.events.begin(), me.events.end(), [&](const TableEvent& ev) {
                       return ev.has_discard() && ev.discard().seat() == me.seat && ev.discard().is_auto();
                   }) >= 2;
        }));
    }

    void a_scripted_match_sends_its_own_events_masked() {
        // A script is played step by step in place of a dealt game. The events are sent as
        // written, `await` holds it until the given seat has acted, and the settlements end the
        // round and the match. The engine's rules do not enter into it, which is why 136 tiles and
        // a deadline of 1 do no harm.
        const QByteArray script = R"({"script": [
            {"events": [{"round_start": {"round": 1, "dealer_seat": 0, "wall_count": 136}},
                        {"deal": {"seat": 0, "tiles": [11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 29]}},
                        {"deal": {"seat": 1, "tiles": [31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44]}},
                        {"draw": {"seat": 0, "tile": 25, "wall_left": 109}},
                        {"turn": {"seat": 0, "allowed": [{"action": "ACTION_DISCARD"}],
                                  "deadline_ms": 1, "ting": [{"discard": 25, "waits": [29]}]}}]},
            {"await": 0},
            {"events": [{"discard": {"seat": 0, "tile": 25}}]},
            {"round_settle": {"round": 1, "settlement": {"multiplier": 3, "patterns": ["ping_hu"]}}},
            {"match_settle": {"seats": [{"seat": 0, "total": 3}, {"seat": 1, "total": -3}]}}
        ]})";
        QString error;
        auto scenario = Scenario::from_json(QJsonDocument::fromJson(script).object(), &error);
        QVERIFY2(scenario, qPrintable(error));
        server().lobby().load_scenario(*scenario);
        auto two = TableWorld::std_options();
        two.set_player_count(2);
        std::vector<TableClient*> p;
        (void)_w->start_room(p, 2, two);
        TableClient& me = *p[0];
        TableClient& other = *p[1];
        // Round start, two deals, one draw and one turn make five events, so a sequence number of
        // 5 means the other seat has received the whole first step.
        QVERIFY(_w->pump([&] { return me.table.can(ACTION_DISCARD) && other.table.seq == 5; }));
        QCOMPARE(me.table.ting_for(25) ? *me.table.ting_for(25) : QList<int>(), QList<int>{29});
        // The 13 dealt tiles and the drawn one, all 0: the script names them openly, and the
        // server masks them for the other seat just as in a dealt game.
        QCOMPARE(other.table.hands[0], QList<int>(14, 0));
        QVERIFY(other.table.allowed.isEmpty());
        // The other seat does see its own hand, whose lowest tile is 31.
        QCOMPARE(sorted(other.table.hands[1]).first(), 31);

        ReqTableAction any;
        any.set_action(ACTION_DISCARD);
        any.set_tile(25);
        any.set_expect_seq(me.table.seq);
        // An action by the wrong seat is refused and does not carry the script past its `await`;
        // the same request from seat 0 does.
        QCOMPARE(int(_w->call<RespTableAction>(other, Cmd::TABLE_ACTION_REQ, &any)->ret()), int(TABLE_NOT_YOUR_TURN));
        QCOMPARE(int(_w->call<RespTableAction>(me, Cmd::TABLE_ACTION_REQ, &any)->ret()), int(SUCCESS));
        QVERIFY(_w->pump([&] { return !other.room && other.match_settle.has_value(); }));
        QCOMPARE(other.table.discards[0], QList<int>{25});
        QCOMPARE(other.round_settles.size(), std::size_t(1));
        // The settlement arrives as the script wrote it and is not computed from the hands.
        QCOMPARE(other.round_settles[0].settlement().multiplier(), 3);
        QCOMPARE(other.match_settle->seats(1).total(), -3);
        // A scripted result moves no money.
        for (auto* c : p) {
            QCOMPARE(user(*c).available_micro, Accounts::START_BALANCE_MICRO);
            QCOMPARE(user(*c).frozen_micro, 0);
        }
    }

    void a_scenario_over_the_control_line_lays_out_the_wall() {
        auto send = [&](const QJsonObject& cmd) { return _w->ctl(cmd); };

        // A faulty scenario is refused as a whole. 10 has the form of a number but is no tile,
        // since ranks begin at 1; the other two cases have a value of the wrong type where a list
        // belongs.
        const struct {
            const char* name;
            QJsonObject cmd;
        } refused[] = {
            {"no tile", QJsonObject{{"cmd", "scenario"}, {"walls", QJsonArray{QJsonObject{{"front", QJsonArray{10}}}}}}},
            {"walls not a list", QJsonObject{{"cmd", "scenario"}, {"walls", 3}}},
            {"tiles not a list", QJsonObject{{"cmd", "scenario"}, {"walls", QJsonArray{QJsonObject{{"back", "45"}}}}}},
        };
        for (const auto& k : refused) QVERIFY2(!send(k.cmd).value("ok").toBool(), k.name);

        // The dealer's first draw completes its hand: a heaven win on offer at once.
        QJsonArray front;
        // The same layout as in the whole match above: 13 tiles for the dealer, then 36 + 3 for
        // the other three hands, so the 29 appended last is the dealer's first draw.
        for (int t : {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 29}) front.append(t);
        for (int t = 31; t <= 39; ++t)
            for (int k = 0; k < 4; ++k) front.append(t);
        for (int t : {41, 42, 43}) front.append(t);
        front.append(29);
        const QJsonObject scenario{{"cmd", "scenario"}, {"seed", 5},
                                   {"walls", QJsonArray{QJsonObject{{"front", front}, {"back", QJsonArray{45}}}}}};
        QVERIFY(send(scenario).value("ok").toBool());

        std::vector<TableClient*> p;
        const std::string room = _w->start_room(p, 1, TableWorld::std_options());
        TableClient& me = *p[0];
        QVERIFY(_w->pump([&] { return me.table.can(ACTION_DISCARD); }));
        // The back of the wall gives the flipped tile, 45, and the one after it in its cycle, 46,
        // is wild. Neither is in the dealer's hand, so the win needs no wild tile.
        QCOMPARE(me.table.flipped, 45);
        QCOMPARE(me.table.laizi, 46);
        QCOMPARE(me.table.allowed_tiles(ACTION_WIN), QList<int>{29});
        // The hints come along with the win on offer, as the dealer is free to discard and play
        // on.
        QVERIFY(!me.table.ting.isEmpty());

        ReqTableAction win;
        win.set_action(ACTION_WIN);
        win.set_tile(29);
        win.set_expect_seq(me.table.seq);
        QCOMPARE(int(_w->call<RespTableAction>(me, Cmd::TABLE_ACTION_REQ, &win)->ret()), int(SUCCESS));
        // Waiting for one settlement and not for the end of the match: the other rounds are still
        // to come.
        QVERIFY(_w->pump([&] { return me.round_settles.size() == 1; }));
        const auto& patterns = me.round_settles[0].settlement().patterns();
        QVERIFY(std::find(patterns.begin(), patterns.end(), "heaven_win") != patterns.end());
        QVERIFY(me.table.settlement.has_value());

        // The control line runs out a turn as the expire command.
        QVERIFY(_w->pump([&] { return me.table.round == 2 && me.table.turn_seat >= 0; }));
        _w->pump([&] { return engine(room).deadline_ms() > 0 && !me.table.allowed.isEmpty(); });
        const auto reply = send(QJsonObject{{"cmd", "expire"}, {"room", QString::fromStdString(room)}});
        QVERIFY(reply.value("ok").toBool());
        QCOMPARE(reply.value("tables").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(MatchTest)
#include "match_test.moc"
