// The platform's last error and its sentence.
#include <cstdio>
#include <cstring>

#include "frame/bytes.h"
#include "frame/platform.h"

namespace kx {

namespace {
// Zeroed means failure None and call None, as both enums start with None, so describing it before
// the first failure gives "no platform error".
PlatformError g_last = {};

// The words fit both sentence forms of DescribePlatformError: "not enough memory to open X" and
// "open X failed". None, or a value outside the enum, gives "use".
const char *Verb(PlatformCall call) {
    switch (call) {
    case PlatformCall::OpenFile: return "open";
    case PlatformCall::DeleteFile: return "delete";
    case PlatformCall::CopyFile: return "copy";
    case PlatformCall::MoveFile: return "move";
    case PlatformCall::SetAttributes: return "set the attributes of";
    case PlatformCall::LoadModule: return "load";
    case PlatformCall::FindEntry: return "find";
    case PlatformCall::OpenKey: return "open";
    case PlatformCall::ReadValue: return "read";
    case PlatformCall::WriteValue: return "write";
    case PlatformCall::CreateKey: return "create";
    case PlatformCall::DeleteKey: return "delete";
    case PlatformCall::DeleteValue: return "delete";
    case PlatformCall::None: break;
    }
    return "use";
}

// What the call was made on, as the sentence names it.
void Subject(const PlatformError &e, char *out, size_t size) {
    // Only a module entry or a registry value has a second name in item; the other calls are
    // described by name alone.
    switch (e.call) {
    case PlatformCall::FindEntry:
        std::snprintf(out, size, "entry %s of %s", e.item, e.name);
        break;
    case PlatformCall::OpenKey:
    case PlatformCall::CreateKey:
    case PlatformCall::DeleteKey:
        std::snprintf(out, size, "registry key %s", e.name);
        break;
    case PlatformCall::ReadValue:
    case PlatformCall::WriteValue:
    case PlatformCall::DeleteValue:
        std::snprintf(out, size, "registry value %s\\%s", e.name, e.item);
        break;
    default:
        std::snprintf(out, size, "%s", e.name);
        break;
    }
}
}  // namespace

const PlatformError &LastPlatformError() { return g_last; }

void RestorePlatformError(const PlatformError &saved) {
    if (saved.failure == PlatformFailure::None) ClearPlatformError();
    else NotePlatformError(saved.call, saved.name, saved.item[0] ? saved.item : nullptr, saved.code);
}

void ClearPlatformError() { g_last = PlatformError{}; }

// The kind of failure is derived from the code here, so the two always agree. A null item is
// stored as empty text, which also removes the item of an earlier failure.
void NotePlatformError(PlatformCall call, const char *name, const char *item, uint32_t code) {
    g_last.code = code;
    g_last.failure = FailureOfCode(code);
    g_last.call = call;
    CopyCut(g_last.name, sizeof g_last.name, name ? name : "");
    CopyCut(g_last.item, sizeof g_last.item, item ? item : "");
}

size_t DescribePlatformError(const PlatformError &e, char *out, size_t size) {
    if (!out || size == 0) return 0;
    // Large enough for the longest subject: name and item of 260 characters each, 16 characters of
    // "registry value " and backslash, and the terminator make 537 bytes.
    char subject[600];
    Subject(e, subject, sizeof subject);
    int n = 0;
    switch (e.failure) {
    case PlatformFailure::None: n = std::snprintf(out, size, "no platform error"); break;
    case PlatformFailure::NotFound: n = std::snprintf(out, size, "%s does not exist", subject); break;
    case PlatformFailure::AccessDenied: n = std::snprintf(out, size, "access to %s is denied", subject); break;
    case PlatformFailure::InUse: n = std::snprintf(out, size, "%s is in use by another program", subject); break;
    case PlatformFailure::Exists: n = std::snprintf(out, size, "%s already exists", subject); break;
    case PlatformFailure::NoMemory:
        n = std::snprintf(out, size, "not enough memory to %s %s", Verb(e.call), subject);
        break;
    case PlatformFailure::DiskFull:
        n = std::snprintf(out, size, "the disk is full: %s %s failed", Verb(e.call), subject);
        break;
    case PlatformFailure::BadName: n = std::snprintf(out, size, "%s is not a valid name", subject); break;
    case PlatformFailure::Other:
        n = std::snprintf(out, size, "%s %s failed with error %lu", Verb(e.call), subject,
                          static_cast<unsigned long>(e.code));
        break;
    }
    // A negative result is a formatting error; the buffer may then hold anything, so it is made an
    // empty text.
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    // snprintf returns the length the whole sentence would need, not what was written. "no
    // platform error" has 17 characters: with size 10 it gives 17, but 9 characters and the
    // terminator are in out, so 9 is returned.
    return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
}

}  // namespace kx
