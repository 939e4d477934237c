#pragma once

#include <QtGlobal>

#include <functional>

// Server times shown in local time: the milliseconds dropped and the device's offset from
// UTC, as it is at the call, added to every date alike.
class LocalTime {
public:
    using OffsetSource = std::function<int()>;

    struct Fields {
        qint64 year;
        int month, day, hour, minute;
    };

    // The calendar fields of a Unix time in ms shifted by bias_min minutes; exact over the
    // whole 64-bit range.
    [[nodiscard]] static Fields split(qint64 ms, int bias_min);

    // The offset in minutes that local times use now.
    [[nodiscard]] static int utc_offset_min();
    [[nodiscard]] static int system_utc_offset_min();
    // For tests: replaces where the offset comes from; an empty source restores the system's.
    static void set_utc_offset_source(OffsetSource source);
};
