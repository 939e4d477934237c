#include "core/local_time.h"

#include <QDate>
#include <QDateTime>

namespace {

constexpr qint64 SECS_PER_DAY = 86'400;
constexpr qint64 UNIX_EPOCH_JULIAN_DAY = 2'440'588;

LocalTime::OffsetSource& offset_source() {
    static LocalTime::OffsetSource source = &LocalTime::system_utc_offset_min;
    return source;
}

}  // namespace

LocalTime::Fields LocalTime::split(qint64 ms, int bias_min) {
    qint64 secs = ms / 1000 + qint64(bias_min) * 60;
    qint64 days = secs / SECS_PER_DAY;
    secs %= SECS_PER_DAY;
    if (secs < 0) {
        secs += SECS_PER_DAY;
        --days;
    }
    const QDate date = QDate::fromJulianDay(days + UNIX_EPOCH_JULIAN_DAY);
    return {date.year(), date.month(), date.day(), int(secs / 3600), int(secs % 3600 / 60)};
}

int LocalTime::utc_offset_min() { return offset_source()(); }

int LocalTime::system_utc_offset_min() { return QDateTime::currentDateTime().offsetFromUtc() / 60; }

void LocalTime::set_utc_offset_source(OffsetSource source) {
    offset_source() = source ? std::move(source) : OffsetSource(&LocalTime::system_utc_offset_min);
}
