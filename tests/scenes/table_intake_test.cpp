// The table screen's intake: the skip rule, which batches animate, the cues it keeps, the
// sync's paging against the dev server, and what it does with room notices and resumes.
#include "scenes/table/table_intake.h"

#include "core/event_bus.h"
#include "devserver/lobby.h"
#include "devserver/room.h"
#include "devserver/scenario.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "support/fake_ws.h"
#include "support/services_rig.h"
#include "support/table_events.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace mahjong;
using namespace table_events;

// QTest::addColumn and QFETCH carry their values in a QVariant, so the event lists and cues of the
// data tables have to be known to Qt's meta-type system. The macro specialises a Qt template and
// so must stand outside any namespace, ahead of the first use.
Q_DECLARE_METATYPE(QList<mahjong::TableEvent>)
Q_DECLARE_METATYPE(TableCue)

namespace {

using Events = QList<TableEvent>;

// What the owner was told, and the table as each render found it.
struct Seen {
    // Counts each render_table, even one that follows a batch in which nothing was applied.
    int renders = 0;
    // One dump per render, taken inside the handler, so it shows the table as it stood at that
    // moment and not as it ended up.
    QStringList rendered;
    // One entry per play_cues signal. A batch that is not animated adds none here, though in a
    // live intake its cues still appear in `kept`.
    QList<QList<TableCue>> played;
    QList<QList<TableCue>> kept;
    QList<double> holds;
    int changed = 0;
    int gone = 0;
    QList<qint64> taken;  // the numbers of the events applied, in order

    // The handlers hold `this` and the state by address, so a Seen must stay where it was built
    // and the state must outlive it. The intake is the context object of each connection, so
    // freeing the intake ends them all. Signals sent before a Seen is attached are not counted,
    // which some tests use to leave their set-up out.
    Seen(TableIntake& in, const TableState& st) {
        QObject::connect(&in, &TableIntake::applied, &in, [this](qint64 seq) { taken << seq; });
        QObject::connect(&in, &TableIntake::render_table, &in, [this, &st] {
            ++renders;
            rendered << dump(st);
        });
        QObject::connect(&in, &TableIntake::play_cues, &in,
                         [this](const QList<TableCue>& c) { played << c; });
        QObject::connect(&in, &TableIntake::cues_kept, &in,
                         [this](const QList<TableCue>& c) { kept << c; });
        QObject::connect(&in, &TableIntake::win_hold, &in, [this](double s) { holds << s; });
        QObject::connect(&in, &TableIntake::room_changed, &in, [this] { ++changed; });
        QObject::connect(&in, &TableIntake::room_gone, &in, [this] { ++gone; });
    }
};

// Most tests compare cues by kind and order alone; cue_records compares whole records.
QStringList kinds(const QList<TableCue>& cues) {
    QStringList out;
    for (const TableCue& c : cues) out << c.kind;
    return out;
}

// Four seats seen from seat 0, ready for my discard.
Events opening() {
    // The events are numbered 1 to 8, so the batches in the data tables go on from 9. Being eight
    // events, the opening is over the limit of five and plays no cues. It leaves tile 16 as my
    // drawn tile and no seat lit, which is what rows that touch neither expect.
    return {round_start(1, 1, 0, 60), deal(2, 0, {11, 12, 13, 15, 22, 22, 25}),
            hidden_deal(3, 1, 6),     hidden_deal(4, 2, 6),
            hidden_deal(5, 3, 6),     laizi(6, 24, 25),
            draw(7, 0, 16, 35),       turn(8, 0, true)};
}

// Picks by event number and not by position, with both ends included: range(notices, 10, 12) gives
// the three events numbered 10, 11 and 12.
Events range(const Events& all, qint64 from, qint64 to) {
    Events out;
    for (const TableEvent& ev : all)
        if (ev.seq() >= from && ev.seq() <= to) out.push_back(ev);
    return out;
}

// The model with exactly these events applied, none skipped.
QString dump_of(const Events& events, int seats = 4, int me = 0) {
    // The yardstick for the intake: events go straight into a fresh model, past the skip rule, so
    // the caller must pass only those that ought to have been applied. With an empty list it gives
    // the dump of an untouched table.
    TableState st;
    st.reset(seats);
    for (const TableEvent& ev : events) st.apply(ev, me);
    return dump(st);
}

// An intake in replay mode over a four-seat table seen from seat 0: it needs no services.
struct Desk {
    // The order of the members matters: the intake is built on a reference to the state, and Seen
    // on both.
    TableState state;
    TableIntake intake{state, TableIntake::Mode::REPLAY, [] { return 0; }};
    Seen seen{intake, state};
    Desk() { state.reset(4); }
};

// Views standing where a test puts them.
struct FixedViews : TableCueViews {
    // An empty optional stands for a place the views cannot tell. The seat or tile asked for is
    // ignored, so one answer serves for all of them.
    std::optional<QRectF> hand;
    std::optional<QPointF> origin;
    std::optional<QPointF> river;
    std::optional<QRectF> hand_tile_rect(int) const override { return hand; }
    std::optional<QPointF> seat_origin(int) const override { return origin; }
    std::optional<QPointF> river_last_center(int) const override { return river; }
};

// The pointer and the flag are parameters, so they are copied into the coroutine's frame and last
// through the suspension. Nothing touches `in` after the await, which lets a test free the intake
// while the sync is still waiting for its reply.
QCoro::Task<> run_sync(TableIntake* in, qint64 since, std::shared_ptr<bool> done) {
    co_await in->sync_from(since);
    *done = true;
}

// The task is dropped on purpose: a QCoro task starts at once and runs on without its handle. By
// the time this returns, the sync has run to its first suspension. The shared flag is how a test
// learns that it ended, whether well or not.
std::shared_ptr<bool> start_sync(TableIntake& in, qint64 since) {
    auto done = std::make_shared<bool>(false);
    run_sync(&in, since, done);
    return done;
}

// Two seats, my seat 0. Round 1 stops at my turn; after a pause it ends drawn and round 2
// deals and gives seat 1 the turn, where the script waits for good.
Events scripted_round_one() {
    // Events 1 to 6. Tests that want to act in the middle of the match wait for max_seq 6 and then
    // have the script's pause to do it in.
    return {round_start(1, 1, 0, 40),
            deal(2, 0, {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24}),
            deal(3, 1, {31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44}),
            laizi(4, 24, 25),
            draw(5, 0, 29, 13),
            turn(6, 0, true)};
}

Events scripted_rest() {
    // Events 7 to 15. The numbers run on over the round change: 9 ends round 1 and 10 starts round
    // 2. A sync from 0 starts at the current round, so once all is told it brings 10 to 15, six
    // events, and the page sizes in the tests are chosen around that.
    return {discard(7, 0, 29),
            draw(8, 1, 35, 12),
            round_end(9, {}, true),
            round_start(10, 2, 1, 40),
            deal(11, 0, {11, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23}),
            deal(12, 1, {31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44}),
            laizi(13, 24, 25),
            draw(14, 1, 33, 13),
            turn(15, 1)};
}

// What seat 0 holds after the whole script.
const QString ROUND_TWO = QStringLiteral(
    "seq 15/15 round 2 dealer 1 wall 13 laizi 25/24\n"
    "turn 1 last 0@-1 allowed 0\n"
    "s0 [11 11 12 13 14 15 16 17 18 19 21 22 23] melds [] river []\n"
    "s1 [0 0 0 0 0 0 0 0 0 0 0 0 0 0] melds [] river []");

// A signed-in player at a two-seat table that plays the script above, with every table
// notice the session republished kept in `notices`.
struct ScriptedTable {
    // Holds the dev server and the signed-in client with its session, bus and network.
    SceneRig rig;
    Events notices;
    std::string room_id;

