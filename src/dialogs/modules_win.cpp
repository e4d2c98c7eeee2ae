/*
 * Loads a module by its name and reads a text from the classes root of the registry.
 */
#include "dialogs/modules_win.h"

namespace kx {

HMODULE LoadModuleByName(const char *name) { return ::LoadLibraryA(name); }

bool ReadClassesRootDefault(const char *key, char *out, DWORD size) {
    if (!out || size == 0) return false;
    out[0] = 0;
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    // One byte is held back for the terminator, because a registry text may be stored without one.
    DWORD type = 0, got = size - 1;
    LONG r = ::RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(out), &got);
    ::RegCloseKey(k);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return false;
    }
    out[got < size ? got : size - 1] = 0;
    return out[0] != 0;
}

}  // namespace kx
