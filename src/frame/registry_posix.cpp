// Host stand-in for the registry: keys and values held in memory for the life of the process.
// Key and value names compare without regard to case, as the registry's do.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "frame/platform.h"

namespace kx {

namespace {

// The string serves as a counted byte buffer, so zeros inside binary values and text terminators
// are kept.
struct Value {
    uint32_t type;
    std::string bytes;
};
using Values = std::map<std::string, Value>;

// Made on first use, so it is ready even for a call during static initialization.
std::map<std::string, Values> &Keys() {
    static std::map<std::string, Values> keys;
    return keys;
}

// Null becomes empty text, so a null value name and "" reach the same value.
std::string Lower(const char *text) {
    std::string s = text ? text : "";
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The lowered path is only the map key; failures are noted with the key as the caller spelled it.
std::string Path(RegistryRoot root, const char *key) {
    return Lower((std::string(RegistryRootName(root)) + "\\" + (key ? key : "")).c_str());
}

// A key or value that is not there is an answer, not a failure (see registry_win.cpp).
bool Fail(PlatformCall call, RegistryRoot root, const char *key, const char *name, int error) {
    if (error == ENOENT && (call == PlatformCall::OpenKey || call == PlatformCall::ReadValue)) return false;
    NoteRegistryError(call, root, key, name, static_cast<uint32_t>(error));
    return false;
}

// Makes a key and the keys above it; whether the key itself was new.
bool Create(RegistryRoot root, const char *key) {
    std::string path = Path(root, key);
    // Must be asked before the lines below, because indexing the map inserts what is missing.
    bool made = Keys().find(path) == Keys().end();
    // Each backslash ends one parent. For "Software\A" under the current user, the loop makes
    // "hkey_current_user" and "hkey_current_user\software", and the line after it the full path.
    // Keys that exist keep their values.
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        Keys()[path.substr(0, at)];
    Keys()[path];
    return made;
}

}  // namespace

bool RegistryReadValue(RegistryRoot root, const char *key, const char *name, void *out,
                       uint32_t size, uint32_t *got, uint32_t *type) {
    auto k = Keys().find(Path(root, key));
    if (k == Keys().end()) return Fail(PlatformCall::OpenKey, root, key, nullptr, ENOENT);
    auto v = k->second.find(Lower(name));
    if (v == k->second.end()) return Fail(PlatformCall::ReadValue, root, key, name, ENOENT);
    // A value that does not fit is noted as a failure and nothing is copied: out, got and type
    // stay as they were.
    if (v->second.bytes.size() > size) return Fail(PlatformCall::ReadValue, root, key, name, ERANGE);
    std::memcpy(out, v->second.bytes.data(), v->second.bytes.size());
    *got = static_cast<uint32_t>(v->second.bytes.size());
    if (type) *type = v->second.type;
    return true;
}

bool RegistryKeyExists(RegistryRoot root, const char *key) {
    if (Keys().count(Path(root, key))) return true;
    return Fail(PlatformCall::OpenKey, root, key, nullptr, ENOENT);
}

bool RegistryWriteValue(RegistryRoot root, const char *key, const char *name, uint32_t type,
                        const void *bytes, uint32_t length) {
    // The indexing below would make the key itself but not its parents. An existing value is then
    // replaced, type included.
    Create(root, key);
    Keys()[Path(root, key)][Lower(name)] =
        Value{type, std::string(static_cast<const char *>(bytes), length)};
    return true;
}

KeyCreation RegistryCreateKey(RegistryRoot root, const char *key) {
    return Create(root, key) ? KeyCreation::Created : KeyCreation::Existed;
}

bool RegistryDeleteKey(RegistryRoot root, const char *key) {
    std::string path = Path(root, key);
    auto k = Keys().find(path);
    if (k == Keys().end()) return Fail(PlatformCall::DeleteKey, root, key, nullptr, ENOENT);
    // The closing backslash keeps a sibling out: "forms2" does not count as below "forms". Keys
    // are sorted, so those below stand together from this point, and looking at the first one is
    // enough.
    std::string below = path + "\\";
    auto next = Keys().lower_bound(below);
    if (next != Keys().end() && next->first.compare(0, below.size(), below) == 0)
        return Fail(PlatformCall::DeleteKey, root, key, nullptr, EACCES);  // keys below it
    // The values are held inside the key's entry and go with it.
    Keys().erase(k);
    return true;
}

bool RegistryDeleteValue(RegistryRoot root, const char *key, const char *name) {
    auto k = Keys().find(Path(root, key));
    if (k == Keys().end()) return Fail(PlatformCall::OpenKey, root, key, nullptr, ENOENT);
    // erase returns the number removed, 0 for a missing value. That is noted as a failure here,
    // while a missing key, reported as OpenKey above, is not.
    if (!k->second.erase(Lower(name))) return Fail(PlatformCall::DeleteValue, root, key, name, ENOENT);
    return true;
}

}  // namespace kx
