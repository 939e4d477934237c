/*
 * Checks the short text an avatar shows for a nickname. The rows imply an order of steps: outer
 * blanks and control characters go first, then a leading 玩家, and what remains gives either its
 * last two characters, if it is a plain integer, or its first character. A nickname with nothing
 * left to show gives "?".
 */
#include "core/avatar_text.h"

#include <QTest>

class AvatarTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data() {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("initials");
        const auto row = [](const char* name, const QString& nick, const QString& initials) {
            QTest::newRow(name) << nick << initials;
        };
        row("empty", "", "?");
        row("blanks", " \t ", "?");
        row("controls", QStringLiteral("\n\x01\r"), "?");
        row("spaces around", QStringLiteral("  小明 "), QStringLiteral("小"));
        row("latin keeps its case", "alice", "a");
        row("capital", "Bob", "B");
        row("prefix alone", QStringLiteral("玩家"), QStringLiteral("玩"));
        row("one digit", QStringLiteral("玩家7"), "7");
        row("last two digits", QStringLiteral("玩家1234"), "34");
        row("leading zeros", QStringLiteral("玩家0042"), "42");
        row("minus", QStringLiteral("玩家-12"), "12");
        // The last two characters are taken with the sign included: "+5" stays whole, while "-12"
        // in the row above loses its minus.
        row("sign and one digit", QStringLiteral("玩家+5"), "+5");
        row("sign alone", QStringLiteral("玩家-"), "-");
        row("name after prefix", QStringLiteral("玩家小明"), QStringLiteral("小"));
        row("digits then letter", QStringLiteral("玩家12a"), "1");
        row("two signs", QStringLiteral("玩家+-1"), "+");
        row("full-width digits", QStringLiteral("玩家１２３"), QStringLiteral("１"));
        // Blanks are trimmed before the prefix is removed and not again afterwards, so the rest is
        // " 12". That does not count as a number, and its first character is the blank.
        row("prefix with blank after", QStringLiteral("玩家 12"), " ");
        row("prefix not at the start", QStringLiteral("老玩家12"), QStringLiteral("老"));
        // Characters are code points: an emoji is never cut in half.
        row("emoji", QStringLiteral("😀abc"), QStringLiteral("😀"));
        row("emoji after prefix", QStringLiteral("玩家😀"), QStringLiteral("😀"));
    }
    void initials() {
        QFETCH(QString, nick);
        QFETCH(QString, initials);
        QCOMPARE(AvatarText::of(nick), initials);
    }
};

QTEST_GUILESS_MAIN(AvatarTextTest)
#include "avatar_text_test.moc"
