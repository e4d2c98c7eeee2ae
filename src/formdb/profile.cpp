// Where the database lives and which numbers it may use.
#include "formdb/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "formdb/transaction.h"
#include "frame/bytes.h"
#include "frame/changes.h"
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

// The database profile's text is read whole when it is at most this long; a longer one is
// read key by key through the platform.
constexpr uint32_t kProfileTextSize = 4096;

struct ProfileWork {
    char profile[kPathSize];
    char system[kPathSize];
    char legacy[kPathSize];
    char value[kPathSize];
    char text[kProfileTextSize];
};

// Reads a profile's text whole (at most kProfileTextSize bytes) through the platform's own
// files: profiles are the platform's, as its profile reading is, and not database files of the
// file layer. False when it cannot be opened or read, or is longer.
bool ReadWholeProfile(const char *path, char *text, uint32_t *length) {
    FileOwner f(PlatformFileOpener()(path, FileMode::Read));
    return f && GetSize(f.get(), length) && *length <= kProfileTextSize &&
           ReadAt(f.get(), 0, text, *length);
}

// White space as the profile reading cuts it from lines (CR and LF break lines).
bool IsProfileSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A;
}

char UpperAscii(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// Whether n bytes of a profile's text name what is asked for: 1 the same, 0 not, -1 unsure
// (non-ASCII bytes that the platform might fold otherwise).
int SameName(const char *name, size_t n, const char *asked) {
    size_t m = std::strlen(asked);
    bool ascii = true;
    for (size_t i = 0; i < n; ++i) ascii = ascii && static_cast<unsigned char>(name[i]) < 0x80;
    for (size_t i = 0; i < m; ++i) ascii = ascii && static_cast<unsigned char>(asked[i]) < 0x80;
    if (n != m) return ascii ? 0 : -1;
    if (std::memcmp(name, asked, n) == 0) return 1;
    if (!ascii) return -1;
    for (size_t i = 0; i < n; ++i) {
        if (UpperAscii(static_cast<unsigned char>(name[i])) !=
            UpperAscii(static_cast<unsigned char>(asked[i])))
            return 0;
    }
    return 1;
}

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
    if (osClass == 0x13) {
        CopyText(out261, kPathSize, systemDir);
        return;
    }
    CopyText(out261, kPathSize, currentDir);
    DriveRootOf(out261);
}

namespace {

// A temporary name beside the profile for making it: the profile appears whole, by one move,
// or not at all, whatever happens to the process meanwhile.
bool TemporaryProfilePath(const char *systemDir, char *out261) {
    char name[32];
    std::memcpy(name, "KXZPA3.", 7);
    PutHexDigits(name + 7, FreshNumber(), 8);
    std::memcpy(name + 15, ".TMP", 5);
    return JoinPath(out261, systemDir, name);
}

// Writes the default profile into path: 1, or 0 with 400 pending.
int WriteDefaultProfile(ProfileWork *w, const char *path) {
    char current[kPathSize] = "";
    GetCurrentDir(current);
    DefaultCurrentDir(GetOsVersionClass(), w->system, current, w->value);
    if (!ProfileWrite(path, kEnvironment, "CURRENTDIR", w->value) ||
        !ProfileWrite(path, kEnvironment, "USER", kDefaultSection)) {
        LeaveReason(kMsgDisk);
        return 0;
    }
    char formList[kPathSize], groupList[kPathSize];
    if (!JoinPath(formList, w->system, "KXZPA3.FLT") ||
        !JoinPath(groupList, w->system, "KXZPA3.GLT") ||
        !ProfileWrite(path, kDefaultSection, "FormName", formList) ||
        !ProfileWrite(path, kDefaultSection, "GroupName", groupList)) {
        LeaveReason(kMsgDisk);
        return 0;
    }
    return 1;
}

}  // namespace

