// Typed registry reads and writes over the platform's value functions.
#include <cstdio>
#include <cstring>

#include "frame/platform.h"

namespace kx {

// CurrentUser leaves the switch for the last return, which also answers for a value outside the
// enum.
const char *RegistryRootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser: break;
    }
    return "HKEY_CURRENT_USER";
}

void NoteRegistryError(PlatformCall call, RegistryRoot root, const char *key, const char *value,
                       uint32_t code) {
    char full[300];
    std::snprintf(full, sizeof full, "%s\\%s", RegistryRootName(root), key ? key : "");
    NotePlatformError(call, full, value, code);
}

bool RegistryReadText(RegistryRoot root, const char *key, const char *name, char *out,
                      uint32_t size) {
    if (!out || size == 0) return false;
    // The size is also the limit of the local buffer below, so it must be cut before the read. A
    // stored text longer than this fails in RegistryReadValue instead of being cut.
    if (size > kRegistryTextMax) size = kRegistryTextMax;
    // Read aside: a failed read may leave anything in its buffer, and out stays as it was.
    char value[kRegistryTextMax];
    uint32_t got = 0, type = 0;
    if (!RegistryReadValue(root, key, name, value, size, &got, &type)) return false;
    if ((type != kRegText && type != kRegExpandText) || got == 0) return false;
    // A registry text may be stored without its terminator. With size 8 and got 3 the 0 goes to
    // index 3; with got 8 it replaces the last byte, at index 7.
    value[got < size ? got : size - 1] = 0;
    // Copies up to the first 0 only, so bytes stored after it do not reach out.
    std::memcpy(out, value, std::strlen(value) + 1);
    return true;
}

bool RegistryReadDword(RegistryRoot root, const char *key, const char *name, uint32_t *out) {
    unsigned char value[4] = {};  // a shorter value reads as its bytes and zeros
    uint32_t got = 0, type = 0;
    if (!RegistryReadValue(root, key, name, value, sizeof value, &got, &type)) return false;
    // The type is checked before out is written. The bytes are then joined lowest first: 01 02 00
    // 00 gives 513.
    if (type != kRegDword) return false;
    *out = static_cast<uint32_t>(value[0]) | static_cast<uint32_t>(value[1]) << 8 |
           static_cast<uint32_t>(value[2]) << 16 | static_cast<uint32_t>(value[3]) << 24;
    return true;
}

// The stored length includes the terminator. The text must not be null, as its length is taken
// here.
bool RegistryWriteText(RegistryRoot root, const char *key, const char *name, const char *text) {
    return RegistryWriteValue(root, key, name, kRegText, text,
                              static_cast<uint32_t>(std::strlen(text) + 1));
}

// Shifting fixes the stored order on any host: 0x12345678 is written as 78 56 34 12.
bool RegistryWriteDword(RegistryRoot root, const char *key, const char *name, uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return RegistryWriteValue(root, key, name, kRegDword, bytes, sizeof bytes);
}

}  // namespace kx
