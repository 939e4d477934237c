/*
 * Compares computed and named colours with numbers written out here. Two table-driven tests do it:
 * a data slot fills rows, and Qt Test runs the slot of the same name once per row, which fetches
 * the columns by their names. The first table holds results of the darken, lighten and alpha
 * helpers, checked once at 8 bits and once as a finer red fraction. The second holds the theme
 * colours, checked channel by channel against fractions. The rows share no state, so their order
 * does not matter.
 */
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"

#include <QTest>

namespace {

// Six hex digits and an alpha, as fractions.
QList<double> hex(unsigned rgb, double alpha) {
    // Each shift brings one byte down and the mask drops what lies above it: 0xe4b04a gives 228,
    // 176 and 74, so red is 228 / 255 = 0.894. Alpha is passed through as it is, since the callers
    // already give a fraction.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

}  // namespace

// Qt Test finds the tests as private slots and does not run those ending in _data as tests of
// their own. A new table therefore needs both slots, with the names matching exactly.
class PaletteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colour_operations_data() {
        QTest::addColumn<QColor>("result");
        QTest::addColumn<QString>("hex");  // #aarrggbb at 8 bits
        QTest::addColumn<double>("red");   // exact red fraction
        // Darkening multiplies red, green and blue by 1 - amount: 228, 176 and 74 times 0.58 are
        // 132.24, 102.08 and 42.92, which round to 84, 66 and 2b in hex.
        QTest::newRow("gold darkened by 0.42: the key edge")
            << Colors::darkened(Palette::GOLD, 0.42) << "#ff84662b" << 228 / 255.0 * 0.58;
        // Lightening moves a channel that share of its way to full: 228 + 27 * 0.08 = 230.16,
        // which is e6 in hex.
        QTest::newRow("gold lightened by 0.08: hover")
            << Colors::lightened(Palette::GOLD, 0.08) << "#ffe6b658" << 228 / 255.0 + (1 - 228 / 255.0) * 0.08;
        // Red is 229.62 here and rounds to e6 as well, so the 8-bit string cannot tell this red
        // from the one at 0.08. The exact red column can: 0.9005 against 0.9026.
        QTest::newRow("gold lightened by 0.06: hover-pressed")
            << Colors::lightened(Palette::GOLD, 0.06) << "#ffe6b555" << 228 / 255.0 + (1 - 228 / 255.0) * 0.06;
        QTest::newRow("jade darkened by 0.06: pressed")
            << Colors::darkened(Palette::JADE, 0.06) << "#ff1c8655" << 30 / 255.0 * 0.94;
        // Alpha must stay 0.06, which is 15.3 of 255 and so 0f, while the 0.58 factor applies to
        // the colour channels alone.
        QTest::newRow("darkening keeps alpha")
            << Colors::darkened(Colors::at_alpha(Palette::IVORY, 0.06), 0.42) << "#0f908e87" << 248 / 255.0 * 0.58;
        // Alpha 0.5 is 127.5 of 255 and is expected as 80 in hex, rounded up. Red goes from 200 to
        // 200 + 55 * 0.25 = 213.75, or d6.
        QTest::newRow("lightening keeps alpha")
            << Colors::lightened(Colors::at_alpha(Palette::RED, 0.5), 0.25) << "#80d66560"
            << 200 / 255.0 + (1 - 200 / 255.0) * 0.25;
        QTest::newRow("at alpha keeps the colour")
            << Colors::at_alpha(Palette::GOLD, 0.35) << "#59e4b04a" << 228 / 255.0;
        // The two ends of the range: an amount of 0 must change nothing, and 1 must reach full
        // white whatever the starting colour.
        QTest::newRow("darkened by 0 is itself") << Colors::darkened(Palette::GOLD, 0) << "#ffe4b04a" << 228 / 255.0;
        QTest::newRow("lightened by 1 is white") << Colors::lightened(Palette::GOLD, 1) << "#ffffffff" << 1.0;
    }
    void colour_operations() {
        QFETCH(QColor, result);
        QFETCH(QString, hex);
        QFETCH(double, red);
        QCOMPARE(result.name(QColor::HexArgb), hex);
        // A tolerance of 1e-4 lets through the rounding of a 16-bit channel, about 0.000015 a
        // step, but is much finer than an 8-bit step of 0.0039. A helper that rounded to bytes on
        // the way would show up here.
        QVERIFY2(qAbs(result.redF() - red) < 1e-4, qPrintable(QString::number(result.redF())));
    }

