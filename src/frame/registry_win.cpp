// Windows edge of the registry values.
#include <windows.h>

#include "frame/platform.h"

namespace kx {

namespace {

HKEY RootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: break;
    }
    return HKEY_CURRENT_USER;
}

// A registry call's result, keeping its failure. A key or value that is not there is an answer,
// not a failure: the library's settings are optional, and a missing one must not stand as the
// reason of a later failure.
bool Noted(LONG r, PlatformCall call, RegistryRoot root, const char *key, const char *name) {
    if (r == ERROR_SUCCESS) return true;
    if (r == ERROR_FILE_NOT_FOUND && (call == PlatformCall::OpenKey || call == PlatformCall::ReadValue))
        return false;
    NoteRegistryError(call, root, key, name, static_cast<uint32_t>(r));
    return false;
}

void CloseKey(HKEY__ *key) { ::RegCloseKey(key); }
using KeyOwner = Owner<HKEY__, CloseKey>;

// A key opened for one call; null when it cannot be.
HKEY OpenKey(RegistryRoot root, const char *key, REGSAM access) {
    HKEY k = nullptr;
    if (!Noted(::RegOpenKeyExA(RootKey(root), key, 0, access, &k), PlatformCall::OpenKey, root, key,
               nullptr))
        return nullptr;
    return k;
}

}  // namespace

bool RegistryReadValue(RegistryRoot root, const char *key, const char *name, void *out,
                       uint32_t size, uint32_t *got, uint32_t *type) {
    // The values are only read here, so reading rights are all that is asked for.
    KeyOwner k(OpenKey(root, key, KEY_READ));
    if (!k) return false;
    DWORD t = 0, length = size;
    if (!Noted(::RegQueryValueExA(k.get(), name, nullptr, &t, static_cast<BYTE *>(out), &length),
               PlatformCall::ReadValue, root, key, name) ||
        length > size)
        return false;
    *got = length;
    if (type) *type = t;
    return true;
}

bool RegistryKeyExists(RegistryRoot root, const char *key) {
    return static_cast<bool>(KeyOwner(OpenKey(root, key, KEY_READ)));
}

bool RegistryWriteValue(RegistryRoot root, const char *key, const char *name, uint32_t type,
                        const void *bytes, uint32_t length) {
    HKEY made = nullptr;
    if (!Noted(::RegCreateKeyExA(RootKey(root), key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &made,
                                 nullptr),
               PlatformCall::CreateKey, root, key, nullptr))
        return false;
    KeyOwner k(made);
    return Noted(::RegSetValueExA(k.get(), name, 0, type, static_cast<const BYTE *>(bytes), length),
                 PlatformCall::WriteValue, root, key, name);
}

KeyCreation RegistryCreateKey(RegistryRoot root, const char *key) {
    HKEY made = nullptr;
    DWORD disposition = 0;
    // The disposition comes from the one call that made or opened the key, so two callers
    // racing for it cannot both be told they made it.
    if (!Noted(::RegCreateKeyExA(RootKey(root), key, 0, nullptr, 0, KEY_READ, nullptr, &made,
                                 &disposition),
               PlatformCall::CreateKey, root, key, nullptr))
        return KeyCreation::Failed;
    KeyOwner k(made);
    return disposition == REG_CREATED_NEW_KEY ? KeyCreation::Created : KeyCreation::Existed;
}

bool RegistryDeleteKey(RegistryRoot root, const char *key) {
    return Noted(::RegDeleteKeyA(RootKey(root), key), PlatformCall::DeleteKey, root, key, nullptr);
}

bool RegistryDeleteValue(RegistryRoot root, const char *key, const char *name) {
    KeyOwner k(OpenKey(root, key, KEY_SET_VALUE));
    if (!k) return false;
    return Noted(::RegDeleteValueA(k.get(), name), PlatformCall::DeleteValue, root, key, name);
}

}  // namespace kx
