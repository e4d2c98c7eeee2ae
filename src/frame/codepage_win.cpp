// Windows edge: the system's ANSI code page.
#include <windows.h>

#include "frame/paths.h"
#include "frame/platform.h"

namespace kx {

bool IsLeadByte(unsigned char byte) { return ::IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; }

bool FileNamesEqual(const char *a, const char *b) {
    // Paths are at most 260 characters; a longer text is compared by the plain rule.
    constexpr int kWide = 2 * kPathSize;
    wchar_t wa[kWide], wb[kWide];
    int na = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, a, -1, wa, kWide);
    int nb = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, b, -1, wb, kWide);
    // The file system folds case with the system's uppercase table, as the ordinal
    // comparison without regard to case does.
    if (na > 0 && nb > 0) return ::CompareStringOrdinal(wa, na - 1, wb, nb - 1, TRUE) == CSTR_EQUAL;
    return EqualNoCaseByChars(a, b);
}

}  // namespace kx