    // Every colour token as red, green, blue and alpha fractions.
    void tokens_data() {
        QTest::addColumn<QColor>("color");
        // The four fractions stand in the order red, green, blue, alpha, the same order in which
        // tokens() builds its own list.
        QTest::addColumn<QList<double>>("want");
        QTest::newRow("Palette::BG_DEEP") << Palette::BG_DEEP << hex(0x0f3d2e, 1.0);
        QTest::newRow("Palette::FELT") << Palette::FELT << hex(0x176b4a, 1.0);
        QTest::newRow("Palette::PANEL") << Palette::PANEL << hex(0x12241d, 0.92);
        QTest::newRow("Palette::PANEL_LIGHT") << Palette::PANEL_LIGHT << hex(0x1b3a2e, 1.0);
        // The same digits as GOLD with alpha 0.35, so a change to the gold has to be made in both
        // rows.
        QTest::newRow("Palette::LINE") << Palette::LINE << hex(0xe4b04a, 0.35);
        QTest::newRow("Palette::GOLD") << Palette::GOLD << hex(0xe4b04a, 1.0);
        QTest::newRow("Palette::GOLD_DARK") << Palette::GOLD_DARK << hex(0xb7872e, 1.0);
        QTest::newRow("Palette::RED") << Palette::RED << hex(0xc8322b, 1.0);
        QTest::newRow("Palette::GREEN") << Palette::GREEN << hex(0x3cb371, 1.0);
        QTest::newRow("Palette::JADE") << Palette::JADE << hex(0x1e8f5a, 1.0);
        QTest::newRow("Palette::INK") << Palette::INK << hex(0x1b1b1b, 1.0);
        QTest::newRow("Palette::IVORY") << Palette::IVORY << hex(0xf8f4e8, 1.0);
        QTest::newRow("Palette::IVORY_DIM") << Palette::IVORY_DIM << hex(0xb9c7bf, 1.0);
        QTest::newRow("Palette::DISABLED") << Palette::DISABLED << hex(0x6b7a74, 1.0);
        QTest::newRow("Palette::LAIZI") << Palette::LAIZI << hex(0xff6b3d, 1.0);
        QTest::newRow("Palette::TURN_GLOW") << Palette::TURN_GLOW << hex(0xffd166, 1.0);
        QTest::newRow("HallPalette::SKY_TOP") << HallPalette::SKY_TOP << hex(0x45b3ff, 1.0);
        QTest::newRow("HallPalette::SKY_BOTTOM") << HallPalette::SKY_BOTTOM << hex(0x7a5cff, 1.0);
        QTest::newRow("HallPalette::CARD") << HallPalette::CARD << hex(0xffffff, 1.0);
        QTest::newRow("HallPalette::CARD_SOFT") << HallPalette::CARD_SOFT << hex(0xf3f6fc, 1.0);
        QTest::newRow("HallPalette::LINE") << HallPalette::LINE << hex(0xe2e8f3, 1.0);
        QTest::newRow("HallPalette::TEXT") << HallPalette::TEXT << hex(0x2b3553, 1.0);
        QTest::newRow("HallPalette::TEXT_DIM") << HallPalette::TEXT_DIM << hex(0x7d89a6, 1.0);
        QTest::newRow("HallPalette::ORANGE") << HallPalette::ORANGE << hex(0xff9a1f, 1.0);
        QTest::newRow("HallPalette::ORANGE_DARK") << HallPalette::ORANGE_DARK << hex(0xd96a00, 1.0);
        QTest::newRow("HallPalette::BLUE") << HallPalette::BLUE << hex(0x3d8bff, 1.0);
        QTest::newRow("HallPalette::BLUE_DARK") << HallPalette::BLUE_DARK << hex(0x1f5fd1, 1.0);
        QTest::newRow("HallPalette::PINK") << HallPalette::PINK << hex(0xff5c8a, 1.0);
        QTest::newRow("HallPalette::PURPLE") << HallPalette::PURPLE << hex(0x8b5cf6, 1.0);
        QTest::newRow("HallPalette::YELLOW") << HallPalette::YELLOW << hex(0xffd23f, 1.0);
        QTest::newRow("HallPalette::GREEN") << HallPalette::GREEN << hex(0x22c55e, 1.0);
        QTest::newRow("HallPalette::RED") << HallPalette::RED << hex(0xff5252, 1.0);
        QTest::newRow("HallPalette::COIN") << HallPalette::COIN << hex(0xffd84d, 1.0);
        // Given as plain fractions because they are not whole bytes: 0.13 * 255 = 33.15, and
        // rounding to 33 would give 0.1294, outside the tolerance.
        QTest::newRow("HallPalette::SHADOW") << HallPalette::SHADOW << QList<double>{0.13, 0.18, 0.45, 0.22};
    }
    void tokens() {
        QFETCH(QColor, color);
        QFETCH(QList<double>, want);
        const QList<double> got{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
        // QVERIFY2 returns from the slot when it fails, so the message names the first wrong
        // channel, 0 for red up to 3 for alpha, and later ones go unchecked for that row.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(got[i] - want[i]) < 1e-4,
                     qPrintable(QStringLiteral("channel %1: %2, want %3").arg(i).arg(got[i]).arg(want[i])));
    }
};

// Runs without an application object, which is enough for plain QColor values. A test here that
// needs a window or fonts would need QTEST_MAIN.
QTEST_APPLESS_MAIN(PaletteTest)
#include "palette_test.moc"