    // The bus is connected here, before anyone signs in, so `notices` has the match from event 1
    // on. The scenario is loaded before sit_down creates the room that plays it.
    explicit ScriptedTable(int page_size) {
        QObject::connect(&rig.bus(), &EventBus::table_events, &rig.bus(),
                         [this](const google::protobuf::RepeatedPtrField<TableEvent>& evs) {
                             for (const TableEvent& ev : evs) notices.append(ev);
                         });
        Scenario s;
        // The most events a sync reply carries, which decides how many requests a test expects.
        s.page_size = page_size;
        TableHost::ScriptStep first, pause, rest, hold;
        const Events one = scripted_round_one(), two = scripted_rest();
        first.events.assign(one.begin(), one.end());
        pause.kind = TableHost::ScriptStep::Delay;
        // Long enough for a test to ask for a sync or drop the line between events 6 and 7, and
        // short against the 400 ms by which one test delays a reply.
        pause.ms = 150;
        rest.events.assign(two.begin(), two.end());
        // Waits for a move of seat 0. No test here sends one, so the table stays at event 15 and
        // the dumps can be compared without a race.
        hold.kind = TableHost::ScriptStep::Await;
        hold.seat = 0;
        s.script = {first, pause, rest, hold};
        rig.server->lobby().load_scenario(s);
    }

    bool wait(const std::function<bool()>& done, int max_ms = 10000) {
        return rig.pump_paced(done, max_ms);
    }
    // The condition cannot come true, so the wait runs its full length. It gives something that
    // ought not to happen the time to show itself.
    void linger(int ms) {
        (void)wait([] { return false; }, ms);
    }

    // Sends one request and pumps until it is done. The result is null when no reply came within
    // the ten seconds of wait, so callers test the pointer before they read ret.
    template <class Resp>
    std::unique_ptr<Resp> call(int id, const google::protobuf::Message& req) {
        auto out = start_request(rig.net(), id, &req);
        if (!wait([&] { return out->done; })) return nullptr;
        return message_cast<Resp>(std::move(out->msg));
    }

