// File-system helpers over the platform layer.
#include "frame/filehelpers.h"

#include <cstdlib>
#include <cstring>

#include "frame/platform.h"

namespace kx {

// Platform 2 with major version 5 gives 0x13, while 6 or 10 falls to the default 0, the same
// answer as a failed query.
uint16_t OsVersionClassOf(bool queried, uint32_t platformId, uint32_t majorVersion) {
    if (!queried) return 0;
    if (platformId == 0) return 1;
    if (platformId == 1) return 2;
    if (platformId == 2) {
        switch (majorVersion) {
            case 3: return 0x11;
            case 4: return 0x12;
            case 5: return 0x13;
            default: return 0;
        }
    }
    return 0;
}

uint16_t GetOsVersionClass() {
    uint32_t platformId = 0, major = 0;
    bool ok = QueryVersion(&platformId, &major);
    return OsVersionClassOf(ok, platformId, major);
}

int FileExists(const char *path) {
    if (!path || !*path) return 0;
    // Any three-character path is taken for a drive root such as "C:\". Drive types 0 and 1 mean
    // unknown and no such root, so 2 and above count as existing.
    if (std::strlen(path) == 3) return DriveTypeOf(path) >= 2 ? 1 : 0;
    return PathExists(path) ? 1 : 0;
}

void ForceDeleteFile(const char *path) {
    // Most files are not read-only: their attributes are cleared only when the delete refuses.
    if (DeletePath(path)) return;
    if (SetAttributesNormal(path)) DeletePath(path);
}

int CopyWholeFile(const char *source, const char *destination) {
    SetAttributesNormal(source);
    if (!CopyFileNoReplace(source, destination)) return 0;
    SetAttributesNormal(destination);
    return 1;
}

int MoveFileReplacing(const char *source, const char *destination) {
    SetAttributesNormal(source);
    SetAttributesNormal(destination);
    return MoveFileReplace(source, destination) ? 1 : 0;
}

// With 8 sectors of 512 bytes, 1000000 free clusters give 4096000000; 2000000 would give
// 8192000000 and are reported as 0xFFFFFFFF. The test for zero protects the division.
uint32_t FreeBytesOf(uint32_t sectorsPerCluster, uint32_t bytesPerSector, uint32_t freeClusters) {
    uint64_t bytes = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector;
    // Saturate before the last factor as well, so that no product can wrap.
    if (bytes != 0 && freeClusters > UINT64_MAX / bytes) return 0xFFFFFFFFu;
    bytes *= freeClusters;
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

uint32_t GetFreeDiskBytes(const char *path) {
    if (!path) return 0;
    // The drive root: the path up to and including its first backslash.
    char root[kPathSize];
    const char *slash = FindChar(path, '\\');
    size_t n = slash ? static_cast<size_t>(slash - path) + 1 : std::strlen(path);
    if (n >= sizeof root) return 0;
    std::memcpy(root, path, n);
    root[n] = 0;
    uint32_t spc = 0, bps = 0, fc = 0;
    if (!QueryFreeSpace(root, &spc, &bps, &fc)) return 0;
    return FreeBytesOf(spc, bps, fc);
}

int IsValidFormName(const char *text) {
    if (!text || !*text) return 0;
    bool visible = false;
    for (const char *p = text; *p; p = NextChar(p)) {
        if (*p == '/' || *p == '\\') return 0;
        if (*p != ' ' && *p != '\t') visible = true;
    }
    return visible ? 1 : 0;
}

int IsValidFileName(const char *path) {
    if (!path) return 1;
    for (const char *p = FileNameOf(path); *p; p = NextChar(p)) {
        if (std::strchr("/:;*?\"<>|", *p)) return 0;
    }
    return 1;
}

}  // namespace kx
