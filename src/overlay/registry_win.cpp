// Windows edge of the overlay registry values.
#include <windows.h>

#include <cstring>

#include "overlay/devoverlay.h"

namespace kx {

namespace {
constexpr char kOverlayKey[] = "Software\\KAXON\\KAXON Zeppa!3 DLL\\Overlay";

// Copies a text value into out261, which must hold 261 bytes. A value that is missing, of another
// type or longer than the buffer leaves out261 as it was, so the caller clears it first.
void ReadText(HKEY key, const char *name, char *out261) {
    DWORD type = 0, size = 261;
    char value[261];
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(value), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        // The registry may hold text without a closing zero. A size of 5 puts one at index 5; a
        // full 261 bytes puts it at 260, the last place in the buffer.
        value[size < 261 ? size : 260] = 0;
        std::memcpy(out261, value, std::strlen(value) + 1);
    }
}

// Leaves out unchanged unless the value exists as a REG_DWORD.
void ReadNumber(HKEY key, const char *name, uint32_t *out) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
        *out = value;
}
}  // namespace

int ReadOverlayRegistry(OverlayRegistryRecord *record, char *description261) {
    if (!record || !description261) return 0;
    // Both outputs are cleared before the key is opened, so a missing key or value reads as zero
    // or empty text.
    std::memset(record, 0, sizeof *record);
    description261[0] = 0;
    HKEY key;
    // The values are only read here, so reading rights are all that is asked for.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kOverlayKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    ReadNumber(key, "Type", &record->type);
    ReadNumber(key, "Position", &record->position);
    ReadText(key, "File", record->file);
    ReadText(key, "Explanation", description261);
    RegCloseKey(key);
    return 1;
}

}  // namespace kx
