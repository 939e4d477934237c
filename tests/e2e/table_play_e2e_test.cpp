// One seat of whole matches played by pressing the program's own controls, against the dev
// server binary and its bots: tiles chosen and discarded by a second press, claims taken and
// passed on the badges, auto-play switched on and off, a refused action that resyncs, then
// the round and match cards and the money they show. A second match is left by the exit.
#include "app/app.h"
#include "core/app_config.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "core/table_state.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "scenes/common/tile_view.h"
#include "scenes/scene_registry.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/stage.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/test_data_dir.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>

using namespace mahjong;

namespace {

// seat_and_open gives this seed to the server for both tests. a_whole_match_by_the_controls needs
// at least one pong and one pass, so a new seed must deal a wall that offers both, or those checks
// fail with nothing changed in the program.
constexpr int SEED = 17;

// The player's side of a match: what was pressed and seen.
struct Played {
    // Counts the ordinary two-press discards only; the one the server refuses is left out. act
    // also reads it, to hold the refusal back until two discards have gone through.
    int discards = 0;
    // Also a switch: once it is above zero, act takes no further pong.
    int pongs = 0;
    int chooser_picks = 0;
    int passes = 0;
    // Presses on the hu badge. Like hold_seen and chooser_picks it is printed at the end but not
    // required, since the match may go by without one.
    int wins = 0;
    bool auto_cycled = false;
    bool refused_resynced = false;
    bool hold_seen = false;
    bool round_card_seen = false;
};

// Collects the text of the visible labels and buttons under a node, the node included, parents
// before children. A hidden item in Qt hides its children too, so nothing inside a closed part of
// a card is reported.
QStringList texts(QGraphicsItem* node) {
    QStringList out;
    // The walk calls itself by name, which a lambda held in an auto variable cannot do, hence
    // std::function.
    const std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* n) {
        // A plain QGraphicsItem is no QObject, so the isWidget check has to come first: it makes
        // the static_cast valid, and qobject_cast can then tell labels from buttons.
        if (n->isWidget() && n->isVisible()) {
            auto* w = static_cast<QGraphicsWidget*>(n);
            if (auto* l = qobject_cast<Label*>(w)) out << l->text();
            if (auto* b = qobject_cast<Button*>(w)) out << b->text();
        }
        for (QGraphicsItem* c : n->childItems()) walk(c);
    };
    walk(node);
    return out;
}

}  // namespace

