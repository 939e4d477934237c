// The hall's game list: display order, the signature that decides whether cards are rebuilt,
// and where a card's icon may come from.
#include "scenes/lobby/game_icon.h"
#include "scenes/lobby/game_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using mahjong::GameInfo;

namespace {

// Every game built here offers one player count and is enabled, so two games differ just by the
// arguments passed or by a field that a test changes afterwards.
GameInfo game(const char* id, int sort, const char* name = "文山翻鸡") {
    GameInfo g;
    g.set_game_id(id);
    g.set_name(name);
    g.set_sort(sort);
    g.add_player_counts(4);
    g.set_enabled(true);
    return g;
}

// Reduces a list to its ids, so a failed comparison prints the order itself and not whole
// messages.
QStringList ids(const QList<GameInfo>& games) {
    QStringList out;
    for (const GameInfo& g : games) out << QString::fromStdString(g.game_id());
    return out;
}

}  // namespace

// The tests call the static functions of GameList and GameIcon directly. A slot ending in _data
// supplies rows for the slot of the same name without that ending.
class GameListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sorted_by_ascending_sort() {
        // Sort 2 occurs twice, with b2 given before b1. The expected result keeps that input
        // order, so ties need a stable sort. The -5 shows that negative values come before
        // positive ones.
        const QList<GameInfo> in{game("c", 3), game("a", 1), game("b2", 2), game("z", -5), game("b1", 2)};
        QCOMPARE(ids(GameList::sorted(in)), QStringList({"z", "a", "b2", "b1", "c"}));
    }

    void signature_data() {
        QTest::addColumn<QList<GameInfo>>("other");
        QTest::addColumn<bool>("same");
        // This list must stay equal to the one in signature(), because the "same" column is stated
        // relative to that one.
        const QList<GameInfo> base{game("a", 1), game("b", 2)};
        QTest::newRow("identical") << base << true;
        QTest::newRow("order") << QList<GameInfo>{game("b", 2), game("a", 1)} << false;
        // The copy shares its data with base until online[1] is taken for writing. It then
        // detaches, so base keeps its own values for the later rows.
        auto online = base;
        online[1].set_online(3);
        QTest::newRow("one field of one game") << online << false;
        auto disabled = base;
        disabled[0].set_enabled(false);
        QTest::newRow("enabled") << disabled << false;
        QTest::newRow("a game fewer") << QList<GameInfo>{game("a", 1)} << false;
        QTest::newRow("empty") << QList<GameInfo>{} << false;
    }
    // Compares two signatures for equality and leaves their text alone, so the encoding may change
    // as long as equal lists match and different lists don't.
    void signature() {
        QFETCH(QList<GameInfo>, other);
        QFETCH(bool, same);
        const QList<GameInfo> base{game("a", 1), game("b", 2)};
        QCOMPARE(GameList::signature(other) == GameList::signature(base), same);
    }

    // Two games whose encodings, run together, equal one game's: still different lists.
    void signature_keeps_games_apart() {
        GameInfo first;
        first.set_game_id("ab");
        GameInfo merged;  // game_id "ab" twice parses as one message with the last value
        const std::string twice = first.SerializeAsString() + first.SerializeAsString();
        QVERIFY(merged.ParseFromString(twice));
        QVERIFY(GameList::signature({first, first}) != GameList::signature({merged}));
        // An empty list and a list of one empty game differ too.
        QVERIFY(GameList::signature({}) != GameList::signature({GameInfo()}));
    }

    void names_by_id() {
        const auto names = GameList::names({game("a", 1, "甲"), game("b", 2, "乙")});
        QCOMPARE(names.value("a"), QStringLiteral("甲"));
        QCOMPARE(names.value("b"), QStringLiteral("乙"));
        // The size rules out extra entries, which the two lookups alone would miss.
        QCOMPARE(names.size(), 2);
    }

    void icon_data() {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("path");
        const QString fallback = GameIcon::fallback();
        QTest::newRow("packaged asset") << "assets/tiles/46.svg" << ":/assets/tiles/46.svg";
        QTest::newRow("resource form") << ":/assets/tiles/11.svg" << ":/assets/tiles/11.svg";
        QTest::newRow("res scheme") << "res://assets/tiles/21.svg" << ":/assets/tiles/21.svg";
        QTest::newRow("empty") << "" << fallback;
        // Well formed but absent from the package: the right shape isn't enough, the resource must
        // exist too.
        QTest::newRow("missing asset") << "assets/tiles/99.svg" << fallback;
        QTest::newRow("http") << "http://127.0.0.1:1/icon.png" << fallback;
        // The end of this URL names an asset that the first row finds, so looking for a known
        // ending would wrongly accept it.
        QTest::newRow("https") << "https://example.com/assets/tiles/46.svg" << fallback;
        QTest::newRow("file scheme") << "file:///etc/hostname" << fallback;
        QTest::newRow("absolute path") << "/etc/hostname" << fallback;
        // Once resolved, this would be the first row's asset. It still falls back, so dot segments
        // are refused and not tidied up.
        QTest::newRow("climbing out") << "assets/../assets/tiles/46.svg" << fallback;
        QTest::newRow("dot segment") << "assets/./tiles/46.svg" << fallback;
        QTest::newRow("outside assets") << "ui/theme" << fallback;
        QTest::newRow("a folder of assets") << "assets/tiles" << fallback;
        QTest::newRow("backslashes") << "assets\\tiles\\46.svg" << fallback;
    }
    void icon() {
        QFETCH(QString, icon);
        QFETCH(QString, path);
        QCOMPARE(GameIcon::path_of(icon), path);
    }

    // A real file at the relative path the icon names is not read: only the package counts.
    void icon_never_from_disk() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("assets/own"));
        QFile f(dir.filePath("assets/own/x.svg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>");
        f.close();
        const QString was = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString path = GameIcon::path_of(QStringLiteral("assets/own/x.svg"));
        // The working directory belongs to the whole process. It is restored before the
        // comparison, because a failing QCOMPARE returns at once and would leave later tests in a
        // folder that QTemporaryDir deletes.
        QDir::setCurrent(was);
        QCOMPARE(path, GameIcon::fallback());
    }

    void fallback_is_the_red_dragon() {
        QCOMPARE(GameIcon::fallback(), QStringLiteral(":/assets/tiles/45.svg"));
        // The rows that expect the fallback compare path strings alone, so this check proves there
        // is a picture behind that path.
        QVERIFY(QFile::exists(GameIcon::fallback()));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(GameListTest)
#include "game_list_test.moc"
