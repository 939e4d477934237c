/*
 * Follows a screenshot from request to file: the shot is asked for, one frame is advanced, and the
 * task must then be ready whether or not a picture was written. Each row sets the target folder by
 * argument and shows a stage with one red node, then checks the folder and the picture's middle
 * pixel. The arguments and the capture are global, so both are put back after each row.
 */
#include "core/app_config.h"
#include "core/autopilot.h"
#include "stage/color_rect.h"
#include "stage/stage.h"
#include "support/manual_clock.h"
#include "ui/screens/shot_capture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Autopilot names and times the screenshots; the picture is the view as drawn.
class ShotCaptureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        AppConfig::set_args_for_tests(std::nullopt);
        // An empty capture removes the installed one, which the row without a capture would
        // otherwise inherit.
        Autopilot::set_capture({});
    }

    void shot_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("written");
        QTest::newRow("a shown node") << true << true << true;
        QTest::newRow("a hidden node") << true << false << false;
        QTest::newRow("no capture installed") << false << true << false;
    }
    void shot() {
        QFETCH(bool, installed);
        QFETCH(bool, shown);
        QFETCH(bool, written);
        ManualClock clock;
        QTemporaryDir dir;
        const QString shots = dir.filePath(QStringLiteral("shots"));
        AppConfig::set_args_for_tests(QStringList{QStringLiteral("--shot=") + shots});
        if (installed) ShotCapture::install();
        Stage stage;
        stage.resize(320, 180);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        auto* node = new ColorRect(Qt::red, stage.root());
        node->set_fill_parent(true);
        node->setVisible(shown);

        // The directory is made, and the picture taken, once the next frame is drawn.
        const QString path = shots + QStringLiteral("/hall-100016.png");
        if (written) QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("[shot] ") + path));
        auto task = Autopilot::shot(node, QStringLiteral("hall"));
        QVERIFY(!QFileInfo::exists(path));
        clock.advance(16);
        QVERIFY(task.isReady());
        // A folder that was not made lists as empty too, so the unwritten rows pass with or
        // without it.
        QCOMPARE(QDir(shots).entryList(QDir::Files),
                 written ? QStringList{"hall-100016.png"} : QStringList{});
        if (!written) return;
        const QImage image(path);
        // Compared with a grab of the stage, not with 320 x 180, since a scaled display gives more
        // pixels.
        QCOMPARE(image.size(), stage.grab().size());
        const QPoint middle(image.width() / 2, image.height() / 2);
        QCOMPARE(image.pixelColor(middle), QColor(Qt::red));
    }
};

QTEST_MAIN(ShotCaptureTest)
#include "shot_capture_test.moc"
