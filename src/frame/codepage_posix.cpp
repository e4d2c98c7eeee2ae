// Host stand-in for the system's ANSI code page: single-byte unless a test sets a double-byte one.
#include "frame/paths.h"
#include "frame/platform.h"

namespace kx {
namespace {

uint32_t hostCodePage = 0;

}  // namespace

void SetHostCodePage(uint32_t codePage) { hostCodePage = codePage; }

bool IsLeadByte(unsigned char byte) {
    switch (hostCodePage) {
        case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:
        case 949:
        case 950: return byte >= 0x81 && byte <= 0xFE;
        default: return false;
    }
}

bool FileNamesEqual(const char *a, const char *b) { return EqualNoCaseByChars(a, b); }

}  // namespace kx
