#pragma once
// What long runs of the program in one process measure and how they speed it up: its resident
// memory and heap, what its caches keep, and a clock that runs faster than the system's.
#include "core/clock.h"
#include "scenes/common/tile_view.h"
#include "stage/style_box.h"
#include "stage/texture_cache.h"

#include <QByteArray>
#include <QFile>
#include <QGraphicsScene>
#include <QList>
#include <QString>

#include <malloc.h>
#include <unistd.h>
#include <cmath>
#include <functional>

// Under AddressSanitizer the resident size is mostly the sanitizer's (its shadow, and the freed
// memory it holds back before reuse) and swings by a tenth between matches: limits on it hold
// only without.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool RESIDENT_IS_THE_PROGRAMS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool RESIDENT_IS_THE_PROGRAMS = false;
#else
inline constexpr bool RESIDENT_IS_THE_PROGRAMS = true;
#endif
#else
inline constexpr bool RESIDENT_IS_THE_PROGRAMS = true;
#endif

// Resident memory once the allocator has handed back the pages it holds free: what it keeps
// for later depends on the order of frees and would hide a trend under its noise.
inline double resident_mb() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1
               ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
               : 0;
}

// What the allocator has handed out and not had back.
inline double heap_mb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The scene's items and what the picture caches keep, for a line of the soak's log.
inline QString kept_by(const QGraphicsScene& scene) {
    return QStringLiteral("%1 items; kept: tile pictures %2 KiB, art %3 KiB, shadows %4 KiB")
        .arg(scene.items().size())
        .arg(TileView::pictures_kept_kib())
        .arg(TextureCache::kept_kib())
        .arg(StyleBox::shadows_kept_kib());
}

// The system's clock, sped up: its timers fire and its time moves `pace` times as fast.
class FastClock final : public Clock {
public:
    explicit FastClock(double pace) : _pace(pace) { Clock::install(this); }
    ~FastClock() override { Clock::install(nullptr); }
    qint64 now_ms() const override { return qint64(double(_system.now_ms()) * _pace); }
    void after(qint64 ms, std::function<void()> fn) override {
        _system.after(qint64(std::ceil(double(ms) / _pace)), std::move(fn));
    }
    void defer(std::function<void()> fn) override { _system.defer(std::move(fn)); }

private:
    SystemClock _system;
    double _pace;
};
