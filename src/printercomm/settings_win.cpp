// The library's registry key, read through the registry functions.
#include <windows.h>

#include "printercomm/settings.h"

namespace kx {

// Opens the library's key, queries one value and closes the key before testing the result, so a
// failed query releases the handle too; the value's registry type is not passed on.
bool ReadLibraryValue(const char *name, void *out, uint32_t size, uint32_t *got) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KAXON\\KAXON Zeppa!3 DLL", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    // length goes in as the capacity of out and comes back as the value's byte count.
    DWORD type = 0, length = size;
    LONG r = RegQueryValueExA(key, name, nullptr, &type, static_cast<BYTE *>(out), &length);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || length > size) return false;
    *got = length;
    return true;
}

}  // namespace kx