int EnsureProfile() {
    auto w = TakeWork<ProfileWork>();
    if (!w) return 0;
    if (!GetSystemDir(w->system) || !ProfilePathIn(w->system, "KXZPA3.DAT", w->profile)) return 0;
    if (FileExists(w->profile)) return 1;
    // Made under a temporary name and moved into place: no process ever sees half a profile.
    // This is no change of the form database (nothing in it refers to the profile yet), so it
    // goes straight to the platform.
    char temporary[kPathSize];
    if (!TemporaryProfilePath(w->system, temporary)) return 0;
    const FileSystemOps &fs = PlatformFileSystem();
    int made = 0;
    if (ProfilePathIn(w->system, "KXZPA3.INI", w->legacy) && FileExists(w->legacy)) {
        SetAttributesNormal(w->legacy);
        made = fs.copy(w->legacy, temporary) ? 1 : 0;
    } else {
        made = WriteDefaultProfile(w.get(), temporary);
    }
    if (made && fs.move(temporary, w->profile)) {
        SetAttributesNormal(w->profile);
        return 1;
    }
    SetAttributesNormal(temporary);
    fs.remove(temporary);
    return 0;
}

namespace {

// The database paths from the profile's text, read in one go: 1 found, 0 a value missing (as
// the key by key reading leaves it), -1 when the text cannot be read or is not plain enough.
int PathsFromText(ProfileWork *w, char *formPath, char *groupPath) {
    uint32_t length = 0;
    if (!ReadWholeProfile(w->profile, w->text, &length)) return -1;
    char user[kPathSize];
    ProfileLookup got = LookUpProfileText(w->text, length, kEnvironment, "USER", user);
    if (got == ProfileLookup::Found)
        got = LookUpProfileText(w->text, length, user, "FormName", w->value);
    char group[kPathSize] = "";
    ProfileLookup gotGroup = ProfileLookup::Found;
    if (got == ProfileLookup::Found && groupPath)
        gotGroup = LookUpProfileText(w->text, length, user, "GroupName", group);
    if (got == ProfileLookup::Unsure || gotGroup == ProfileLookup::Unsure) return -1;
    if (got == ProfileLookup::Missing) return 0;
    if (formPath) std::memcpy(formPath, w->value, kPathSize);
    if (groupPath) std::memcpy(groupPath, group, std::strlen(group) + 1);
    return gotGroup == ProfileLookup::Found ? 1 : 0;
}

}  // namespace

