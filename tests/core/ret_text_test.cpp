#include "ret_text.h"

#include "mahjong.pb.h"

#include <QSet>
#include <QTest>

#include <climits>

class RetTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The table follows the generated enum: one text per value, nothing more.
    void every_ret_code_has_its_own_text() {
        const auto* desc = mahjong::RetCode_descriptor();
        QCOMPARE(RetText::TEXT.size(), desc->value_count());
        QSet<QString> seen;
        for (int i = 0; i < desc->value_count(); ++i) {
            const int code = desc->value(i)->number();
            const QString name = QString::fromStdString(desc->value(i)->name());
            QVERIFY2(RetText::TEXT.contains(code), qPrintable(name));
            const QString text = RetText::of(code);
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            QVERIFY2(!text.startsWith(QStringLiteral("未知错误")), qPrintable(name));
            QVERIFY2(!text.contains(u'%'), qPrintable(name));
            QVERIFY2(!seen.contains(text), qPrintable(name + " repeats " + text));
            seen.insert(text);
        }
    }

    void texts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << int(mahjong::SUCCESS) << QStringLiteral("成功");
        QTest::newRow("system") << int(mahjong::SYSTEM_ERROR)
                                << QStringLiteral("服务器开小差了，请稍后再试");
        // The ranges use the ASCII tilde, not the full-width one.
        QTest::newRow("account") << int(mahjong::ACCOUNT_INVALID)
                                 << QStringLiteral("账号需 4~20 位小写字母、数字或下划线");
        QTest::newRow("password") << int(mahjong::PASSWORD_INVALID)
                                  << QStringLiteral("密码需 6~32 位字符");
        QTest::newRow("nickname") << int(mahjong::NICKNAME_INVALID)
                                  << QStringLiteral("昵称需 1~12 个字");
        QTest::newRow("room password") << int(mahjong::ROOM_PASSWORD_INVALID)
                                       << QStringLiteral("密码要 4~8 位数字");
        QTest::newRow("last") << int(mahjong::MATCH_NOT_PARTICIPANT)
                              << QStringLiteral("只能看自己参与过的对局");
        // Codes outside the table name their number between full-width parentheses.
        QTest::newRow("unknown") << 999 << QStringLiteral("未知错误（999）");
        QTest::newRow("negative") << -1 << QStringLiteral("未知错误（-1）");
        QTest::newRow("between codes") << 1207 << QStringLiteral("未知错误（1207）");
        QTest::newRow("lowest int") << INT_MIN << QStringLiteral("未知错误（-2147483648）");
        QTest::newRow("highest int") << INT_MAX << QStringLiteral("未知错误（2147483647）");
    }
    void texts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(RetText::of(code), text);
    }

    void range_texts_use_the_ascii_tilde() {
        for (const QString& text : RetText::TEXT) QVERIFY2(!text.contains(u'～'), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(RetTextTest)
#include "ret_text_test.moc"
