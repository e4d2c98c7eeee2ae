// Host build: there is no channel library, so every printer is unreachable.
#include "printercomm/channel.h"

namespace kx {

void *LoadChannelModule(const char *) { return nullptr; }
void *FindChannelEntry(void *, const char *) { return nullptr; }
void FreeChannelModule(void *) {}

}  // namespace kx