namespace {

int LookUpDatabasePaths(ProfileWork *w, char *formPath, char *groupPath) {
    if (!GetProfilePath(w->profile)) return 0;
    // Most calls find the profile there and plain: its text, read once, gives the values.
    int fromText = PathsFromText(w, formPath, groupPath);
    if (fromText >= 0) return fromText;
    // Otherwise the platform's profile reading is asked key by key (and a missing profile is
    // made first).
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

}  // namespace

int FindDatabasePaths(char *formPath, char *groupPath) {
    if (formPath) formPath[0] = 0;
    if (groupPath) groupPath[0] = 0;
    if (CachedDatabasePaths(formPath, groupPath)) return 1;
    auto w = TakeWork<ProfileWork>();
    if (!w) return 0;
    // The look-up itself is no change of the database: a profile made here is made whole.
    const ChangeGuard *guard = CurrentChangeGuard();
    SetChangeGuard(nullptr);
    char form[kPathSize] = "";
    int found = LookUpDatabasePaths(w.get(), form, groupPath);
    SetChangeGuard(guard);
    if (form[0] && !EnterDatabase(form)) {
        if (groupPath) groupPath[0] = 0;
        return 0;
    }
    if (formPath) std::memcpy(formPath, form, kPathSize);
    if (found) CacheDatabasePaths(form, groupPath);
    return found;
}

int GetDatabasePaths(char *formPath, char *groupPath) {
    ClearReason();
    return FindDatabasePaths(formPath, groupPath);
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
    return WriteProfileValue(w->profile, kEnvironment, "CURRENTDIR", directory) ? 1 : 0;
}

bool DriverProfileNameFor(const char *libraryFileName, char *out261) {
    const char *name = FileNameOf(libraryFileName);
    const char *dot = ExtensionOf(name);
    size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    if (base < 7 || base + 4 >= static_cast<size_t>(kPathSize)) return false;
    std::memcpy(out261, name, base);
    out261[5] = '0';
    out261[6] = 'P';
    std::memcpy(out261 + base, ".DAT", 5);
    return true;
}

namespace {

// The places a driver settings profile is looked for, in order: its directory and its path.
constexpr int kDriverProfilePlaces = 3;
struct DriverProfilePlaces {
    int count;
    char dirs[kDriverProfilePlaces][kPathSize];
    char paths[kDriverProfilePlaces][kPathSize];
};

void PlacesOfDriverProfile(DriverProfilePlaces *p) {
    p->count = 0;
    char dir[kPathSize];
    auto add = [p](const char *d, const char *name) {
        if (!CopyText(p->dirs[p->count], kPathSize, d) || !JoinPath(p->paths[p->count], d, name)) return;
        ++p->count;
    };
    if (GetCompatSystemDir(dir)) add(dir, "KXZ3.INI");
    if (GetSystemDir(dir)) add(dir, "KXZ3.INI");
    char module[kPathSize], name[kPathSize];
    if (GetModulePath(module) && DriverProfileNameFor(module, name) && DirectoryOf(dir, module))
        add(dir, name);
}

// What the last search found: no driver settings profile in any of its places, with the
// stamps their directories had before that search. A name made in, moved into or deleted from
// a directory moves its last write, so while every directory's stamp is the same, no profile
// has appeared there and the search would find none again: one attribute query per directory
// instead of a name search in each. A stamp younger than kSettledTime is not kept, as a
// directory's clock may tick coarsely (two seconds on some file systems), and a name made
// within the tick of the stamp would leave it as it was.
constexpr uint64_t kSettledTime = 2 * 10000000ull;  // two seconds in file time
struct KeptAbsence {
    bool known;
    DriverProfilePlaces places;
    FileStamp stamps[kDriverProfilePlaces];
};
KeptAbsence g_noDriverProfile;

bool SamePlaces(const DriverProfilePlaces &a, const DriverProfilePlaces &b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (std::strcmp(a.paths[i], b.paths[i]) != 0) return false;
    return true;
}

// The directories' stamps now; false when one cannot be had, is no directory, or has changed
// too lately to be trusted.
bool StampPlaces(const DriverProfilePlaces &places, FileStamp *stamps) {
    uint64_t now = CurrentFileTime();
    for (int i = 0; i < places.count; ++i) {
        if (!QueryFileStamp(places.dirs[i], &stamps[i]) || !stamps[i].directory) return false;
        if (stamps[i].lastWrite + kSettledTime > now) return false;
    }
    return true;
}

bool SameStamps(const FileStamp *a, const FileStamp *b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i].lastWrite != b[i].lastWrite || a[i].directory != b[i].directory) return false;
    return true;
}

}  // namespace

