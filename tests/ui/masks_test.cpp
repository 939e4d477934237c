// The overlay's reconnect and rotate masks, orientation, back key and deposit offer.
#include "core/app_config.h"
#include "core/session_cache.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "overlay_rig.h"
#include "platform/virtual_keyboard.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "ui/input/keyboard_lift.h"
#include "ui/input/touch_scroll.h"
#include "ui/input/web_text_focus.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/reconnect_mask.h"
#include "ui/overlay/rotate_icon.h"
#include "ui/overlay/rotate_mask.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/screens/screen_registry.h"

#include <QGraphicsProxyWidget>
#include <QSignalSpy>
#include <QTest>

using namespace mahjong;

namespace {

// A screen whose back hook the test sets; it may hold a Back button.
class HookScreen : public Screen {
public:
    // What go_back() reports. True ends the press at the screen; false lets the overlay go on to a
    // Back button and then to the exit notice.
    bool handles = false;
    int hooks = 0;
    Button* back = nullptr;
    bool go_back() override {
        ++hooks;
        return handles;
    }
};

// Lets the factory, which captures nothing, hand the new screen to the test. It does not own the
// screen: the host destroys it on a change, so the pointer must not be used after that.
HookScreen* g_made = nullptr;

// Shows a HookScreen and returns it.
HookScreen* show_hook_screen(OverlayRig& rig) {
    // The factory runs when the host builds the screen, so g_made is read only after the tick has
    // given the change a frame to happen.
    ScreenRegistry::add("scenes/lobby/hall", [] { return g_made = new HookScreen(); });
    rig.host().plain_change("scenes/lobby/hall");
    rig.tick();
    return g_made;
}

// Texts in stack order. Comparing the whole list also catches a toast too many, not just a missing
// one.
QStringList toast_texts(OverlayRig& rig) {
    QStringList out;
    for (Toast* t : rig.ui().toast_stack()->toasts()) out << t->text();
    return out;
}

// Installs itself as the process-wide keyboard for its lifetime and takes itself out when
// destroyed, so one test's keyboard does not reach the next.
struct FakeKeyboard final : VirtualKeyboard {
    // Height in physical pixels; 0 means that no keyboard height is reported.
    qreal px = 0;
    FakeKeyboard() { VirtualKeyboard::install(this); }
    ~FakeKeyboard() override { VirtualKeyboard::install(nullptr); }
    qreal height_px() const override { return px; }
};

// Bytes as a server would send them: the serialised message wrapped with its command id, ready for
// a scripted socket's inbox.
QByteArray frame(int id, const google::protobuf::Message& msg) { return Codec::encode(id, Codec::to_bytes(msg)); }

}  // namespace

