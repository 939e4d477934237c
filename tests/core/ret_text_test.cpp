/*
 * Checks the message shown for each result code of the server protocol. One table ties number,
 * enum name and text together, so a code renumbered or renamed in the schema fails here as well as
 * a changed text. Size checks on both the text table and the enum catch a code added to just one
 * of them. The remaining slots cover numbers without an entry and the character used for ranges.
 */
#include "core/ret_text.h"

#include "mahjong.pb.h"

#include <QTest>

#include <climits>

class RetTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The result texts as the player reads them, one row for each RetCode value.
    void every_code_has_its_text_data() {
        // The code is a plain int because RetText::of takes any number, including ones the enum
        // does not define.
        QTest::addColumn<int>("code");
        // This column is compared with the name protobuf generated, so it has to match the
        // schema's spelling exactly.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The ranges are written with the ASCII tilde.
        QTest::newRow("SUCCESS") << 0 << "SUCCESS" << QStringLiteral("成功");
        QTest::newRow("SYSTEM_ERROR") << 501 << "SYSTEM_ERROR" << QStringLiteral("服务器开小差了，请稍后再试");
        QTest::newRow("INVALID_REQUEST_FORMAT") << 511 << "INVALID_REQUEST_FORMAT" << QStringLiteral("请求格式不对，请更新客户端");
        QTest::newRow("RATE_LIMITED") << 512 << "RATE_LIMITED" << QStringLiteral("操作太快了，歇一下");
        QTest::newRow("AUTH_FAILED") << 1001 << "AUTH_FAILED" << QStringLiteral("登录失败，请检查账号");
        QTest::newRow("AUTH_TOKEN_EXPIRED") << 1002 << "AUTH_TOKEN_EXPIRED" << QStringLiteral("登录已过期，请重新登录");
        QTest::newRow("AUTH_BANNED") << 1003 << "AUTH_BANNED" << QStringLiteral("账号已被封禁");
        QTest::newRow("AUTH_VERSION_TOO_OLD") << 1004 << "AUTH_VERSION_TOO_OLD" << QStringLiteral("客户端版本太旧，请更新");
        QTest::newRow("ILLEGAL_OPERATE") << 1101 << "ILLEGAL_OPERATE" << QStringLiteral("现在不能这么操作");
        QTest::newRow("PARAM_ERROR") << 1102 << "PARAM_ERROR" << QStringLiteral("参数有误");
        QTest::newRow("NO_CONFIG") << 1103 << "NO_CONFIG" << QStringLiteral("该功能暂未开放");
        QTest::newRow("ACCOUNT_TAKEN") << 1201 << "ACCOUNT_TAKEN" << QStringLiteral("账号已被注册，换一个试试");
        // The limits in such texts are written out by hand: if the accepted length changes, both
        // the message and this row have to follow.
        QTest::newRow("ACCOUNT_INVALID") << 1202 << "ACCOUNT_INVALID" << QStringLiteral("账号需 4~20 位小写字母、数字或下划线");
        QTest::newRow("PASSWORD_INVALID") << 1203 << "PASSWORD_INVALID" << QStringLiteral("密码需 6~32 位字符");
        // The text names account and password together, so the player is not told which of the two
        // was wrong.
        QTest::newRow("LOGIN_FAILED") << 1204 << "LOGIN_FAILED" << QStringLiteral("账号或密码不对");
        QTest::newRow("LOGIN_TOO_MANY") << 1205 << "LOGIN_TOO_MANY" << QStringLiteral("尝试次数太多，稍后再登录");
        QTest::newRow("NICKNAME_INVALID") << 1206 << "NICKNAME_INVALID" << QStringLiteral("昵称需 1~12 个字");
        QTest::newRow("ROOM_NOT_FOUND") << 2001 << "ROOM_NOT_FOUND" << QStringLiteral("房间不存在或已解散");
        QTest::newRow("ROOM_FULL") << 2002 << "ROOM_FULL" << QStringLiteral("房间已满");
        QTest::newRow("ROOM_ALREADY_IN") << 2003 << "ROOM_ALREADY_IN" << QStringLiteral("你已经在房间里了");
        QTest::newRow("ROOM_NOT_IN") << 2004 << "ROOM_NOT_IN" << QStringLiteral("你不在房间里");
        QTest::newRow("ROOM_PLAYING") << 2005 << "ROOM_PLAYING" << QStringLiteral("牌局进行中");
        QTest::newRow("ROOM_OPTION_INVALID") << 2006 << "ROOM_OPTION_INVALID" << QStringLiteral("房间设置不合法");
        QTest::newRow("ROOM_PASSWORD_WRONG") << 2007 << "ROOM_PASSWORD_WRONG" << QStringLiteral("密码不对");
        QTest::newRow("ROOM_TITLE_INVALID") << 2008 << "ROOM_TITLE_INVALID" << QStringLiteral("房间标题最多 12 个字，不能有特殊字符");
        // This text is about the form of a room password, while ROOM_PASSWORD_WRONG above is about
        // one that does not match; the two must not be swapped.
        QTest::newRow("ROOM_PASSWORD_INVALID") << 2009 << "ROOM_PASSWORD_INVALID" << QStringLiteral("密码要 4~8 位数字");
        QTest::newRow("TABLE_NOT_YOUR_TURN") << 3001 << "TABLE_NOT_YOUR_TURN" << QStringLiteral("还没轮到你");
        QTest::newRow("TABLE_ACTION_INVALID") << 3002 << "TABLE_ACTION_INVALID" << QStringLiteral("这步不能这么打");
        QTest::newRow("TABLE_TILE_NOT_IN_HAND") << 3003 << "TABLE_TILE_NOT_IN_HAND" << QStringLiteral("手里没有这张牌");
        QTest::newRow("TABLE_ACTION_TIMEOUT") << 3004 << "TABLE_ACTION_TIMEOUT" << QStringLiteral("操作超时");
        QTest::newRow("WALLET_INSUFFICIENT") << 4001 << "WALLET_INSUFFICIENT" << QStringLiteral("余额不足");
        QTest::newRow("WALLET_FROZEN") << 4002 << "WALLET_FROZEN" << QStringLiteral("资产已冻结，请联系客服");
        QTest::newRow("EMOTE_TOO_FAST") << 5001 << "EMOTE_TOO_FAST" << QStringLiteral("表情发得太快啦，慢一点");
        QTest::newRow("EMOTE_VIP_ONLY") << 5002 << "EMOTE_VIP_ONLY" << QStringLiteral("开通会员后可用");
        QTest::newRow("EMOTE_INVALID") << 5003 << "EMOTE_INVALID" << QStringLiteral("这个表情用不了");
        QTest::newRow("WALLET_ADDRESS_INVALID") << 6001 << "WALLET_ADDRESS_INVALID" << QStringLiteral("收款地址不合法");
        QTest::newRow("WALLET_WITHDRAW_MIN") << 6002 << "WALLET_WITHDRAW_MIN" << QStringLiteral("低于最小提现额");
        QTest::newRow("WALLET_WITHDRAW_PENDING") << 6003 << "WALLET_WITHDRAW_PENDING" << QStringLiteral("已有一笔提现在处理中");
        QTest::newRow("WALLET_NOT_CONFIGURED") << 6004 << "WALLET_NOT_CONFIGURED" << QStringLiteral("充值提现暂未开放");
        QTest::newRow("WALLET_BASE_TIER_INVALID") << 6005 << "WALLET_BASE_TIER_INVALID" << QStringLiteral("底注档位不对，重新选一下");
        QTest::newRow("MATCH_NOT_FOUND") << 7001 << "MATCH_NOT_FOUND" << QStringLiteral("这场对局没有回放记录");
        QTest::newRow("MATCH_NOT_PARTICIPANT") << 7002 << "MATCH_NOT_PARTICIPANT" << QStringLiteral("只能看自己参与过的对局");
    }
    void every_code_has_its_text() {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Compares the number with the schema first. protobuf returns an empty name for a number
        // the enum lacks, so a row with a wrong code fails here, before its text is looked at.
        QCOMPARE(QString::fromStdString(mahjong::RetCode_Name(mahjong::RetCode(code))), name);
        QCOMPARE(RetText::of(code), text);
    }

    // Exactly the codes of RetCode, and the schema's enum has no value more.
    void the_table_has_no_other_code() {
        // Both counts equal the number of rows above. A code added to the schema breaks the second
        // check, and one added to the text table breaks the first, so a new code needs its text,
        // its row and both counts changed together.
        QCOMPARE(RetText::TEXT.size(), 42);
        QCOMPARE(mahjong::RetCode_descriptor()->value_count(), 42);
    }

    // Codes outside the table name their number between full-width parentheses.
    void unknown_codes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << 999 << QStringLiteral("未知错误（999）");
        QTest::newRow("negative") << -1 << QStringLiteral("未知错误（-1）");
        // 1207 comes right after the last account code, 1206, so a lookup that falls back to a
        // neighbour or to the whole group would fail here.
        QTest::newRow("between codes") << 1207 << QStringLiteral("未知错误（1207）");
        // The sign and all ten digits have to appear, so the number may not be negated or narrowed
        // on its way into the text.
        QTest::newRow("lowest int") << INT_MIN << QStringLiteral("未知错误（-2147483648）");
        QTest::newRow("highest int") << INT_MAX << QStringLiteral("未知错误（2147483647）");
    }
    void unknown_codes() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(RetText::of(code), text);
    }

    void range_texts_use_the_ascii_tilde() {
        // Iterating over the table yields its texts, not its codes, so later entries are covered
        // without a new row. The text is passed as the message because the loop stops at the first
        // failure and the condition alone would not tell which entry it was.
        for (const QString& text : RetText::TEXT) QVERIFY2(!text.contains(u'～'), qPrintable(text));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(RetTextTest)
#include "ret_text_test.moc"
