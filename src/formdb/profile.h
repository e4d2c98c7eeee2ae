// The database profile KXZPA3.DAT and the driver settings profile KXZ3.INI.
#pragma once
#include <cstdint>

namespace kx {

// Makes sure that KXZPA3.DAT exists in the system directory (copying KXZPA3.INI, or writing
// the defaults). 1/0.
int EnsureProfile();
// The paths of the current user's form name list and (when groupPath is not null) group name
// list, each into a 261-byte buffer. Clears PendingMessageId first. 1/0.
int GetDatabasePaths(char *formPath, char *groupPath);
// The same without clearing PendingMessageId. Inside a database scope the first look-up also
// enters the database (its lock, a journal left by a writer that died); later ones give the
// paths found then.
int FindDatabasePaths(char *formPath, char *groupPath);
// The remembered directory; 1 when it came from the profile, 0 when the fallback was filled in.
int GetCurrentDirSetting(char *out261);
int SetCurrentDirSetting(const char *directory);
// The configured range of named form numbers and the group information file name prefix
// (4 bytes: "_" and two characters), and the range of overlay numbers. Always usable.
void GetFormNumberRange(uint32_t *min, uint32_t *max, char *prefix4);
void GetOverlayNumberRange(uint32_t *min, uint32_t *max);
// The path of the database profile (261 bytes); false when the system directory is not known.
bool GetProfilePath(char *out261);
// The driver settings profile that is used, when one exists.
bool FindDriverProfile(char *out261);
// The fallback driver settings profile name for a library file name: ABCDEFGH.DLL gives
// ABCDE0PH.DAT. False when the name is too short to carry the mark.
bool DriverProfileNameFor(const char *libraryFileName, char *out261);

// A value looked up in a profile's text as the platform's profile reading gives it: lines
// broken at CR or LF and cut of white space, "[name]" opening a section, the first "key=value"
// line of the first section of the name (names compared without regard to ASCII case) giving
// the value, a line without '=' giving its key an empty value, one pair of enclosing quotes
// (' or ") dropped. Found only for a value of 1 to 260 characters (into out261), Missing for
// none or a longer one, Unsure where the text is not plain enough to be sure of the platform's
// answer (byte order marks, NUL bytes, odd section lines, a second section of the name,
// non-ASCII names that differ): the caller asks the platform then.
enum class ProfileLookup { Found, Missing, Unsure };
ProfileLookup LookUpProfileText(const char *text, uint32_t length, const char *section,
                                const char *key, char *out261);
// The first key of the section whose name holds marker (as the platform lists a section's
// keys), into key261, with its value as LookUpProfileText gives it (empty when missing): Found,
// Missing (no such key, or one too long for a path), or Unsure.
ProfileLookup FindMarkedProfileKey(const char *text, uint32_t length, const char *section,
                                   const char *marker, char *key261, char *value261);

// Pure parts of the range rules, for the callers above and their tests.
struct NumberRange {
    uint32_t min;
    uint32_t max;
};
// Reads "min,max" over the given range (the defaults stay where the value gives none).
void ParseRange(const char *value, NumberRange *range);
void ClampFormRange(NumberRange *range);

// The driver settings a recording uses, from one look for the driver settings profile and one
// read of it: the range of overlay numbers and (when forms says so) the range of named form
// numbers with the group file name prefix, as the functions above give them.
struct DriverSettings {
    NumberRange forms;
    char prefix[4];
    NumberRange overlays;
};
void ReadDriverSettings(bool forms, DriverSettings *out);
void ClampOverlayRange(NumberRange *range);
// The directory that CURRENTDIR starts as: the system directory on class 0x13 (NT 5: the x64
// editions of Windows XP and Server 2003), otherwise the current directory cut to its drive
// root.
void DefaultCurrentDir(uint16_t osClass, const char *systemDir, const char *currentDir,
                       char *out261);

}  // namespace kx
