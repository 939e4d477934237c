// The replay player against an in-process dev server and on hand-made event lists: loading and
// its failures, the steps and seeks, play and pause with its waits at each speed, the final card,
// the room it builds, the layout by window shape, the automation, and pictures of the bar.
#include "core/replay_cursor.h"
#include "core/ret_text.h"
#include "devserver/record_store.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scene_rig.h"
#include "scenes/record/replay_bar.h"
#include "scenes/record/replay_scene.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/seat_view.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "support/generated_match.h"
#include "support/table_events.h"
#include "ui/screens/screen_registry.h"

#include <QDir>
#include <QSignalSpy>

using namespace mahjong;
using namespace table_events;

namespace {

using Events = QList<TableEvent>;

void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

MatchSeatSummary seat_summary(quint64 user, const char* nick, int seat, qint64 score) {
    MatchSeatSummary s;
    s.set_user_id(user);
    s.set_nickname(nick);
    s.set_seat(seat);
    s.set_score(score);
    return s;
}

MatchSummary summary_of(const QList<MatchSeatSummary>& seats, int rounds = 2) {
    MatchSummary s;
    s.set_ref_key("m-hand");
    s.set_room_id("770001");
    s.set_ruleset("wenshan_fanji");
    s.set_rounds(rounds);
    s.set_base_micro(100'000);
    for (const MatchSeatSummary& x : seats) *s.add_seats() = x;
    return s;
}

// A settled round end with each seat's running total.
TableEvent settled(qint64 seq, std::initializer_list<Delta> deltas, QList<qint64> totals) {
    TableEvent ev = round_end(seq, deltas);
    auto* seats = ev.mutable_round_end()->mutable_settlement()->mutable_seats();
    for (int i = 0; i < seats->size() && i < totals.size(); ++i) seats->Mutable(i)->set_total(totals[i]);
    return ev;
}

// Two rounds of two seats: turns and player states between the visible events.
Events two_rounds() {
    return {round_start(1, 1, 0, 80),
            deal(2, 0, {11, 12, 13, 14}),
            deal(3, 1, {21, 22, 23, 24}),
            turn(4, 0),
            player_state(5, 1, true, false),
            draw(6, 0, 15, 79),
            turn(7, 0, true),
            discard(8, 0, 11),
            turn(9, 1),
            win(10, {1}),
            settled(11, {{0, -4}, {1, 4}}, {-4, 4}),
            round_start(12, 2, 1, 80),
            deal(13, 0, {31, 32, 33, 34}),
            deal(14, 1, {41, 42, 43, 44}),
            turn(15, 1),
            settled(16, {{0, 2}, {1, -2}}, {-2, 2}),
            turn(17, 0)};
}

}  // namespace

class ReplaySceneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    quint64 _uid = 0;
    SceneRig& rig() { return *_rig; }

    bool sign_in(const QStringList& args = {}, QSize window = Stage::BASE_LANDSCAPE) {
        _rig = std::make_unique<SceneRig>(args, window);
        ScreenRegistry::add(ReplayScene::RECORDS_PATH, [] { return new Screen; });
        if (!rig().sign_in("replay_user")) return false;
        _uid = rig().session().user_id;
        return _uid != 0;
    }
    // A match played by the dev server's bots, the player in seat `mine` (none: -1).
    std::string store_match(int seats, int rounds, int mine = 0, std::uint64_t seed = 7) {
        RecordStore::Match m;
        m.room.set_room_id("880001");
        m.room.mutable_options()->set_ruleset("wenshan_fanji");
        m.room.mutable_options()->set_rounds(rounds);
        m.room.mutable_options()->set_player_count(seats);
        m.room.mutable_options()->set_base_micro(100'000);
        for (int s = 0; s < seats; ++s) {
            PlayerBrief* p = m.room.add_players();
            p->set_user_id(s == mine ? _uid : 700 + s);
            p->set_nickname(s == mine ? "我" : QStringLiteral("机器人%1").arg(s).toStdString());
            p->set_seat(s);
            SeatSettle st;
            st.set_seat(s);
            st.set_total(s == 0 ? 9 : -3 * s);
            st.set_delta_micro(st.total() * 100'000);
            m.seats.push_back(st);
        }
        for (const TableEvent& ev : generated_match(seats, rounds, seed)) m.events.push_back(ev);
        return rig().server->records().add(std::move(m));
    }
    ReplayScene* open(const std::string& ref) {
        rig().session().cache.set_replay_ref(QString::fromStdString(ref));
        rig().show(ReplayScene::PATH);
        auto* replay = rig().current<ReplayScene>();
        if (!replay || !rig().pump([&] { return replay->loaded(); })) return nullptr;
        rig().settle(3);
        return replay;
    }
    // A loaded screen that then plays the hand-made list.
    ReplayScene* open_with(const MatchSummary& summary, const Events& events) {
        ReplayScene* replay = open(store_match(2, 1));
        if (!replay) return nullptr;
        replay->start(summary, events);
        rig().settle(3);
        return replay;
    }
    QString progress(ReplayScene* r) const { return r->bar()->progress_label()->text(); }
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 5, false)); }
    bool back_at_records() {
        return rig().pump([&] { return rig().host().current_path() == ReplayScene::RECORDS_PATH; });
    }

