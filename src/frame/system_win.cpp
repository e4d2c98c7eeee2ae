// Windows edge: profiles, module file name, version query and string table.
#include <windows.h>

#include "frame/module.h"
#include "frame/platform.h"

namespace kx {

// Each function hands its request to one Win32 call and turns the outcome into the library's
// terms: a bool, a count of characters or a PlatformFailure. No state is kept between calls. The
// module path and the string table both belong to the module that ModuleHandle() gives, and both
// outputs are left as empty strings on failure.
bool GetModulePath(char *out261) {
    out261[0] = 0;
    DWORD n = ::GetModuleFileNameA(static_cast<HMODULE>(ModuleHandle()), out261, 261);
    // A path that does not fit returns the full buffer size, so 261 means it was cut; 260
    // characters is the longest accepted.
    if (n == 0 || n >= 261) {
        out261[0] = 0;
        return false;
    }
    return true;
}

uint32_t ProfileRead(const char *file, const char *section, const char *key, char *out,
                     uint32_t size) {
    // The empty default makes a missing file, section or key read as an empty text with length 0.
    return ::GetPrivateProfileStringA(section, key, "", out, size, file);
}

bool ProfileWrite(const char *file, const char *section, const char *key, const char *value) {
    // Nulls pass straight through: a null value deletes the key, a null key the whole section.
    return ::WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

uint32_t ProfileKeys(const char *file, const char *section, char *out, uint32_t size) {
    // A null key asks for the names of the section's keys instead of a value, each ended by a null
    // and the list by one more.
    return ::GetPrivateProfileStringA(section, nullptr, "", out, size, file);
}

bool QueryVersion(uint32_t *platformId, uint32_t *majorVersion) {
    // The extended structure begins with the fields of the basic one, so it can be passed as that
    // with the basic size; the fields beyond stay zero.
    OSVERSIONINFOEXA info = {};
    info.dwOSVersionInfoSize = 148;  // the size of the basic version structure
    static_assert(sizeof(OSVERSIONINFOA) == 148, "version structure size");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // On failure neither output is written, so callers must test the result first.
    if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA *>(&info))) return false;
#pragma GCC diagnostic pop
    *platformId = info.dwPlatformId;
    *majorVersion = info.dwMajorVersion;
    return true;
}

int LoadStringText(uint32_t id, char *out, int size) {
    if (size <= 0) return 0;
    out[0] = 0;
    // The call cuts a long text to size - 1 characters and terminates it; 0 means the id has no
    // text.
    int n = ::LoadStringA(static_cast<HINSTANCE>(ModuleHandle()), id, out, size);
    if (n <= 0) {
        out[0] = 0;
        return 0;
    }
    return n;
}

}  // namespace kx

namespace kx {

// Takes codes in the numbering of GetLastError. A missing drive, server, share, module or
// procedure counts as NotFound just as a missing file does.
PlatformFailure FailureOfCode(uint32_t code) {
    switch (code) {
    case ERROR_SUCCESS: return PlatformFailure::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_MOD_NOT_FOUND:
    case ERROR_PROC_NOT_FOUND:
        return PlatformFailure::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return PlatformFailure::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return PlatformFailure::InUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return PlatformFailure::Exists;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return PlatformFailure::NoMemory;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return PlatformFailure::DiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return PlatformFailure::BadName;
    default:
        return PlatformFailure::Other;
    }
}

void SetCallerError(uint32_t code) { ::SetLastError(code); }
uint32_t CallerError() { return ::GetLastError(); }

}  // namespace kx