    // Signs in, takes seat 0 beside a bot and starts the match.
    bool sit_down() {
        // Each step needs the one before: the room needs a signed-in user, the bot needs the room,
        // and the match needs both seats taken and my ready. Any failure gives false, which the
        // tests turn into a stop with QVERIFY.
        if (!rig.sign_in("intake_player")) return false;
        ReqCreateRoom create;
        auto* o = create.mutable_options();
        o->set_ruleset("wenshan_fanji");
        // Must agree with the script, which deals to seats 0 and 1 only, and with the reset(2) of
        // LiveIntake.
        o->set_player_count(2);
        o->set_rounds(2);
        o->set_action_timeout_sec(15);
        o->set_base_micro(1'000'000);
        auto created = call<RespCreateRoom>(Cmd::CREATE_ROOM_REQ, create);
        if (!created || created->ret() != SUCCESS) return false;
        room_id = created->room_id();
        rig.server->lobby().fill_with_bots(*rig.server->lobby().room(room_id));
        ReqReady ready;
        ready.set_ready(true);
        auto r = call<RespReady>(Cmd::READY_REQ, ready);
        // An accepted ready is not enough: the seat and the first table notice arrive on their
        // own. After this only the start of the script is sure to be there; script_told waits for
        // the rest.
        return r && r->ret() == SUCCESS &&
               wait([&] { return rig.session().my_seat == 0 && !notices.empty(); });
    }
    // Until the server has told the whole script.
    bool script_told() {
        // Both counts are needed, since the server can have told event 15 while its notice is
        // still on the way. A live intake built after this hears none of the script from the bus
        // and has to get it by sync.
        return wait([&] { return server_events() == 15 && notices.size() == 15; });
    }
    [[nodiscard]] int server_events() {
        // Gives 0 while the room or its table does not exist, so it can be polled at any time.
        Room* r = rig.server->lobby().room(room_id);
        return r && r->table() ? int(r->table()->events().size()) : 0;
    }
    // The since_seq of every sync the server was asked for, in order.
    [[nodiscard]] QStringList syncs_asked() const {
        // Read from the server's log, so it shows what really went over the line. In protobuf's
        // JSON a 64-bit number is written as a string, hence the quotes in the pattern, and a
        // field at its default may be left out, so a request without since_seq counts as 0.
        QStringList out;
        for (const auto& e : rig.server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("TableSyncReq")) {
                const auto m =
                    QRegularExpression(QStringLiteral("\"since_seq\":\"(\\d+)\"")).match(e.body);
                out << (m.hasMatch() ? m.captured(1) : QStringLiteral("0"));
            }
        return out;
    }
    // True once the server has sent at least n sync replies. The client may not have read them
    // yet, so a test that cares lingers a little afterwards.
    [[nodiscard]] bool answered(int n) const {
        int sent = 0;
        for (const auto& e : rig.server->log())
            if (e.dir == QLatin1String("out") && e.name == QLatin1String("TableSyncResp")) ++sent;
        return sent >= n;
    }
};

// A live intake at the scripted table, seen from the session's seat.
struct LiveIntake {
    // Declared first because the intake and Seen both refer to it. It also outlives an intake that
    // a test frees early, so its dump can still be checked.
    TableState state;
    std::unique_ptr<TableIntake> intake;
    std::unique_ptr<Seen> seen;
    explicit LiveIntake(Session& session) {
        state.reset(2);
        // Held by pointer so that a test can free it in the middle of a sync. The seat is asked
        // for through a function and not passed as a number, so the intake can be built before
        // sit_down, when the session has no seat yet. The session must outlive it.
        intake = std::make_unique<TableIntake>(state, TableIntake::Mode::LIVE,
                                               [&session] { return session.my_seat; });
        seen = std::make_unique<Seen>(*intake, state);
    }
};

}  // namespace

