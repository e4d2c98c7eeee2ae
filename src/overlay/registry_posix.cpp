// Host stand-in: there is no registry, so the key never opens.
#include <cstring>

#include "overlay/devoverlay.h"

namespace kx {

int ReadOverlayRegistry(OverlayRegistryRecord *record, char *description261) {
    if (record) std::memset(record, 0, sizeof *record);
    if (description261) description261[0] = 0;
    return 0;
}

}  // namespace kx
