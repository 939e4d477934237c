// Pictures of the overlay over a plain felt screen: toasts, the confirm card, the loading pill,
// the reconnect mask and the rotate mask; each is also checked for clipped texts.
#include "gate.h"
#include "overlay_rig.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/loading_pill.h"
#include "ui/overlay/reconnect_mask.h"
#include "ui/overlay/rotate_mask.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/screens/screen_registry.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QTest>

namespace {

// A screen with a title and a button, so that the pictures show how the overlay's dimming and
// masks look over real content. The children are parented to the screen and go with it.
class Felt : public Screen {
public:
    Felt() {
        auto* bg = new ColorRect(Palette::FELT, this);
        bg->set_fill_parent(true);
        auto* l = new Label(QStringLiteral("大厅 · 牌桌下面的画面"), this);
        l->set_variant("TitleLabel");
        l->setPos(60, 60);
        auto* b = new Button(QStringLiteral("开 房"), this);
        b->set_variant("PrimaryButton");
        b->setPos(60, 160);
    }
};

// A label's text fits its box.
void check_fits(Label* l) {
    // Half a unit of slack absorbs rounding: a text needing 100.4 passes in a box of 100 but fails
    // in one of 99.8. A failed check returns from this helper only; the calling test is marked
    // failed but carries on to take its picture.
    const QSizeF need = l->effectiveSizeHint(Qt::PreferredSize);
    QVERIFY2(l->size().width() + 0.5 >= need.width() && l->size().height() + 0.5 >= need.height(),
             qPrintable(l->text()));
}

}  // namespace

class OverlayShotsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OverlayRig> _rig;

    // Ticks once and then drains the event queue, so that layout and work posted for later, such
    // as the dialog's backdrop snapshot, is done before the grab. The name "toasts" ends up as
    // overlay-toasts.png in SHOT_DIR, which is created if absent.
    void shoot(const QString& name) {
        _rig->tick();
        QCoreApplication::processEvents();
        QDir().mkpath(SHOT_DIR);
        const QString path = QStringLiteral(SHOT_DIR "/overlay-%1.png").arg(name);
        QVERIFY(_rig->stage().grab().save(path));
    }

    // Each test calls this first, as it builds the rig that shoot() and the test body use. The
    // window must be exposed before the grab, and the screen must be registered before the host is
    // asked to change to it by name.
    void open(QSize window) {
        _rig = std::make_unique<OverlayRig>(window);
        _rig->stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&_rig->stage()));
        ScreenRegistry::add("scenes/lobby/hall", [] { return new Felt(); });
        _rig->host().plain_change("scenes/lobby/hall");
        _rig->tick();
    }

private Q_SLOTS:
    void cleanup() {
        // The rig goes first, while the fade state it may use is still in place; then the static
        // SceneFade state is cleared so the next test starts fresh.
        _rig.reset();
        SceneFade::reset();
    }

    void toasts() {
        open(Stage::BASE_LANDSCAPE);
        _rig->ui().toast(QStringLiteral("已复制房间号"), "ok");
        _rig->ui().toast(QStringLiteral("余额不足"), "warn");
        _rig->ui().toast(QStringLiteral("房间已解散，牌局没有开始，冻结的底注已经全部退回到你的钱包"), "info");
        // Long enough for the 0.2 s slide-in to finish, well short of the 2.5 s stay, so the three
        // toasts are fully opaque in the picture.
        _rig->run(0.4);
        for (Toast* t : _rig->ui().toast_stack()->toasts()) QCOMPARE(t->opacity(), 1.0);
        shoot("toasts");
    }

    void confirm_card() {
        open(Stage::BASE_LANDSCAPE);
        bool ok = false, done = false;
        store(_rig->ui().offer_deposit(QStringLiteral("准备")), &ok, &done);
        _rig->run(0.3);
        ConfirmCard* c = _rig->ui().confirm_card();
        check_fits(c->title());
        check_fits(c->body());
        shoot("confirm");
        // Answers the pending question while ok and done are still in scope, because store()
        // writes the result through their addresses.
        Q_EMIT _rig->ui()._confirm_done(false);
    }

    void confirm_card_portrait() {
        // The portrait window makes the card narrower, and the long body then has to wrap; this is
        // where clipping would show first.
        open(QSize(480, 854));
        bool ok = false, done = false;
        store(_rig->ui().confirm(QStringLiteral("退出房间"), QStringLiteral("牌局进行中，退出后由系统代打，确定要退出吗？")), &ok,
              &done);
        _rig->run(0.3);
        check_fits(_rig->ui().confirm_card()->body());
        shoot("confirm-portrait");
        Q_EMIT _rig->ui()._confirm_done(false);
    }

    void loading_pill() {
        open(Stage::BASE_LANDSCAPE);
        Gate g;
        int out = 0;
        store(_rig->ui().track([&g] { return gated(&g, 1); }), &out);
        // The pill appears after 0.8 s of being busy; the rest of the time lets its fade-in get on
        // before the picture.
        _rig->run(1.1);
        QVERIFY(_rig->ui().loading_pill()->isVisible());
        shoot("loading");
        // Ends the tracked call before the gate and the result variable go out of scope.
        g.release();
    }

    void reconnect_mask() {
        open(Stage::BASE_LANDSCAPE);
        _rig->session().token = "tok";
        // The mask is driven by these session fields alone, with no call on the overlay; it picks
        // them up as the clock runs.
        _rig->session().reconnecting = true;
        _rig->session().reconnect_since_ms = _rig->clock.now_ms() - 50000;
        _rig->session().next_retry_ms = _rig->clock.now_ms() + 7400;
        _rig->run(0.2);
        ReconnectMask* m = _rig->ui().reconnect_mask();
        QVERIFY(m->isVisible());
        // The retry was set 7.4 s ahead and 0.2 s have passed, so 7.2 s remain. The countdown
        // rounds up; rounding to nearest would give 7.
        QCOMPARE(m->countdown_text(), QStringLiteral("8 秒后重试"));
        check_fits(m->title());
        shoot("reconnect");
        // A second state of the mask: no retry time is set and the outage is counted from now. The
        // short run lets the mask take this in before it is pictured.
        _rig->session().next_retry_ms = 0;
        _rig->session().reconnect_since_ms = _rig->clock.now_ms();
        _rig->run(0.1);
        shoot("reconnect-connecting");
    }

    void rotate_mask() {
        open(QSize(480, 854));
        // A screen that wants landscape in a portrait window is what brings the rotate mask up.
        _rig->ui().landscape_only(true);
        _rig->run(1.6);  // half way through the turn
        QVERIFY(_rig->ui().rotate_mask()->isVisible());
        check_fits(_rig->ui().rotate_mask()->title());
        check_fits(_rig->ui().rotate_mask()->line());
        shoot("rotate");
    }
};

QTEST_MAIN(OverlayShotsTest)
#include "overlay_shots_test.moc"
