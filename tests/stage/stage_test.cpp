#include "stage.h"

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
        QTest::newRow("wider: width grows") << QSize(2400, 1000) << QSizeF(1728, 720) << false;
        QTest::newRow("16:10: kept, bars") << QSize(1280, 800) << QSizeF(1280, 720) << false;
        QTest::newRow("square is landscape") << QSize(900, 900) << QSizeF(1280, 720) << false;
        QTest::newRow("phone portrait: height grows") << QSize(390, 844) << QSizeF(480, 480.0 * 844 / 390) << true;
        QTest::newRow("portrait at design size") << QSize(480, 854) << QSizeF(480, 854) << true;
        QTest::newRow("squat portrait: kept, bars") << QSize(600, 700) << QSizeF(480, 854) << true;
        QTest::newRow("one pixel taller") << QSize(700, 701) << QSizeF(480, 854) << true;
    }
    void fit() {
        QFETCH(QSize, window);
        QFETCH(QSizeF, scene);
        QFETCH(bool, portrait);
        const auto f = Stage::fit(window);
        QVERIFY(f);
        QCOMPARE(f->portrait, portrait);
        QCOMPARE(f->design, portrait ? Stage::BASE_PORTRAIT : Stage::BASE_LANDSCAPE);
        QCOMPARE(f->scene.width(), scene.width());
        QCOMPARE(f->scene.height(), scene.height());
    }

    void minimised_window_changes_nothing_data() {
        QTest::addColumn<QSize>("window");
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
        QSignalSpy turned(&stage, &Stage::orientation_changed);
        bool portrait_at_resized = false;
        connect(&stage, &Stage::resized, this, [&] { portrait_at_resized = stage.is_portrait(); });
        stage.resize(2400, 1000);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        QCOMPARE(stage.sceneRect(), QRectF(0, 0, 1728, 720));
        QCOMPARE(stage.root()->size(), QSizeF(1728, 720));
        QCOMPARE(stage.view_scale(), 1000.0 / 720);
        QVERIFY(!stage.is_portrait());

        stage.resize(390, 844);
        QTRY_VERIFY(stage.is_portrait());
        QVERIFY(portrait_at_resized);
        QCOMPARE(turned.size(), 1);
        QCOMPARE(stage.design_size(), Stage::BASE_PORTRAIT);
        QCOMPARE(stage.view_scale(), 390.0 / 480);
        // The design's top-left corner is the window's.
        QCOMPARE(stage.mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    }
};

QTEST_MAIN(StageTest)
#include "stage_test.moc"
