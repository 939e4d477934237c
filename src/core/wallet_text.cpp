/*
 * Turns wallet codes, rates and timestamps into display text through fixed lookup tables and
 * integer arithmetic. A ledger entry goes through entry_kind first, and the text it returns is the
 * key that badge looks up, so the tables must agree on exact strings.
 */
#include "core/wallet_text.h"

#include "core/local_time.h"

const QHash<int, QString> WalletText::KIND{
    {1, QStringLiteral("充值")},
    {2, QStringLiteral("提现")},
    {3, QStringLiteral("上桌冻结 / 离桌解冻")},
    {4, QStringLiteral("牌局结算")},
    {5, QStringLiteral("提现退回")},
    {6, QStringLiteral("购买会员")},
    {7, QStringLiteral("后台调整")},
};

// Keyed by finished text, so rewording an entry in KIND or entry_kind without changing its key
// here drops the badge to the fallback.
const QHash<QString, QString> WalletText::BADGE{
    {QStringLiteral("充值"), QStringLiteral("充")},
    {QStringLiteral("提现"), QStringLiteral("提")},
    {QStringLiteral("上桌冻结"), QStringLiteral("冻")},
    {QStringLiteral("离桌解冻"), QStringLiteral("解")},
    {QStringLiteral("上桌冻结 / 离桌解冻"), QStringLiteral("冻")},
    {QStringLiteral("牌局结算"), QStringLiteral("局")},
    {QStringLiteral("提现退回"), QStringLiteral("退")},
    {QStringLiteral("购买会员"), QStringLiteral("会")},
    {QStringLiteral("后台调整"), QStringLiteral("调")},
    {QStringLiteral("体验金赠送"), QStringLiteral("赠")},
};

const QHash<int, QString> WalletText::WITHDRAW_STATUS{
    {0, QStringLiteral("待审核")},
    {1, QStringLiteral("已通过待打币")},
    {2, QStringLiteral("打币中")},
    {3, QStringLiteral("已完成")},
    {4, QStringLiteral("已拒绝")},
};

QString WalletText::kind(int k) {
    return KIND.value(k, QStringLiteral("动账"));
}

QString WalletText::entry_kind(int k, const QString& ref_key, qint64 delta_available) {
    if (k == 1 && ref_key.startsWith(QLatin1String("trial:"))) return QStringLiteral("体验金赠送");
    // A negative change in the available amount selects the freeze text and a positive one the
    // release text; zero falls through to the combined text of KIND.
    if (k == 3 && delta_available != 0)
        return delta_available < 0 ? QStringLiteral("上桌冻结") : QStringLiteral("离桌解冻");
    return kind(k);
}

QString WalletText::badge(const QString& kind_text) {
    return BADGE.value(kind_text, QStringLiteral("账"));
}

QString WalletText::withdraw_status(int s) {
    return WITHDRAW_STATUS.value(s, QStringLiteral("未知"));
}

QString WalletText::bps_percent(qint64 bps) {
    // Whole basis points are exact hundredths of a percent: no rounding is ever needed.
    const quint64 magnitude = bps < 0 ? quint64(0) - quint64(bps) : quint64(bps);
    // The remainder is padded to two digits, so 5 gives "0.05" rather than "0.5".
    QString text = QString::number(magnitude / 100) + u'.' +
                   QString::number(magnitude % 100).rightJustified(2, u'0');
    while (text.endsWith(u'0')) text.chop(1);
    // The point stops the zero stripping: 1000 goes from "10.00" to "10." and then "10", keeping
    // the integer zero.
    if (text.endsWith(u'.')) text.chop(1);
    return (bps < 0 ? QStringLiteral("-") : QString()) + text + u'%';
}

QString WalletText::short_time(qint64 ms) {
    const LocalTime::Fields t = LocalTime::split(ms, LocalTime::utc_offset_min());
    return QString::asprintf("%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
}

