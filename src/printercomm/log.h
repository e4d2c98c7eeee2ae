// Diagnostic log: switches in the library's registry key, and appending to the log files.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

constexpr const char *kChannelLogPrefix = "[KBAPI]";
constexpr const char *kFormInfoLogPrefix = "[FMI]";

// "Logout File": 1 with the log file path in path261 when logging is on.
int IsDiagnosticLogEnabled(char *path261);
// "KJL Dump File": 1 with the dump file path in path261 when dumping is on.
int IsKJLDumpEnabled(char *path261);
// "Port Info": 1 when its first byte is the character 1.
int IsPortInfoEnabled();

// Append to a file, creating it when missing; 1 when it could be opened.
int AppendLogText(const char *path, const char *text);
int AppendLogBytes(const char *path, const void *bytes, uint32_t count);

// Formats one line into the channel log's line buffer or the form list log's and appends it
// when logging is on. Lines begin with their prefix (kChannelLogPrefix, kFormInfoLogPrefix),
// given as the first argument of the format.
void LogChannelLine(const char *format, ...);
void LogFormInfoLine(const char *format, ...);

// The module-wide buffers of the two logs.
struct LogBuffers {
    char path[261];
    char line[1024];
};
extern LogBuffers ChannelLog;
extern LogBuffers FormInfoLog;

}  // namespace kx