bool FindDriverProfile(char *out261) {
    out261[0] = 0;
    DriverProfilePlaces places;
    FileStamp stamps[kDriverProfilePlaces];
    PlacesOfDriverProfile(&places);
    // Stamped before the search, so that a profile made during it moves the stamp kept.
    bool stamped = StampPlaces(places, stamps);
    if (stamped && g_noDriverProfile.known && SamePlaces(g_noDriverProfile.places, places) &&
        SameStamps(g_noDriverProfile.stamps, stamps, places.count))
        return false;
    g_noDriverProfile.known = false;
    for (int i = 0; i < places.count; ++i) {
        if (FileExists(places.paths[i])) {
            std::memcpy(out261, places.paths[i], kPathSize);
            return true;
        }
    }
    if (stamped) {
        g_noDriverProfile.places = places;
        std::memcpy(g_noDriverProfile.stamps, stamps, sizeof stamps);
        g_noDriverProfile.known = true;
    }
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
bool FindMarkedKeyByPlatform(const char *profile, const char *marker, char *key261,
                             char *value261) {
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

// A marked key of the driver settings: the first key whose name holds the mark, its value.
struct MarkedKey {
    const char *marker;
    char key[kPathSize];
    char value[kPathSize];
    bool found;
};

// Finds the marked keys of a profile from one read of its text where it is plain; a mark the
// text cannot answer for sure is looked for through the platform's profile reading.
void FindMarkedKeys(const char *profile, MarkedKey *marks, int count) {
    std::unique_ptr<char[]> text(new (std::nothrow) char[kProfileTextSize]);
    uint32_t length = 0;
    bool read = text && ReadWholeProfile(profile, text.get(), &length);
    for (int i = 0; i < count; ++i) {
        MarkedKey &m = marks[i];
        m.value[0] = 0;
        ProfileLookup got = read ? FindMarkedProfileKey(text.get(), length, kEnvironment,
                                                        m.marker, m.key, m.value)
                                 : ProfileLookup::Unsure;
        m.found = got == ProfileLookup::Unsure
                      ? FindMarkedKeyByPlatform(profile, m.marker, m.key, m.value)
                      : got == ProfileLookup::Found;
    }
}

bool ValidPrefixChar(char c) {
    return c > ' ' && !std::strchr("\\/:;*?\"<>|.", c) && static_cast<unsigned char>(c) < 0x80;
}

// What a "GRP" key gives: the range of named form numbers and, from the two characters before
// the mark, the group file name prefix.
void TakeGroupMark(const MarkedKey &m, NumberRange *range, char *prefix4) {
    if (!m.found) return;
    // Only a two-character mark that can stand in a file name makes the three-character
    // prefix the names are built on.
    const char *grp = std::strstr(m.key, "GRP");
    if (prefix4 && grp - m.key == 2 && ValidPrefixChar(m.key[0]) && ValidPrefixChar(m.key[1])) {
        prefix4[0] = '_';
        prefix4[1] = m.key[0];
        prefix4[2] = m.key[1];
        prefix4[3] = 0;
    }
    ParseRange(m.value, range);
}

}  // namespace

namespace {

// Walks a profile's text as the platform's profile reading parses it and gives visit each line
// of the first section of the name (cut of white space: its first and its end) until visit
// answers 1 (done); 0 goes on, -1 is unsure. Found when visit was done, Missing when not,
// Unsure for a text that is not plain (see LookUpProfileText).
template <typename Visit>
ProfileLookup WalkProfileSection(const char *text, uint32_t length, const char *section,
                                 Visit visit) {
    const unsigned char *u = reinterpret_cast<const unsigned char *>(text);
    // Texts in other encodings are decoded by the platform.
    if (length >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)))
        return ProfileLookup::Unsure;
    if (length >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) return ProfileLookup::Unsure;
    if (length && std::memchr(text, 0, length)) return ProfileLookup::Unsure;
    const char *end = text + length;
    bool inSection = false, seenSection = false, done = false;
    for (const char *p = text; p < end;) {
        const char *a = p, *b = p;
        while (b < end && *b != '\r' && *b != '\n') ++b;
        p = b;
        while (p < end && (*p == '\r' || *p == '\n')) ++p;
        while (a < b && IsProfileSpace(*a)) ++a;
        while (b > a && IsProfileSpace(b[-1])) --b;
        if (a == b) continue;
        if (*a == '[') {
            if (b - a < 2 || b[-1] != ']') return ProfileLookup::Unsure;
            const char *name = a + 1;
            size_t n = static_cast<size_t>(b - a) - 2;
            if (std::memchr(name, ']', n) ||
                (n > 0 && (IsProfileSpace(name[0]) || IsProfileSpace(name[n - 1]))))
                return ProfileLookup::Unsure;
            int same = SameName(name, n, section);
            if (same < 0) return ProfileLookup::Unsure;
            // Only the first section of a name counts; whether the platform looks further
            // when the key is not in it is not certain.
            if (same && seenSection && !done) return ProfileLookup::Unsure;
            inSection = same && !seenSection;
            seenSection = seenSection || same;
            continue;
        }
        if (!inSection || done) continue;
        int step = visit(a, b);
        if (step < 0) return ProfileLookup::Unsure;
        done = step > 0;
    }
    return done ? ProfileLookup::Found : ProfileLookup::Missing;
}

// A line's key: up to its '=' (or the whole line), cut of white space.
const char *KeyEndOf(const char *line, const char *lineEnd, const char **eq) {
    *eq = static_cast<const char *>(std::memchr(line, '=', static_cast<size_t>(lineEnd - line)));
    const char *keyEnd = *eq ? *eq : lineEnd;
    while (keyEnd > line && IsProfileSpace(keyEnd[-1])) --keyEnd;
    return keyEnd;
}

}  // namespace

