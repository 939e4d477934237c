#include "tiles.h"

#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

// Records every path asked for; the paths in `missing` fail to load.
struct FakeArt {
    QStringList loads;
    QStringList missing;

    Tiles::Loader loader() {
        return [this](const QString& path) -> std::unique_ptr<QSvgRenderer> {
            loads << path;
            if (missing.contains(path)) return nullptr;
            return std::make_unique<QSvgRenderer>();
        };
    }
};

}  // namespace

class TilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Tiles::set_loader({}); }

    void validity_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("valid");
        for (int code : {11, 19, 21, 29, 31, 39, 41, 47}) QTest::addRow("%d", code) << code << true;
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
        for (int code = -100; code < 200; ++code) valid += Tiles::is_valid(code) ? 1 : 0;
        QCOMPARE(valid, 34);
    }

    void labels_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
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

    void every_invalid_code_shows_the_back_loaded_once() {
        FakeArt art;
        Tiles::set_loader(art.loader());
        QSvgRenderer* back = Tiles::texture(0);
        QVERIFY(back);
        for (int code : {-5, 48, 10, 0}) QCOMPARE(Tiles::texture(code), back);
        QCOMPARE(art.loads, QStringList{":/assets/tiles/back_jade.svg"});
    }

    void a_face_is_loaded_once_per_code() {
        FakeArt art;
        Tiles::set_loader(art.loader());
        QSvgRenderer* red = Tiles::texture(45);
        QCOMPARE(Tiles::texture(45), red);
        QSvgRenderer* east = Tiles::texture(41);
        QVERIFY(red && east && red != east);
        QVERIFY(Tiles::texture(0) != red);
        QCOMPARE(art.loads, (QStringList{":/assets/tiles/45.svg", ":/assets/tiles/41.svg",
                                         ":/assets/tiles/back_jade.svg"}));
    }

    void a_failed_load_is_answered_with_no_image_and_not_retried() {
        FakeArt art;
        art.missing = {":/assets/tiles/45.svg"};
        Tiles::set_loader(art.loader());
        QTest::ignoreMessage(QtWarningMsg, "[tiles] 无法加载 :/assets/tiles/45.svg");
        QCOMPARE(Tiles::texture(45), nullptr);
        QCOMPARE(Tiles::texture(45), nullptr);
        QVERIFY(Tiles::texture(46));
        QCOMPARE(art.loads, (QStringList{":/assets/tiles/45.svg", ":/assets/tiles/46.svg"}));
    }

    void the_cache_never_holds_more_than_35_images() {
        FakeArt art;
        Tiles::set_loader(art.loader());
        for (int code = -60; code < 120; ++code) (void)Tiles::texture(code);
        QCOMPARE(art.loads.size(), 35);
        QCOMPARE(std::set<QString>(art.loads.begin(), art.loads.end()).size(), size_t(35));
    }

    void the_default_loader_gives_no_image_for_a_file_it_cannot_read() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString good = dir.filePath("good.svg");
        const QString bad = dir.filePath("bad.svg");
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
            "<rect width='4' height='4' fill='#0a0'/></svg>");
        f.close();
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("not an image");
        b.close();

        auto image = Tiles::load_svg(good);
        QVERIFY(image);
        QVERIFY(image->isValid());
        QCOMPARE(Tiles::load_svg(bad), nullptr);
        QCOMPARE(Tiles::load_svg(dir.filePath("missing.svg")), nullptr);
    }
};

QTEST_GUILESS_MAIN(TilesTest)
#include "tiles_test.moc"
