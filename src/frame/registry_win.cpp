// Windows edge of the registry values.
#include <windows.h>

#include <cstdio>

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

const char *RootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser: break;
    }
    return "HKEY_CURRENT_USER";
}

// Keeps the failure of a registry call, naming the key in full.
LONG Note(PlatformCall call, RegistryRoot root, const char *key, const char *name, LONG r) {
    if (r != ERROR_SUCCESS) {
        char full[300];
        std::snprintf(full, sizeof full, "%s\\%s", RootName(root), key ? key : "");
        NotePlatformError(call, full, name, static_cast<uint32_t>(r));
    }
    return r;
}

// A key opened for one call, closed on every path out.
class Key {
public:
    Key(RegistryRoot root, const char *key, REGSAM access) {
        if (Note(PlatformCall::OpenKey, root, key, nullptr,
                 ::RegOpenKeyExA(RootKey(root), key, 0, access, &k_)) != ERROR_SUCCESS)
            k_ = nullptr;
    }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    ~Key() {
        if (k_) ::RegCloseKey(k_);
    }
    HKEY get() const { return k_; }

private:
    HKEY k_ = nullptr;
};

}  // namespace

bool RegistryReadValue(RegistryRoot root, const char *key, const char *name, void *out,
                       uint32_t size, uint32_t *got, uint32_t *type) {
    // The values are only read here, so reading rights are all that is asked for.
    Key k(root, key, KEY_READ);
    if (!k.get()) return false;
    DWORD t = 0, length = size;
    LONG r = Note(PlatformCall::ReadValue, root, key, name,
                  ::RegQueryValueExA(k.get(), name, nullptr, &t, static_cast<BYTE *>(out), &length));
    if (r != ERROR_SUCCESS || length > size) return false;
    *got = length;
    if (type) *type = t;
    return true;
}

bool RegistryKeyExists(RegistryRoot root, const char *key) {
    Key k(root, key, KEY_READ);
    return k.get() != nullptr;
}

bool RegistryWriteValue(RegistryRoot root, const char *key, const char *name, uint32_t type,
                        const void *bytes, uint32_t length) {
    HKEY k = nullptr;
    if (Note(PlatformCall::CreateKey, root, key, nullptr,
             ::RegCreateKeyExA(RootKey(root), key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k,
                               nullptr)) != ERROR_SUCCESS)
        return false;
    LONG r = Note(PlatformCall::WriteValue, root, key, name,
                  ::RegSetValueExA(k, name, 0, type, static_cast<const BYTE *>(bytes), length));
    ::RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

KeyCreation RegistryCreateKey(RegistryRoot root, const char *key) {
    HKEY k = nullptr;
    DWORD disposition = 0;
    // The disposition comes from the one call that made or opened the key, so two callers
    // racing for it cannot both be told they made it.
    if (Note(PlatformCall::CreateKey, root, key, nullptr,
             ::RegCreateKeyExA(RootKey(root), key, 0, nullptr, 0, KEY_READ, nullptr, &k,
                               &disposition)) != ERROR_SUCCESS)
        return KeyCreation::Failed;
    ::RegCloseKey(k);
    return disposition == REG_CREATED_NEW_KEY ? KeyCreation::Created : KeyCreation::Existed;
}

bool RegistryDeleteKey(RegistryRoot root, const char *key) {
    return Note(PlatformCall::DeleteKey, root, key, nullptr,
                ::RegDeleteKeyA(RootKey(root), key)) == ERROR_SUCCESS;
}

bool RegistryDeleteValue(RegistryRoot root, const char *key, const char *name) {
    Key k(root, key, KEY_SET_VALUE);
    if (!k.get()) return false;
    return Note(PlatformCall::DeleteValue, root, key, name, ::RegDeleteValueA(k.get(), name)) ==
           ERROR_SUCCESS;
}

}  // namespace kx
