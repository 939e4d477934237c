/*
 * Checks how a window size becomes a stage layout, first through Stage::fit alone, then through a
 * live Stage that is resized, shown and clicked. The table tests come in pairs: a _data slot
 * declares typed columns and rows, and the slot it is named after runs once per row and reads them
 * with QFETCH, so names and types must agree on both sides. The live tests wait for the window to
 * be exposed before they read geometry or send clicks, because both depend on events already
 * handled.
 */
#include "stage/button.h"
#include "stage/stage.h"

#include <QSignalSpy>
#include <QTest>

class StageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fit_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSizeF>("scene");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("16:9 at design size") << QSize(1280, 720) << QSizeF(1280, 720) << false;
        QTest::newRow("16:9 larger") << QSize(1920, 1080) << QSizeF(1280, 720) << false;
        // The tighter side sets the scale and the other side of the scene grows. Here 2400/1280 =
        // 1.875 and 1000/720 = 1.389, so the height rules and the width becomes 2400 / 1.389 =
        // 1728.
        QTest::newRow("wider: width grows") << QSize(2400, 1000) << QSizeF(1728, 720) << false;
        QTest::newRow("16:10: height grows") << QSize(1280, 800) << QSizeF(1280, 800) << false;
        QTest::newRow("1440x900: height grows") << QSize(1440, 900) << QSizeF(1280, 800) << false;
        QTest::newRow("1000x720: height grows") << QSize(1000, 720) << QSizeF(1280, 921.6) << false;
        QTest::newRow("square is landscape, grown tall") << QSize(900, 900) << QSizeF(1280, 1280) << false;
        QTest::newRow("800x800 square") << QSize(800, 800) << QSizeF(1280, 1280) << false;
        QTest::newRow("phone portrait: height grows") << QSize(390, 844) << QSizeF(480, 480.0 * 844 / 390) << true;
        QTest::newRow("portrait at design size") << QSize(480, 854) << QSizeF(480, 854) << true;
        QTest::newRow("squat portrait: width grows") << QSize(600, 700) << QSizeF(732, 854) << true;
        // The smallest step past a square: 701 > 700 already selects the 480x854 design. The
        // height rules, 701/854 against 700/480, so the width becomes 854 x 700/701, about 852.8.
        QTest::newRow("one pixel taller") << QSize(700, 701) << QSizeF(854.0 * 700 / 701, 854) << true;
        QTest::newRow("720x1280 phone: width grows a hair") << QSize(720, 1280) << QSizeF(480.375, 854) << true;
    }
    void fit() {
        QFETCH(QSize, window);
        QFETCH(QSizeF, scene);
        QFETCH(bool, portrait);
        const auto f = Stage::fit(window);
        // A failed QVERIFY returns from the slot, so the result is not dereferenced below when it
        // is empty.
        QVERIFY(f);
        QCOMPARE(f->portrait, portrait);
        QCOMPARE(f->design, portrait ? Stage::BASE_PORTRAIT : Stage::BASE_LANDSCAPE);
        // QCOMPARE allows doubles a small relative error, so quotients such as 480 x 844/390 need
        // not match to the last bit.
        QCOMPARE(f->scene.width(), scene.width());
        QCOMPARE(f->scene.height(), scene.height());
    }

    void minimised_window_changes_nothing_data() {
        QTest::addColumn<QSize>("window");
        // One side at zero is enough to give no fit. A width of 0 would make the scale 0, and no
        // scene size comes from dividing by it.
        QTest::newRow("zero width") << QSize(0, 600);
        QTest::newRow("zero height") << QSize(800, 0);
        QTest::newRow("negative") << QSize(-1, -1);
    }
    void minimised_window_changes_nothing() {
        QFETCH(QSize, window);
        QVERIFY(!Stage::fit(window));
    }

    // The window applies the fit on every resize: scene rect, root size, scale and
    // orientation, with the orientation known before `resized` is emitted.
    void window_follows_its_shape() {
        Stage stage;
        // Connected before the first resize, so the count of 1 further down also proves that
        // taking the first landscape shape announced no turn.
        QSignalSpy turned(&stage, &Stage::orientation_changed);
        bool portrait_at_resized = false;
        // The slot runs directly inside the emission, so it records the orientation as listeners
        // see it at that moment. Each emission overwrites the flag, which leaves the value from
        // the latest resize.
        connect(&stage, &Stage::resized, this, [&] { portrait_at_resized = stage.is_portrait(); });
        stage.resize(2400, 1000);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        QCOMPARE(stage.sceneRect(), QRectF(0, 0, 1728, 720));
        QCOMPARE(stage.root()->size(), QSizeF(1728, 720));
        QCOMPARE(stage.view_scale(), 1000.0 / 720);
        QVERIFY(!stage.is_portrait());

        stage.resize(390, 844);
        // A shown window may take its new size only after events are processed, so this polls. The
        // plain checks after it rely on that resize having been handled.
        QTRY_VERIFY(stage.is_portrait());
        QVERIFY(portrait_at_resized);
        QCOMPARE(turned.size(), 1);
        QCOMPARE(stage.design_size(), Stage::BASE_PORTRAIT);
        // The width is now the tight side: 390/480 = 0.8125 is less than 844/854 = 0.988.
        QCOMPARE(stage.view_scale(), 390.0 / 480);
        // The design's top-left corner is the window's.
        QCOMPARE(stage.mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    }

    // The window's shape, not its size, sets the design: each resize from a landscape
    // 1280x720 window announces a new design size and orientation only when they change.
    void orientation_follows_each_resize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("800x800 is landscape") << QSize(800, 800) << false;
        QTest::newRow("720x1280 is portrait") << QSize(720, 1280) << true;
        QTest::newRow("480x854 is portrait") << QSize(480, 854) << true;
        QTest::newRow("1000x999 is landscape") << QSize(1000, 999) << false;
        QTest::newRow("1000x720 is landscape") << QSize(1000, 720) << false;
        QTest::newRow("1280x800 is landscape") << QSize(1280, 800) << false;
        QTest::newRow("1440x900 is landscape") << QSize(1440, 900) << false;
    }
    void orientation_follows_each_resize() {
        QFETCH(QSize, window);
        QFETCH(bool, portrait);
        Stage stage;
        stage.resize(1280, 720);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        // Both spies start after the 1280x720 window is exposed, so signals from the first layout
        // are not counted and only the resize under test is.
        QSignalSpy turned(&stage, &Stage::orientation_changed);
        QSignalSpy redesigned(&stage, &Stage::design_size_changed);
        stage.resize(window);
        // The checks below read their values once, so the viewport must have reached the requested
        // size first.
        QTRY_COMPARE(stage.viewport()->size(), window);
        QCOMPARE(stage.is_portrait(), portrait);
        QCOMPARE(stage.design_size(), portrait ? Stage::BASE_PORTRAIT : Stage::BASE_LANDSCAPE);
        QCOMPARE(turned.size(), portrait ? 1 : 0);
        QCOMPARE(redesigned.size(), portrait ? 1 : 0);
        // The whole design stays in view.
        const QRect shown = stage.mapFromScene(QRectF(QPointF(), QSizeF(stage.design_size()))).boundingRect();
        // One pixel of slack on each side absorbs rounding to whole pixels. At 800x800 the scale
        // is 0.625 and the design's right edge maps to 800, one past the last pixel, 799, yet
        // within the allowed -1 to 800.
        QVERIFY2(QRect(QPoint(-1, -1), window + QSize(2, 2)).contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        // And the scene covers the window edge to edge: no bands.
        const QRect filled = stage.mapFromScene(stage.sceneRect()).boundingRect();
        // Here the slack goes the other way: the window shrunk by one pixel on each side must lie
        // inside the mapped scene.
        QVERIFY2(filled.contains(QRect(QPoint(1, 1), window - QSize(2, 2))), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(filled.x()).arg(filled.y()).arg(filled.width()).arg(filled.height())));
    }

    // Window pixel = offset + scale x design pixel, worked out by hand for each window.
    void click_in_a_scaled_window_reaches_its_control_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("half size") << QSize(640, 360) << 0.5 << QPointF(0, 0);
        QTest::newRow("1.5 times") << QSize(1920, 1080) << 1.5 << QPointF(0, 0);
        QTest::newRow("16:10: taller scene") << QSize(1280, 800) << 1.0 << QPointF(0, 0);
        QTest::newRow("wider: scene grows") << QSize(2400, 1000) << 1000.0 / 720 << QPointF(0, 0);
        QTest::newRow("phone portrait") << QSize(390, 844) << 390.0 / 480 << QPointF(0, 0);
        // The height rules: 700/854 = 0.82 against 600/480 = 1.25. The spare width goes to the
        // scene and not to a margin, so the offset stays zero.
        QTest::newRow("squat portrait: wider scene") << QSize(600, 700) << 700.0 / 854 << QPointF(0, 0);
    }
    void click_in_a_scaled_window_reaches_its_control() {
        QFETCH(QSize, window);
        QFETCH(double, scale);
        QFETCH(QPointF, offset);
        Stage stage;
        stage.resize(window);
        Theme plain;
        for (const char* state : {"normal", "hover", "pressed", "disabled"})
            plain.set_style("Button", state, StyleBox::flat(Qt::gray, 4, {}));
        plain.set_color("Button", "font_color", Qt::black);
        stage.root()->set_theme(std::make_shared<const Theme>(plain));
        // Small keys side by side, 4 design pixels apart.
        const QRectF keys[] = {{100, 100, 60, 40}, {164, 100, 60, 40}, {100, 144, 60, 40}, {300, 600, 60, 40}};
        QList<Button*> buttons;
        for (const QRectF& r : keys) {
            auto* b = new Button(QStringLiteral("键"), stage.root());
            b->setGeometry(r);
            buttons << b;
        }
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        QTRY_COMPARE(stage.viewport()->size(), window);
        QCOMPARE(stage.view_scale(), scale);
        for (qsizetype hit = 0; hit < buttons.size(); ++hit) {
            // New spies for each key start at zero, so earlier clicks do not count. They are held
            // by shared_ptr because a QSignalSpy cannot be copied into a list.
            QList<std::shared_ptr<QSignalSpy>> spies;
            for (Button* b : buttons) spies << std::make_shared<QSignalSpy>(b, &Button::clicked);
            // Near a key's corner, 2 design pixels in: a wrong scale or offset lands elsewhere.
            const QPointF design = keys[hit].topLeft() + QPointF(2, 2);
            // toPoint rounds to nearest, so adding a half first puts the click at or just past the
            // exact spot, away from the key's top left edge. At half size 102 becomes 51, then
            // 51.5, then pixel 52, and the key starts at 50.
            const QPoint at = (offset + design * scale + QPointF(0.5, 0.5)).toPoint();
            QTest::mouseClick(stage.viewport(), Qt::LeftButton, {}, at);
            // The other keys are checked too, so a click that reaches a neighbour as well as its
            // target fails.
            for (qsizetype i = 0; i < buttons.size(); ++i)
                QVERIFY2(spies[i]->size() == (i == hit ? 1 : 0), qPrintable(QStringLiteral("key %1, clicked %2").arg(hit).arg(i)));
        }
    }
};

QTEST_MAIN(StageTest)
#include "stage_test.moc"