private Q_SLOTS:
    void cleanup() { _rig.reset(); }

    // Opening: the match is asked for by its key and shown paused at position 0.
    void opens_paused_at_the_start() {
        QVERIFY(sign_in());
        const std::string ref = store_match(4, 2, 2);
        ReplayScene* replay = open(ref);
        QVERIFY(replay);
        QCOMPARE(rig().frames_in("MatchReplayReq"), 1);
        QVERIFY(rig().ui().is_landscape_only());
        QCOMPARE(replay->cursor().pos, 0);
        QVERIFY(!replay->playing());
        QCOMPARE(replay->speed(), 1);
        QCOMPARE(replay->bar()->play_button()->text(), ReplayBar::PLAY_TEXT);
        QCOMPARE(replay->bar()->speed_button()->text(), QStringLiteral("1×"));
        QCOMPARE(replay->own_seat(), 2);
        QVERIFY(replay->table()->replay_mode());
        QCOMPARE(replay->table()->my_seat(), 2);
        QCOMPARE(replay->table()->state().round, 0);
        QCOMPARE(progress(replay), replay->cursor().progress_text(0));
        // Nothing plays by itself.
        rig().run(3);
        QCOMPARE(replay->cursor().pos, 0);
        QCOMPARE(rig().frames_in("TableActionReq") + rig().frames_in("TableSyncReq"), 0);
    }

    // Each failed load toasts and goes back to the records; an empty key sends nothing.
    void failed_loads_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("requests");
        QTest::newRow("no key") << "empty" << QString() << 0;
        QTest::newRow("no reply") << "withhold" << RetText::of(SYSTEM_ERROR) << 1;
        QTest::newRow("not found") << "unknown" << RetText::of(MATCH_NOT_FOUND) << 1;
        QTest::newRow("not a player") << "other" << RetText::of(MATCH_NOT_PARTICIPANT) << 1;
        QTest::newRow("success without a summary") << "no summary" << RetText::of(SYSTEM_ERROR) << 1;
    }
    void failed_loads() {
        QFETCH(QString, how);
        QFETCH(QString, toast);
        QFETCH(int, requests);
        QVERIFY(sign_in());
        std::string ref = store_match(2, 1, how == "other" ? -1 : 0);
        if (how == "empty") ref.clear();
        if (how == "unknown") ref = "m-nothing";
        if (how == "withhold") rig().server->withhold_next(Cmd::MATCH_REPLAY_RESP);
        if (how == "no summary")
            rig().server->amend(Cmd::MATCH_REPLAY_RESP, [](DevServer::Conn&, google::protobuf::Message& m) {
                static_cast<RespMatchReplay&>(m).clear_summary();
            });
        rig().session().cache.set_replay_ref(QString::fromStdString(ref));
        SceneFade::change(rig().host(), ReplayScene::PATH);
        // Without motion a toast lives only a few frames: each frame is looked at.
        QStringList seen;
        bool warned = false;
        QVERIFY(rig().pump([&] {
            seen += rig().toasts();
            warned = warned || (!toast.isEmpty() && rig().has_toast(toast, "warn"));
            return rig().host().current_path() == ReplayScene::RECORDS_PATH && (toast.isEmpty() || warned);
        }, 15000));
        QCOMPARE(rig().frames_in("MatchReplayReq"), requests);
        if (toast.isEmpty()) QVERIFY(seen.isEmpty());
        else QVERIFY2(warned, qPrintable(seen.join('|')));
        QVERIFY(!rig().ui().is_landscape_only());
    }

    // An answer that comes after the screen was left is dropped: no toast, no second change.
    void late_answer_after_leaving() {
        QVERIFY(sign_in());
        rig().server->withhold_next(Cmd::MATCH_REPLAY_RESP);
        rig().session().cache.set_replay_ref(QString::fromStdString(store_match(2, 1)));
        rig().show(ReplayScene::PATH);
        auto* replay = rig().current<ReplayScene>();
        QVERIFY(replay);
        QVERIFY(rig().pump([&] { return rig().frames_in("MatchReplayReq") == 1; }));
        QVERIFY(replay->go_back());
        QVERIFY(back_at_records());
        QStringList seen;
        (void)rig().pump([&] {
            seen += rig().toasts();
            return false;
        }, int(Net::REQUEST_TIMEOUT * 1000) + 1500);
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join('|')));
        QCOMPARE(rig().host().current_path(), ReplayScene::RECORDS_PATH);
    }

    // A forward step ends just after a visible event, taking the turns and player states before it.
    void steps_stop_after_visible_events() {
        QVERIFY(sign_in());
        ReplayScene* replay = open_with(summary_of({seat_summary(_uid, "我", 0, 0), seat_summary(5, "他", 1, 0)}),
                                        two_rounds());
        QVERIFY(replay);
        QList<int> stops;
        const Events& evs = replay->cursor().events;
        while (!replay->cursor().at_end()) {
            replay->step_forward(false);
            const int p = replay->cursor().pos;
            stops << p;
            if (p < evs.size()) QVERIFY(ReplayCursor::is_visible(evs[p - 1]));
        }
        // The last turn travels alone to the end.
        QCOMPARE(stops, (QList<int>{1, 2, 3, 6, 8, 10, 11, 12, 13, 14, 16, 17}));
        QCOMPARE(replay->table()->state().seq, 17);
    }

    // The seat plates show each seat's running total of the latest settled round before the
    // position; a seek to 0 leaves an empty table at round 1 of R and step 0 of N.
    void scores_and_seeks() {
        QVERIFY(sign_in());
        ReplayScene* replay = open_with(summary_of({seat_summary(_uid, "我", 0, 0), seat_summary(5, "他", 1, 0)}, 1),
                                        two_rounds());
        QVERIFY(replay);
        const auto plate_scores = [&] {
            QList<qint64> out;
            for (const PlayerBrief& p : replay->table()->replay_room()->players()) out << p.score();
            return out;
        };
        replay->seek(11);
        rig().settle(3);
        QCOMPARE(plate_scores(), (QList<qint64>{-4, 4}));
        // The plates drawn show them.
        QStringList shown;
        for (int seat : {0, 1}) shown << replay->table()->board()->zones().value(seat).view->score_text();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].contains("-4") && shown[1].contains("4"), qPrintable(shown.join('|')));
        // The summary says 1 round; the events hold 2.
        QCOMPARE(progress(replay), QStringLiteral("第 1/2 局 · 步 11/17"));
        replay->next_round();
        QCOMPARE(replay->cursor().pos, 12);
        QCOMPARE(progress(replay), QStringLiteral("第 2/2 局 · 步 12/17"));
        replay->prev_round();
        QCOMPARE(replay->cursor().pos, 1);
        replay->seek(0);
        rig().settle(3);
        QCOMPARE(plate_scores(), (QList<qint64>{0, 0}));
        QCOMPARE(progress(replay), QStringLiteral("第 1/2 局 · 步 0/17"));
        QCOMPARE(replay->bar()->progress_fraction(), 0.0);
        QCOMPARE(replay->table()->state().round, 0);
        QVERIFY(replay->table()->board()->hand_tiles().isEmpty());
        replay->seek(99);
        QCOMPARE(replay->cursor().pos, 17);
        QCOMPARE(replay->bar()->progress_fraction(), 1.0);
        replay->step_back();
        QCOMPARE(replay->cursor().pos, 16);
    }

    // The final card: once at the end, not again on a second press, again after a seek.
    void final_card_once_per_seek() {
        QVERIFY(sign_in());
        const MatchSummary summary =
            summary_of({seat_summary(_uid, "我", 0, -2), seat_summary(5, "他", 1, 2)});
        ReplayScene* replay = open_with(summary, two_rounds());
        QVERIFY(replay);
        SettlePanel* panel = replay->table()->settle_panel();
        replay->seek(17);
        rig().settle(3);
        QVERIFY(!replay->final_shown());
        QSignalSpy rows_changed(panel, &QGraphicsObject::visibleChanged);
        click(rig(), replay->bar()->step_button());
        rig().settle(3);
        QVERIFY(replay->final_shown());
        QVERIFY(panel->isVisible() && !panel->showing_round());
        QCOMPARE(panel->back_button()->text(), ReplayScene::BACK_TEXT);
        QCOMPARE(panel->rows()->childItems().size(), 2);
        const int shown = rows_changed.size();
        click(rig(), replay->bar()->step_button());
        rig().settle(3);
        QCOMPARE(rows_changed.size(), shown);
        replay->seek(16);
        rig().settle(3);
        QVERIFY(!replay->final_shown());
        replay->step_forward();
        replay->step_forward();
        rig().settle(3);
        QVERIFY(replay->final_shown());
        QVERIFY(panel->isVisible() && !panel->showing_round());
        // Its back button leads to the records.
        click(rig(), panel->back_button());
        QVERIFY(back_at_records());
    }

    // Play runs the steps with the cursor's waits divided by the speed; a speed change keeps
    // the running wait; at the end the final card comes and play stops; play at the end
    // starts over.
    void playing_and_speeds() {
        QVERIFY(sign_in());
        ReplayScene* replay = open_with(summary_of({seat_summary(_uid, "我", 0, 0), seat_summary(5, "他", 1, 0)}),
                                        two_rounds());
        QVERIFY(replay);
        click(rig(), replay->bar()->play_button());
        QVERIFY(replay->playing());
        QCOMPARE(replay->bar()->play_button()->text(), ReplayBar::PAUSE_TEXT);
        QCOMPARE(replay->cursor().pos, 1);  // the round start, then a wait of 0.6 s
        rig().run(0.5);
        QCOMPARE(replay->cursor().pos, 1);
        // Faster now: the running wait keeps its length, the next (a deal, 0.3 s) is halved.
        click(rig(), replay->bar()->speed_button());
        QCOMPARE(replay->bar()->speed_button()->text(), QStringLiteral("2×"));
        QCOMPARE(replay->table()->cue_speed(), 2.0);
        rig().run(0.12);
        QCOMPARE(replay->cursor().pos, 2);
        rig().run(0.08);
        QCOMPARE(replay->cursor().pos, 2);
        rig().run(0.1);
        QCOMPARE(replay->cursor().pos, 3);
        // A manual key pauses first.
        click(rig(), replay->bar()->step_back_button());
        QVERIFY(!replay->playing());
        QCOMPARE(replay->bar()->play_button()->text(), ReplayBar::PLAY_TEXT);
        const int at = replay->cursor().pos;
        rig().run(2);
        QCOMPARE(replay->cursor().pos, at);
        // Paused and played again at once, the first loop wakes stale and does nothing: after
        // the win (a wait of 0.7 s at 2x) comes the round end, whose wait is 1.5 s.
        replay->seek(8);
        replay->set_playing(true);
        QCOMPARE(replay->cursor().pos, 10);
        replay->set_playing(false);
        replay->set_playing(true);
        QCOMPARE(replay->cursor().pos, 11);
        rig().run(1.0);
        QCOMPARE(replay->cursor().pos, 11);
        rig().run(0.6);
        QCOMPARE(replay->cursor().pos, 12);
        rig().run(30);
        QVERIFY(replay->cursor().at_end());
        QVERIFY(!replay->playing());
        QVERIFY(replay->final_shown());
        QCOMPARE(replay->bar()->play_button()->text(), ReplayBar::PLAY_TEXT);
        rig().settle(3);
        click(rig(), replay->bar()->play_button());
        QVERIFY2(replay->playing(), qPrintable(QString::number(replay->cursor().pos)));
        QVERIFY(!replay->final_shown());
        QCOMPARE(replay->cursor().pos, 1);
    }

    // The speed wraps 1, 2, 4, 1; before the match has loaded it only changes the speed.
    void speed_cycle() {
        QVERIFY(sign_in());
        rig().server->delay_next(Cmd::MATCH_REPLAY_RESP, 1500);
        rig().session().cache.set_replay_ref(QString::fromStdString(store_match(2, 1)));
        rig().show(ReplayScene::PATH);
        auto* replay = rig().current<ReplayScene>();
        QVERIFY(replay && !replay->loaded());
        QStringList texts;
        for (int i = 0; i < 4; ++i) {
            replay->cycle_speed();
            texts << replay->bar()->speed_button()->text();
        }
        QCOMPARE(texts, (QStringList{"2×", "4×", "1×", "2×"}));
        // The other keys wait for the match.
        replay->set_playing(true);
        replay->step_forward();
        replay->next_round();
        replay->seek(3);
        QVERIFY(!replay->playing());
        QVERIFY(!replay->table());
        QCOMPARE(replay->cursor().pos, 0);
    }

    // The room built from the summary: seats, counts, rounds, and the seat viewed from.
    void room_of_summary_data() {
        QTest::addColumn<QList<int>>("seats");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("round_starts");
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("total_rounds");
        QTest::newRow("seats 0 and 2") << QList<int>{0, 2} << 4 << 4 << 3 << 4;
        QTest::newRow("four seats") << QList<int>{3, 1, 0, 2} << 4 << 2 << 4 << 4;
        QTest::newRow("more rounds played than told") << QList<int>{0, 1} << 1 << 3 << 2 << 3;
        QTest::newRow("gaps below the count of seats") << QList<int>{0, 0, 1} << 2 << 2 << 3 << 2;
    }
    void room_of_summary() {
        QFETCH(QList<int>, seats);
        QFETCH(int, rounds);
        QFETCH(int, round_starts);
        QFETCH(int, players);
        QFETCH(int, total_rounds);
        QList<MatchSeatSummary> list;
        for (int s : seats) list << seat_summary(100 + s, "x", s, 0);
        const RoomInfo room = ReplayScene::room_of(summary_of(list, rounds), round_starts);
        QCOMPARE(room.options().player_count(), players);
        QCOMPARE(room.options().rounds(), total_rounds);
        QCOMPARE(room.state(), RS_PLAYING);
        QCOMPARE(room.room_id(), std::string("770001"));
        QCOMPARE(room.players_size(), seats.size());
        for (int i = 0; i < seats.size(); ++i) {
            QCOMPARE(room.players(i).seat(), seats[i]);
            QVERIFY(room.players(i).online());
        }
    }

    // Seats 0 and 2 make a table of 3; a viewer among no seats sees seat 0 at the bottom.
    void three_seat_table_seen_from_seat_0() {
        QVERIFY(sign_in());
        ReplayScene* replay = open_with(summary_of({seat_summary(61, "甲", 0, 0), seat_summary(62, "丙", 2, 0)}),
                                        {round_start(1, 1, 0, 80), deal(2, 0, {11, 12}), deal(3, 2, {13, 14})});
        QVERIFY(replay);
        QCOMPARE(replay->own_seat(), 0);
        replay->step_forward(false);
        replay->step_forward(false);
        QCOMPARE(replay->table()->state().seat_count(), 3);
        QCOMPARE(replay->table()->my_seat(), 0);
        QCOMPARE(replay->table()->board()->zones().value(0).kind, QStringLiteral("my"));
    }

    // The board scaled into the space above the bar by the window's shape.
    void layout_by_window_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("k");
        QTest::addColumn<QPointF>("pos");
        QTest::newRow("1280x792") << QSize(1280, 792) << 1.0 << QPointF(0, 0);
        QTest::newRow("wider") << QSize(1600, 792) << 1.0 << QPointF(160, 0);
        QTest::newRow("narrower") << QSize(1280, 1000) << 1.0 << QPointF(0, 104);
        QTest::newRow("half") << QSize(640, 432) << 0.5 << QPointF(0, 0);
    }
    void layout_by_window() {
        QFETCH(QSize, window);
        QFETCH(double, k);
        QFETCH(QPointF, pos);
        const ReplayScene::Fit f = ReplayScene::fit(window);
        QCOMPARE(f.k, k);
        QCOMPARE(f.pos, pos);
    }
    void layout_on_the_stage() {
        QVERIFY(sign_in({}, QSize(1280, 792)));
        ReplayScene* replay = open(store_match(4, 1));
        QVERIFY(replay);
        QCOMPARE(replay->size(), QSizeF(1280, 792));
        QCOMPARE(replay->board_box()->scale(), 1.0);
        QCOMPARE(replay->board_box()->pos(), QPointF(0, 0));
        QCOMPARE(replay->table()->size(), ReplayScene::BOARD);
        QCOMPARE(replay->bar()->geometry(), QRectF(0, 720, 1280, 72));
        // The stage keeps its design height and grows wider: the board stays at full height.
        rig().stage().resize(1600, 792);
        rig().settle(3);
        QCOMPARE(replay->bar()->geometry().bottom(), replay->size().height());
        const double k = replay->board_box()->scale();
        QCOMPARE(replay->board_box()->pos().x(), (replay->size().width() - 1280 * k) / 2);
    }

    // The back key and the bar's back button leave to the records, stopping play.
    void leaving_data() {
        QTest::addColumn<bool>("key");
        QTest::newRow("back key") << true;
        QTest::newRow("back button") << false;
    }
    void leaving() {
        QFETCH(bool, key);
        QVERIFY(sign_in());
        ReplayScene* replay = open(store_match(2, 1));
        QVERIFY(replay);
        replay->set_playing(true);
        if (key) QVERIFY(replay->go_back());
        else click(rig(), replay->bar()->back_button());
        QVERIFY(!replay->playing());
        QVERIFY(back_at_records());
        QVERIFY(!rig().ui().is_landscape_only());
    }

    // Under --auto-replay play starts at 4x a second after loading and runs to the final card.
    void automatic_play() {
        QVERIFY(sign_in({"--auto-replay"}));
        ReplayScene* replay = open(store_match(2, 1));
        QVERIFY(replay);
        rig().run(ReplayScene::AUTO_START_SEC - 0.2);
        QVERIFY(!replay->playing());
        rig().run(0.3);
        QVERIFY(replay->playing());
        QCOMPARE(replay->speed(), 4);
        QVERIFY(rig().pump([&] { return replay->final_shown(); }, 120000));
        QVERIFY(!replay->playing());
    }

    // Pictures: mid-round at each speed's bar state, and the final card.
    void pictures() {
        QVERIFY(sign_in());
        ReplayScene* replay = open(store_match(4, 2, 0, 11));
        QVERIFY(replay);
        replay->seek(replay->cursor().total() / 3);
        for (int speed : ReplayScene::SPEEDS) {
            QCOMPARE(replay->speed(), speed);
            replay->set_playing(speed != 1);
            rig().settle(5);
            shoot(QStringLiteral("replay_mid_%1x").arg(speed));
            replay->set_playing(false);
            replay->cycle_speed();
        }
        // Straight to the end, past the last win's hold: the ranking stays over the round card.
        replay->seek(replay->cursor().total());
        replay->step_forward();
        rig().run(3);
        QVERIFY(replay->final_shown());
        QVERIFY(replay->table()->settle_panel()->isVisible());
        QVERIFY(!replay->table()->settle_panel()->showing_round());
        QCOMPARE(replay->table()->settle_panel()->back_button()->text(), ReplayScene::BACK_TEXT);
        shoot(QStringLiteral("replay_final"));
    }
};

QTEST_MAIN(ReplaySceneTest)
#include "replay_scene_test.moc"
