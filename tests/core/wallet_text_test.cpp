/*
 * Pins down the wording of wallet entries, badges, withdrawal statuses, percentages and short
 * times. Most tests are tables whose rows feed one WalletText call and compare the exact text. The
 * time tests also steer LocalTime, whose offset source is shared state, so it is cleared after
 * each run. With no source installed, times follow the system's time zone.
 */
#include "core/wallet_text.h"

#include "core/local_time.h"

#include <QTest>

#include <limits>

class WalletTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row. Sources installed below may capture a test's local
    // variables by reference, so one must not stay installed for the next test.
    void cleanup() { LocalTime::set_utc_offset_source({}); }

    void entry_kinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ref_key");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge");
        // Values are streamed in the order of the addColumn calls, which QTest matches by position
        // and type. The texts are UTF-8 literals, hence fromUtf8.
        const auto row = [](const char* name, int kind, const char* ref, qint64 delta,
                            const char* text, const char* badge) {
            QTest::newRow(name) << kind << QString::fromUtf8(ref) << delta
                                << QString::fromUtf8(text) << QString::fromUtf8(badge);
        };
        row("deposit", 1, "tx:abc", 0, "充值", "充");
        row("deposit without ref", 1, "", 0, "充值", "充");
        // Kind 1 becomes a trial credit when the reference starts with "trial:"; the colon and the
        // lower case both count, as the next two rows show.
        row("trial credit", 1, "trial:signup", 5'000'000, "体验金赠送", "赠");
        row("trial without colon", 1, "trial", 0, "充值", "充");
        row("trial in capitals", 1, "TRIAL:x", 0, "充值", "充");
        row("withdrawal", 2, "", -3'000'000, "提现", "提");
        // For kind 3 the sign of delta picks the text: negative is frozen, positive is released,
        // and zero names both directions.
        row("frozen at the table", 3, "", -1, "上桌冻结", "冻");
        row("released", 3, "", 1, "离桌解冻", "解");
        row("either direction", 3, "", 0, "上桌冻结 / 离桌解冻", "冻");
        row("trial rule is kind 1 only", 3, "trial:x", -1, "上桌冻结", "冻");
        row("settlement", 4, "", 2'000'000, "牌局结算", "局");
        row("returned", 5, "", 0, "提现退回", "退");
        row("vip", 6, "", -1, "购买会员", "会");
        row("operator", 7, "", 1, "后台调整", "调");
        // Kinds outside 1 to 7 get a neutral text and badge instead of an empty string.
        row("kind 0", 0, "", 0, "动账", "账");
        row("kind 8", 8, "", 0, "动账", "账");
        row("negative kind", -3, "", 0, "动账", "账");
    }
    void entry_kinds() {
        QFETCH(int, kind);
        QFETCH(QString, ref_key);
        QFETCH(qint64, delta);
        QFETCH(QString, text);
        QFETCH(QString, badge);
        QCOMPARE(WalletText::entry_kind(kind, ref_key, delta), text);
        // The badge is looked up from the entry's text, not from its kind, so a changed wording
        // needs the badge lookup changed with it.
        QCOMPARE(WalletText::badge(text), badge);
    }

    void defaults_and_unknown_badges() {
        // Leaving delta out gives the same text as a delta of zero.
        QCOMPARE(WalletText::entry_kind(3, QString()), QStringLiteral("上桌冻结 / 离桌解冻"));
        QCOMPARE(WalletText::kind(1), QStringLiteral("充值"));
        QCOMPARE(WalletText::badge(QString()), QStringLiteral("账"));
        // The lookup is by exact text: one trailing space is enough to fall back to the default
        // badge.
        QCOMPARE(WalletText::badge(QStringLiteral("充值 ")), QStringLiteral("账"));
    }

    void withdraw_statuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("待审核");
        QTest::newRow("1") << 1 << QStringLiteral("已通过待打币");
        QTest::newRow("2") << 2 << QStringLiteral("打币中");
        QTest::newRow("3") << 3 << QStringLiteral("已完成");
        QTest::newRow("4") << 4 << QStringLiteral("已拒绝");
        // Statuses past either end of 0 to 4 share one fallback text.
        QTest::newRow("5") << 5 << QStringLiteral("未知");
        QTest::newRow("-1") << -1 << QStringLiteral("未知");
    }
    void withdraw_statuses() {
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(WalletText::withdraw_status(status), text);
    }

    void bps_percent_data() {
        QTest::addColumn<qint64>("bps");
        QTest::addColumn<QString>("text");
        // 100 bps make one percent, and trailing zeros of the fraction are dropped: 250 / 100 =
        // 2.50, shown as 2.5%.
        QTest::newRow("250") << qint64(250) << "2.5%";
        QTest::newRow("300") << qint64(300) << "3%";
        QTest::newRow("1000") << qint64(1000) << "10%";
        QTest::newRow("10000") << qint64(10000) << "100%";
        QTest::newRow("125") << qint64(125) << "1.25%";
        QTest::newRow("5") << qint64(5) << "0.05%";
        QTest::newRow("50") << qint64(50) << "0.5%";
        QTest::newRow("0") << qint64(0) << "0%";
        // Integer division gives -50 / 100 = 0, which has no sign, so the minus must be carried
        // separately.
        QTest::newRow("-50") << qint64(-50) << "-0.5%";
        QTest::newRow("-5") << qint64(-5) << "-0.05%";
        QTest::newRow("ungrouped") << qint64(12345) << "123.45%";
        // The magnitude of this value is one more than qint64 can hold, so plain negation would
        // overflow. It also has more digits than a double keeps exactly.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min()
                                << "-92233720368547758.08%";
    }
    void bps_percent() {
        QFETCH(qint64, bps);
        QFETCH(QString, text);
        QCOMPARE(WalletText::bps_percent(bps), text);
    }

    void short_time_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch at UTC+8") << qint64(0) << 480 << "01-01 08:00";
        QTest::newRow("epoch at UTC") << qint64(0) << 0 << "01-01 00:00";
        // Offsets are minutes east of UTC. Here -300 moves the epoch back 5 hours, into the last
        // day of the previous year.
        QTest::newRow("epoch at UTC-5") << qint64(0) << -300 << "12-31 19:00";
        QTest::newRow("2023 at UTC+8") << qint64(1'700'000'000'000) << 480 << "11-15 06:13";
        QTest::newRow("2023 at UTC+5:30") << qint64(1'700'000'000'000) << 330 << "11-15 03:43";
        // This instant is 22:13:59.999 UTC; seconds are cut, not rounded, so it stays at 22:13.
        QTest::newRow("seconds cut") << qint64(1'700'000'039'999) << 0 << "11-14 22:13";
        QTest::newRow("last ms of a minute") << qint64(59'999) << 0 << "01-01 00:00";
        QTest::newRow("leap day") << qint64(1'709'164'800'000) << 0 << "02-29 00:00";
    }
    void short_time() {
        QFETCH(qint64, ms);
        QFETCH(int, offset);
        QFETCH(QString, text);
        LocalTime::set_utc_offset_source([offset] { return offset; });
        QCOMPARE(WalletText::short_time(ms), text);
    }

    // The offset is asked at every call, and the same one serves every date.
    void offset_is_read_at_each_call() {
        int offset = 480;
        int asked = 0;
        // Captures by reference, so changing offset below alters the next answer without
        // installing a new source.
        LocalTime::set_utc_offset_source([&] {
            ++asked;
            return offset;
        });
        QCOMPARE(WalletText::short_time(0), QStringLiteral("01-01 08:00"));
        offset = -300;
        QCOMPARE(WalletText::short_time(0), QStringLiteral("12-31 19:00"));
        // One question per call: a cached offset would give 1 here and also leave the second text
        // at UTC+8.
        QCOMPARE(asked, 2);
    }

    void system_offset_follows_the_time_zone() {
        const QByteArray saved = qgetenv("TZ");
        // POSIX TZ strings count hours west of UTC, so "CST-8" is UTC+8 (480 minutes) and "EST5"
        // is UTC-5 (-300 minutes).
        qputenv("TZ", "CST-8");
        QCOMPARE(LocalTime::system_utc_offset_min(), 480);
        QCOMPARE(WalletText::short_time(0), QStringLiteral("01-01 08:00"));
        qputenv("TZ", "EST5");
        QCOMPARE(LocalTime::system_utc_offset_min(), -300);
        QCOMPARE(WalletText::short_time(0), QStringLiteral("12-31 19:00"));
        // A null value means TZ was unset, which differs from set but empty, so it is removed
        // again instead of being written back as an empty string.
        if (saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
    }
};

QTEST_GUILESS_MAIN(WalletTextTest)
#include "wallet_text_test.moc"
