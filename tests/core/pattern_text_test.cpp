#include "pattern_text.h"

#include <QTest>

class PatternTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("one") << QStringList{"pure_suit"} << QStringLiteral("清一色");
        QTest::newRow("two in order") << QStringList{"self_drawn", "seven_pairs"}
                                      << QStringLiteral("自摸、小七对");
        QTest::newRow("unknown in its place")
            << QStringList{"ping_hu", "moon_win", "kong_cannon"}
            << QStringLiteral("平胡、moon_win、杠上炮");
        QTest::newRow("repeated") << QStringList{"rob_kong", "rob_kong"}
                                  << QStringLiteral("抢杠胡、抢杠胡");
        // Exact ids only: no trimming, no case folding.
        QTest::newRow("case and blanks") << QStringList{"Ping_hu", " lan_pai"}
                                         << QStringLiteral("Ping_hu、 lan_pai");
        QTest::newRow("empty id") << QStringList{""} << QString();
    }
    void names() {
        QFETCH(QStringList, ids);
        QFETCH(QString, line);
        QCOMPARE(PatternText::names(ids), line);
    }

    void every_pattern_has_a_distinct_name() {
        QCOMPARE(PatternText::TEXT.size(), 17);
        QSet<QString> seen;
        for (auto it = PatternText::TEXT.cbegin(); it != PatternText::TEXT.cend(); ++it) {
            QCOMPARE(PatternText::of(it.key()), it.value());
            QVERIFY(!it.value().isEmpty());
            QVERIFY2(!seen.contains(it.value()), qPrintable(it.key()));
            seen.insert(it.value());
        }
        QCOMPARE(PatternText::of("heaven_win"), QStringLiteral("天胡"));
        QCOMPARE(PatternText::of("earth_win"), QStringLiteral("地胡"));
    }
};

QTEST_GUILESS_MAIN(PatternTextTest)
#include "pattern_text_test.moc"