ProfileLookup LookUpProfileText(const char *text, uint32_t length, const char *section,
                                const char *key, char *out261) {
    out261[0] = 0;
    const char *value = nullptr, *valueEnd = nullptr;
    ProfileLookup found = WalkProfileSection(text, length, section, [&](const char *a, const char *b) {
        const char *eq = nullptr;
        const char *keyEnd = KeyEndOf(a, b, &eq);
        int same = SameName(a, static_cast<size_t>(keyEnd - a), key);
        if (same <= 0) return same;
        value = valueEnd = b;
        if (eq) {
            value = eq + 1;
            while (value < b && IsProfileSpace(*value)) ++value;
        }
        return 1;
    });
    if (found != ProfileLookup::Found) return found;
    if (valueEnd - value >= 2 && (*value == '"' || *value == '\'') && valueEnd[-1] == *value) {
        ++value;
        --valueEnd;
    }
    size_t n = static_cast<size_t>(valueEnd - value);
    if (n == 0 || n > static_cast<size_t>(kPathSize) - 1) return ProfileLookup::Missing;
    std::memcpy(out261, value, n);
    out261[n] = 0;
    return ProfileLookup::Found;
}

ProfileLookup FindMarkedProfileKey(const char *text, uint32_t length, const char *section,
                                   const char *marker, char *key261, char *value261) {
    key261[0] = 0;
    value261[0] = 0;
    const char *key = nullptr, *keyEnd = nullptr;
    size_t m = std::strlen(marker);
    ProfileLookup found = WalkProfileSection(text, length, section, [&](const char *a, const char *b) {
        // Whether the platform lists comments, lines without a value and empty names among
        // the keys is not certain.
        const char *eq = nullptr;
        const char *end = KeyEndOf(a, b, &eq);
        if (*a == ';' || !eq || end == a) return -1;
        for (const char *k = a; k + m <= end; ++k) {
            if (std::memcmp(k, marker, m) == 0) {
                key = a;
                keyEnd = end;
                return 1;
            }
        }
        return 0;
    });
    if (found != ProfileLookup::Found) return found;
    size_t n = static_cast<size_t>(keyEnd - key);
    if (n > static_cast<size_t>(kPathSize) - 1) return ProfileLookup::Missing;
    std::memcpy(key261, key, n);
    key261[n] = 0;
    // The value of the key by that name: a missing one leaves an empty value.
    if (LookUpProfileText(text, length, section, key261, value261) == ProfileLookup::Unsure) {
        key261[0] = 0;
        return ProfileLookup::Unsure;
    }
    return ProfileLookup::Found;
}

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
    char profile[kPathSize];
    MarkedKey group{"GRP", "", "", false};
    if (FindDriverProfile(profile)) FindMarkedKeys(profile, &group, 1);
    TakeGroupMark(group, &range, prefix4);
    ClampFormRange(&range);
    *min = range.min;
    *max = range.max;
}

void GetOverlayNumberRange(uint32_t *min, uint32_t *max) {
    NumberRange range = {0, 255};
    char profile[kPathSize];
    MarkedKey overlay{"CMD", "", "", false};
    if (FindDriverProfile(profile)) FindMarkedKeys(profile, &overlay, 1);
    if (overlay.found) ParseRange(overlay.value, &range);
    ClampOverlayRange(&range);
    *min = range.min;
    *max = range.max;
}

void ReadDriverSettings(bool forms, DriverSettings *out) {
    out->forms = {1, 4096};
    std::memcpy(out->prefix, "_Z3", 4);
    out->overlays = {0, 255};
    char profile[kPathSize];
    MarkedKey marks[2] = {{"CMD", "", "", false}, {"GRP", "", "", false}};
    if (FindDriverProfile(profile)) FindMarkedKeys(profile, marks, forms ? 2 : 1);
    if (marks[0].found) ParseRange(marks[0].value, &out->overlays);
    TakeGroupMark(marks[1], &out->forms, out->prefix);
    ClampOverlayRange(&out->overlays);
    ClampFormRange(&out->forms);
}

}  // namespace kx