// Qt Test runs each private slot as a test and takes a slot with the same name plus `_data` as the
// source of its rows. The tests of single batches call take directly on a Desk or a bare live
// intake; those about paging and resumes play the scripted match against the dev server.
class TableIntakeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `held` is taken first and `batch` after it. `applied` is the part of the batch that should
    // reach the model, and `cues` the kinds it should play.
    void the_skip_rule_data() {
        QTest::addColumn<Events>("held");
        QTest::addColumn<Events>("batch");
        QTest::addColumn<Events>("applied");
        QTest::addColumn<QStringList>("cues");

        const Events o = opening();
        QTest::newRow("events held are skipped, the new one applied")
            << o << Events{turn(8, 0, true), discard(9, 0, 15)} << Events{discard(9, 0, 15)}
            << QStringList{"discard"};
        // Such an event has no number to compare with those held, so the skip rule cannot apply to
        // it. This one changes the model without giving a cue.
        QTest::newRow("an event numbered 0 is applied whatever is held")
            << o << Events{player_state(0, 1, false, true)}
            << Events{player_state(0, 1, false, true)} << QStringList{};
        QTest::newRow("a round start already held is skipped")
            << o << Events{round_start(1, 1, 0, 60)} << Events{} << QStringList{};
        // A round start sets the model's seq back to 0, so a rule that looked at seq alone would
        // let deal 5 in. The highest number taken is kept apart: after round start 9 it is 9, so
        // deal 5 is skipped and deal 10 applied.
        QTest::newRow("after a new round start its number still counts")
            << o << Events{round_start(9, 2, 1, 50), deal(5, 0, {31}), deal(10, 0, {33})}
            << Events{round_start(9, 2, 1, 50), deal(10, 0, {33})}
            << QStringList{"round_start", "deal"};
        // With 8 held, 20 is applied at once. Finding events that were missed is the work of the
        // sync, not of take.
        QTest::newRow("a gap is not looked for")
            << o << Events{discard(20, 0, 22)} << Events{discard(20, 0, 22)}
            << QStringList{"discard"};
        QTest::newRow("a batch held whole still renders once")
            << o << o << Events{} << QStringList{};
    }

    void the_skip_rule() {
        QFETCH(Events, held);
        QFETCH(Events, batch);
        QFETCH(Events, applied);
        QFETCH(QStringList, cues);
        Desk d;
        d.intake.take(held);
        // Drops what the held events left behind, so that the checks below speak of the batch
        // alone. The render count is not cleared and therefore expected to be 2.
        d.seen.played.clear();
        d.seen.taken.clear();
        d.intake.take(batch);

        // dump_of skips nothing, so it gets the held events followed by just those the row says
        // should pass.
        Events all = held;
        all += applied;
        QCOMPARE(dump(d.state), dump_of(all));
        QCOMPARE(d.seen.renders, 2);
        // The render comes once the whole batch is in.
        QCOMPARE(d.seen.rendered.last(), dump(d.state));
        // No play at all and a play of no cues count the same here.
        QCOMPARE(d.seen.played.isEmpty() ? QStringList() : kinds(d.seen.played.last()), cues);
        // Each applied event is told by its number; a skipped one is not.
        QList<qint64> seqs;
        for (const TableEvent& ev : applied) seqs << ev.seq();
        QCOMPARE(d.seen.taken, seqs);
    }

    void only_batches_of_at_most_five_animate_data() {
        QTest::addColumn<Events>("batch");
        QTest::addColumn<bool>("force_static");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QList<double>>("holds");

        // Only its numbers matter here: the opening ends at 8, so the batch starts at 9.
        const Events o = opening();
        // Five events but four cues, since the draw of another seat gives none.
        const Events five{discard(9, 0, 15), draw(10, 1, 0, 34), discard(11, 1, 21), win(12, {0}),
                          round_end(13, {{0, 8}, {1, -8}})};
        Events six = five;
        six.push_back(turn(14, 2));
        // One of the six is held already, and still counts.
        Events six_one_held = five;
        // Put in front with number 8, which the opening has already used. Five events are left to
        // apply, yet the batch counts as six, because the size is taken before the skip rule.
        six_one_held.insert(six_one_held.begin(), turn(8, 0, true));

        // The hold after a win is 1.8 seconds divided by the cue speed: 0.9 at 2 and 0.45 at 4. A
        // batch that is not animated asks for no hold.
        QTest::newRow("five") << five << false << 1.0 << true << QList<double>{1.8};
        QTest::newRow("five at double speed") << five << false << 2.0 << true << QList<double>{0.9};
        QTest::newRow("five at four times") << five << false << 4.0 << true << QList<double>{0.45};
        QTest::newRow("six") << six << false << 1.0 << false << QList<double>{};
        QTest::newRow("six with one held")
            << six_one_held << false << 1.0 << false << QList<double>{};
        QTest::newRow("five drawn at once") << five << true << 1.0 << false << QList<double>{};
    }

    void only_batches_of_at_most_five_animate() {
        QFETCH(Events, batch);
        QFETCH(bool, force_static);
        QFETCH(double, speed);
        QFETCH(bool, animated);
        QFETCH(QList<double>, holds);
        // A live intake listens to the event bus, so one has to exist before it is built.
        EventBus bus;
        TableState state;
        state.reset(4);
        TableIntake live(state, TableIntake::Mode::LIVE, [] { return 0; });
        live.set_cue_speed(speed);
        // Taken before Seen is attached, so the counts below are those of the batch alone.
        live.take(opening(), true);
        Seen seen(live, state);
        live.take(batch, force_static);

        QCOMPARE(seen.renders, 1);
        QCOMPARE(seen.holds, holds);
        const QStringList all{"discard", "discard", "win", "round_end"};
        QCOMPARE(seen.played.size(), animated ? 1 : 0);
        if (animated) QCOMPARE(kinds(seen.played[0]), all);
        // The automation hears every batch's cues.
        QCOMPARE(seen.kept.size(), 1);
        // Only the first four are compared, since the turn that ends the row of six may add a cue
        // of its own.
        QCOMPARE(kinds(seen.kept[0]).mid(0, 4), all);
        // The model gets the whole batch, whether or not its cues are played.
        QVERIFY(state.ended);
    }

    // The opening has four deals, numbered 2 to 5, and they make one cue together. Cut after event
    // 4, three of them fall in the first batch and one in the second, and each batch has its own
    // deal cue.
    void one_deal_cue_a_batch_data() {
        QTest::addColumn<QList<Events>>("batches");
        QTest::addColumn<QList<QStringList>>("cues");
        const Events o = opening();
        QTest::newRow("the round in one batch")
            << QList<Events>{o}
            << QList<QStringList>{{"round_start", "deal", "laizi", "draw", "turn"}};
        QTest::newRow("the deals over two batches")
            << QList<Events>{Events(o.begin(), o.begin() + 4), Events(o.begin() + 4, o.end())}
            << QList<QStringList>{{"round_start", "deal"}, {"deal", "laizi", "draw", "turn"}};
    }

    void one_deal_cue_a_batch() {
        QFETCH(QList<Events>, batches);
        QFETCH(QList<QStringList>, cues);
        EventBus bus;
        TableState state;
        state.reset(4);
        TableIntake live(state, TableIntake::Mode::LIVE, [] { return 0; });
        Seen seen(live, state);
        for (const Events& b : batches) live.take(b);
        QList<QStringList> kept;
        for (const auto& c : seen.kept) kept << kinds(c);
        QCOMPARE(kept, cues);
        // Small batches play what they kept.
        QList<QStringList> played, small;
        for (const auto& c : seen.played) played << kinds(c);
        // Picks the cues of the batches that should animate. The opening in one piece is eight
        // events and is kept but not played; as two batches of four, both are played.
        for (qsizetype i = 0; i < batches.size(); ++i)
            if (batches[i].size() <= 5) small << cues[i];
        QCOMPARE(played, small);
    }

    // `cue` is the last cue the batch plays. `drawn` and `lit` are the hints afterwards: my drawn
    // tile, 0 for none, and the seat whose discard is lit, -1 for none.
    void cue_records_data() {
        QTest::addColumn<Events>("batch");
        QTest::addColumn<TableCue>("cue");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("lit");

        auto cue = [](const char* kind, int seat = -1, int tile = 0) {
            TableCue c;
            c.kind = QString::fromLatin1(kind);
            c.seat = seat;
            c.tile = tile;
            return c;
        };
        TableCue mine = cue("discard", 0, 22);
        mine.from = QPointF(110, 650);
        mine.from_h = 106;
        QTest::newRow("my discard leaves the hand tile")
            << Events{discard(9, 0, 22)} << mine << 0 << 0;
        TableCue theirs = cue("discard", 2, 31);
        // The seat's origin as the views give it. from_h keeps its default, as only my own discard
        // has a hand tile to measure.
        theirs.from = QPointF(640, 40);
        QTest::newRow("another seat's discard leaves its back row")
            << Events{draw(9, 2, 0, 34), discard(10, 2, 31)} << theirs << 16 << 2;
        // Throwing 16 clears the drawn tile and the next draw sets it to 27. The light stays on my
        // discard, since a draw does not move it.
        QTest::newRow("my draw is the drawn tile")
            << Events{discard(9, 0, 16), draw(10, 0, 27, 34)} << cue("draw", 0, 27) << 27 << 0;
        TableCue pong = cue("meld", 0);
        pong.label = QStringLiteral("碰");
        // The tile and the place come from the discard that was claimed: 22, the last in the
        // river. Once claimed, no discard is lit any more.
        pong.claim_tile = 22;
        pong.claim_from = QPointF(700, 200);
        QTest::newRow("a pong flies from the discarder's river")
            << Events{discard(9, 0, 15), discard(10, 1, 22),
                      meld(11, 0, MELD_PONG, {22, 22, 22}, 22)}
            << pong << 0 << -1;
        // Seat 1 has just thrown a 22 and the event itself names 22, yet a concealed kong takes
        // nothing from the river. The claim fields must therefore stay at their defaults.
        TableCue kong = cue("meld", 0);
        kong.label = QStringLiteral("杠");
        QTest::newRow("a concealed kong claims nothing")
            << Events{discard(9, 1, 22), meld(10, 0, MELD_KONG_CLOSED, {22, 22, 22, 22}, 22)}
            << kong << 0 << -1;
        TableCue won = cue("win");
        won.winners = {0, 2};
        won.self_drawn = true;
        QTest::newRow("a win names its winners") << Events{win(9, {0, 2}, true)} << won << 16 << -1;
        // The result is told from seat 0's line in the settlement: above zero is a win, below is a
        // loss, and zero or no line at all is a draw.
        auto ended = [&](const char* result) {
            TableCue c = cue("round_end");
            c.result = QString::fromLatin1(result);
            return c;
        };
        // My line comes second, so the result must be looked up by seat and not read from the
        // first entry.
        QTest::newRow("a round I won")
            << Events{round_end(9, {{1, -4}, {0, 4}})} << ended("win") << 16 << -1;
        QTest::newRow("a round I lost")
            << Events{round_end(9, {{0, -4}})} << ended("lose") << 16 << -1;
        QTest::newRow("a round even for me")
            << Events{round_end(9, {{0, 0}})} << ended("draw") << 16 << -1;
        QTest::newRow("a round that does not list me")
            << Events{round_end(9, {{1, 4}})} << ended("draw") << 16 << -1;
        // The drawn flag outweighs the settlement: seat 0 has +4 here and the result is still a
        // draw.
        QTest::newRow("a drawn round")
            << Events{round_end(9, {{0, 4}}, true)} << ended("draw") << 16 << -1;
        QTest::newRow("a round end without settlement")
            << Events{round_end(9)} << ended("draw") << 16 << -1;
        // Before the round start, seat 1 is lit and 16 is my drawn tile. Both are cleared, so
        // nothing from the old round is marked in the new one.
        QTest::newRow("a new round forgets the hints")
            << Events{discard(9, 1, 22), round_start(10, 2, 0, 60)} << cue("round_start") << 0
            << -1;
    }

    void cue_records() {
        QFETCH(Events, batch);
        QFETCH(TableCue, cue);
        QFETCH(int, drawn);
        QFETCH(int, lit);
        Desk d;
        FixedViews views;
        // Chosen so that the centre falls on whole numbers, which the data rows then name.
        views.hand = QRectF(71, 597, 78, 106);
        views.origin = QPointF(640, 40);
        views.river = QPointF(700, 200);
        d.intake.set_views(&views);
        d.intake.take(opening());
        d.intake.take(batch);
        // One play for two takes: the opening is too long to animate, so the entry belongs to the
        // batch.
        QCOMPARE(d.seen.played.size(), 1);
        // The whole record is compared, so a field that should have been left alone fails the row
        // too.
        QCOMPARE(d.seen.played[0].last(), cue);
        QCOMPARE(d.intake.drawn_tile(), drawn);
        QCOMPARE(d.intake.hl_seat(), lit);
    }

    // With no views set, a cue still comes for each event. My discard starts from a null point
    // with no height, another seat's from the fixed NO_ZONE_ORIGIN, and a claim has no starting
    // place at all.
    void cues_without_views_fall_back() {
        Desk d;
        d.intake.take(opening());
        d.intake.take(Events{discard(9, 0, 15), discard(10, 3, 22),
                             meld(11, 0, MELD_CHOW, {21, 22, 23}, 22)});
        // value(0) gives an empty list when nothing was played, so the size check fails cleanly
        // where an index would run past the end.
        const QList<TableCue> cues = d.seen.played.value(0);
        QCOMPARE(cues.size(), 3);
        QCOMPARE(cues[0].from, QPointF());
        QCOMPARE(cues[0].from_h, 0.0);
        QCOMPARE(cues[1].from, TableIntake::NO_ZONE_ORIGIN);
        QCOMPARE(cues[2].label, QStringLiteral("吃"));
        QVERIFY(!cues[2].claim_from.has_value());
    }

    // Both intakes stand on one bus and get the same signals. The live one shows that the signals
    // do arrive, without which the zeros of the replay would prove nothing.
    void replay_mode_ignores_the_event_bus() {
        ServicesRig rig({.depth = Services::Depth::Session});
        TableState replayed, followed;
        replayed.reset(4);
        followed.reset(4);
        TableIntake replay(replayed, TableIntake::Mode::REPLAY, [] { return 0; });
        TableIntake live(followed, TableIntake::Mode::LIVE, [] { return 0; });
        Seen r(replay, replayed), l(live, followed);

        google::protobuf::RepeatedPtrField<TableEvent> events;
        for (const TableEvent& ev : opening()) *events.Add() = ev;
        Q_EMIT rig.bus().table_events(events);
        Q_EMIT rig.bus().room_updated(nullptr);
        Q_EMIT rig.bus().resumed(QStringLiteral("123456"));
        // A sync asked for in replay mode must still finish, or whoever awaits it would hang, but
        // it sends nothing.
        auto synced = start_sync(replay, 0);
        rig.tick();

        QVERIFY(*synced);
        QCOMPARE(r.renders, 0);
        QCOMPARE(r.gone, 0);
        QCOMPARE(dump(replayed), dump_of({}));
        for (const auto& wire : rig.network.wires) QVERIFY(wire->sent.empty());
        QCOMPARE(l.renders, 1);
        QCOMPARE(l.gone, 1);
        // Fed by its player, the replay takes events as a live table does.
        replay.take(opening());
        QCOMPARE(dump(replayed), dump(followed));
    }

    void the_sync_pages_from_the_current_round() {
        // Round 2 is events 10 to 15, so pages of three are 10 to 12 and 13 to 15.
        ScriptedTable t(3);
        QVERIFY(t.sit_down());
        QVERIFY(t.script_told());
        LiveIntake live(t.rig.session());
        auto done = start_sync(*live.intake, 0);
        QVERIFY(t.wait([&] { return *done; }));
        // The second request asks from 12, the last number of the first page. That last page is
        // full and yet no third request follows.
        QCOMPARE(t.syncs_asked(), (QStringList{"0", "12"}));
        QCOMPARE(dump(live.state), ROUND_TWO);
        // Each page is taken as one batch, so it renders once.
        QCOMPARE(live.seen->renders, 2);
        QCOMPARE(live.intake->phase(), TableIntake::Phase::IDLE);
    }

    void a_sync_asked_for_during_a_sync_joins_it() {
        ScriptedTable t(3);
        QVERIFY(t.sit_down());
        QVERIFY(t.script_told());
        LiveIntake live(t.rig.session());
        // Keeps the first page away long enough for the second call to fall within the wait.
        t.rig.server->delay_next(Cmd::TABLE_SYNC_RESP, 200);
        auto first = start_sync(*live.intake, 0);
        QVERIFY(t.wait([&] { return t.syncs_asked().size() == 1; }));
        auto second = std::make_shared<bool>(false);
        // The lambda captures nothing and gets what it needs as arguments. Captures would live in
        // the temporary lambda, which is gone before the coroutine resumes, while arguments are
        // copied into its frame.
        [](TableIntake* in, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await in->catch_up();
            *done = true;
        }(live.intake.get(), second);
        // Checked with no event loop in between: catch_up returns at once while a sync is running
        // and does not wait for its end.
        QVERIFY(*second);
        QVERIFY(t.wait([&] { return *first; }));
        // One paging, never two pages asked at once.
        QCOMPARE(t.syncs_asked(), (QStringList{"0", "12"}));
        QCOMPARE(dump(live.state), ROUND_TWO);
    }

    void a_failed_page_ends_the_sync_data() {
        // The index of the page that fails, and so also the number of pages that arrive before it.
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("refused");
        QTest::newRow("first page refused") << 0 << true;
        QTest::newRow("first page unanswered") << 0 << false;
        QTest::newRow("second page refused") << 1 << true;
        QTest::newRow("second page unanswered") << 1 << false;
    }

    void a_failed_page_ends_the_sync() {
        QFETCH(int, page);
        QFETCH(bool, refused);
        ScriptedTable t(3);
        QVERIFY(t.sit_down());
        QVERIFY(t.script_told());
        LiveIntake live(t.rig.session());
        DevServer& server = *t.rig.server;
        // Arms the server for its next sync reply only, so it has to be called after the replies
        // that should succeed.
        auto fail_next = [&] {
            if (refused)
                server.script_ret(Cmd::TABLE_SYNC_RESP, SYSTEM_ERROR);
            else
                server.withhold_next(Cmd::TABLE_SYNC_RESP);
        };
        if (page == 0)
            fail_next();
        else
            QObject::connect(live.intake.get(), &TableIntake::render_table, &server, fail_next,
                             Qt::SingleShotConnection);
        // The long wait leaves room for the unanswered rows, where the sync ends only when the
        // request is given up.
        auto done = start_sync(*live.intake, 0);
        QVERIFY(t.wait([&] { return *done; }, 20000));

        // The failed page is not asked for again.
        QCOMPARE(t.syncs_asked().size(), page + 1);
        // What came before the failure stays: nothing for the first page, events 10 to 12 for the
        // second.
        QCOMPARE(dump(live.state),
                 page == 0 ? dump_of({}, 2) : dump_of(range(t.notices, 10, 12), 2));
        QCOMPARE(live.seen->renders, page);
        // The player is not told of a failed sync.
        QVERIFY(t.rig.toasts().isEmpty());
        // Later notices are taken as they come.
        live.intake->take(range(t.notices, 13, 15));
        QCOMPARE(live.state.max_seq, qint64(15));
    }

    void a_reply_after_the_screen_closed_is_dropped_data() {
        QTest::addColumn<bool>("freed");
        QTest::newRow("closed") << false;
        QTest::newRow("freed") << true;
    }

    void a_reply_after_the_screen_closed_is_dropped() {
        QFETCH(bool, freed);
        ScriptedTable t(3);
        QVERIFY(t.sit_down());
        QVERIFY(t.script_told());
        LiveIntake live(t.rig.session());
        // Keeps the reply back so that the screen can go while it is awaited.
        t.rig.server->delay_next(Cmd::TABLE_SYNC_RESP, 200);
        auto done = start_sync(*live.intake, 0);
        QVERIFY(t.wait([&] { return t.syncs_asked().size() == 1; }));
        int renders = 0;
        QObject::connect(live.intake.get(), &TableIntake::render_table, &t.rig.bus(),
                         [&] { ++renders; });
        if (freed)
            live.intake.reset();
        else
            live.intake->close();
        QVERIFY(t.wait([&] { return t.answered(1); }));
        t.linger(100);

        // The waiting coroutine must come to its end in both rows, also when the intake it was
        // called on is gone.
        QVERIFY(*done);
        QCOMPARE(renders, 0);
        QCOMPARE(dump(live.state), dump_of({}, 2));
        // The first page alone would not complete the round, so a sync still alive would have
        // asked for a second one.
        QCOMPARE(t.syncs_asked().size(), 1);
        if (!freed) {
            // Nor does a notice reach it any more.
            Q_EMIT t.rig.bus().room_updated(nullptr);
            QCOMPARE(live.seen->gone, 0);
            QCOMPARE(live.intake->phase(), TableIntake::Phase::CLOSED);
        }
    }

    void a_page_ending_on_a_round_start_pages_on() {
        ScriptedTable t(4);
        QVERIFY(t.sit_down());
        QVERIFY(t.script_told());
        LiveIntake live(t.rig.session());
        // Ends at 6 so that the first page of four is 7 to 10. This take is also the first render,
        // which makes the one after the page number 1 in `rendered`.
        live.intake->take(range(t.notices, 1, 6));
        auto done = start_sync(*live.intake, live.state.max_seq);
        QVERIFY(t.wait([&] { return *done; }));
        // The first page is 7 to 10, the round start last: seq reads 0 after it.
        QCOMPARE(t.syncs_asked(), (QStringList{"6", "10", "14"}));
        QCOMPARE(dump(live.state), ROUND_TWO);
        // The pair after seq is the model's own number and the highest one taken. Paging must go
        // on from the 10: the 0 would ask for the current round all over again.
        QCOMPARE(live.seen->rendered.value(1),
                 QStringLiteral("seq 0/10 round 2 dealer 1 wall 40 laizi 0/0\n"
                                "turn -1 last 0@-1 allowed 0\n"
                                "s0 [] melds [] river []\n"
                                "s1 [] melds [] river []"));

        // The round start told again, alone or with its round, wipes nothing.
        live.intake->take(range(t.notices, 10, 10));
        live.intake->take(range(t.notices, 9, 15));
        QCOMPARE(dump(live.state), ROUND_TWO);
    }

    void notices_during_the_sync_are_taken_once() {
        ScriptedTable t(4);
        // Built before the match starts, so it follows the notices from the bus as they come.
        LiveIntake live(t.rig.session());
        QVERIFY(t.sit_down());
        // Reached during the script's pause, before event 7 is told.
        QVERIFY(t.wait([&] { return live.state.max_seq == 6; }));
        // The page is cut while round 1 is all there is, and arrives after round 2 has.
        t.rig.server->delay_next(Cmd::TABLE_SYNC_RESP, 400);
        auto done = start_sync(*live.intake, 0);
        QVERIFY(t.wait([&] { return *done; }));

        QCOMPARE(t.notices.size(), qsizetype(15));
        // The reply can only hold events up to 6, all taken already. The rest came as notices
        // during the wait, so nothing is left to ask for.
        QCOMPARE(t.syncs_asked(), QStringList{"0"});
        // Its round start is an old one and wipes nothing.
        QCOMPARE(dump(live.state), ROUND_TWO);
    }

    void a_resume_asks_for_what_the_drop_missed() {
        ScriptedTable t(4);
        LiveIntake live(t.rig.session());
        QVERIFY(t.sit_down());
        // The line is dropped within the pause, so the client has events 1 to 6 and misses the
        // rest.
        QVERIFY(t.wait([&] { return live.state.max_seq == 6; }));
        QCOMPARE(dump(live.state), dump_of(range(t.notices, 1, 6), 2));

        // The rest of the script is told while the player is away.
        t.rig.server->drop_connections();
        QElapsedTimer away;
        away.start();
        while (t.server_events() < 15 && away.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(t.server_events(), 15);
        QVERIFY(t.wait([&] { return live.state.max_seq == 15; }, 20000));

        // The resume asks from the highest number held and not from 0, so the end of round 1 comes
        // as well.
        QCOMPARE(t.syncs_asked().value(0), QStringLiteral("6"));
        QCOMPARE(dump(live.state), ROUND_TWO);
        // Still the six from before the drop: events 7 to 15 came in sync replies, which are not
        // republished on the bus.
        QCOMPARE(t.notices.size(), qsizetype(6));
    }

    // The line goes while a page is awaited, after notices beyond the events it would bring
    // came and were held: taking them would pass over those events for good, as the resume
    // asks only from the highest number held.
    void notices_held_past_a_page_lost_with_the_line_wait_for_the_resume() {
        // Large enough for all of 7 to 15 in one reply, so each sync is exactly one request.
        ScriptedTable t(20);
        QVERIFY(t.sit_down());
        QVERIFY(t.script_told());
        LiveIntake live(t.rig.session());
        live.intake->take(range(t.notices, 1, 6));
        t.rig.server->withhold_next(Cmd::TABLE_SYNC_RESP);
        auto done = start_sync(*live.intake, live.state.max_seq);
        QVERIFY(t.wait([&] { return t.syncs_asked().size() == 1; }));
        // What came while the page was awaited: the end of round 2, its start lost.
        const Events later = range(t.notices, 12, 15);
        google::protobuf::RepeatedPtrField<TableEvent> ntf(later.begin(), later.end());
        // Puts the notices on the bus by hand, since the server told them long before this intake
        // was built.
        Q_EMIT t.rig.bus().table_events(ntf);
        t.rig.server->drop_connections();
        QVERIFY(t.wait([&] { return *done; }));
        QVERIFY(t.wait([&] { return live.state.max_seq == 15 && t.syncs_asked().size() == 2; }, 20000));
        QVERIFY(t.wait([&] { return live.intake->phase() == TableIntake::Phase::IDLE; }));

        // The second 6 is the point of the test. Had 12 to 15 been taken when the page was lost,
        // the resume would have asked from 15, and the round start 10 and the deal 11 would be
        // missing from the table.
        QCOMPARE(t.syncs_asked(), (QStringList{"6", "6"}));
        QCOMPARE(dump(live.state), ROUND_TWO);
    }

    void room_notices() {
        SceneRig rig;
        QVERIFY(rig.sign_in("intake_rooms"));
        TableState state;
        state.reset(4);
        TableIntake live(state, TableIntake::Mode::LIVE, [&rig] { return rig.session().my_seat; });
        Seen seen(live, state);

        NtfRoomUpdate playing;
        playing.mutable_room()->set_room_id("123456");
        playing.mutable_room()->set_state(RS_PLAYING);
        // The player's own user is listed, so the record describes a room this session is in.
        playing.mutable_room()->add_players()->set_user_id(rig.session().user_id);
        rig.server->push_to_user(rig.session().user_id, Cmd::ROOM_UPDATE_NTF, playing);
        QVERIFY(rig.pump([&] { return seen.changed == 1; }));
        // Gives a sync request time to reach the server, so that the count of 0 below means
        // something.
        rig.settle();
        // A room that starts playing is followed by its notices, not synced.
        QCOMPARE(rig.frames_in("TableSyncReq"), 0);

        // A notice without a room record means the room is gone.
        rig.server->push_to_user(rig.session().user_id, Cmd::ROOM_UPDATE_NTF, NtfRoomUpdate());
        QVERIFY(rig.pump([&] { return seen.gone == 1; }));
        // The last notice counts as the room being gone and not also as a change.
        QCOMPARE(seen.changed, 1);
        QCOMPARE(seen.renders, 0);
        QVERIFY(!rig.session().in_room());
    }
};

// Supplies main with a Qt application, which the event loops of the rigs need. The class with
// Q_OBJECT is defined in this source file and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(TableIntakeTest)
#include "table_intake_test.moc"
