/*
 * Checks how amounts counted in millionths become text and how typed text becomes an amount. The
 * formatting table sends one amount through three formatters, so a row shows where they differ in
 * sign and decimals. The parsing table pairs a text with its amount, or with -1 for a refusal, and
 * the last pair of slots chains both directions. QtTest runs a test slot once for each row built
 * by the slot of the same name ending in _data.
 */
#include "core/money.h"

#include <QTest>

#include <limits>

namespace {
// Its magnitude is one more than HIGHEST, so a formatter that simply negates a negative amount
// would overflow on it.
constexpr qint64 LOWEST = std::numeric_limits<qint64>::min();
constexpr qint64 HIGHEST = std::numeric_limits<qint64>::max();
}  // namespace

class MoneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // fmt keeps at least two decimals and shows more only where needed, fmt_signed adds a plus to
    // amounts above zero, and tier_label drops trailing zeros altogether, together with a point
    // left bare: 100'000 gives 0.10, +0.10 and 0.1.
    void formats_data() {
        QTest::addColumn<qint64>("micro");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("with_sign");
        QTest::addColumn<QString>("label");
        const auto row = [](const char* name, qint64 micro, const char* f, const char* s,
                            const char* t) {
            QTest::newRow(name) << micro << QString::fromUtf8(f) << QString::fromUtf8(s)
                                << QString::fromUtf8(t);
        };
        row("zero", 0, "0.00 U", "0.00 U", "0 U");
        row("one micro", 1, "0.000001 U", "+0.000001 U", "0.000001 U");
        row("one cent", 10'000, "0.01 U", "+0.01 U", "0.01 U");
        row("ten cents", 100'000, "0.10 U", "+0.10 U", "0.1 U");
        row("three decimals", 123'000, "0.123 U", "+0.123 U", "0.123 U");
        row("one U", 1'000'000, "1.00 U", "+1.00 U", "1 U");
        row("1.05", 1'050'000, "1.05 U", "+1.05 U", "1.05 U");
        row("1.5", 1'500'000, "1.50 U", "+1.50 U", "1.5 U");
        // The amount splits into 1,234 whole and 567'890 millionths; the final zero goes, which
        // leaves five decimals.
        row("grouped", 1'234'567'890, "1,234.56789 U", "+1,234.56789 U", "1,234.56789 U");
        row("a million U", 1'000'000'000'000, "1,000,000.00 U", "+1,000,000.00 U", "1,000,000 U");
        row("999 U", 999'000'000, "999.00 U", "+999.00 U", "999 U");
        row("1,000 U", 1'000'000'000, "1,000.00 U", "+1,000.00 U", "1,000 U");
        row("six decimals", 999'999, "0.999999 U", "+0.999999 U", "0.999999 U");
        // The remainder of 100 must be padded to 000100 before its trailing zeros go, or it would
        // read as .1.
        row("inner zeros", 1'000'100, "1.0001 U", "+1.0001 U", "1.0001 U");
        row("minus one micro", -1, "-0.000001 U", "-0.000001 U", "-0.000001 U");
        row("minus 2.5", -2'500'000, "-2.50 U", "-2.50 U", "-2.5 U");
        row("minus grouped", -1'234'000'000, "-1,234.00 U", "-1,234.00 U", "-1,234 U");
        row("highest", HIGHEST, "9,223,372,036,854.775807 U", "+9,223,372,036,854.775807 U",
            "9,223,372,036,854.775807 U");
        row("lowest", LOWEST, "-9,223,372,036,854.775808 U", "-9,223,372,036,854.775808 U",
            "-9,223,372,036,854.775808 U");
        row("lowest plus one", LOWEST + 1, "-9,223,372,036,854.775807 U",
            "-9,223,372,036,854.775807 U", "-9,223,372,036,854.775807 U");
        // The lobby's fallback stake tiers.
        row("tier 0.5", 500'000, "0.50 U", "+0.50 U", "0.5 U");
        row("tier 5", 5'000'000, "5.00 U", "+5.00 U", "5 U");
        row("tier 10", 10'000'000, "10.00 U", "+10.00 U", "10 U");
        row("unnamed tier", 2'000'000, "2.00 U", "+2.00 U", "2 U");
    }
    void formats() {
        QFETCH(qint64, micro);
        QFETCH(QString, plain);
        QFETCH(QString, with_sign);
        QFETCH(QString, label);
        QCOMPARE(Money::fmt(micro), plain);
        QCOMPARE(Money::fmt_signed(micro), with_sign);
        QCOMPARE(Money::tier_label(micro), label);
    }

    // -1 cannot be mistaken for an amount, because signs are refused and an accepted text
    // therefore gives zero or more.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micro");
        const auto row = [](const char* name, const QString& text, qint64 micro) {
            QTest::newRow(name) << text << micro;
        };
        row("whole", "20", 20'000'000);
        row("tenths", "1.5", 1'500'000);
        row("hundredths", "1.05", 1'050'000);
        row("below one", "0.5", 500'000);
        row("surrounding blanks", " 3.2 \n", 3'200'000);
        // A control character at the edge is stripped like a blank; QString::trimmed alone would
        // leave \x01 in place.
        row("tabs and controls", QStringLiteral("\t\r7\x01"), 7'000'000);
        row("leading zero", "012", 12'000'000);
        // With at most twelve whole digits the result stays below 10^18, which fits qint64.
        row("largest", "999999999999.99", 999'999'999'999'990'000);
        row("twelve digits with zeros", "000000000001", 1'000'000);
        row("zero", "0", 0);
        row("zero cents", "0.00", 0);
        row("zero tenths", "0.0", 0);
        row("empty", "", -1);
        row("blanks only", "   ", -1);
        row("letters", "abc", -1);
        row("minus", "-1", -1);
        row("plus", "+1", -1);
        row("point last", "1.", -1);
        row("point first", ".5", -1);
        row("two points", "1..5", -1);
        row("trailing point", "1.5.", -1);
        row("sign in fraction", "1.-1", -1);
        row("plus in fraction", "1.+5", -1);
        row("three decimals", "1.234", -1);
        row("grouped", "1,000", -1);
        row("grouped with cents", "1,000.00", -1);
        row("exponent", "1e3", -1);
        row("thirteen digits", "1000000000000", -1);
        // The limit counts digits and not value, so leading zeros use it up too.
        row("thirteen zeros", "0000000000000", -1);
        row("space inside", "1 .5", -1);
        // QChar::isDigit accepts digits of other scripts, so these rows hold parse to 0 to 9.
        row("full-width digits", QStringLiteral("１２"), -1);
        row("arabic-indic digits", QStringLiteral("٣"), -1);
        // QString::trimmed would remove this blank, yet parse has to refuse it.
        row("no-break space", QStringLiteral("5\u00a0"), -1);
        // Far beyond 64 bits: refused by length, never accumulated.
        row("huge", QString(1000, u'9'), -1);
        row("huge fraction", "1." + QString(1000, u'9'), -1);
        row("huge with point", QString(40, u'9') + ".99", -1);
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, micro);
        QCOMPARE(Money::parse(text), micro);
    }

    // Whatever parse accepts is whole cents, so fmt shows it with two decimals.
    void parsed_amounts_format_with_two_decimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tenths") << "1.5" << "1.50 U";
        QTest::newRow("cents") << "0.07" << "0.07 U";
        QTest::newRow("largest") << "999999999999.99" << "999,999,999,999.99 U";
    }
    void parsed_amounts_format_with_two_decimals() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // A refused text would arrive here as -1 and show as -0.000001 U, so a failure in parse
        // also appears as a mismatch.
        QCOMPARE(Money::fmt(Money::parse(text)), shown);
    }
};

QTEST_GUILESS_MAIN(MoneyTest)
#include "money_test.moc"
