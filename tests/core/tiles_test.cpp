/*
 * Checks how integer tile codes map to validity, a printed label and an image path. Tens digits 1
 * to 3 take ranks 1 to 9, and tens digit 4 takes ranks 1 to 7. Each _data slot fills a table, and
 * the slot of the same name runs once per row; two more tests sweep a whole range of codes.
 */
#include "core/tiles.h"

#include <QSet>
#include <QTest>

class TilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validity_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("valid");
        for (int code : {11, 19, 21, 29, 31, 39, 41, 47}) QTest::addRow("%d", code) << code << true;
        // These sit just outside each block, or look valid once a sign or a leading digit is lost:
        // -11 and 111 must not pass as 11.
        for (int code : {0, 9, 10, 20, 30, 40, 48, 49, 50, 51, 111, -1, -11, -41})
            QTest::addRow("%d", code) << code << false;
    }
    void validity() {
        QFETCH(int, code);
        QFETCH(bool, valid);
        QCOMPARE(Tiles::is_valid(code), valid);
    }

    void exactly_34_codes_are_valid() {
        int valid = 0;
        // Three suits of 9 ranks plus 7 honours give 3 * 9 + 7 = 34.
        for (int code = -100; code < 200; ++code) valid += Tiles::is_valid(code) ? 1 : 0;
        QCOMPARE(valid, 34);
    }

    void labels_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        // Zero and negative codes show a tile back, while positive codes outside the scheme show
        // "?".
        QTest::newRow("hidden") << 0 << QStringLiteral("🀫");
        QTest::newRow("negative") << -1 << QStringLiteral("🀫");
        QTest::newRow("east") << 41 << QStringLiteral("东");
        QTest::newRow("red dragon") << 45 << QStringLiteral("中");
        QTest::newRow("white dragon") << 47 << QStringLiteral("白");
        QTest::newRow("one character") << 11 << QStringLiteral("一万");
        QTest::newRow("nine dots") << 29 << QStringLiteral("九筒");
        QTest::newRow("one bamboo") << 31 << QStringLiteral("一条");
        QTest::newRow("five bamboo") << 35 << QStringLiteral("五条");
        QTest::newRow("rank 0") << 40 << QStringLiteral("?");
        QTest::newRow("honour 8") << 48 << QStringLiteral("?");
        QTest::newRow("suit 5") << 50 << QStringLiteral("?");
        QTest::newRow("three digits") << 111 << QStringLiteral("?");
    }
    void labels() {
        QFETCH(int, code);
        QFETCH(QString, label);
        QCOMPARE(Tiles::label(code), label);
    }

    void textures_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("path");
        for (const int code : {11, 19, 21, 29, 31, 39, 41, 45, 47})
            QTest::addRow("%d", code) << code << QStringLiteral(":/assets/tiles/%1.svg").arg(code);
        for (const int code : {0, -5, 48, 10, 40, 50, 111})
            QTest::addRow("%d", code) << code << QStringLiteral(":/assets/tiles/back_jade.svg");
    }
    void textures() {
        QFETCH(int, code);
        QFETCH(QString, path);
        QCOMPARE(Tiles::texture(code), path);
    }

    void there_are_35_images_one_per_valid_code_and_the_back() {
        QSet<QString> paths;
        // The sweep covers 11 to 47, so the 34 valid codes add one path each and the rest share
        // the back: 34 + 1 = 35.
        for (int code = -60; code < 120; ++code) paths.insert(Tiles::texture(code));
        QCOMPARE(paths.size(), 35);
        QVERIFY(paths.contains(Tiles::resource_path(0)));
    }
};

QTEST_GUILESS_MAIN(TilesTest)
#include "tiles_test.moc"
