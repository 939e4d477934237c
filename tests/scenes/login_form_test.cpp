// The login form's checks and the Enter rule, apart from the screen.
#include "mahjong.pb.h"
#include "scenes/boot/login_form.h"
#include "scenes/common/account_rules.h"

#include <QTest>

using namespace mahjong;
using F = LoginForm::Field;

// Runs tables of typed input through the form's static functions, so no widget is built. QTest
// pairs a slot with its table by name: checks_data fills rows for checks, enter_rule_data for
// enter_rule. The first pair pins which code the form gives for an account, password and nickname,
// the second where Enter leads from a field.
class LoginFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row must stream its values in column order and with the column types, which is why the
    // enum codes are cast to int.
    void checks_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("reg");
        QTest::addColumn<int>("code");
        // Seven characters, inside the 6 to 32 that the password rows pin, so an account row
        // cannot fail on its password.
        const QString ok_pwd = QStringLiteral("secret1");
        QTest::newRow("plain") << "alice_01" << ok_pwd << "" << false << int(SUCCESS);
        // Outer spaces are forgiven, while the space inside "ali ce" below is refused.
        QTest::newRow("spaces around the account") << "  alice  " << ok_pwd << "" << false << int(SUCCESS);
        QTest::newRow("upper case") << "Alice" << ok_pwd << "" << false << int(ACCOUNT_INVALID);
        QTest::newRow("hyphen") << "al-ice" << ok_pwd << "" << false << int(ACCOUNT_INVALID);
        QTest::newRow("three characters") << "abc" << ok_pwd << "" << false << int(ACCOUNT_INVALID);
        QTest::newRow("twenty characters") << QString(20, 'a') << ok_pwd << "" << false << int(SUCCESS);
        QTest::newRow("twenty-one characters") << QString(21, 'a') << ok_pwd << "" << false << int(ACCOUNT_INVALID);
        QTest::newRow("inner space") << "ali ce" << ok_pwd << "" << false << int(ACCOUNT_INVALID);
        // The last character is a digit to Unicode but not to ASCII, so a check that accepts any
        // Unicode digit fails here.
        QTest::newRow("full-width digit") << QStringLiteral("alice１") << ok_pwd << "" << false
                                          << int(ACCOUNT_INVALID);
        // Both fields are bad here; the code returned shows which one is looked at first.
        QTest::newRow("account checked before password") << "A" << "" << "" << false << int(ACCOUNT_INVALID);
        // Passwords are not trimmed: with the spaces dropped this one would be empty and refused.
        QTest::newRow("six spaces") << "alice" << "      " << "" << false << int(SUCCESS);
        QTest::newRow("five characters") << "alice" << "12345" << "" << false << int(PASSWORD_INVALID);
        QTest::newRow("32 characters") << "alice" << QString(32, 'x') << "" << false << int(SUCCESS);
        QTest::newRow("33 characters") << "alice" << QString(33, 'x') << "" << false << int(PASSWORD_INVALID);
        // Six characters outside the basic plane are six, not twelve.
        QTest::newRow("six emoji") << "alice" << QString::fromUtf8("😀😀😀😀😀😀") << "" << false << int(SUCCESS);
        QTest::newRow("33 emoji") << "alice" << QString::fromUtf8("😀").repeated(33) << "" << false
                                  << int(PASSWORD_INVALID);
        QTest::newRow("empty nickname") << "alice" << ok_pwd << "" << true << int(SUCCESS);
        // Twelve characters but 36 bytes in UTF-8, so the limit cannot be one on bytes.
        QTest::newRow("12-character nickname") << "alice" << ok_pwd << QStringLiteral("一二三四五六七八九十一二")
                                               << true << int(SUCCESS);
        QTest::newRow("13-character nickname") << "alice" << ok_pwd << QStringLiteral("一二三四五六七八九十一二三")
                                               << true << int(NICKNAME_INVALID);
        // Sixteen characters as typed and twelve once trimmed: the length is taken after trimming.
        QTest::newRow("nickname trimmed") << "alice" << ok_pwd << QStringLiteral("  一二三四五六七八九十一二  ")
                                          << true << int(SUCCESS);
        // Thirteen characters are refused when registering, as above; with reg false the nickname
        // is not judged.
        QTest::newRow("nickname ignored when signing in") << "alice" << ok_pwd << QString(13, 'n') << false
                                                          << int(SUCCESS);
    }
    void checks() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, nick);
        QFETCH(bool, reg);
        QFETCH(int, code);
        QCOMPARE(LoginForm::check({account, password, nick}, reg), code);
    }

    // A pattern anchored only by "$" would let a trailing line feed through.
    void account_with_line_feed_is_refused() {
        QVERIFY(!AccountRules::account_ok(QStringLiteral("alice\n")));
        // The other end: a pattern not anchored at the start would find "alice" after the line
        // feed.
        QVERIFY(!AccountRules::account_ok(QStringLiteral("\nalice")));
    }

    // Enter goes to the first empty field after the current one, and submits when there is none.
    // The nickname counts only when reg is true.
    void enter_rule_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("reg");
        QTest::addColumn<int>("target");
        // One int column holds either a field or this submit value.
        const int submit = LoginForm::SUBMIT;
        QTest::newRow("account, password empty") << int(F::ACCOUNT) << "alice" << "" << "" << false << int(F::PASSWORD);
        // Spaces count as empty here, although checks accepts a password of six spaces.
        QTest::newRow("account, password of spaces") << int(F::ACCOUNT) << "alice" << "   " << "" << false
                                                     << int(F::PASSWORD);
        QTest::newRow("account, all filled") << int(F::ACCOUNT) << "alice" << "pw" << "" << false << submit;
        QTest::newRow("password, all filled") << int(F::PASSWORD) << "alice" << "pw" << "" << false << submit;
        // Enter never looks back: the empty account lies before the password, so the form submits.
        QTest::newRow("password, account empty") << int(F::PASSWORD) << "" << "pw" << "" << false << submit;
        // An empty nickname still gets its stop, though checks accepts one when registering.
        QTest::newRow("register: password, nick empty") << int(F::PASSWORD) << "alice" << "pw" << "" << true
                                                        << int(F::NICK);
        QTest::newRow("register: password, nick filled") << int(F::PASSWORD) << "alice" << "pw" << "n" << true
                                                         << submit;
        QTest::newRow("register: account, both after empty") << int(F::ACCOUNT) << "" << "" << "" << true
                                                             << int(F::PASSWORD);
        // Filled is enough, valid is not needed: "a" and "pw" are both too short for checks, yet
        // Enter moves past them.
        QTest::newRow("register: account, password filled") << int(F::ACCOUNT) << "a" << "pw" << "" << true
                                                            << int(F::NICK);
        QTest::newRow("register: nick is last") << int(F::NICK) << "" << "" << "" << true << submit;
    }
    void enter_rule() {
        QFETCH(int, from);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, nick);
        QFETCH(bool, reg);
        QFETCH(int, target);
        QCOMPARE(LoginForm::enter_target(F(from), {account, password, nick}, reg), target);
    }
};

// A core application is enough, since the tests call only static functions on strings.
QTEST_GUILESS_MAIN(LoginFormTest)
#include "login_form_test.moc"
