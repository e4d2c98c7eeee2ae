// Small file-system helpers used across the library.
#pragma once
#include <cstdint>

#include "frame/paths.h"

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

// A form name is usable when it holds a character other than blank and tab and no '/' or
// '\\' character (a second byte of the same value is part of another character).
int IsValidFormName(const char *text);
// Whether the file name part of a path holds none of the characters a file name may not.
int IsValidFileName(const char *path);

}  // namespace kx
