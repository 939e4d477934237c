// Finished matches over a real connection: the match list paged by its cursor and the
// replay of one match as its player may see it.
#include "dev_client.h"
#include "devserver/event_mask.h"
#include "devserver/record_store.h"

#include <QTest>

#include <set>

using namespace mahjong;

namespace {

// One player of a made-up match: who sits where, and the final score in points, from which
// make_match derives the money amounts. A list of these may come in any seat order.
struct Seat {
    quint64 user;
    const char* nickname;
    int seat;
    qint64 total;
};

// Builds a finished match without a reference key, which the store hands out when the match is
// added. Names go into the room's player list and results into the settled seats, linked by the
// seat number alone.
RecordStore::Match make_match(const std::string& room_id, const std::vector<Seat>& seats, qint64 finished_ms) {
    RecordStore::Match m;
    m.room.set_room_id(room_id);
    m.room.mutable_options()->set_ruleset("wenshan_fanji");
    m.room.mutable_options()->set_rounds(4);
    m.room.mutable_options()->set_player_count(int(seats.size()));
    m.room.mutable_options()->set_base_micro(500'000);
    for (const Seat& s : seats) {
        PlayerBrief* p = m.room.add_players();
        p->set_user_id(s.user);
        p->set_nickname(s.nickname);
        p->set_seat(s.seat);
        SeatSettle st;
        st.set_seat(s.seat);
        st.set_total(s.total);
        // Money follows from points: a total of 12 gives 12 * 500'000 = 6'000'000 micro and a rake
        // of 12 * 25'000 = 300'000. Losing and even seats pay no rake.
        st.set_delta_micro(s.total * 500'000);
        st.set_rake_micro(s.total > 0 ? s.total * 25'000 : 0);
        m.seats.push_back(st);
    }
    // A round start, every seat's deal, a draw of seat 0 and its turn offer, the round end.
    qint64 seq = 0;
    // Numbers the events from 0 in the order they are added, so an event's seq equals its index in
    // the match. The replay test addresses events by that index.
    auto add = [&](auto fill) {
        TableEvent ev;
        ev.set_seq(seq++);
        fill(ev);
        m.events.push_back(ev);
    };
    add([](TableEvent& ev) { ev.mutable_round_start()->set_round(1); });
    // One deal per seat, in list order. With two seats the indexes become 0 round start, 1 and 2
    // the deals, 3 the draw, 4 the turn offer and 5 the round end.
    for (const Seat& s : seats)
        add([&](TableEvent& ev) {
            ev.mutable_deal()->set_seat(s.seat);
            for (int t = 11; t <= 19; ++t) ev.mutable_deal()->add_tiles(t);
        });
    add([](TableEvent& ev) {
        ev.mutable_draw()->set_seat(0);
        ev.mutable_draw()->set_tile(35);
    });
    add([](TableEvent& ev) {
        ev.mutable_turn()->set_seat(0);
        ev.mutable_turn()->add_allowed()->set_action(ACTION_DISCARD);
    });
    add([](TableEvent& ev) { ev.mutable_round_end()->set_draw_game(true); });
    m.finished_at_ms = finished_ms;
    return m;
}

}  // namespace

// Qt Test runs init before each test slot and cleanup after it, so every test begins with a new
// server, three new accounts and no matches from the test before.
class RecordStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> _server;
    // Points into _server and owns nothing; it is valid only between init and cleanup.
    RecordStore* _records = nullptr;  // the server's own
    std::unique_ptr<DevClient> _alice;
    quint64 _alice_id = 0;
    quint64 _bob_id = 0;
    quint64 _carol_id = 0;

    // Asks as alice for the page that follows a cursor made of a time and a key. A time of 0 with
    // an empty key starts at the newest match.
    std::unique_ptr<RespMatchList> list_page(qint64 before_ms, const std::string& before_key, int limit = 20) {
        ReqMatchList req;
        req.set_limit(limit);
        req.set_before_finished_at_ms(before_ms);
        req.set_before_ref_key(before_key);
        return _alice->call<RespMatchList>(Cmd::MATCH_LIST_REQ, req);
    }

    // Takes the client as a parameter so that the same request can also come from a player who had
    // no seat in the match.
    std::unique_ptr<RespMatchReplay> replay(DevClient& client, const std::string& key) {
        ReqMatchReplay req;
        req.set_ref_key(key);
        return client.call<RespMatchReplay>(Cmd::MATCH_REPLAY_REQ, req);
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<DevServer>();
        QVERIFY(_server->listen(0));
        _alice_id = _server->accounts().add("alice", "secret1", "阿丽").id;
        _bob_id = _server->accounts().add("bob_01", "secret2", "阿宝").id;
        _carol_id = _server->accounts().add("carol", "secret3", "小卡").id;
        _records = &_server->records();
        _alice = std::make_unique<DevClient>();
        QVERIFY(_alice->sign_in(*_server, "alice", "secret1"));
    }
    // The client goes first, so its connection ends while the server it talks to still exists.
    void cleanup() {
        _alice.reset();
        _server.reset();
    }

    void match_list_pages_newest_first_to_both_ends() {
        // 45 of alice's matches, several finishing in one millisecond, added out of time
        // order; and matches she had no seat in.
        const qint64 t0 = 1'700'000'000'000;
        std::vector<std::string> keys;
        for (int i = 0; i < 45; ++i) {
            // Times run from t0 to t0 + 14'000 and then start over: matches 0, 15 and 30 all
            // finish at t0. Insertion order therefore can't pass for time order.
            const qint64 finished = t0 + (i % 15) * 1000;  // three matches per millisecond
            keys.push_back(_records->add(make_match("r" + std::to_string(i),
                                                    {{_alice_id, "阿丽", i % 4, 1}, {_bob_id, "阿宝", (i + 1) % 4, -1}},
                                                    finished)));
        }
        // These finish later than all of alice's matches, so a list that failed to filter by
        // player would show them at the top of the first page.
        for (int i = 0; i < 5; ++i)
            _records->add(make_match("other", {{_bob_id, "阿宝", 0, 2}, {_carol_id, "小卡", 1, -2}}, t0 + 99'000));

        std::vector<std::string> seen;
        std::vector<int> sizes;
        qint64 cursor_ms = 0;
        std::string cursor_key;
        const MatchSummary* prev = nullptr;
        std::vector<RespMatchList> pages;
        // The capacity equals the loop's limit of 5, so push_back never reallocates and prev stays
        // valid. Raise both together.
        pages.reserve(5);  // prev points into them
        // The limit ends the loop even if the cursor never advances; the sizes check below then
        // fails instead of the test hanging. 45 matches need three passes.
        for (int guard = 0; guard < 5; ++guard) {
            auto page = list_page(cursor_ms, cursor_key);
            QVERIFY(page);
            QCOMPARE(page->ret(), SUCCESS);
            sizes.push_back(page->items_size());
            pages.push_back(*page);
            for (const auto& item : pages.back().items()) {
                // prev is kept from page to page, so the first item of a page is also checked
                // against the last one of the page before. The strict comparison rules out
                // repeats.
                if (prev) {
                    // Newest first; among equal times the later key first.
                    QVERIFY(item.finished_at_ms() < prev->finished_at_ms() ||
                            (item.finished_at_ms() == prev->finished_at_ms() && item.ref_key() < prev->ref_key()));
                }
                prev = &item;
                seen.push_back(item.ref_key());
            }
            // A page below 20 items is the last one. Past this point items(19) exists.
            if (page->items_size() < 20) break;
            // Time and key are both needed because a page can end inside a group of equal times:
            // 20 items are six groups of three plus two of the matches at t0 + 8'000, and the
            // third must open the next page.
            cursor_ms = page->items(19).finished_at_ms();
            cursor_key = page->items(19).ref_key();
        }
        QCOMPARE(sizes, (std::vector<int>{20, 20, 5}));
        QCOMPARE(std::set<std::string>(seen.begin(), seen.end()), std::set<std::string>(keys.begin(), keys.end()));
        // The sets above ignore repeats; equal counts show that no match was listed twice.
        QCOMPARE(seen.size(), keys.size());

        // After the oldest nothing follows; a time-only cursor takes the whole millisecond.
        QCOMPARE(list_page(prev->finished_at_ms(), prev->ref_key())->items_size(), 0);
        // With an empty key the matches at t0 + 1'000 itself are left out, and only the three at
        // t0 remain.
        QCOMPARE(list_page(t0 + 1000, "")->items_size(), 3);
        struct Limit {
            int asked;
            int got;
        } limits[] = {{0, 20}, {-1, 20}, {3, 3}, {500, 45}};
        // A limit of 0 or below falls back to 20, a small one is taken as asked, and 500 returns
        // all 45 there are.
        for (const Limit& l : limits) QCOMPARE(list_page(0, "", l.asked)->items_size(), l.got);
    }

    void a_record_carries_the_room_and_every_seat_in_seat_order() {
        // The seats below are listed as 2, 0, 1, so the summary has to sort them to pass.
        const quint64 before_matches = _server->accounts().find(_alice_id)->total_matches;
        const std::string key = _records->add(make_match(
            "123456", {{_bob_id, "阿宝", 2, -7}, {_alice_id, "阿丽", 0, 12}, {_carol_id, "小卡", 1, -5}}, 0));
        auto page = list_page(0, "");
        QVERIFY(page && page->items_size() == 1);
        const MatchSummary& s = page->items(0);
        QCOMPARE(s.ref_key(), key);
        QCOMPARE(s.room_id(), std::string("123456"));
        QCOMPARE(s.ruleset(), std::string("wenshan_fanji"));
        QCOMPARE(s.rounds(), 4);
        QCOMPARE(s.base_micro(), qint64(500'000));
        QVERIFY(qAbs(s.finished_at_ms() - _server->now_ms()) < 5000);  // 0 means now
        QCOMPARE(s.seats_size(), 3);
        struct Want {
            quint64 user;
            int seat;
            qint64 score;
        } want[] = {{_alice_id, 0, 12}, {_carol_id, 1, -5}, {_bob_id, 2, -7}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s.seats(i).user_id(), want[i].user);
            QCOMPARE(s.seats(i).seat(), want[i].seat);
            QCOMPARE(s.seats(i).score(), want[i].score);
            QCOMPARE(s.seats(i).delta_micro(), want[i].score * 500'000);
        }
        QCOMPARE(s.seats(0).rake_micro(), qint64(12 * 25'000));
        // Name and score are stored in different lists of the match, so this shows they still
        // belong to the same player after sorting.
        QCOMPARE(s.seats(1).nickname(), std::string("小卡"));

        // The players' totals count the match, and the win of the one above 0 only.
        QCOMPARE(_server->accounts().find(_alice_id)->total_matches, int(before_matches) + 1);
        QCOMPARE(_server->accounts().find(_alice_id)->total_wins, 1);
        QCOMPARE(_server->accounts().find(_bob_id)->total_wins, 0);
    }

    void replay_shows_the_match_as_the_players_seat_sees_it() {
        const std::string key = _records->add(
            make_match("654321", {{_bob_id, "阿宝", 0, 3}, {_alice_id, "阿丽", 1, -3}}, 0));
        auto resp = replay(*_alice, key);
        QVERIFY(resp);
        QCOMPARE(resp->ret(), SUCCESS);
        QVERIFY(resp->has_summary());
        QCOMPARE(resp->summary().ref_key(), key);
        // The stored events are the reference: hiding may blank fields but must keep the number of
        // events, their seq and their kind.
        const auto& stored = _records->find(key)->match.events;
        QCOMPARE(resp->events_size(), int(stored.size()));
        for (int i = 0; i < resp->events_size(); ++i) {
            const TableEvent& ev = resp->events(i);
            QCOMPARE(ev.seq(), stored[i].seq());
            QCOMPARE(ev.payload_case(), stored[i].payload_case());
            // Seat 1 is alice's; the message of a failure is the index of the leaking event.
            QVERIFY2(!EventMask::leaks(ev, 1), qPrintable(QString::number(i)));
        }
        // Alice (seat 1) sees her own deal, not bob's deal, draw or turn offer.
        QCOMPARE(resp->events(2).deal().seat(), 1);
        QCOMPARE(resp->events(2).deal().tiles(0), 11);
        // A hidden tile is sent as 0 and keeps its place in the list, while a turn offer to
        // another seat arrives with no actions at all.
        QCOMPARE(resp->events(1).deal().tiles(0), 0);
        QCOMPARE(resp->events(3).draw().tile(), 0);
        QCOMPARE(resp->events(4).turn().allowed_size(), 0);

        // A local client, so it is destroyed when the test returns, before cleanup destroys the
        // server.
        DevClient carol;
        QVERIFY(carol.sign_in(*_server, "carol", "secret3"));
        struct Case {
            DevClient* client;
            std::string key;
            int ret;
        } refused[] = {
            {&carol, key, MATCH_NOT_PARTICIPANT},
            {_alice.get(), "m99999999-000000", MATCH_NOT_FOUND},
            {_alice.get(), "", MATCH_NOT_FOUND},
        };
        // A refusal still gets an answer, but one with only the code: neither the summary nor any
        // event may come with it.
        for (const Case& c : refused) {
            auto r = replay(*c.client, c.key);
            QVERIFY(r);
            QCOMPARE(int(r->ret()), c.ret);
            QVERIFY(!r->has_summary());
            QCOMPARE(r->events_size(), 0);
        }
        // The request is left at its defaults, so it asks for the newest page; it is empty since
        // carol had no seat in the only match.
        QCOMPARE(carol.call<RespMatchList>(Cmd::MATCH_LIST_REQ, ReqMatchList())->items_size(), 0);
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for the sockets without
// needing a display.
QTEST_GUILESS_MAIN(RecordStoreTest)
#include "record_store_test.moc"
