// One paper size of the printer's paper list, as the dialogs and the paper look-ups read it.
#pragma once
#include <cstdint>

namespace kx {

struct PaperEntry {
    uint16_t valid;  // 1
    uint16_t width;  // tenths of a millimetre
    uint16_t length;
    uint16_t dimension3;
    uint16_t dimension4;
    uint16_t paperId;  // Windows paper size code; 256 = user-defined size
    char name[66];
};
static_assert(sizeof(PaperEntry) == 78, "a paper list entry is 78 bytes");

}  // namespace kx
