// The seat plate: its colours, what the badges show, the turn ring and the target pulse as drawn,
// targeting presses, the pulse clock and the phone zoom.
#include "scenes/table/views/seat_view.h"
#include "stage/box_container.h"
#include "stage/paint_cache.h"
#include "support/services_rig.h"
#include "ui/input/phone_text.h"
#include "ui/overlay/ui.h"
#include "ui/theme/palette.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using Badges = SeatView::Badges;
using Pill = SeatView::Pill;
// QTest keeps table cells as metatype values, so both nested types are declared to the metatype
// system before addColumn and QFETCH name them. The macro has to stand at global scope, hence its
// place ahead of the anonymous namespace.
Q_DECLARE_METATYPE(Badges)
Q_DECLARE_METATYPE(Pill)

namespace {

// The view drawn alone on black, at 1:1.
QImage render(QGraphicsScene& scene, SeatView* v) {
    // A margin of 20 px on each side leaves room for what is drawn outside the view's own rect. A
    // plate of 196 x 64 gives a picture of 236 x 104.
    QImage img(int(v->size().width()) + 40, int(v->size().height()) + 40, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // Source and target have the same size, so nothing is scaled, and scene point (0, 0) lands on
    // pixel (20, 20). The view has to stay at the scene's origin, because its position is not
    // subtracted here.
    scene.render(&p, QRectF(0, 0, img.width(), img.height()),
                 QRectF(-20, -20, img.width(), img.height()));
    return img;
}

// The pixel at a screen angle (clockwise from the right, radians) and radius round the avatar.
QColor at(const QImage& img, double angle, double radius) {
    // The avatar's centre is (32, 32) in the view and (52, 52) in the picture once the margin is
    // added. This fits the normal plate at scale 1, not the compact one.
    const QPointF c(32 + 20, 32 + 20);
    const QPointF p = c + radius * QPointF(std::cos(angle), std::sin(angle));
    // The y axis points down, so growing angles run clockwise. The point is rounded to the nearest
    // pixel: radius 31 straight up reads pixel (52, 21).
    return img.pixelColor(p.toPoint());
}

// Alpha is ignored and the tolerance is inclusive. In a negated check a larger tolerance asks for
// more: with 60, some channel has to differ by more than 60.
bool near(const QColor& a, const QColor& b, int tol = 24) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Put under a view, it counts the presses the view lets through.
struct CountingRect : QGraphicsRectItem {
    int presses = 0;
    using QGraphicsRectItem::QGraphicsRectItem;
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        // Accepting keeps the rect as the scene's mouse grabber until the release arrives.
        ++presses;
        e->accept();
    }
};

// The events go straight to the scene, with no QGraphicsView or real pointer. The scene looks up
// the items under the scene position, so that is the one position set.
void press(QGraphicsScene& scene, QPointF at) {
    QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMousePress);
    e.setScenePos(at);
    e.setButton(Qt::LeftButton);
    e.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(&scene, &e);
    // The release ends the mouse grab. Without it the next press would go to the item that took
    // this one instead of being looked up by position.
    QGraphicsSceneMouseEvent up(QEvent::GraphicsSceneMouseRelease);
    up.setScenePos(at);
    up.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(&scene, &up);
}

// Angle 0 points right, so the top is a quarter turn back.
constexpr double UP = -std::numbers::pi / 2;

}  // namespace

