// Where the database lives and which numbers it may use.
#include "formdb/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "frame/work.h"

namespace kx {

namespace {

const char kEnvironment[] = "ENVIRONMENT";
const char kDefaultSection[] = "DEFAULT";

// Reads a profile value into a 261-byte buffer. A value that yields no characters counts as
// missing; so does a value of 261 characters or more, which no 261-byte buffer can hold
// without cutting it into a different path.
bool ReadValue(const char *file, const char *section, const char *key, char *out261) {
    char value[kPathSize + 2];
    uint32_t n = ProfileRead(file, section, key, value, sizeof value);
    if (n == 0 || n > kPathSize - 1) {
        out261[0] = 0;
        return false;
    }
    std::memcpy(out261, value, n + 1);
    return true;
}

struct ProfileWork {
    char profile[kPathSize];
    char system[kPathSize];
    char legacy[kPathSize];
    char value[kPathSize];
};

bool ProfilePathIn(const char *systemDir, const char *name, char *out261) {
    return JoinPath(out261, systemDir, name);
}

void DriveRootOf(char *dir261) {
    if (dir261[0] && dir261[1] == ':' && std::strlen(dir261) > 3) dir261[3] = 0;
}

}  // namespace

bool GetProfilePath(char *out261) {
    char system[kPathSize];
    if (!GetSystemDir(system)) return false;
    return ProfilePathIn(system, "KXZPA3.DAT", out261);
}

void DefaultCurrentDir(uint16_t osClass, const char *systemDir, const char *currentDir,
                       char *out261) {
    if (osClass == 2 || osClass == 0x12 || osClass == 0x13) {
        CopyText(out261, kPathSize, systemDir);
        return;
    }
    CopyText(out261, kPathSize, currentDir);
    DriveRootOf(out261);
}

int EnsureProfile() {
    auto w = TakeWork<ProfileWork>();
    if (!w) return 0;
    if (!GetSystemDir(w->system) || !ProfilePathIn(w->system, "KXZPA3.DAT", w->profile)) return 0;
    if (FileExists(w->profile)) return 1;
    if (ProfilePathIn(w->system, "KXZPA3.INI", w->legacy) && FileExists(w->legacy))
        return CopyWholeFile(w->legacy, w->profile);

    char current[kPathSize] = "";
    GetCurrentDir(current);
    DefaultCurrentDir(GetOsVersionClass(), w->system, current, w->value);
    if (!ProfileWrite(w->profile, kEnvironment, "CURRENTDIR", w->value) ||
        !ProfileWrite(w->profile, kEnvironment, "USER", kDefaultSection)) {
        SetMessage(kMsgDisk);
        return 0;
    }
    char formList[kPathSize], groupList[kPathSize];
    if (!JoinPath(formList, w->system, "KXZPA3.FLT") ||
        !JoinPath(groupList, w->system, "KXZPA3.GLT") ||
        !ProfileWrite(w->profile, kDefaultSection, "FormName", formList) ||
        !ProfileWrite(w->profile, kDefaultSection, "GroupName", groupList)) {
        SetMessage(kMsgDisk);
        ForceDeleteFile(w->profile);
        return 0;
    }
    return 1;
}

int GetDatabasePaths(char *formPath, char *groupPath) {
    PendingMessageId = 0;
    if (formPath) formPath[0] = 0;
    if (groupPath) groupPath[0] = 0;
    auto w = TakeWork<ProfileWork>();
    if (!w) return 0;
    if (!GetProfilePath(w->profile)) return 0;
    if (!FileExists(w->profile) && !EnsureProfile()) return 0;
    char user[kPathSize];
    if (!ReadValue(w->profile, kEnvironment, "USER", user)) return 0;
    if (!ReadValue(w->profile, user, "FormName", w->value)) return 0;
    if (formPath) std::memcpy(formPath, w->value, kPathSize);
    if (groupPath) {
        if (!ReadValue(w->profile, kEnvironment, "USER", user)) return 0;
        if (!ReadValue(w->profile, user, "GroupName", groupPath)) return 0;
    }
    return 1;
}

int GetCurrentDirSetting(char *out261) {
    auto w = TakeWork<ProfileWork>();
    if (!w) return 0;
    if (GetProfilePath(w->profile) && ReadValue(w->profile, kEnvironment, "CURRENTDIR", out261))
        return 1;
    GetCurrentDir(out261);
    DriveRootOf(out261);
    return 0;
}

int SetCurrentDirSetting(const char *directory) {
    auto w = TakeWork<ProfileWork>();
    if (!w) return 0;
    if (!GetProfilePath(w->profile)) return 0;
    return ProfileWrite(w->profile, kEnvironment, "CURRENTDIR", directory) ? 1 : 0;
}

bool DriverProfileNameFor(const char *libraryFileName, char *out261) {
    const char *name = FileNameOf(libraryFileName);
    const char *dot = std::strrchr(name, '.');
    size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    if (base < 7 || base + 4 >= static_cast<size_t>(kPathSize)) return false;
    std::memcpy(out261, name, base);
    out261[5] = '0';
    out261[6] = 'P';
    std::memcpy(out261 + base, ".DAT", 5);
    return true;
}

bool FindDriverProfile(char *out261) {
    char dir[kPathSize];
    if (GetCompatSystemDir(dir) && JoinPath(out261, dir, "KXZ3.INI") && FileExists(out261))
        return true;
    if (GetSystemDir(dir) && JoinPath(out261, dir, "KXZ3.INI") && FileExists(out261)) return true;
    char module[kPathSize], name[kPathSize];
    if (GetModulePath(module) && DriverProfileNameFor(module, name) && DirectoryOf(dir, module) &&
        JoinPath(out261, dir, name) && FileExists(out261))
        return true;
    out261[0] = 0;
    return false;
}

namespace {

// Reads a decimal number as the C library's conversion does; negative values count as 0 and
// values beyond 32 bits as the largest.
uint32_t ReadNumber(const char *text) {
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v < 0) return 0;
    if (v > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// The first key of the section whose name contains marker, with its value.
bool FindMarkedKey(const char *profile, const char *marker, char *key261, char *value261) {
    constexpr uint32_t kKeysSize = 8192;
    std::unique_ptr<char[]> keys(new (std::nothrow) char[kKeysSize]);
    if (!keys) return false;
    uint32_t n = ProfileKeys(profile, kEnvironment, keys.get(), kKeysSize);
    if (n == 0 || n >= kKeysSize) return false;
    keys[n] = 0;
    for (const char *k = keys.get(); *k && k < keys.get() + n; k += std::strlen(k) + 1) {
        if (std::strstr(k, marker)) {
            if (!CopyText(key261, kPathSize, k)) return false;
            ReadValue(profile, kEnvironment, k, value261);
            return true;
        }
    }
    return false;
}

bool ValidPrefixChar(char c) {
    return c > ' ' && !std::strchr("\\/:;*?\"<>|.", c) && static_cast<unsigned char>(c) < 0x80;
}

}  // namespace

void ParseRange(const char *value, NumberRange *range) {
    if (!value || !*value) return;
    range->min = ReadNumber(value);
    const char *comma = std::strchr(value, ',');
    if (comma) range->max = ReadNumber(comma + 1);
}

void ClampFormRange(NumberRange *range) {
    if (range->min == 0) range->min = 1;
    if (range->max > 4096) range->max = 4096;
    if (range->min > range->max) range->max = range->min;
}

void ClampOverlayRange(NumberRange *range) {
    if (range->max > 255) range->max = 255;
    if (range->min > range->max) range->max = range->min;
}

void GetFormNumberRange(uint32_t *min, uint32_t *max, char *prefix4) {
    NumberRange range = {1, 4096};
    if (prefix4) std::memcpy(prefix4, "_Z3", 4);
    char profile[kPathSize], key[kPathSize], value[kPathSize] = "";
    if (FindDriverProfile(profile) && FindMarkedKey(profile, "GRP", key, value)) {
        // The characters before "GRP" name the group files; only a two-character mark that
        // can stand in a file name makes the three-character prefix the names are built on.
        const char *grp = std::strstr(key, "GRP");
        if (prefix4 && grp - key == 2 && ValidPrefixChar(key[0]) && ValidPrefixChar(key[1])) {
            prefix4[0] = '_';
            prefix4[1] = key[0];
            prefix4[2] = key[1];
            prefix4[3] = 0;
        }
        ParseRange(value, &range);
    }
    ClampFormRange(&range);
    *min = range.min;
    *max = range.max;
}

void GetOverlayNumberRange(uint32_t *min, uint32_t *max) {
    NumberRange range = {0, 255};
    char profile[kPathSize], key[kPathSize], value[kPathSize] = "";
    if (FindDriverProfile(profile) && FindMarkedKey(profile, "CMD", key, value))
        ParseRange(value, &range);
    ClampOverlayRange(&range);
    *min = range.min;
    *max = range.max;
}

}  // namespace kx
