/*
 * Checks the texts and figures shown for finished matches: ruleset names, win rates, times, wallet
 * changes, a user's seat and the colour for a score's sign. Most tests are tables of inputs and
 * expected results. Times come in two forms: fmt_time gets its UTC offset as an argument, while
 * local_time asks LocalTime, whose source the tests replace or steer through the TZ variable. That
 * source is shared by the whole process, so it is reset after each test.
 */
#include "core/match_text.h"

#include "core/local_time.h"

#include <QColor>
#include <QTest>

#include <limits>

namespace {

using Names = QMap<QString, QString>;

// Builds one seat entry. The user id comes before the seat index, and the two are easily swapped
// because both are plain integers.
mahjong::MatchSeatSummary seat(quint64 uid, int index, qint64 score) {
    mahjong::MatchSeatSummary s;
    s.set_user_id(uid);
    s.set_seat(index);
    s.set_score(score);
    return s;
}

}  // namespace

class MatchTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty source removes the one a test installed. That lambda refers to a local variable of
    // its test, so leaving it in place would let a later local_time call read a variable that no
    // longer exists.
    void cleanup() { LocalTime::set_utc_offset_source({}); }

    // The name is looked up in three steps: a non-empty entry in the given map, then a built-in
    // name, then the id itself. So "blank" with an empty entry comes back as "blank".
    void ruleset_names_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Names>("names");
        QTest::addColumn<QString>("name");
        const QMap<QString, QString> listed{{"guangdong", QStringLiteral("广东推倒胡")},
                                            {"wenshan_fanji", QStringLiteral("翻鸡")},
                                            {"blank", QString()}};
        QTest::newRow("fallback") << "wenshan_fanji" << QMap<QString, QString>{}
                                  << QStringLiteral("文山翻小鸡");
        QTest::newRow("unknown") << "sichuan" << QMap<QString, QString>{} << "sichuan";
        QTest::newRow("empty id") << "" << QMap<QString, QString>{} << "";
        QTest::newRow("listed") << "guangdong" << listed << QStringLiteral("广东推倒胡");
        QTest::newRow("listed before fallback") << "wenshan_fanji" << listed
                                                << QStringLiteral("翻鸡");
        QTest::newRow("listed empty") << "blank" << listed << "blank";
        QTest::newRow("listed empty, fallback")
            << "wenshan_fanji" << QMap<QString, QString>{{"wenshan_fanji", QString()}}
            << QStringLiteral("文山翻小鸡");
    }
    void ruleset_names() {
        QFETCH(QString, id);
        // The alias is needed because QFETCH is a macro: written out, the comma in QMap<QString,
        // QString> would split its arguments.
        QFETCH(Names, names);
        QFETCH(QString, name);
        QCOMPARE(MatchText::ruleset_name(id, names), name);
    }

    void win_rate_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("wins");
        QTest::addColumn<QString>("rate");
        // With no matches there is nothing to divide by, so a total of zero or less gives a dash
        // and not a percentage.
        QTest::newRow("no matches") << qint64(0) << qint64(0) << QStringLiteral("—");
        QTest::newRow("negative total") << qint64(-3) << qint64(1) << QStringLiteral("—");
        QTest::newRow("1 of 3") << qint64(3) << qint64(1) << "33%";
        QTest::newRow("2 of 3") << qint64(3) << qint64(2) << "67%";
        // 1 of 8 is 12.5%, and halves round away from zero, giving 13%. The last row does the same
        // below zero: -12.5 becomes -13.
        QTest::newRow("1 of 8, half up") << qint64(8) << qint64(1) << "13%";
        QTest::newRow("1 of 200, half up") << qint64(200) << qint64(1) << "1%";
        // The exact rate is 57.5%. Dividing 23 by 40 in doubles and then multiplying by 100 lands
        // just below that and would round to 57, so this row catches that way of computing it.
        QTest::newRow("23 of 40") << qint64(40) << qint64(23) << "58%";
        QTest::newRow("all") << qint64(10) << qint64(10) << "100%";
        QTest::newRow("none of 1") << qint64(1) << qint64(0) << "0%";
        QTest::newRow("more wins than matches") << qint64(2) << qint64(3) << "150%";
        QTest::newRow("negative half away from zero") << qint64(8) << qint64(-1) << "-13%";
    }
    void win_rate() {
        QFETCH(qint64, total);
        QFETCH(qint64, wins);
        QFETCH(QString, rate);
        QCOMPARE(MatchText::win_rate(total, wins), rate);
    }

    // The bias is in minutes and is added to UTC: 480 is eight hours ahead, -300 five hours
    // behind.
    void fmt_time_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("bias");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch") << qint64(0) << 0 << "1970-01-01 00:00";
        QTest::newRow("epoch at UTC+8") << qint64(0) << 480 << "1970-01-01 08:00";
        QTest::newRow("epoch at UTC-5") << qint64(0) << -300 << "1969-12-31 19:00";
        QTest::newRow("2023") << qint64(1'700'000'000'000) << 0 << "2023-11-14 22:13";
        QTest::newRow("2023 at UTC+8") << qint64(1'700'000'000'000) << 480 << "2023-11-15 06:13";
        QTest::newRow("2023 at UTC+5:30") << qint64(1'700'000'000'000) << 330
                                          << "2023-11-15 03:43";
        // This instant is 16:00 UTC on 31 December 2024. Eight hours more reach midnight in the
        // new year, while five hours less give 11:00 on the old date.
        QTest::newRow("new year at UTC+8") << qint64(1'735'660'800'000) << 480
                                           << "2025-01-01 00:00";
        QTest::newRow("new year at UTC-5") << qint64(1'735'660'800'000) << -300
                                           << "2024-12-31 11:00";
        // The time is 22:13:59.999, so rounding to the nearest minute would show 22:14. Seconds
        // are cut off instead.
        QTest::newRow("seconds dropped") << qint64(1'700'000'039'999) << 0 << "2023-11-14 22:13";
        QTest::newRow("leap day") << qint64(1'709'164'800'000) << 0 << "2024-02-29 00:00";
    }
    void fmt_time() {
        QFETCH(qint64, ms);
        QFETCH(int, bias);
        QFETCH(QString, text);
        QCOMPARE(MatchText::fmt_time(ms, bias), text);
    }

    // Far-off times still come out as a date, not as garbage from an overflow.
    void fmt_time_survives_the_ends_of_the_range() {
        QCOMPARE(MatchText::fmt_time(std::numeric_limits<qint64>::max(), 0),
                 QStringLiteral("292278994-08-17 07:12"));
        // Adding a day's 86,400,000 ms to the largest qint64 would overflow, as would subtracting
        // it from the smallest. Only a non-empty text is required here, not a particular date.
        QVERIFY(!MatchText::fmt_time(std::numeric_limits<qint64>::max(), 24 * 60).isEmpty());
        QVERIFY(!MatchText::fmt_time(std::numeric_limits<qint64>::min(), -24 * 60).isEmpty());
    }

    void local_time_uses_the_offset_at_each_call() {
        int offset = 480;
        // Captures offset by reference, so the assignment below changes what the next local_time
        // call sees without installing a new source.
        LocalTime::set_utc_offset_source([&] { return offset; });
        QCOMPARE(MatchText::local_time(1'735'660'800'000), QStringLiteral("2025-01-01 00:00"));
        offset = -300;
        QCOMPARE(MatchText::local_time(1'735'660'800'000), QStringLiteral("2024-12-31 11:00"));
        // Today's offset serves every date alike.
        QCOMPARE(MatchText::local_time(0), QStringLiteral("1969-12-31 19:00"));
    }

    void system_offset_follows_the_time_zone() {
        const QByteArray saved = qgetenv("TZ");
        // POSIX zone strings count west as positive, so "CST-8" means eight hours ahead of UTC. No
        // source is installed in this test, so the system's offset is used.
        qputenv("TZ", "CST-8");
        QCOMPARE(MatchText::local_time(0), QStringLiteral("1970-01-01 08:00"));
        qputenv("TZ", "IST-5:30");
        QCOMPARE(LocalTime::system_utc_offset_min(), 330);
        // A null value means TZ was not set at all, so it is removed again. Setting it to an empty
        // string would be a different state.
        if (saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
    }

    void wallet_delta_data() {
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<qint64>("rake");
        QTest::addColumn<qint64>("result");
        constexpr qint64 LOWEST = std::numeric_limits<qint64>::min();
        constexpr qint64 HIGHEST = std::numeric_limits<qint64>::max();
        QTest::newRow("win less fee") << qint64(5'000'000) << qint64(250'000) << qint64(4'750'000);
        QTest::newRow("loss") << qint64(-3'000'000) << qint64(0) << qint64(-3'000'000);
        // The result is delta minus rake, held within the qint64 range: the lowest value less 1
        // stays the lowest. Subtracting -1 from the highest is pinned in the same way.
        QTest::newRow("pinned low") << LOWEST << qint64(1) << LOWEST;
        QTest::newRow("pinned high") << HIGHEST << qint64(-1) << HIGHEST;
        // This difference is exactly the lowest value and still fits, so it checks that the limit
        // itself can be reached by plain subtraction.
        QTest::newRow("at the low end") << LOWEST + 1 << qint64(1) << LOWEST;
    }
    void wallet_delta() {
        QFETCH(qint64, delta);
        QFETCH(qint64, rake);
        QFETCH(qint64, result);
        QCOMPARE(MatchText::wallet_delta(delta, rake), result);
    }

    // An unknown user gives an empty optional. User 7 is entered twice on purpose: the first
    // entry, seat 1 with -4, has to be the one returned, not seat 2 with 99.
    void seat_of() {
        mahjong::MatchSummary summary;
        QVERIFY(!MatchText::seat_of(summary, 7).has_value());
        *summary.add_seats() = seat(3, 0, 10);
        *summary.add_seats() = seat(7, 1, -4);
        *summary.add_seats() = seat(7, 2, 99);
        QVERIFY(!MatchText::seat_of(summary, 8).has_value());
        const auto mine = MatchText::seat_of(summary, 7);
        QVERIFY(mine.has_value());
        QCOMPARE(mine->seat(), 1);
        QCOMPARE(mine->score(), qint64(-4));
    }

    // The felt palette's GREEN, RED and IVORY_DIM, all opaque.
    void sign_color_data() {
        QTest::addColumn<qint64>("v");
        QTest::addColumn<QColor>("color");
        QTest::newRow("positive") << qint64(1) << QColor(0x3c, 0xb3, 0x71);
        QTest::newRow("negative") << qint64(-1) << QColor(0xc8, 0x32, 0x2b);
        QTest::newRow("zero") << qint64(0) << QColor(0xb9, 0xc7, 0xbf);
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << QColor(0xc8, 0x32, 0x2b);
    }
    void sign_color() {
        QFETCH(qint64, v);
        QFETCH(QColor, color);
        // fromRgba keeps the alpha byte, so a colour with the right red, green and blue but no
        // full opacity would fail.
        QCOMPARE(QColor::fromRgba(MatchText::sign_color(v)), color);
    }
};

QTEST_GUILESS_MAIN(MatchTextTest)
#include "match_text_test.moc"
