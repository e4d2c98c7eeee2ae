// Windows edge of the storage times.
#include <windows.h>

#include "frame/clock.h"

namespace kx {

namespace {
void FromSystemTime(const SYSTEMTIME &s, CalendarTime *out) {
    *out = {s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond, s.wMilliseconds};
}
}  // namespace

bool GetFileLocalWriteTime(const char *path, CalendarTime *out) {
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME written, local;
    SYSTEMTIME s;
    bool ok = ::GetFileTime(h, nullptr, nullptr, &written) && ::FileTimeToLocalFileTime(&written, &local) &&
              ::FileTimeToSystemTime(&local, &s);
    ::CloseHandle(h);
    if (ok) FromSystemTime(s, out);
    return ok;
}

void GetClockTimes(CalendarTime *utc, CalendarTime *local) {
    SYSTEMTIME u, l;
    ::GetSystemTime(&u);
    ::GetLocalTime(&l);
    FromSystemTime(u, utc);
    FromSystemTime(l, local);
}

}  // namespace kx