// Checks the overlay through an OverlayRig whose clock, network, shell and back trap the test
// controls. A test sets session fields or socket states, runs frames with tick() or run(), then
// reads the masks, toasts and recorded requests. Each test builds its own rig; what outlives a
// rig, such as the arguments and the fade, is reset by the hooks below.
class MasksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Gives every test the same server address instead of one from the real command line;
    // cleanupTestCase() withdraws the override.
    void initTestCase() { AppConfig::set_args_for_tests(QStringList{"--server=ws://h/ws"}); }
    void cleanupTestCase() { AppConfig::set_args_for_tests(std::nullopt); }
    // Qt Test runs this after each test function and each data row, so a fade begun by one row's
    // screen change cannot carry over into the next.
    void cleanup() { SceneFade::reset(); }

    // The mask's line and buttons for the session's fields, read frame by frame.
    void reconnect_mask_follows_the_session_data() {
        QTest::addColumn<bool>("reconnecting");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("retry_in_ms");   // next_retry_ms - now
        QTest::addColumn<int>("since_ms");      // now - reconnect_since_ms
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("login");
        // The seconds are rounded up: 2200 ms reads 3 and 300 ms reads 1, so a running countdown
        // never shows 0. Exactly 1000 ms still reads 1, while 1001 ms already reads 2.
        QTest::newRow("2.2 s ahead") << true << "t" << 2200 << 1000 << true << "3 秒后重试" << true << false;
        QTest::newRow("0.3 s ahead") << true << "t" << 300 << 1000 << true << "1 秒后重试" << true << false;
        QTest::newRow("exactly 1 s") << true << "t" << 1000 << 1000 << true << "1 秒后重试" << true << false;
        QTest::newRow("just over 1 s") << true << "t" << 1001 << 1000 << true << "2 秒后重试" << true << false;
        // With nothing left to wait, at zero or below, the line changes to connecting and the
        // retry button goes, as an attempt is already running.
        QTest::newRow("attempt under way") << true << "t" << 0 << 1000 << true << "正在连接…" << false << false;
        QTest::newRow("retry time passed") << true << "t" << -500 << 1000 << true << "正在连接…" << false << false;
        QTest::newRow("just before giving up") << true << "t" << 5000 << 44999 << true << "5 秒后重试" << true << false;
        // The login button appears at 45000 ms inclusive; 44999 ms is still too early. It depends
        // on the time since the drop alone, so the next row has it during an attempt too.
        QTest::newRow("45 s of reconnecting") << true << "t" << 5000 << 45000 << true << "5 秒后重试" << true << true;
        QTest::newRow("long after, connecting") << true << "t" << 0 << 90000 << true << "正在连接…" << false << true;
        // Without a token there is no session to resume, so the mask stays hidden even while
        // reconnecting is set.
        QTest::newRow("no token") << true << "" << 2200 << 1000 << false << "" << false << false;
        QTest::newRow("not reconnecting") << false << "t" << 2200 << 1000 << false << "" << false << false;
    }
    void reconnect_mask_follows_the_session() {
        QFETCH(bool, reconnecting);
        QFETCH(QString, token);
        QFETCH(int, retry_in_ms);
        QFETCH(int, since_ms);
        QFETCH(bool, shown);
        QFETCH(QString, line);
        QFETCH(bool, retry);
        QFETCH(bool, login);
        OverlayRig rig;
        rig.tick();
        ReconnectMask* mask = rig.ui().reconnect_mask();
        QVERIFY(!mask->isVisible());
        QCOMPARE(mask->countdown_text(), QStringLiteral("正在连接…"));
        // The fields as of the next frame's clock.
        const qint64 next_now = rig.clock.now_ms() + 16;
        rig.session().reconnecting = reconnecting;
        rig.session().token = token;
        // The tick moves the clock 16 ms before the mask reads this. Counted from the present time
        // instead, the 1001 ms row would have 985 ms left and read 1 second, not 2.
        rig.session().next_retry_ms = next_now + retry_in_ms;
        rig.session().reconnect_since_ms = next_now - since_ms;
        rig.tick();
        QCOMPARE(mask->isVisible(), shown);
        // A hidden mask's line and buttons are not specified; those columns are only fillers in
        // such rows.
        if (!shown) return;
        QCOMPARE(mask->countdown_text(), line);
        QCOMPARE(mask->retry_button()->isVisible(), retry);
        QCOMPARE(mask->login_button()->isVisible(), login);
        QCOMPARE(mask->title()->text(), QStringLiteral("连接断开，正在重连…"));
    }

    // A real drop on a scripted socket: the countdown runs, 立即重试 reconnects, the resume hides the
    // mask and says 已重连.
    void reconnect_mask_over_a_real_drop() {
        OverlayRig rig;
        int logins = 0;
        rig.session().set_login_screen_opener([&] { ++logins; });
        rig.net().connect_to("ws://h/ws");
        // last() is the newest socket, so connect_to() has to come first. The socket must be open
        // before the login request can go out.
        rig.network.last().ready = WsClient::Ready::Open;
        rig.tick();
        int ret = -1;
        // The login waits for its reply, so ret keeps its -1 until the frame pushed below has been
        // read in a tick.
        store(rig.session().login("alice", "secret1"), &ret);
        RespLogin ok;
        ok.set_user_id(42);
        ok.set_token("tok-1");
        ok.set_server_time_ms(5000);
        rig.network.last().inbox.push_back(frame(Cmd::LOGIN_RESP, ok));
        rig.tick();
        QCOMPARE(ret, int(SUCCESS));
        ReconnectMask* mask = rig.ui().reconnect_mask();
        QVERIFY(!mask->isVisible());

        rig.network.last().ready = WsClient::Ready::Closed;
        rig.tick();
        // Two frames pass before the check: the drop has to reach the session before the mask can
        // read it there.
        rig.tick();
        QVERIFY(mask->isVisible());
        QCOMPARE(mask->countdown_text(), QStringLiteral("3 秒后重试"));
        // A line of 3 means at most 3 s are left. After 1.1 s at most 1.9 s remain, so the line
        // cannot still read 3.
        rig.run(1.1);
        QCOMPARE(mask->countdown_text(), QStringLiteral("2 秒后重试"));
        QVERIFY(!mask->login_button()->isVisible());

        const int wires = int(rig.network.wires.size());
        // The signal is emitted directly, without a mouse click. The new socket must exist as soon
        // as it returns, with about two seconds of the countdown still to run.
        Q_EMIT mask->retry_button()->clicked();
        QCOMPARE(int(rig.network.wires.size()), wires + 1);
        rig.tick();
        QCOMPARE(mask->countdown_text(), QStringLiteral("正在连接…"));
        QVERIFY(!mask->retry_button()->isVisible());

        rig.network.last().ready = WsClient::Ready::Open;
        rig.tick();
        // last() now means the socket opened by the retry. The resume is answered with the same
        // kind of reply as a login.
        rig.network.last().inbox.push_back(frame(Cmd::LOGIN_RESP, ok));
        rig.tick();
        rig.tick();
        QVERIFY(!mask->isVisible());
        QCOMPARE(toast_texts(rig), QStringList{"已重连"});
        // A successful resume must not send the player to the login screen.
        QCOMPARE(logins, 0);
    }

    void give_up_button_signs_out() {
        OverlayRig rig;
        int logins = 0;
        rig.session().set_login_screen_opener([&] { ++logins; });
        rig.session().token = "tok";
        rig.session().reconnecting = true;
        // 46 s is past the 45 s limit, so the login button is there on the first frame.
        rig.session().reconnect_since_ms = rig.clock.now_ms() - 46000;
        rig.tick();
        ReconnectMask* mask = rig.ui().reconnect_mask();
        QVERIFY(mask->login_button()->isVisible());
        Q_EMIT mask->login_button()->clicked();
        // Token and flag are read before any tick: the click itself must clear them. The mask
        // follows only in the next frame, since it reads the session frame by frame.
        QVERIFY(rig.session().token.isEmpty());
        QVERIFY(!rig.session().reconnecting);
        rig.tick();
        QVERIFY(!mask->isVisible());
        QCOMPARE(logins, 1);
    }

    void orientation_follows_the_window_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QSize>("design");
        QTest::newRow("landscape") << QSize(1280, 720) << false << QSize(1280, 720);
        // Portrait needs a height strictly greater than the width: 800 x 800 is still landscape,
        // 800 x 801 is not.
        QTest::newRow("square") << QSize(800, 800) << false << QSize(1280, 720);
        QTest::newRow("portrait") << QSize(540, 960) << true << QSize(480, 854);
        QTest::newRow("just taller") << QSize(800, 801) << true << QSize(480, 854);
    }
    void orientation_follows_the_window() {
        QFETCH(QSize, window);
        QFETCH(bool, portrait);
        QFETCH(QSize, design);
        OverlayRig rig;
        rig.stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.stage()));
        // Starts from the opposite orientation, so that each row makes a real change and cannot
        // pass on the state left from before.
        rig.stage().resize(portrait ? QSize(1280, 720) : QSize(480, 854));
        QCoreApplication::processEvents();
        // A screen's own resize handler already sees the new orientation.
        std::optional<bool> seen;
        // An optional tells "never called" from "called with false", so a missing signal fails the
        // landscape rows as well.
        QObject::connect(&rig.stage(), &Stage::resized, [&] { seen = rig.ui().is_portrait(); });
        // So does a control of the screen whose geometry follows the root, which is resized
        // before the stage announces the change.
        auto* control = new Control(rig.stage().root());
        // Filling the parent ties this control's geometry to the root, so its handler runs while
        // the resize is still under way. The orientation must be updated before that.
        control->set_fill_parent(true);
        std::optional<bool> seen_by_geometry;
        QObject::connect(control, &QGraphicsWidget::geometryChanged, control,
                         [&] { seen_by_geometry = rig.ui().is_portrait(); });
        rig.stage().resize(window);
        QCoreApplication::processEvents();
        QCOMPARE(rig.ui().is_portrait(), portrait);
        QCOMPARE(seen, std::optional<bool>(portrait));
        QCOMPARE(seen_by_geometry, std::optional<bool>(portrait));
        QCOMPARE(rig.stage().design_size(), design);
        // A minimised window changes nothing.
        rig.stage().resize(0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(rig.ui().is_portrait(), portrait);
    }

    void rotate_mask_shows_for_landscape_only_in_portrait() {
        OverlayRig rig;
        rig.stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.stage()));
        RotateMask* mask = rig.ui().rotate_mask();
        rig.stage().resize(480, 854);
        QCoreApplication::processEvents();
        QVERIFY(!mask->isVisible());
        // The mask reacts to the request and to a resize at once; no frame is run before these
        // visibility checks.
        rig.ui().landscape_only(true);
        QVERIFY(mask->isVisible());
        QCOMPARE(mask->title()->text(), QStringLiteral("请把手机横过来"));
        QCOMPARE(mask->line()->text(), QStringLiteral("牌桌只有横屏版，横过来就能继续打"));
        rig.run(0.5);
        // Frames come in whole steps, so the bound leaves 0.05 s of slack under the 0.5 s that
        // were run.
        QVERIFY(mask->icon()->clock() > 0.45);
        rig.stage().resize(1280, 720);
        QCoreApplication::processEvents();
        QVERIFY(!mask->isVisible());
        const double clock = mask->icon()->clock();
        rig.run(0.5);
        QCOMPARE(mask->icon()->clock(), clock);  // stopped while hidden
        rig.stage().resize(480, 854);
        QCoreApplication::processEvents();
        QVERIFY(mask->isVisible());
        // The window is still portrait here, so this shows that dropping the request alone hides
        // the mask.
        rig.ui().landscape_only(false);
        QVERIFY(!mask->isVisible());
        QVERIFY(rig.shell->orientations.isEmpty());  // a desktop window asks the system nothing
    }

    void rotate_icon_turns_a_quarter_and_back_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("k");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("still upright") << 1.19 << 0.0;
        QTest::newRow("half way over") << 1.6 << 0.5;
        QTest::newRow("turned") << 2.0 << 1.0;
        QTest::newRow("held") << 3.1 << 1.0;
        QTest::newRow("half way back") << 3.6 << 0.5;
        // The cycle lasts 4 s: 5.6 s is 1.6 s into the second one, half way over again.
        QTest::newRow("next cycle") << 5.6 << 0.5;
        // The rows fit a turn from 1.2 s to 2.0 s. 1.4 s is a quarter of the way, and a quadratic
        // ease in gives 2 x 0.25 x 0.25 = 0.125.
        QTest::newRow("quarter of the ease in") << 1.4 << 0.125;
    }
    void rotate_icon_turns_a_quarter_and_back() {
        QFETCH(double, t);
        QFETCH(double, k);
        // An absolute tolerance, because the relative one that QCOMPARE uses for doubles is of no
        // use where the expected value is 0.
        QVERIFY2(qAbs(RotateIcon::turn_at(t) - k) < 1e-9, qPrintable(QString::number(RotateIcon::turn_at(t))));
    }

    void phone_and_orientation_requests_by_build_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("mobile_browser");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("asks_orientation");
        QTest::newRow("desktop") << false << false << false << false << false;
        QTest::newRow("native phone") << true << false << false << true << true;
        QTest::newRow("web on a desktop browser") << false << true << false << false << false;
        // A phone browser counts as a phone, but only the native build asks the system to turn the
        // screen.
        QTest::newRow("web in a phone browser") << false << true << true << true << false;
    }
    void phone_and_orientation_requests_by_build() {
        QFETCH(bool, native);
        QFETCH(bool, web);
        QFETCH(bool, mobile_browser);
        QFETCH(bool, phone);
        QFETCH(bool, asks_orientation);
        OverlayRig rig;
        // Set after the rig is built: is_phone() and landscape_only() must look at the shell when
        // called, not at a value kept from construction.
        rig.shell->native_mobile = native;
        rig.shell->web = web;
        rig.shell->mobile_browser = mobile_browser;
        QCOMPARE(rig.ui().is_phone(), phone);
        rig.ui().landscape_only(true);
        rig.ui().landscape_only(false);
        // One entry per request, in order: true for landscape only, then false for its release.
        const QList<bool> asked = asks_orientation ? QList<bool>{true, false} : QList<bool>{};
        QCOMPARE(rig.shell->orientations, asked);
    }

    // Touch scrolling always; the keyboard lift on phones; the web text focus in a web page with touch.
    void input_aids_by_device_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("mobile_browser");
        QTest::addColumn<bool>("lift");
        QTest::addColumn<bool>("web_focus");
        QTest::newRow("desktop") << false << false << false << false << false;
        QTest::newRow("native phone") << true << false << false << true << false;
        QTest::newRow("web on a desktop") << false << true << false << false << false;
        QTest::newRow("web on a phone") << false << true << true << true << true;
    }
    void input_aids_by_device() {
        QFETCH(bool, native);
        QFETCH(bool, web);
        QFETCH(bool, mobile_browser);
        QFETCH(bool, lift);
        QFETCH(bool, web_focus);
        // The device goes to the constructor here, unlike in the test above, because the input
        // aids are already in place once the rig is built.
        OverlayRig rig(Stage::BASE_LANDSCAPE, Device{native, web, mobile_browser});
        QVERIFY(rig.ui().touch_scroll());
        QCOMPARE(rig.ui().keyboard_lift() != nullptr, lift);
        QCOMPARE(rig.ui().web_text_focus() != nullptr, web_focus);
        QCOMPARE(rig.trap->arms, web && mobile_browser ? 1 : 0);
    }

    // The lift moves the screen under the keyboard; toasts and dialogs stay where they are.
    void keyboard_lift_moves_the_screen_not_the_overlay() {
        // Declared before the rig so that it is destroyed after it; the lift can ask for a height
        // as long as the rig lives.
        FakeKeyboard keyboard;
        OverlayRig rig(Stage::BASE_LANDSCAPE, Device{true, false, false});
        rig.stage().show();
        rig.stage().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.stage()));
        HookScreen* screen = show_hook_screen(rig);
        auto* field = new LineEdit(screen);
        field->setGeometry(400, 500, 400, 48);
        rig.ui().toast(QStringLiteral("已复制房间号"));
        // Any movement of the toast as it appears should be over before its place is recorded. In
        // all it is used for 0.6 s, well inside its life of 2.95 s.
        rig.run(0.3);
        Toast* toast = rig.ui().toast_stack()->toasts().front();
        const QPointF ui_at = rig.ui().scenePos();
        const QPointF toast_at = toast->scenePos();
        const QPointF field_at = field->scenePos();

        keyboard.px = 320;
        QGraphicsItem* proxy = nullptr;
        // Keyboard focus belongs to the proxy child that embeds the editor widget, not to the
        // LineEdit item around it.
        for (QGraphicsItem* c : field->childItems())
            if (qgraphicsitem_cast<QGraphicsProxyWidget*>(c)) proxy = c;
        rig.stage().stage_scene()->setFocusItem(proxy);
        // Longer than the slide of 0.18 s, so the screen is at rest when it is measured.
        rig.run(0.3);
        // With the geometry as set and a pixel ratio of 1, the field ends at 548; with 72 + 12
        // added that is 632. The keyboard leaves 720 - 320 = 400 units, so the shift is 232.
        const qreal shift = rig.ui().keyboard_lift()->shift();
        QVERIFY(shift > 0);
        QCOMPARE(rig.ui().scenePos(), ui_at);
        QCOMPARE(toast->scenePos(), toast_at);
        // y grows downwards, so a lift is negative. The field is a child of the screen and moves
        // by the same amount.
        QCOMPARE(screen->y(), -shift);
        QCOMPARE(field->scenePos(), field_at - QPointF(0, shift));

        // The system closes the keyboard: the screen comes back down.
        keyboard.px = 0;
        rig.run(0.3);
        QCOMPARE(screen->y(), 0.0);
        QCOMPARE(rig.ui().scenePos(), ui_at);
    }

    // The screen's own hook is asked first. Only a press it leaves unhandled can reach the exit
    // notice, and a second such press soon after quits.
    void back_key_order() {
        OverlayRig rig;
        rig.ui().go_back();  // no screen: nothing
        QCOMPARE(rig.ui().live_toasts(), 0);

        HookScreen* screen = show_hook_screen(rig);
        QVERIFY(screen);
        screen->handles = true;
        rig.ui().go_back();
        QCOMPARE(screen->hooks, 1);
        QCOMPARE(rig.ui().live_toasts(), 0);

        // A handled press does not open the second-press window.
        screen->handles = false;
        rig.ui().go_back();
        QCOMPARE(toast_texts(rig), QStringList{"再按一次退出"});
        QCOMPARE(rig.shell->quits, 0);
        rig.run(0.5);
        rig.ui().go_back();
        QCOMPARE(rig.shell->quits, 1);
    }

    void back_button_is_pressed_when_usable_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("shown and enabled") << "ok" << true;
        // set_disabled() and Qt's setEnabled() are separate switches, and either one must keep the
        // button from being pressed. Hiding the parent bar hides the button with it, so that row
        // counts as hidden too.
        QTest::newRow("disabled") << "disabled" << false;
        QTest::newRow("hidden") << "hidden" << false;
        QTest::newRow("parent hidden") << "parent hidden" << false;
        QTest::newRow("not enabled") << "not enabled" << false;
    }
    void back_button_is_pressed_when_usable() {
        QFETCH(QString, state);
        QFETCH(bool, pressed);
        OverlayRig rig;
        HookScreen* screen = show_hook_screen(rig);
        auto* bar = new Control(screen);
        // The button sits inside a bar, not directly on the screen, so the search by the name
        // "Back" has to go deeper than the screen's own children.
        auto* back = new Button(QStringLiteral("返回"), bar);
        back->setObjectName("Back");
        if (state == "disabled") back->set_disabled(true);
        if (state == "hidden") back->hide();
        if (state == "parent hidden") bar->hide();
        if (state == "not enabled") back->setEnabled(false);
        QSignalSpy clicks(back, &Button::clicked);
        rig.ui().go_back();
        // The hook is called in every row, even where the button then takes the press.
        QCOMPARE(screen->hooks, 1);
        QCOMPARE(clicks.size(), pressed ? 1 : 0);
        QCOMPARE(toast_texts(rig), pressed ? QStringList{} : QStringList{"再按一次退出"});
    }

    // Presses at these times (ms from the first) after a screen that handles nothing.
    void second_press_window_data() {
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<int>("quits");
        QTest::addColumn<int>("notices");
        QTest::newRow("one press") << QList<int>{0} << 0 << 1;
        QTest::newRow("second within the window") << QList<int>{0, 1999} << 1 << 1;
        // The window is open for less than 2000 ms: a press at 1999 quits, one at 2000 counts as a
        // first press and brings a second notice.
        QTest::newRow("second at 2000 ms") << QList<int>{0, 2000} << 0 << 2;
        // The press at 2500 comes too late and opens a new window, so the one at 2600, 100 ms
        // later, quits.
        QTest::newRow("late, then quick") << QList<int>{0, 2500, 2600} << 1 << 2;
    }
    void second_press_window() {
        QFETCH(QList<int>, presses);
        QFETCH(int, quits);
        QFETCH(int, notices);
        OverlayRig rig;
        show_hook_screen(rig);
        int at = 0;
        for (int ms : presses) {
            // The times count from the first press, so the clock moves by the difference to the
            // previous one.
            rig.clock.advance(ms - at);
            at = ms;
            rig.ui().go_back();
        }
        QCOMPARE(rig.shell->quits, quits);
        // Toasts live 2.95 s and stay in the stack as the clock moves without frames.
        QCOMPARE(toast_texts(rig).count("再按一次退出"), notices);
    }

    void web_phone_traps_the_browser_back() {
        OverlayRig rig(Stage::BASE_LANDSCAPE, Device{false, true, true});
        QCOMPARE(rig.trap->arms, 1);
        show_hook_screen(rig);
        QVERIFY(rig.trap->on_back);
        rig.trap->on_back();
        QCOMPARE(toast_texts(rig), QStringList{"再按一次退出"});
        // The clock has not moved, so this is the second press within the window. In a browser it
        // leaves the page through the trap instead of quitting through the shell.
        rig.trap->on_back();
        QCOMPARE(rig.trap->leaves, 1);
        QCOMPARE(rig.shell->quits, 0);
    }

    void desktop_arms_no_trap_and_takes_the_system_back() {
        OverlayRig rig;
        QCOMPARE(rig.trap->arms, 0);
        show_hook_screen(rig);
        QVERIFY(rig.shell->back);
        // Without a trap the back press arrives through the handler set on the shell, and follows
        // the same rules.
        rig.shell->back();
        QCOMPARE(toast_texts(rig), QStringList{"再按一次退出"});
    }

    void deposit_offer_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("accept");
        QTest::newRow("ready, accepted") << "准备" << true;
        QTest::newRow("ready, refused") << "准备" << false;
        QTest::newRow("tier name, accepted") << "新手场" << true;
    }
    void deposit_offer() {
        QFETCH(QString, what);
        QFETCH(bool, accept);
        OverlayRig rig;
        HookScreen* screen = show_hook_screen(rig);
        // Becomes null when the host destroys the hall screen, which shows at the end whether it
        // was really replaced.
        QPointer<HookScreen> first(screen);
        // An empty screen stands in for the wallet, so only the change of path is tested.
        ScreenRegistry::add("scenes/wallet/wallet_shell", [] { return new Screen(); });
        // A page other than the deposit page, so that an accepted offer visibly changes it and a
        // refused one visibly leaves it.
        rig.session().cache.set_wallet_page("vip");
        // result starts as the opposite of what is expected, so an answer that is never written
        // fails the comparison.
        bool done = false, result = !accept;
        store(rig.ui().offer_deposit(what), &result, &done);
        ConfirmCard* card = rig.ui().confirm_card();
        QCOMPARE(card->title()->text(), QStringLiteral("余额不足"));
        QCOMPARE(card->body()->text(), what + QStringLiteral("需要先冻结底注，当前余额不够。\n去充值？"));
        QVERIFY(card->body()->text().startsWith(what));
        QVERIFY(card->body()->text().endsWith("\n去充值？"));
        QCOMPARE(card->ok_button()->text(), QStringLiteral("充 值"));
        QCOMPARE(card->cancel_button()->text(), QStringLiteral("取 消"));
        // The click resumes the waiting offer directly, so done is already set when the signal
        // returns, without a tick.
        Q_EMIT (accept ? card->ok_button() : card->cancel_button())->clicked();
        QVERIFY(done);
        QCOMPARE(result, accept);
        // The wallet is prepared on a worker thread.
        for (int i = 0; i < 400 && accept && rig.host().current_path() != "scenes/wallet/wallet_shell"; ++i) {
            // The tick moves the rig's frames on, while the wait gives the worker thread real
            // time, which the manual clock cannot. 400 rounds of 2 ms allow at least 0.8 s; a
            // refusal skips the loop.
            rig.tick();
            QTest::qWait(2);
        }
        // On a refusal this is the only frame run, and it gives a wrongly started screen change
        // the chance to show.
        rig.tick();
        QCOMPARE(rig.host().current_path(),
                 accept ? QStringLiteral("scenes/wallet/wallet_shell") : QStringLiteral("scenes/lobby/hall"));
        QCOMPARE(rig.session().cache.wallet_page(), accept ? QStringLiteral("deposit") : QStringLiteral("vip"));
        QCOMPARE(first.isNull(), accept);
    }
};

// Creates the application object that the stage's widgets need and runs the test slots. The moc
// file is included after it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(MasksTest)
#include "masks_test.moc"