// Each slot builds its own view. Slots that check state use a bare SeatView, while those that draw
// or press add it to a scene, which then owns and deletes it. Time passes for a view when a slot
// calls frames().step(), so no slot waits on a real clock.
class SeatViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The result is dropped: the call is made for its effect, before the first slot builds a view.
    void initTestCase() { (void)frames(); }

    void colours_by_seat_data() {
        QTest::addColumn<int>("seat");
        QTest::addColumn<QColor>("bg");
        QTest::addColumn<QColor>("fg");
        QTest::newRow("0") << 0 << Palette::JADE << Palette::IVORY;
        QTest::newRow("1") << 1 << Palette::GOLD << Palette::INK;
        QTest::newRow("2") << 2 << Palette::RED << Palette::IVORY;
        QTest::newRow("3") << 3 << Palette::GREEN << Palette::INK;
        // Seats above 3 start the four colour pairs over: 5 % 4 is 1 and 6 % 4 is 2.
        QTest::newRow("5 as 1") << 5 << Palette::GOLD << Palette::INK;
        QTest::newRow("6 as 2") << 6 << Palette::RED << Palette::IVORY;
        QTest::newRow("-1 as 0") << -1 << Palette::JADE << Palette::IVORY;
        // Negative seats fall back to 0 instead of wrapping. A wrapping remainder would turn -3
        // into 1 and -1 into 3, and the row for -1 rules out the latter.
        QTest::newRow("-3 as 0, not as 1") << -3 << Palette::JADE << Palette::IVORY;
    }
    void colours_by_seat() {
        QFETCH(int, seat);
        QFETCH(QColor, bg);
        QFETCH(QColor, fg);
        QCOMPARE(SeatView::bg_of(seat), bg);
        QCOMPARE(SeatView::fg_of(seat), fg);
    }

    // The rows fix two rules. The veil shows for an offline player who has not escaped, and the
    // pill names the escape before auto-play. The dealer mark follows its own flag whatever the
    // others say.
    void badges_data() {
        QTest::addColumn<Badges>("flags");
        QTest::addColumn<bool>("veil");
        QTest::addColumn<Pill>("pill");
        QTest::addColumn<bool>("dealer");
        // A default Badges counts as online, which is why this row expects no veil.
        QTest::newRow("defaults") << Badges{} << false << Pill::NONE << false;
        QTest::newRow("dealer") << Badges{.dealer = true} << false << Pill::NONE << true;
        QTest::newRow("offline") << Badges{.online = false} << true << Pill::NONE << false;
        QTest::newRow("offline and escaped: pill, no veil")
            << Badges{.online = false, .escaped = true} << false << Pill::ESCAPED << false;
        QTest::newRow("offline on auto-play: veil and pill")
            << Badges{.online = false, .auto_play = true} << true << Pill::AUTO_PLAY << false;
        QTest::newRow("escaped wins over auto-play")
            << Badges{.escaped = true, .auto_play = true} << false << Pill::ESCAPED << false;
        // The positional values are dealer, online, escaped and auto_play, so the second one,
        // false, means offline. The escape still keeps the veil away.
        QTest::newRow("everything")
            << Badges{true, false, true, true} << false << Pill::ESCAPED << true;
    }
    void badges() {
        QFETCH(Badges, flags);
        QFETCH(bool, veil);
        QFETCH(Pill, pill);
        QFETCH(bool, dealer);
        SeatView v;
        v.set_player(QStringLiteral("玩家1234"), 1, 880);
        // The crown comes from the VIP state, not from the badges, so it has to survive the flags
        // of every row.
        v.set_vip(true);
        v.set_badges(flags);
        QCOMPARE(v.shows_veil(), veil);
        QCOMPARE(v.pill(), pill);
        QCOMPARE(v.shows_dealer(), dealer);
        QVERIFY(v.shows_crown());
        // The initials are the last two characters of the name, here "34".
        QCOMPARE(v.initials(), QStringLiteral("34"));
        QCOMPARE(v.score_text(), QStringLiteral("880"));

        // An empty seat shows none of them, whatever it was given.
        v.set_empty();
        // The flags are set again after the seat was emptied. This shows that an empty seat
        // refuses them, not merely that set_empty() clears the earlier ones.
        v.set_badges(flags);
        QVERIFY(!v.shows_veil() && !v.shows_dealer() && !v.shows_crown());
        QCOMPARE(v.pill(), Pill::NONE);
        QCOMPARE(v.nickname_text(), QStringLiteral("空位"));
        QCOMPARE(v.score_text(), QStringLiteral("等待加入"));
        QVERIFY(v.initials().isEmpty());
    }

    void same_badges_change_nothing_unless_the_seat_was_emptied() {
        SeatView v;
        const Badges f{.dealer = true, .online = false};
        v.set_player(QStringLiteral("阿明"), 0, 0);
        v.set_badges(f);
        // Counts are compared with a value read just before the call, so the changes made by the
        // setup do not matter.
        int n = v.face_changes();
        v.set_badges(f);
        QCOMPARE(v.face_changes(), n);
        v.set_empty();
        n = v.face_changes();
        // Emptying the seat makes the same flags count as new, for exactly one change.
        v.set_badges(f);
        QCOMPARE(v.face_changes(), n + 1);
        // Flags handed to the empty seat do not count as already shown once a player sits down.
        // The same value has to be applied again, and then the dealer mark and the veil appear.
        v.set_player(QStringLiteral("阿明"), 0, 0);
        n = v.face_changes();
        v.set_badges(f);
        QCOMPARE(v.face_changes(), n + 1);
        QVERIFY(v.shows_dealer() && v.shows_veil());
    }

    void turn_calls_that_change_nothing_are_dropped() {
        SeatView v;
        v.set_player(QStringLiteral("阿明"), 0, 0);
        v.set_turn(true, 0.5, false);
        const int n = v.face_changes();
        // The step of 0.0000004 is too small to count, so the stored ratio keeps its old value.
        v.set_turn(true, 0.5000004, false);
        QCOMPARE(v.ratio(), 0.5);
        v.set_turn(true, 0.49, true);
        QCOMPARE(v.ratio(), 0.49);
        QVERIFY(v.urgent());
        QCOMPARE(v.face_changes(), n);  // the ring moves, the plate stays cached
        // Ratios below 0 are one state, the full ring. The second call is therefore dropped and -1
        // stays stored rather than -0.5.
        v.set_turn(true, -1, true);
        v.set_turn(true, -0.5, true);
        QCOMPARE(v.ratio(), -1.0);
        // Counted from n, this is the one face change, so the two calls with negative ratios made
        // none either.
        v.set_turn(false, -1, false);
        QCOMPARE(v.face_changes(), n + 1);  // the border leaves the turn colour
    }

    void turn_ring_as_drawn() {
        QGraphicsScene scene;
        auto* v = new SeatView;
        scene.addItem(v);
        v->set_player(QStringLiteral("阿明"), 0, 0);
        // The turn ring is sampled 31 px from the avatar's centre.
        const double ring = 28 + 3;
        const QColor glow = Palette::TURN_GLOW;

        // A quarter from the top round to the right.
        v->set_turn(true, 0.25, false);
        QImage img = render(scene, v);
        // A quarter runs from the top through about 1.57 radians. Offsets 0.4 and 1.2 lie on the
        // arc, -0.4 and 2.5 off it.
        QVERIFY(near(at(img, UP + 0.4, ring), glow));
        QVERIFY(near(at(img, UP + 1.2, ring), glow));
        QVERIFY(!near(at(img, UP - 0.4, ring), glow, 60));
        QVERIFY(!near(at(img, UP + 2.5, ring), glow, 60));

        // Below 0: the full ring; urgent: red.
        v->set_turn(true, -1, true);
        img = render(scene, v);
        // The first and last of these angles lie outside the quarter drawn before, so they tell a
        // full ring from a partial one.
        for (double a : {UP - 0.4, UP + 1.2, UP + 3.0})
            QVERIFY(near(at(img, a, ring), Palette::RED));

        // Targetable on the turn seat: both rings, the turn ring over the pulse.
        v->set_turn(true, -1, false);
        v->set_targetable(true);
        img = render(scene, v);
        QVERIFY(near(at(img, UP - 1.0, ring), glow));
        // At 33.5 px the sample lies outside the turn ring, where the pulse shows alone. Wide
        // channel bounds are used because the pulse is blended with what lies behind it.
        const QColor outside = at(img, UP - 1.0, 28 + 5.5);
        QVERIFY2(outside.red() > 150 && outside.blue() < 110, qPrintable(outside.name()));

        // An empty seat draws no rings at all.
        v->set_empty();
        // Turn and targeting were both left on, so the empty seat alone has to suppress the rings.
        img = render(scene, v);
        QVERIFY(!near(at(img, UP - 1.0, ring), glow, 80));
    }

    // The pulse changes only how strongly its rings are laid on: every frame of it draws from
    // the pictures the first one made, and it still visibly pulses.
    void pulse_frames_reuse_their_pictures() {
        QGraphicsScene scene;
        auto* v = new SeatView;
        scene.addItem(v);
        v->set_player(QStringLiteral("阿明"), 0, 0);
        v->set_turn(true, -1, false);
        v->set_targetable(true);
        (void)render(scene, v);
        // The count is read after one full drawing, when the pictures for this state exist
        // already.
        const quint64 made = PaintCache::renders();
        QList<int> reds;
        for (int frame = 0; frame < 12; ++frame) {
            // Twelve steps of a twelfth cover one whole period, so both the weakest and the
            // strongest part of the pulse are passed.
            frames().step(SeatView::PULSE_PERIOD / 12);
            reds << at(render(scene, v), UP - 1.0, 28 + 6).red();
        }
        QCOMPARE(PaintCache::renders(), made);
        const auto [low, high] = std::minmax_element(reds.begin(), reds.end());
        // The swing in red shows that the frames really differ. Otherwise an unchanged render
        // count could also come from a pulse that stands still.
        QVERIFY2(*high - *low > 40, qPrintable(QStringLiteral("%1 to %2").arg(*low).arg(*high)));
    }

    void targeting_takes_presses_only_while_on() {
        QGraphicsScene scene;
        // Added before the view with the same z value, the rect lies under it. It is larger than
        // the plate, so a press the view refuses lands here.
        auto* below = new CountingRect(0, 0, 300, 100);
        scene.addItem(below);
        auto* v = new SeatView;
        scene.addItem(v);
        QSignalSpy clicked(v, &SeatView::avatar_clicked);

        press(scene, {150, 30});
        QCOMPARE(below->presses, 1);
        QCOMPARE(clicked.count(), 0);

        // While targeting is on, the whole plate answers with avatar_clicked. The point (20, 30)
        // is on the avatar, about 12 px from its centre, and (150, 30) is far off it.
        v->set_targetable(true);
        press(scene, {150, 30});  // on the plate, away from the avatar
        press(scene, {20, 30});
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(below->presses, 1);

        v->set_targetable(false);
        press(scene, {20, 30});
        QCOMPARE(below->presses, 2);
        QCOMPARE(clicked.count(), 2);
    }

    void pulse_clock_runs_only_while_something_pulses() {
        SeatView v;
        v.set_player(QStringLiteral("阿明"), 0, 0);
        // With neither a turn nor targeting, stepping the clock leaves the pulse at 0.
        frames().step(0.5);
        QCOMPARE(v.pulse_time(), 0.0);
        v.set_targetable(true);
        frames().step(0.5);
        frames().step(0.5);
        QCOMPARE(v.pulse_time(), 1.0);
        frames().step(0.5);
        // 1.0 + 0.5 passes the period, leaving 0.3.
        QVERIFY(std::abs(v.pulse_time() - 0.3) < 1e-9);  // wrapped at 1.2 s
        v.set_targetable(false);
        // A running turn drives the same clock. It goes on from 0.3 to 0.4, so switching targeting
        // off did not reset it.
        v.set_turn(true, 0.5, false);
        frames().step(0.1);
        QVERIFY(std::abs(v.pulse_time() - 0.4) < 1e-9);
        // With both off the clock freezes at 0.4 rather than going back to 0.
        v.set_turn(false, 0.5, false);
        frames().step(0.1);
        QVERIFY(std::abs(v.pulse_time() - 0.4) < 1e-9);
        v.set_targetable(true);  // restarts
        QCOMPARE(v.pulse_time(), 0.0);
    }

    void sizes_and_avatar_centre() {
        QGraphicsScene scene;
        auto* v = new SeatView;
        scene.addItem(v);
        QCOMPARE(v->size(), QSizeF(196, 64));
        v->setPos(100, 50);
        v->setScale(2);
        // The local centre (32, 32) doubles to (64, 64), and the position (100, 50) is added.
        QCOMPARE(v->avatar_center_global(), QPointF(164, 114));
        v->set_compact(true);
        QCOMPARE(v->size(), QSizeF(172, 54));
        QCOMPARE(v->minimumSize(), QSizeF(172, 54));
    }

    void phone_zoom() {
        // The rig reports a native mobile device, which makes its ui a phone.
        ServicesRig rig({.device = {.native_mobile = true}});
        QVERIFY(rig.ui().is_phone());

        // Loose on the board: drawn at z 1 and scaled whole about its anchor.
        auto* loose = new SeatView(rig.stage().root());
        loose->set_zoom_anchor({1, 0.5});
        QCOMPARE(loose->zoom(), 1.0);
        QCOMPARE(loose->scale(), SeatView::PHONE_ZOOM);
        // The anchor is a fraction of the size: (1, 0.5) of 196 x 64 gives (196, 32). The view
        // then grows to the left, and evenly up and down.
        QCOMPARE(loose->transformOriginPoint(), QPointF(196, 32));
        QVERIFY(loose->property(PhoneText::SKIP).toBool());

        // In a box that arranges it: its own geometry grows instead.
        auto* box = new BoxContainer(Qt::Horizontal, rig.stage().root());
        auto* arranged = new SeatView;
        box->add(arranged);
        QCOMPARE(arranged->zoom(), SeatView::PHONE_ZOOM);
        QCOMPARE(arranged->scale(), 1.0);
        // Here the zoom is part of the size, 254.8 x 83.2, so the box can reserve the room. The
        // scale stays 1, or the zoom would apply twice.
        QCOMPARE(arranged->size(), QSizeF(196 * 1.3, 64 * 1.3));
        delete box;
        delete loose;
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here as
// well.
QTEST_MAIN(SeatViewTest)
#include "seat_view_test.moc"
