#include "hall_palette.h"
#include "palette.h"

#include <QTest>

class PaletteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colour_operations_data() {
        QTest::addColumn<QColor>("result");
        QTest::addColumn<QString>("hex");  // #aarrggbb at 8 bits
        QTest::addColumn<double>("red");   // exact red fraction
        QTest::newRow("gold darkened by 0.42: the key edge")
            << Colors::darkened(Palette::GOLD, 0.42) << "#ff84662b" << 228 / 255.0 * 0.58;
        QTest::newRow("gold lightened by 0.08: hover")
            << Colors::lightened(Palette::GOLD, 0.08) << "#ffe6b658" << 228 / 255.0 + (1 - 228 / 255.0) * 0.08;
        QTest::newRow("gold lightened by 0.06: hover-pressed")
            << Colors::lightened(Palette::GOLD, 0.06) << "#ffe6b555" << 228 / 255.0 + (1 - 228 / 255.0) * 0.06;
        QTest::newRow("jade darkened by 0.06: pressed")
            << Colors::darkened(Palette::JADE, 0.06) << "#ff1c8655" << 30 / 255.0 * 0.94;
        QTest::newRow("darkening keeps alpha")
            << Colors::darkened(Colors::at_alpha(Palette::IVORY, 0.06), 0.42) << "#0f908e87" << 248 / 255.0 * 0.58;
        QTest::newRow("lightening keeps alpha")
            << Colors::lightened(Colors::at_alpha(Palette::RED, 0.5), 0.25) << "#80d66560"
            << 200 / 255.0 + (1 - 200 / 255.0) * 0.25;
        QTest::newRow("at alpha keeps the colour")
            << Colors::at_alpha(Palette::GOLD, 0.35) << "#59e4b04a" << 228 / 255.0;
        QTest::newRow("darkened by 0 is itself") << Colors::darkened(Palette::GOLD, 0) << "#ffe4b04a" << 228 / 255.0;
        QTest::newRow("lightened by 1 is white") << Colors::lightened(Palette::GOLD, 1) << "#ffffffff" << 1.0;
    }
    void colour_operations() {
        QFETCH(QColor, result);
        QFETCH(QString, hex);
        QFETCH(double, red);
        QCOMPARE(result.name(QColor::HexArgb), hex);
        QVERIFY2(qAbs(result.redF() - red) < 1e-4, qPrintable(QString::number(result.redF())));
    }

    void translucent_tokens() {
        QCOMPARE(Palette::PANEL.name(QColor::HexArgb), QStringLiteral("#eb12241d"));
        QCOMPARE(Palette::LINE.name(QColor::HexArgb), QStringLiteral("#59e4b04a"));
        QCOMPARE(HallPalette::SHADOW.name(QColor::HexArgb), QStringLiteral("#38212e73"));
    }
};

QTEST_APPLESS_MAIN(PaletteTest)
#include "palette_test.moc"
