// Host stand-in for the storage times: the file's modification time and the clock, through
// the C library's calendar (local time as the TZ variable gives it).
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "frame/clock.h"

namespace kx {

std::string HostPath(const char *path);

namespace {
void FromTm(const struct tm &t, long nanoseconds, CalendarTime *out) {
    *out = {static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint16_t>(t.tm_mon + 1),
            static_cast<uint16_t>(t.tm_mday), static_cast<uint16_t>(t.tm_hour),
            static_cast<uint16_t>(t.tm_min), static_cast<uint16_t>(t.tm_sec),
            static_cast<uint16_t>(nanoseconds / 1000000)};
}
}  // namespace

bool GetFileLocalWriteTime(const char *path, CalendarTime *out) {
    struct stat st;
    if (stat(HostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    struct tm t;
    if (!localtime_r(&st.st_mtim.tv_sec, &t)) return false;
    FromTm(t, st.st_mtim.tv_nsec, out);
    return true;
}

void GetClockTimes(CalendarTime *utc, CalendarTime *local) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm u, l;
    gmtime_r(&now.tv_sec, &u);
    localtime_r(&now.tv_sec, &l);
    FromTm(u, now.tv_nsec, utc);
    FromTm(l, now.tv_nsec, local);
}

}  // namespace kx
