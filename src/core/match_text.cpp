#include "match_text.h"

#include "palette.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 SECS_PER_DAY = 86'400;
constexpr qint64 UNIX_EPOCH_JULIAN_DAY = 2'440'588;

MatchText::UtcOffsetSource& offset_source() {
    static MatchText::UtcOffsetSource source = &MatchText::system_utc_offset_min;
    return source;
}

}  // namespace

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
    qint64 secs = ms / 1000 + qint64(bias_min) * 60;
    qint64 days = secs / SECS_PER_DAY;
    secs %= SECS_PER_DAY;
    if (secs < 0) {
        secs += SECS_PER_DAY;
        --days;
    }
    const QDate date = QDate::fromJulianDay(days + UNIX_EPOCH_JULIAN_DAY);
    return QString::asprintf("%d-%02d-%02d %02d:%02d", date.year(), date.month(), date.day(),
                             int(secs / 3600), int(secs % 3600 / 60));
}

QString MatchText::local_time(qint64 ms) {
    return fmt_time(ms, offset_source()());
}

std::optional<mahjong::MatchSeatSummary> MatchText::seat_of(const mahjong::MatchSummary& summary,
                                                             quint64 uid) {
    for (const auto& seat : summary.seats())
        if (seat.user_id() == uid) return seat;
    return std::nullopt;
}

QColor MatchText::sign_color(qint64 v) {
    if (v > 0) return Palette::GREEN;
    if (v < 0) return Palette::RED;
    return Palette::IVORY_DIM;
}

int MatchText::system_utc_offset_min() {
    return QDateTime::currentDateTime().offsetFromUtc() / 60;
}

void MatchText::set_utc_offset_source(UtcOffsetSource source) {
    offset_source() = source ? std::move(source) : UtcOffsetSource(&MatchText::system_utc_offset_min);
}