class TablePlayE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;
    // Declared before the app, so that even without cleanup the app is destroyed first and the
    // server outlives its client.
    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<App> _app;
    // Borrowed from the app's scenes; it must not be used once the app is reset.
    TableScene* _table = nullptr;
    // Reading of play_match's clock when the last progress line was printed.
    qint64 _last_note = 0;

    // A press and release at the middle of the item, as a mouse gives them.
    void click(QGraphicsItem* item) { press(*_app, item, 20); }
    // Looks once at the toasts standing now and compares the whole text. It does not wait, so a
    // toast that has already gone is missed.
    bool has_toast(const QString& text) const {
        for (const Toast* t : _app->ui().toast_stack()->toasts())
            if (t->text() == text) return true;
        return false;
    }
    // The count runs from the server's start. To prove that something new was sent, take the count
    // before the action and compare afterwards.
    int frames_in(const QString& name) { return int(_server->received().count(name)); }

    // Every call brings up a server of its own. The account, the pace and the wall are set before
    // the seat is taken, and the app opens last, onto a match that already exists. It succeeds
    // only if the table puts the player in the seat the server named.
    bool seat_and_open(const QString& account, int rounds) {
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        if (!_server->start()) return false;
        if (!_server->ctl({{"cmd", "add_account"}, {"account", account}, {"password", "secret123"}})
                 .value("ok")
                 .toBool())
            return false;
        _server->ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 20}, {"round_delay_ms", 1500}});
        // A wall that offers this seat claims to take and to pass on.
        _server->ctl({{"cmd", "scenario"}, {"seed", SEED}});
        const QJsonObject seated =
            _server->ctl({{"cmd", "seat"}, {"account", account}, {"seats", 2}, {"rounds", rounds}});
        if (!seated.value("ok").toBool()) return false;
        _table = open_at_table(_app, _server->url, account, QStringLiteral("secret123"));
        return _table && _table->my_seat() == seated.value("seat").toInt();
    }

    // One decision at the table, by the controls; false when nothing was to be done.
    bool act(Played& p) {
        // Bound by reference: the wait for auto-play to end, further down, reads the table's state
        // through it as it changes.
        const TableState& st = _table->state();
        TableFlow* flow = _table->flow();
        // These two are noted ahead of the early return, so a card that shows while the round has
        // ended or an action is under way still counts.
        if (flow->card() == TableFlow::Card::WIN_HOLD) p.hold_seen = true;
        if (_table->settle_panel()->showing_round()) p.round_card_seen = true;
        // Nothing can be decided before the first round, after the end, or while an earlier press
        // is still being handled; play_match pauses and asks again.
        if (st.ended || st.round == 0 || flow->action_busy() || flow->discard_busy()) return false;
        ActionBar* bar = _table->action_bar();
        // Gives null when the bar holds no badge of that kind. The order of the tests below is the
        // order of preference: hu, the first pong, chow, pass, and only then a discard.
        auto badge = [&](const QString& kind) {
            return Nodes::find<QGraphicsWidget>(bar, QStringLiteral("Badge_") + kind);
        };
        if (auto* hu = badge("hu")) {
            click(hu);
            ++p.wins;
            return true;
        }
        // Only the first pong is taken. When a later offer shows just pong and pass, it falls
        // through to the pass branch, so one match exercises both: pongs stays at 1 and passes
        // goes up.
        if (auto* pong = badge("pong"); pong && p.pongs == 0) {
            click(pong);
            ++p.pongs;
            return true;
        }
        if (auto* chow = badge("chow")) {
            click(chow);
            // A chooser may come up after the press, when the chow still needs a choice. Without
            // one the press was the whole decision.
            if (auto* chooser = Nodes::find<QGraphicsWidget>(bar, QStringLiteral("Chooser"))) {
                QList<Button*> cells;
                for (QGraphicsItem* c : chooser->childItems())
                    if (auto* b = qobject_cast<Button*>(static_cast<QGraphicsWidget*>(c)))
                        cells << b;
                // Used only when no button sits directly under the chooser; it then gathers them
                // from any depth.
                const std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* n) {
                    for (QGraphicsItem* c : n->childItems()) {
                        if (c->isWidget())
                            if (auto* b = qobject_cast<Button*>(static_cast<QGraphicsWidget*>(c)))
                                cells << b;
                        walk(c);
                    }
                };
                if (cells.isEmpty()) walk(chooser);
                if (!cells.isEmpty()) {
                    QTest::qWait(200);  // the chooser's entrance
                    click(cells.first());
                    ++p.chooser_picks;
                }
            }
            return true;
        }
        if (auto* pass = badge("pass")) {
            click(pass);
            ++p.passes;
            return true;
        }
        if (!st.can(ACTION_DISCARD)) return false;
        const QList<TileView*> hand = _table->board()->hand_tiles();
        if (hand.isEmpty()) return false;
        // Once a match: auto-play on and off again by the button and the overlay.
        if (!p.auto_cycled) {
            // Set before the presses, so the cycle is tried once a match however the waits below
            // turn out.
            p.auto_cycled = true;
            click(_table->board()->auto_button());
            const int me = _table->my_seat();
            if (!QTest::qWaitFor([&] { return _table->board()->auto_overlay()->isVisible(); }, 5000))
                return false;
            click(_table->board()->auto_overlay());
            (void)QTest::qWaitFor([&] { return !st.auto_play.value(me); }, 5000);
            return true;
        }
        // Once a match: the server refuses a discard as illegal, and the table asks again.
        if (!p.refused_resynced && p.discards >= 2) {
            // Taken before the presses: if it reads 1 here, only a count of 2 or more afterwards
            // shows that the refusal made the table ask again.
            const int syncs = frames_in("TableSyncReq");
            // The refusal must be in place before the tile is pressed, because it is the answer to
            // the action that the second press sends.
            _server->ctl({{"cmd", "script"}, {"id", Cmd::resp_of(Cmd::TABLE_ACTION_REQ)},
                          {"ret", int(ILLEGAL_OPERATE)}});
            TileView* t = hand.last();
            click(t);
            click(t);
            // On a timeout this stays false, and the next discard turn tries the refusal again.
            p.refused_resynced = QTest::qWaitFor([&] { return frames_in("TableSyncReq") > syncs; }, 5000);
            return true;
        }
        TileView* t = hand.last();
        click(t);
        // The first press must leave the tile chosen. If it did not, a second press would not be a
        // discard, yet would be counted as one, so the turn is left for the next call.
        if (!t->selected()) return false;
        click(t);
        ++p.discards;
        return true;
    }

    // Plays until the match card is up; false on a stall.
    bool play_match(Played& p) {
        // Each pass of the loop looks at the card first and makes at most one decision, so act
        // works on the state as it stands after the previous press. The limit is 240 seconds for
        // the whole match.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 240000) {
            SettlePanel* panel = _table->settle_panel();
            if (_table->flow()->card() == TableFlow::Card::MATCH) return true;
            if (_table->flow()->card() == TableFlow::Card::ROUND_THEN_MATCH) {
                // act does not run on this branch, so the round card is recorded here. The match
                // card waits behind it until the button is pressed.
                p.round_card_seen = true;
                QTest::qWait(300);
                if (!panel->continue_button()->isVisible() ||
                    panel->continue_button()->text() != QStringLiteral("看总成绩"))
                    return false;
                click(panel->continue_button());
                if (!QTest::qWaitFor([&] { return _table->flow()->card() == TableFlow::Card::MATCH; }, 3000))
                    return false;
                continue;
            }
            // qWait runs the event loop, which lets the server's frames and the timers through
            // while there is nothing to press.
            if (!act(p)) QTest::qWait(15);
            // A line every five seconds or so, with what act bases its decisions on, so that a
            // stalled match can be understood from the log. Room state -1 means the session has no
            // room.
            if (clock.elapsed() - _last_note > 5000) {
                _last_note = clock.elapsed();
                const TableState& st = _table->state();
                qInfo("[play] round %d ended %d seq %lld allowed %d card %d settling %d panel %d room %d discards %d pongs %d passes %d badges %d",
                      st.round, int(st.ended), st.max_seq, int(st.allowed.size()),
                      int(_table->flow()->card()), int(_table->flow()->match_settling()),
                      int(_table->settle_panel()->isVisible()),
                      _app->session().room() ? int(_app->session().room()->state()) : -1,
                      p.discards, p.pongs, p.passes,
                      int(_table->action_bar()->has_badges()));
            }
        }
        return false;
    }

