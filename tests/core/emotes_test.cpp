/*
 * Pins the emote table: which ids exist, and the name, VIP flag and image path of each. The
 * expected rows are built from two ordered name lists, so the position in a list determines the
 * id. Separate tests cover the order of the id lists and the answers for unknown ids.
 */
#include "core/emotes.h"

#include <QTest>

class EmotesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<QString>("path");
        const QStringList defaults{"grin",      "joy",  "sob",  "rage",  "cool",       "think",
                                   "thumbs_up", "clap", "pray", "sleep", "money_face", "scream"};
        // Ids count from 1, so "grin" is 1 and "scream" is 12. Inserting a name in the middle
        // would shift the ids after it.
        for (int i = 0; i < defaults.size(); ++i)
            QTest::addRow("%d", i + 1) << i + 1 << defaults[i] << false
                                       << ":/assets/emotes/default/" + defaults[i] + ".svg";
        const QStringList vips{"egg", "flower", "brick", "kiss", "tomato", "bomb", "beer",
                               "money_bag"};
        // VIP ids start at 101, so "egg" is 101 and "money_bag" is 108. Their images are .png
        // files in the vip folder, while the default ones are .svg.
        for (int i = 0; i < vips.size(); ++i)
            QTest::addRow("%d", 101 + i) << 101 + i << vips[i] << true
                                         << ":/assets/emotes/vip/" + vips[i] + ".png";
    }
    void table() {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(bool, vip);
        QFETCH(QString, path);
        QVERIFY(Emotes::has(id));
        QCOMPARE(Emotes::name_of(id), name);
        QCOMPARE(Emotes::is_vip(id), vip);
        // Every VIP emote is thrown, and only those.
        QCOMPARE(Emotes::is_interactive(id), vip);
        QCOMPARE(Emotes::texture(id), path);
        // Together with the next line this requires each id to be in exactly one of the two lists,
        // the one that agrees with its VIP flag.
        QCOMPARE(Emotes::DEFAULT_IDS.contains(id), !vip);
        QCOMPARE(Emotes::VIP_IDS.contains(id), vip);
    }

    void groups_are_in_order() {
        QCOMPARE(Emotes::DEFAULT_IDS, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(Emotes::VIP_IDS, (QList<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    }

    void ids_outside_the_table_data() {
        QTest::addColumn<int>("id");
        // 0 and 13 sit just outside the default ids 1 to 12, and 100 and 109 just outside the VIP
        // ids 101 to 108.
        for (const int id : {0, 13, 100, 109, -1, 1001}) QTest::addRow("%d", id) << id;
    }
    void ids_outside_the_table() {
        QFETCH(int, id);
        QVERIFY(!Emotes::has(id));
        QCOMPARE(Emotes::name_of(id), QString());
        QVERIFY(!Emotes::is_vip(id));
        QVERIFY(!Emotes::is_interactive(id));
        QCOMPARE(Emotes::texture(id), QString());
    }
};

QTEST_GUILESS_MAIN(EmotesTest)
#include "emotes_test.moc"
