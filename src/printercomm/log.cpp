// Diagnostic log. Each switch is read fresh at every use: a change in the registry takes
// effect at the next line. A file that cannot be opened is skipped; logging never changes
// the result of what logs.
#include "printercomm/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/changes.h"
#include "frame/platform.h"
#include "printercomm/settings.h"

namespace kx {

LogBuffers ChannelLog;
LogBuffers FormInfoLog;

namespace {

int ReadPathSwitch(const char *name, char *path261) {
    path261[0] = 0;
    uint32_t got = 0;
    char value[261] = {};
    if (!ReadLibraryValue(name, value, sizeof value, &got)) return 0;
    if (got == 0 || value[0] == 0) return 0;
    if (got == sizeof value && value[sizeof value - 1] != 0) return 0;  // no room for the end
    value[got < sizeof value ? got : sizeof value - 1] = 0;
    std::memcpy(path261, value, sizeof value);
    return 1;
}

// The log is no part of the form database: its lines are never journaled or rolled back.
File *OpenForAppend(const char *path) {
    File *f = OpenOutsideDatabase(path, FileMode::Update);
    if (!f) f = OpenOutsideDatabase(path, FileMode::CreateNew);
    if (!f) f = OpenOutsideDatabase(path, FileMode::Update);  // made by someone else meanwhile
    return f;
}

void LogLine(LogBuffers &log, const char *format, va_list args) {
    if (!IsDiagnosticLogEnabled(log.path)) return;
    std::vsnprintf(log.line, sizeof log.line, format, args);
    AppendLogText(log.path, log.line);
}

}  // namespace

int IsDiagnosticLogEnabled(char *path261) { return ReadPathSwitch("Logout File", path261); }
int IsKJLDumpEnabled(char *path261) { return ReadPathSwitch("KJL Dump File", path261); }

int IsPortInfoEnabled() {
    char value[10] = {};
    uint32_t got = 0;
    if (!ReadLibraryValue("Port Info", value, sizeof value, &got)) return 0;
    return got >= 1 && value[0] == '1' ? 1 : 0;
}

int AppendLogBytes(const char *path, const void *bytes, uint32_t count) {
    // The log's own steps (a log not made yet, say) never replace the reason of the failure
    // being logged.
    PlatformError reason = LastPlatformError();
    int written = 0;
    {
        FileOwner f(OpenForAppend(path));
        uint32_t size = 0;
        if (f) {
            if (GetSize(f.get(), &size) && Seek(f.get(), size) && WriteHere(f.get(), bytes, count))
                TruncateAt(f.get(), size + count);
            written = 1;
        }
    }
    RestorePlatformError(reason);
    return written;
}

int AppendLogText(const char *path, const char *text) {
    return AppendLogBytes(path, text, static_cast<uint32_t>(std::strlen(text)));
}

void LogChannelLine(const char *format, ...) {
    va_list args;
    va_start(args, format);
    LogLine(ChannelLog, format, args);
    va_end(args);
}

void LogFormInfoLine(const char *format, ...) {
    va_list args;
    va_start(args, format);
    LogLine(FormInfoLog, format, args);
    va_end(args);
}

}  // namespace kx
