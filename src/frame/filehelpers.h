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

int FileExists(const char *path);
void ForceDeleteFile(const char *path);
// The copy and the move use the platform's own functions: every Windows an x64 DLL runs on is
// of the NT family. The copy refuses an existing destination; the move replaces one, also a
// read-only one, and works across volumes. 1, or 0 when the platform's function fails.
int CopyWholeFile(const char *source, const char *destination);
int MoveFileReplacing(const char *source, const char *destination);
uint32_t GetFreeDiskBytes(const char *path);
uint32_t FreeBytesOf(uint32_t sectorsPerCluster, uint32_t bytesPerSector, uint32_t freeClusters);

// A form name is usable when it holds a character other than blank and tab and no '/' or
// '\\' character (a second byte of the same value is part of another character).
int IsValidFormName(const char *text);
// Whether the file name part of a path holds none of the characters a file name may not.
int IsValidFileName(const char *path);

}  // namespace kx
