// The overlay's toasts, busy tracking and confirm dialog on a stepped clock.
#include "gate.h"
#include "overlay_rig.h"
#include "stage/backdrop.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/loading_pill.h"
#include "ui/overlay/spinner.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/theme/palette.h"

#include <QSignalSpy>
#include <QTest>

using Calls = QList<QPair<int, int>>;

namespace {

// Looks at direct children and matches both type and object name, so another kind of spinner in
// the button would not count. Plain graphics items give a null object, which the cast passes on as
// null. Returns null when the button is not busy.
Spinner* busy_spinner(Button* b) {
    for (QGraphicsItem* c : b->childItems())
        if (auto* s = qobject_cast<Spinner*>(c->toGraphicsObject()); s && s->objectName() == "BusySpinner") return s;
    return nullptr;
}

// Needed beside busy_spinner(), which stops at the first match and so could not tell one spinner
// from two.
int busy_spinners(Button* b) {
    int n = 0;
    for (QGraphicsItem* c : b->childItems())
        if (auto* s = qobject_cast<Spinner*>(c->toGraphicsObject()); s && s->objectName() == "BusySpinner") ++n;
    return n;
}

// Keeps the stack's own order, oldest first, so tests can check which toasts remain and in what
// order.
QStringList texts(ToastStack* stack) {
    QStringList out;
    for (Toast* t : stack->toasts()) out << t->text();
    return out;
}

}  // namespace

class OverlayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toast_colour_follows_kind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("ok") << "ok" << Palette::GREEN;
        QTest::newRow("warn") << "warn" << Palette::RED;
        QTest::newRow("info") << "info" << Palette::GOLD;
        // A kind that is not known, or is empty, falls back to the gold of "info"; the toast is
        // still shown.
        QTest::newRow("unknown kind") << "error" << Palette::GOLD;
        QTest::newRow("no kind") << "" << Palette::GOLD;
    }
    void toast_colour_follows_kind() {
        QFETCH(QString, kind);
        QFETCH(QColor, colour);
        OverlayRig rig;
        rig.ui().toast(QStringLiteral("已保存"), kind);
        QCOMPARE(rig.ui().live_toasts(), 1);
        Toast* t = rig.ui().toast_stack()->toasts().front();
        QCOMPARE(t->color(), colour);
        // The border follows the same colour, at 45 percent opacity, so both have to change with
        // the kind.
        QCOMPARE(t->panel_style().border_color, Colors::at_alpha(colour, 0.45));
    }

    void blank_toasts_are_dropped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("tabs and breaks") << "\t\n ";
        // U+3000 is the full-width space of Chinese text; a check for ASCII blanks alone would let
        // it through as a visible but empty toast.
        QTest::newRow("ideographic space") << QStringLiteral("\u3000");
    }
    void blank_toasts_are_dropped() {
        QFETCH(QString, text);
        OverlayRig rig;
        rig.ui().toast(text, "warn");
        QCOMPARE(rig.ui().live_toasts(), 0);
        QVERIFY(rig.ui().toast_stack()->toasts().isEmpty());
    }

    // Four in one frame: the oldest goes at once, the newest stands at the bottom.
    void four_toasts_keep_the_newest_three() {
        OverlayRig rig;
        for (const char* t : {"一", "二", "三", "四"}) rig.ui().toast(QString::fromUtf8(t));
        // Checked before any tick: the limit of three is applied inside toast() itself, not on the
        // next frame.
        QCOMPARE(rig.ui().live_toasts(), 3);
        QCOMPARE(texts(rig.ui().toast_stack()), (QStringList{"二", "三", "四"}));
        // Waits for the slides to end, as a toast still moving would be off its place and the
        // spacing below would not add up.
        rig.run(0.5);
        const auto shown = rig.ui().toast_stack()->toasts();
        QVERIFY(shown[0]->y() < shown[1]->y() && shown[1]->y() < shown[2]->y());
        QCOMPARE(shown[1]->y(), shown[0]->y() + shown[0]->size().height() + ToastStack::SPACING);
    }

    // One frame to be placed, 0.2 s in, 2.5 s shown, 0.25 s out.
    void toast_slides_in_stays_and_leaves() {
        OverlayRig rig;
        rig.ui().toast(QStringLiteral("已复制房间号"));
        Toast* t = rig.ui().toast_stack()->toasts().front();
        QPointer<Toast> alive(t);
        // Until the first frame has placed it, the toast is invisible, so it cannot flash at a
        // wrong position.
        QCOMPARE(t->opacity(), 0.0);
        rig.tick();  // placed
        const QPointF place = rig.ui().toast_stack()->place_of(t);
        // Half way through the slide: partly opaque, and above its place by less than SLIDE, which
        // shows that it comes in from above.
        rig.run(0.1);
        QVERIFY2(t->opacity() > 0.3 && t->opacity() < 1.0, qPrintable(QString::number(t->opacity())));
        QVERIFY(t->y() < place.y() && t->y() > place.y() - ToastStack::SLIDE);
        rig.run(0.2);
        QCOMPARE(t->opacity(), 1.0);
        QCOMPARE(t->pos(), place);
        // The fade runs from 2.7 s to 2.95 s. A toast that is fading still counts as live.
        rig.run(2.5);  // 2.8 s into its life: fading
        QVERIFY(t->opacity() < 1.0 && t->opacity() > 0.0);
        QCOMPARE(rig.ui().live_toasts(), 1);
        // At 3.0 s the toast has left the count, yet the object itself may last until the next
        // frame; the guarded pointer tells when it is really deleted.
        rig.run(0.2);
        QCOMPARE(rig.ui().live_toasts(), 0);
        rig.tick();
        QVERIFY(alive.isNull());
    }

    void only_a_long_text_wraps() {
        OverlayRig rig;
        rig.ui().toast(QStringLiteral("好"));
        rig.ui().toast(QStringLiteral("服务器开小差了，请稍后再试。服务器开小差了，请稍后再试。"));
        const auto shown = rig.ui().toast_stack()->toasts();
        QCOMPARE(shown[0]->lines().size(), 1);
        QVERIFY(shown[1]->lines().size() >= 2);
        // The fixed parts add up to 56, so a wrapped toast is WRAP_WIDTH + 56 wide. The next check
        // keeps that sum within the stack's own width.
        QCOMPARE(shown[1]->size().width(), 18 + 8 + 10 + Toast::WRAP_WIDTH + 20);
        QVERIFY(shown[1]->size().width() <= ToastStack::WIDTH);
    }

    void bus_notices_become_toasts() {
        OverlayRig rig;
        Q_EMIT rig.bus().toast(QStringLiteral("到账 +5.00 U"), QStringLiteral("ok"));
        // The signal brings an empty string, so the text and the green colour of the notice come
        // from the overlay. Both toasts exist right after the signals, with no tick between.
        Q_EMIT rig.bus().resumed(QString());
        const auto shown = rig.ui().toast_stack()->toasts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0]->text(), QStringLiteral("到账 +5.00 U"));
        QCOMPARE(shown[1]->text(), QStringLiteral("已重连"));
        QCOMPARE(shown[1]->color(), Palette::GREEN);
    }

    void toast_stack_moves_up_for_landscape_only_screens() {
        OverlayRig rig;
        QCOMPARE(rig.ui().toast_stack()->y(), 84.0);
        // Moves the stack from 84 to 64, and back when the screen no longer asks for landscape.
        // The final check on x makes sure that the stack is still centred.
        rig.ui().landscape_only(true);
        QCOMPARE(rig.ui().toast_stack()->y(), 64.0);
        rig.ui().landscape_only(false);
        QCOMPARE(rig.ui().toast_stack()->y(), 84.0);
        QCOMPARE(rig.ui().toast_stack()->x(), (rig.stage().root()->size().width() - ToastStack::WIDTH) / 2);
    }

    // Calls as (start, end) in ms; then, at each checkpoint, whether the pill shows and input is blocked.
    void busy_periods_and_the_pill_data() {
        QTest::addColumn<Calls>("calls");
        QTest::addColumn<QList<QList<int>>>("checks");  // {ms, pill, blocked}
        QTest::newRow("short call") << Calls{{0, 500}}
                                    << QList<QList<int>>{{100, 0, 1}, {499, 0, 1}, {520, 0, 0}, {1500, 0, 0}};
        // The calls form one busy period from 0 to 2500, so the pill is due at 800 and stays
        // through the end of the first call.
        QTest::newRow("overlapping calls") << Calls{{0, 2000}, {500, 2500}}
                                           << QList<QList<int>>{{780, 0, 1}, {820, 1, 1}, {2100, 1, 1}, {2520, 0, 0}};
        // The first period ends at 500 before the pill is due. The second starts at 600, so its
        // pill comes at 1400; the check at 900 catches a delay still counted from 0.
        QTest::newRow("gap starts a new period") << Calls{{0, 500}, {600, 2000}}
                                                 << QList<QList<int>>{{900, 0, 1}, {1380, 0, 1}, {1420, 1, 1}, {2020, 0, 0}};
        QTest::newRow("long call") << Calls{{0, 1000}}
                                   << QList<QList<int>>{{790, 0, 1}, {810, 1, 1}, {1010, 0, 0}};
    }
    void busy_periods_and_the_pill() {
        QFETCH(Calls, calls);
        QFETCH(QList<QList<int>>, checks);
        OverlayRig rig;
        // Each tracked call keeps a raw pointer to its gate, so the gates are held by unique_ptr:
        // the vector may grow without moving them. The results are sized up front for the same
        // reason, as store() keeps their addresses.
        std::vector<std::unique_ptr<Gate>> gates;
        std::vector<int> results(calls.size(), 0);
        int now = 0;
        // Advances in steps of 1 ms, starting and releasing calls before each tick. It stops short
        // of the target, so an event at exactly that time is not yet handled. The position carries
        // over from one checkpoint to the next, so checkpoints must be listed in rising order.
        auto run_to = [&](int ms) {
            for (; now < ms; ++now) {
                for (int i = 0; i < calls.size(); ++i) {
                    if (calls[i].first == now) {
                        // Gates are appended as calls start, and gates[i] below finds the right
                        // one because the rows list their calls by rising start time.
                        gates.push_back(std::make_unique<Gate>());
                        Gate* g = gates.back().get();
                        store(rig.ui().track([g, i] { return gated(g, 10 + i); }), &results[i]);
                    }
                    if (calls[i].second == now) gates[i]->release();
                }
                rig.tick(0.001);
            }
        };
        for (const auto& c : checks) {
            run_to(c[0]);
            QVERIFY2(rig.ui().loading_pill()->isVisible() == bool(c[1]), qPrintable(QString("pill at %1").arg(c[0])));
            QVERIFY2(rig.ui().input_blocked() == bool(c[2]), qPrintable(QString("blocked at %1").arg(c[0])));
        }
        // Results are 10, 11 and so on, so a mix-up between calls, or a result never written and
        // still 0, would show. The last checkpoint of each row lies after all its calls have
        // ended.
        for (int i = 0; i < calls.size(); ++i) QCOMPARE(results[i], 10 + i);
        QCOMPARE(rig.ui().req_count(), 0);
        QCOMPARE(rig.ui().loading_pill()->text(), QStringLiteral("加载中…"));
    }

    void busy_button_shows_only_the_spinner() {
        OverlayRig rig;
        auto* b = new Button(QStringLiteral("登 录"), rig.stage().root());
        b->set_variant("PrimaryButton");
        b->resize(160, 48);
        // An override set before the call: afterwards the button must get this one back, not
        // merely have all overrides cleared.
        b->add_color_override("font_hover_color", Qt::blue);
        // Read before the call, since the text colours are transparent during it; the spinner's
        // dots must take this colour.
        const QColor normal = b->theme_color("font_color");
        Gate g;
        int out = 0;
        store(rig.ui().track([&g] { return gated(&g, 1); }, b), &out);
        Spinner* s = busy_spinner(b);
        QVERIFY(s);
        QCOMPARE(s->side(), 22.0);
        QCOMPARE(s->dot_color(), normal);
        // Centred in the button: at 160 by 48 the spinner of 22 stands at (69, 13).
        QCOMPARE(s->pos(), QPointF((b->size().width() - 22) / 2, (b->size().height() - 22) / 2));
        for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                                 "font_hover_pressed_color"})
            QCOMPARE(b->theme_color(name), QColor(Qt::transparent));
        // The text is hidden and input is blocked by the catcher; the button itself keeps its
        // enabled state and so its normal look.
        QVERIFY(!b->is_disabled());
        g.release();
        // The call resumes inside release(), so the result and the restored button can be checked
        // without a tick.
        QCOMPARE(out, 1);
        QVERIFY(!busy_spinner(b));
        QCOMPARE(b->theme_color("font_color"), normal);
        QCOMPARE(b->theme_color("font_hover_color"), QColor(Qt::blue));
        // A colour that had no override before must have none afterwards. Writing the old colour
        // back as an override would look the same but cut the button off from its theme.
        QVERIFY(!b->color_override("font_pressed_color"));
    }

    void nested_calls_on_one_button_add_one_spinner() {
        OverlayRig rig;
        auto* b = new Button(QStringLiteral("加 入"), rig.stage().root());
        Gate g1, g2;
        int r1 = 0, r2 = 0;
        store(rig.ui().track([&g1] { return gated(&g1, 1); }, b), &r1);
        store(rig.ui().track([&g2] { return gated(&g2, 2); }, b), &r2);
        QCOMPARE(busy_spinners(b), 1);
        g2.release();
        QVERIFY(!busy_spinner(b));  // the first call to end restores the button
        QVERIFY(!b->color_override("font_color"));
        // The spinner is gone but the first call still runs, and input stays blocked until the
        // last call has ended.
        QVERIFY(rig.ui().input_blocked());
        g1.release();
        QVERIFY(!rig.ui().input_blocked());
        // 1 + 2: both calls delivered their own result although they shared one button.
        QCOMPARE(r1 + r2, 3);
    }

    // The busy state goes with the call however it ends: a freed button or screen, or a throw.
    void busy_state_is_released_however_the_call_ends_data() {
        QTest::addColumn<bool>("free_screen");
        QTest::addColumn<bool>("throws");
        QTest::newRow("screen freed meanwhile") << true << false;
        QTest::newRow("call throws") << false << true;
        QTest::newRow("screen freed and call throws") << true << true;
    }
    void busy_state_is_released_however_the_call_ends() {
        QFETCH(bool, free_screen);
        QFETCH(bool, throws);
        OverlayRig rig;
        auto* screen = new Screen(rig.stage().root());
        auto* b = new Button(QStringLiteral("确 定"), screen);
        Gate g;
        int out = 0;
        bool error = false;
        // Unlike store(), this also notes a throw, so the test can tell a failed call from one
        // that returned nothing.
        store_or_error(rig.ui().track([&g] { return gated(&g, 5); }, b), &out, &error);
        QVERIFY(rig.ui().input_blocked());
        // Deletes the button along with its screen while the call is still waiting. From here b
        // dangles, which is why it is looked at below only if the screen was kept.
        if (free_screen) delete screen;
        // Past the 0.8 s delay, so the pill is up and its removal can be checked as well.
        rig.run(1.0);
        QVERIFY(rig.ui().loading_pill()->isVisible());
        g.release(throws);
        QCOMPARE(error, throws);
        // A throw leaves the result untouched at 0; freeing the screen does not lose the result of
        // a call that succeeds.
        QCOMPARE(out, throws ? 0 : 5);
        QCOMPARE(rig.ui().req_count(), 0);
        QVERIFY(!rig.ui().input_blocked());
        QVERIFY(!rig.ui().loading_pill()->isVisible());
        if (!free_screen) {
            QVERIFY(!busy_spinner(b));
            delete screen;
        }
    }

    void button_busy_outside_a_call() {
        OverlayRig rig;
        auto* b = new Button(QStringLiteral("登 录"), rig.stage().root());
        rig.ui().button_busy(b, true);
        QVERIFY(busy_spinner(b));
        QVERIFY(rig.ui().input_blocked());
        // A second hold on the same button adds no second spinner, but it is counted, so it takes
        // two releases below to free the button.
        rig.ui().button_busy(b, true);
        QCOMPARE(busy_spinners(b), 1);
        rig.ui().button_busy(b, false);
        rig.ui().button_busy(b, false);
        QVERIFY(!busy_spinner(b));
        QVERIFY(!rig.ui().input_blocked());
        // Off without a hold still takes the spinner off.
        UI::spinner_on(b);
        rig.ui().button_busy(b, false);
        QVERIFY(!busy_spinner(b));
        QVERIFY(!rig.ui().input_blocked());
        // Off during a tracked call keeps the catcher up for the call.
        Gate g;
        int out = 0;
        store(rig.ui().track([&g] { return gated(&g, 1); }), &out);
        rig.ui().button_busy(b, true);
        rig.ui().button_busy(b, false);
        QVERIFY(rig.ui().input_blocked());
        g.release();
        QVERIFY(!rig.ui().input_blocked());
        // With no button there is no spinner to show, but the hold blocks input all the same and
        // needs its own release.
        rig.ui().button_busy(nullptr, true);
        QVERIFY(rig.ui().input_blocked());
        rig.ui().button_busy(nullptr, false);
        QVERIFY(!rig.ui().input_blocked());
    }

    // Overlapping holds, released in the order taken: a button stays busy while any hold of it
    // lasts, and input stays blocked while any hold lasts. A button freed while held leaves its
    // hold, which its holder then releases with the null its pointer has become.
    void busy_holds_are_counted_data() {
        QTest::addColumn<QList<int>>("holds");  // the button of each hold
        QTest::addColumn<bool>(
            "free_first");  // the first hold's button is freed before any release
        QTest::newRow("one button twice") << QList<int>{0, 0} << false;
        QTest::newRow("two buttons") << QList<int>{0, 1} << false;
        // Traced: after the first release holds 0 and 1 are left and both buttons spin; after the
        // second only button 1 does; after the third neither, and input is free.
        QTest::newRow("two buttons, the second twice") << QList<int>{1, 0, 1} << false;
        QTest::newRow("first button freed") << QList<int>{0, 1} << true;
        QTest::newRow("held button freed while held again") << QList<int>{0, 1, 0} << true;
    }
    void busy_holds_are_counted() {
        QFETCH(QList<int>, holds);
        QFETCH(bool, free_first);
        OverlayRig rig;
        // Guarded pointers turn null when a button is deleted, which is exactly what the release
        // loop then passes on.
        QList<QPointer<Button>> buttons{new Button(QStringLiteral("登 录"), rig.stage().root()),
                                        new Button(QStringLiteral("游客登录"), rig.stage().root())};
        for (int i : holds) rig.ui().button_busy(buttons[i], true);
        // In the last row button 0 is held twice when it goes, so two of the three releases come
        // with null, and input must stay blocked until the third.
        if (free_first) delete buttons[holds.front()].data();
        for (qsizetype released = 1; released <= holds.size(); ++released) {
            rig.ui().button_busy(buttons[holds[released - 1]], false);
            // Releases go in the order taken, so the holds still open are the tail of the list;
            // that tail is the expected state for both input and spinners.
            const QList<int> left = holds.mid(released);
            QCOMPARE(rig.ui().input_blocked(), !left.isEmpty());
            for (int i = 0; i < buttons.size(); ++i) {
                if (!buttons[i]) continue;
                QVERIFY2(
                    bool(busy_spinner(buttons[i])) == left.contains(i),
                    qPrintable(QStringLiteral("button %1 after %2 releases").arg(i).arg(released)));
            }
        }
        // Deletes what is left while the stage still exists; for a button already freed the
        // pointer is null and the delete does nothing.
        for (const auto& b : buttons) delete b.data();
    }

    // The catcher keeps presses from the screens, not from the overlay's dialog above it.
    void tracked_call_blocks_screen_presses_only() {
        OverlayRig rig;
        // The clicks go through the view's viewport and its hit testing, which is the path the
        // catcher has to block, so the window must really be shown.
        rig.stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.stage()));
        auto* screen = new Screen(rig.stage().root());
        screen->set_fill_parent(true);
        auto* b = new Button(QStringLiteral("开 房"), screen);
        b->setGeometry(100, 100, 200, 60);
        QSignalSpy clicks(b, &Button::clicked);
        auto click_at = [&](const QPointF& scene_pt) {
            QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {}, rig.stage().mapFromScene(scene_pt));
        };
        const QPointF on_b = b->mapToScene(b->rect().center());
        // A first click with nothing blocking proves that the point hits the button; without it,
        // the unchanged count later on would prove little.
        click_at(on_b);
        QCOMPARE(clicks.size(), 1);
        Gate g;
        int out = 0;
        store(rig.ui().track([&g] { return gated(&g, 1); }), &out);
        click_at(on_b);
        QCOMPARE(clicks.size(), 1);
        bool answered = false, ok = false;
        store(rig.ui().confirm("退出房间", "确定要退出吗？"), &ok, &answered);
        // Lets the card finish its pop, so that the button is at its final size and place when its
        // centre is mapped to the scene.
        rig.run(0.3);
        ConfirmCard* card = rig.ui().confirm_card();
        click_at(card->ok_button()->mapToScene(card->ok_button()->rect().center()));
        QVERIFY(answered);
        QVERIFY(ok);
        g.release();
        // Two clicks in all: the button works again after the call, and the press made during it
        // was dropped, not delivered late.
        click_at(on_b);
        QCOMPARE(clicks.size(), 2);
    }

    void confirm_width_follows_the_window_data() {
        QTest::addColumn<qreal>("visible");
        QTest::addColumn<qreal>("card");
        QTest::addColumn<qreal>("body");
        // The card is the visible width less 48, capped at 440, and the body is 48 narrower still:
        // 400 gives 352 and 304. At 488 the width less 48 is exactly 440, the point where the cap
        // takes over.
        QTest::newRow("narrow") << 400.0 << 352.0 << 304.0;
        QTest::newRow("portrait design") << 480.0 << 432.0 << 384.0;
        QTest::newRow("wide") << 1280.0 << 440.0 << 392.0;
        QTest::newRow("exactly the cap") << 488.0 << 440.0 << 392.0;
    }
    void confirm_width_follows_the_window() {
        QFETCH(qreal, visible);
        QFETCH(qreal, card);
        QFETCH(qreal, body);
        OverlayRig rig;
        ConfirmCard* c = rig.ui().confirm_card();
        c->open("标题", "正文", "确 定", "取 消", visible);
        QCOMPARE(c->card_width(), card);
        // The computed width and the laid-out size are checked separately, so a card that its
        // content pushes wider is noticed.
        QCOMPARE(c->card()->size().width(), card);
        QCOMPARE(c->body_width(), body);
        QCOMPARE(c->body()->size().width(), body);
    }

    // How the dialog is answered, and what the caller gets.
    void confirm_answers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("ok button") << "ok" << true;
        QTest::newRow("cancel button") << "cancel" << false;
        QTest::newRow("press on the dimmed area") << "backdrop" << false;
        QTest::newRow("automation accepts") << "signal" << true;
        QTest::newRow("back key") << "back" << false;
    }
    void confirm_answers() {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        OverlayRig rig;
        rig.stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.stage()));
        // ok starts as the opposite of the expected answer, so a result that is never written
        // cannot pass by chance.
        bool done = false, ok = !expected;
        store(rig.ui().confirm("解散房间", "确定解散？"), &ok, &done);
        ConfirmCard* c = rig.ui().confirm_card();
        QVERIFY(c->isVisible());
        QCOMPARE(c->ok_button()->text(), QStringLiteral("确 定"));
        QCOMPARE(c->cancel_button()->text(), QStringLiteral("取 消"));
        rig.run(0.3);
        // The pop must be over before the clicks, whose targets are mapped through the card's
        // scale.
        QCOMPARE(c->card()->scale(), 1.0);
        QVERIFY(!done);
        auto click = [&](QGraphicsItem* item, QPointF local) {
            QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {}, rig.stage().mapFromScene(item->mapToScene(local)));
        };
        // The backdrop case clicks the card item's own corner at (20, 20), outside the visible
        // panel. The signal case answers with no button at all, and the back key goes through the
        // overlay's usual go_back().
        if (how == "ok") click(c->ok_button(), c->ok_button()->rect().center());
        else if (how == "cancel") click(c->cancel_button(), c->cancel_button()->rect().center());
        else if (how == "backdrop") click(c, QPointF(20, 20));
        else if (how == "signal") Q_EMIT rig.ui()._confirm_done(true);
        else rig.ui().go_back();
        // The answer arrives within the click or call itself; no tick is needed before the dialog
        // is hidden and the caller has its result.
        QVERIFY(done);
        QCOMPARE(ok, expected);
        QVERIFY(!c->isVisible());
        QCOMPARE(rig.ui().live_toasts(), 0);  // the back key did not go on to the exit notice
    }

    void confirm_pops_in_from_slightly_smaller() {
        OverlayRig rig;
        bool done = false, ok = false;
        store(rig.ui().confirm("标题", "正文", "好", "不"), &ok, &done);
        PanelContainer* card = rig.ui().confirm_card()->card();
        // Checked before any tick: the card must already be small when it first appears, or it
        // would flash at full size.
        QCOMPARE(card->scale(), 0.94);
        // Scaling happens about the centre; about the default top left corner the card would seem
        // to slide as it grows.
        QCOMPARE(card->transformOriginPoint(), QPointF(card->size().width() / 2, card->size().height() / 2));
        QCOMPARE(rig.ui().confirm_card()->ok_button()->text(), QStringLiteral("好"));
        rig.run(0.1);
        QVERIFY(card->scale() > 0.94);
        rig.run(0.1);
        QCOMPARE(card->scale(), 1.0);
    }

    // The dialog's dimmed snapshot shows the screen behind it, not the notices of the moment.
    void confirm_backdrop_leaves_toasts_out() {
        OverlayRig rig;
        auto* screen = new Screen(rig.stage().root());
        screen->set_fill_parent(true);
        (new ColorRect(Qt::white, screen))->set_fill_parent(true);
        Backdrop* backdrop = rig.ui().confirm_card()->backdrop();
        // Opens the dialog, takes a copy of the picture and closes the dialog again. The answer
        // must be sent before the lambda returns, since store() holds the addresses of its two
        // locals.
        auto snapshot = [&] {
            bool done = false, ok = false;
            store(rig.ui().confirm("标题", "正文"), &ok, &done);
            QCoreApplication::processEvents();  // the snapshot is taken once shown
            QImage img = backdrop->snapshot();
            Q_EMIT rig.ui()._confirm_done(false);
            return img;
        };
        // The reference picture, taken with no toast on the stack.
        const QImage bare = snapshot();
        QVERIFY(!bare.isNull());
        QVERIFY(qRed(bare.pixel(bare.rect().center())) > 200);  // the white screen, the card left out

        rig.ui().toast(QStringLiteral("服务器开小差了，请稍后再试。"));
        // The toast must be fully shown, or its absence from the snapshot would prove nothing.
        rig.run(0.3);
        Toast* t = rig.ui().toast_stack()->toasts().front();
        QCOMPARE(t->opacity(), 1.0);
        const QImage with_toast = snapshot();
        // Leaving the toast out of the picture must not leave a trace on it: it is still visible
        // and as opaque as before.
        QVERIFY(t->isVisible());
        QCOMPARE(t->opacity(), 1.0);

        // Takes the toast's area from scene to backdrop coordinates, then scales it to the pixels
        // of the smaller snapshot. Rounding goes outwards, so partly covered edge pixels are
        // compared too, and the result is clipped to the image.
        const QRectF in_backdrop = backdrop->mapRectFromScene(t->sceneBoundingRect());
        const QRect area = QTransform::fromScale(Backdrop::SNAPSHOT_SCALE, Backdrop::SNAPSHOT_SCALE)
                               .mapRect(in_backdrop)
                               .toAlignedRect()
                               .intersected(bare.rect());
        // Two empty cut-outs would be equal, so the area has to be of some size for the comparison
        // to mean anything.
        QVERIFY(area.width() > 10 && area.height() > 2);
        QCOMPARE(with_toast.copy(area), bare.copy(area));
    }

    // A second question replaces the first; the first is answered false, the shown one gets the press.
    void replaced_confirm_is_answered_false() {
        OverlayRig rig;
        // ok1 starts as true and ok2 as false, each the opposite of the answer expected, so both
        // must really be written.
        bool done1 = false, ok1 = true, done2 = false, ok2 = false;
        store(rig.ui().confirm("第一问", "甲"), &ok1, &done1);
        store(rig.ui().confirm("第二问", "乙", "充 值"), &ok2, &done2);
        // The first caller gets its answer as the second question opens, with no tick between, so
        // it is not left waiting for a dialog no longer shown.
        QVERIFY(done1);
        QVERIFY(!ok1);
        QVERIFY(!done2);
        QCOMPARE(rig.ui().confirm_card()->title()->text(), QStringLiteral("第二问"));
        QVERIFY(rig.ui().confirm_open());
        // Emitted on the button itself, so it takes the card's own route to an answer; that answer
        // goes to the second question.
        Q_EMIT rig.ui().confirm_card()->ok_button()->clicked();
        QVERIFY(done2);
        QVERIFY(ok2);
    }
};

QTEST_MAIN(OverlayTest)
#include "overlay_test.moc"
