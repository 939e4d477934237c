#include "core/match_text.h"

#include "core/local_time.h"

#include <cmath>
#include <limits>

const QHash<QString, QString> MatchText::RULESET_FALLBACK{
    {QStringLiteral("wenshan_fanji"), QStringLiteral("文山翻小鸡")},
};

QString MatchText::ruleset_name(const QString& id, const QMap<QString, QString>& names) {
    const QString listed = names.value(id);
    if (!listed.isEmpty()) return listed;
    return RULESET_FALLBACK.value(id, id);
}

qint64 MatchText::wallet_delta(qint64 delta_micro, qint64 rake_micro) {
    qint64 result = 0;
    // No real match comes near the ends of the range; past them the result pins there.
    if (__builtin_sub_overflow(delta_micro, rake_micro, &result))
        return rake_micro < 0 ? std::numeric_limits<qint64>::max()
                              : std::numeric_limits<qint64>::min();
    return result;
}

QString MatchText::win_rate(qint64 total, qint64 wins) {
    if (total <= 0) return QStringLiteral("—");
    // llround takes halves away from zero: 23 of 40 is 57.5 and reads 58%.
    return QStringLiteral("%1%").arg(std::llround(100.0 * double(wins) / double(total)));
}

QString MatchText::fmt_time(qint64 ms, int bias_min) {
    const LocalTime::Fields t = LocalTime::split(ms, bias_min);
    return QString::asprintf("%lld-%02d-%02d %02d:%02d", (long long)t.year, t.month, t.day, t.hour,
                             t.minute);
}

QString MatchText::local_time(qint64 ms) {
    return fmt_time(ms, LocalTime::utc_offset_min());
}

std::optional<mahjong::MatchSeatSummary> MatchText::seat_of(const mahjong::MatchSummary& summary,
                                                             quint64 uid) {
    for (const auto& seat : summary.seats())
        if (seat.user_id() == uid) return seat;
    return std::nullopt;
}

QRgb MatchText::sign_color(qint64 v) {
    if (v > 0) return GREEN;
    if (v < 0) return RED;
    return IVORY_DIM;
}
