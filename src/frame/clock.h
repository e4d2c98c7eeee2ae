// Times the storage texts and records show: a file's last change and the clock, in the
// platform's calendar form.
#pragma once
#include <cstdint>

namespace kx {

struct CalendarTime {
    uint16_t year, month, day, hour, minute, second, milliseconds;
};

// The last-write time of a file, as local time; false when the file cannot be opened or its
// time read.
bool GetFileLocalWriteTime(const char *path, CalendarTime *out);
// The clock now, as UTC and as local time.
void GetClockTimes(CalendarTime *utc, CalendarTime *local);

}  // namespace kx
