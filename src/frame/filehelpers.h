// Small file-system helpers used across the library.
#pragma once
#include <cstdint>

namespace kx {

// Operating system class: 0 (query failed, or an NT-family version other than 3 to 5: every
// Windows since Vista), 1 Win32s, 2 Windows 9x, 0x11/0x12/0x13 NT 3/4/5. Bit 0x10 marks the
// NT family.
uint16_t OsVersionClassOf(bool queried, uint32_t platformId, uint32_t majorVersion);
uint16_t GetOsVersionClass();

// Whether the platform's own copy and move functions serve for a class. The NT family does;
// so does class 0, which is what every current Windows reports: the results are the same
// either way and the platform's functions report their failures.
bool UsesPlatformCopy(uint16_t osClass);

int FileExists(const char *path);
void ForceDeleteFile(const char *path);
int CopyWholeFile(const char *source, const char *destination);
int CopyWholeFileForClass(uint16_t osClass, const char *source, const char *destination);
int MoveFileReplacing(const char *source, const char *destination);
int MoveFileReplacingForClass(uint16_t osClass, const char *source, const char *destination);
uint32_t GetFreeDiskBytes(const char *path);
uint32_t FreeBytesOf(uint32_t sectorsPerCluster, uint32_t bytesPerSector, uint32_t freeClusters);

int IsValidFormName(const char *text);
int IsValidFileName(const char *path);

// Path texts: at most 260 characters plus terminator.
constexpr int kPathSize = 261;

// Joins a directory and a name into a 261-byte buffer, inserting a backslash unless the
// directory is empty or already ends with one. False (and an empty result) when the result
// would not fit.
bool JoinPath(char *out261, const char *directory, const char *name);
// Copies text into a buffer of the given size; false (and an empty result) when it does not fit.
bool CopyText(char *out, int size, const char *text);
// The directory part of a path (up to, not including, its last backslash); empty when none.
bool DirectoryOf(char *out261, const char *path);
// The path of a name that a database file holds for a file beside it (a group name list entry,
// a group's file name): the name as it is when it holds a backslash, else the directory of
// the file that holds it followed by the name. False when it does not fit.
bool PathBeside(const char *holderPath, const char *name, char *out261);
// The part after the last backslash (the whole text when there is none).
const char *FileNameOf(const char *path);
// Whether the extension (from the last '.' of the file name part) equals ext, case-insensitive.
bool HasExtension(const char *path, const char *ext);
bool EqualNoCase(const char *a, const char *b);

}  // namespace kx