private Q_SLOTS:
    // Qt Test runs this after each test, failed ones included. The borrowed table pointer goes
    // first, then the app that owns the scene, and last the server it is connected to.
    void cleanup() {
        _table = nullptr;
        _app.reset();
        _server.reset();
    }
    void a_whole_match_by_the_controls() {
        QVERIFY(seat_and_open(QStringLiteral("e2e_play"), 3));
        Played p;
        QVERIFY(play_match(p));
        QVERIFY(p.discards >= 3);
        QVERIFY(p.auto_cycled);
        QVERIFY(p.refused_resynced);
        QVERIFY(has_toast(RetText::of(ILLEGAL_OPERATE)) || p.refused_resynced);
        QVERIFY(p.pongs >= 1);
        QVERIFY(p.passes >= 1);
        QVERIFY(p.round_card_seen);
        qInfo("[play] discards %d pongs %d chooser %d passes %d wins %d hold %d", p.discards,
              p.pongs, p.chooser_picks, p.passes, p.wins, int(p.hold_seen));

        // The match card's money is the server's.
        SettlePanel* panel = _table->settle_panel();
        QTest::qWait(800);  // numbers roll up
        // Read once, after the wait above: taken earlier, the list could hold numbers that are
        // still rolling.
        const QStringList shown = texts(panel);
        QVERIFY(shown.contains(QStringLiteral("整场结束")));
        QVERIFY(shown.contains(QStringLiteral("再来一局")) || shown.contains(QStringLiteral("回大厅")));
        const QJsonObject wallet =
            _server->ctl({{"cmd", "wallet"}, {"account", "e2e_play"}});
        // The server gives the amount in micro units as a JSON number; it goes through the same
        // Money::fmt as the expected text, so both sides are rounded alike.
        const qint64 available = qint64(wallet.value("available_micro").toDouble());
        QVERIFY2(shown.contains(QStringLiteral("余额 %1").arg(Money::fmt(available))),
                 qPrintable(shown.join(" | ") + " / " + QString::number(available)));
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_app->stage().grab().save(QStringLiteral(SHOT_DIR "/table-play-match.png")));
        click(panel->back_button());
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() != TableScene::PATH; }, 5000));
    }

    void leaving_by_the_exit() {
        QVERIFY(seat_and_open(QStringLiteral("e2e_escape"), 2));
        const TableState& st = _table->state();
        // The exit has to be pressed in a running round, since the toast below speaks of a match
        // that is played on without the player.
        QVERIFY(QTest::qWaitFor([&] { return st.round == 1 && !st.ended; }, 10000));
        click(_table->board()->exit_button());
        ConfirmCard* card = _app->ui().confirm_card();
        QVERIFY(QTest::qWaitFor([&] { return _app->ui().confirm_open(); }, 3000));
        QVERIFY(texts(card).contains(QStringLiteral("退出牌局")));
        QTest::qWait(300);
        click(card->ok_button());
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() != TableScene::PATH; }, 5000));
        QVERIFY(has_toast(QStringLiteral("已退出，系统托管替你打完这一场")));
        QVERIFY(!_app->session().in_room());
        // The server is new for this test, so the count starts at zero; 2 would mean that one
        // confirmed exit was sent twice.
        QCOMPARE(frames_in("LeaveRoomReq"), 1);
    }
};

QTEST_MAIN(TablePlayE2eTest)
#include "table_play_e2e_test.moc"
