/*
 * Checks the text shown for winning patterns, both for a single id and for a list joined into one
 * line. The first pair of slots covers joining, order and unknown ids; the second goes through the
 * known ids one by one, and a size check then closes the table against extra entries.
 */
#include "core/pattern_text.h"

#include <QTest>

class PatternTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The line follows the order of the ids, with the mark 、 between entries and none at either
    // end.
    void names_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("one") << QStringList{"pure_suit"} << QStringLiteral("清一色");
        QTest::newRow("two in order") << QStringList{"self_drawn", "seven_pairs"}
                                      << QStringLiteral("自摸、小七对");
        // An id without a name is shown as it stands and keeps its position, so a pattern this
        // table does not know still reaches the player.
        QTest::newRow("unknown in its place")
            << QStringList{"ping_hu", "moon_win", "kong_cannon"}
            << QStringLiteral("平胡、moon_win、杠上炮");
        // Repeats are kept: names does not merge equal ids.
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

    // The pattern names as the player reads them.
    void every_pattern_has_its_name_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        // QtTest stores a plain C string given to a row as a QString, which is why it fits the
        // QString column.
        QTest::newRow("ping_hu") << "ping_hu" << QStringLiteral("平胡");
        QTest::newRow("seven_pairs") << "seven_pairs" << QStringLiteral("小七对");
        QTest::newRow("dragon_seven") << "dragon_seven" << QStringLiteral("龙七对");
        QTest::newRow("double_dragon") << "double_dragon" << QStringLiteral("双龙七对");
        QTest::newRow("triple_dragon") << "triple_dragon" << QStringLiteral("三龙七对");
        QTest::newRow("lan_pai") << "lan_pai" << QStringLiteral("烂牌");
        QTest::newRow("seven_stars") << "seven_stars" << QStringLiteral("七星");
        QTest::newRow("yao_pai") << "yao_pai" << QStringLiteral("幺牌");
        QTest::newRow("pure_suit") << "pure_suit" << QStringLiteral("清一色");
        QTest::newRow("last_tile") << "last_tile" << QStringLiteral("海底捞月");
        QTest::newRow("kong_flower") << "kong_flower" << QStringLiteral("杠上花");
        QTest::newRow("earth_win") << "earth_win" << QStringLiteral("地胡");
        QTest::newRow("heaven_win") << "heaven_win" << QStringLiteral("天胡");
        QTest::newRow("self_drawn") << "self_drawn" << QStringLiteral("自摸");
        QTest::newRow("hard_hand") << "hard_hand" << QStringLiteral("硬功");
        QTest::newRow("rob_kong") << "rob_kong" << QStringLiteral("抢杠胡");
        QTest::newRow("kong_cannon") << "kong_cannon" << QStringLiteral("杠上炮");
    }
    void every_pattern_has_its_name() {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QCOMPARE(PatternText::of(id), text);
    }

    // Equals the number of rows above. A new pattern needs a row there and a higher count here;
    // the count alone would not show which text is wrong.
    void the_table_has_no_other_id() { QCOMPARE(PatternText::TEXT.size(), 17); }
};

QTEST_GUILESS_MAIN(PatternTextTest)
#include "pattern_text_test.moc"
