// Loading the channel library with the platform's module functions.
#include <windows.h>

#include "printercomm/channel.h"

namespace kx {

void *LoadChannelModule(const char *fileName) { return LoadLibraryA(fileName); }
void *FindChannelEntry(void *module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void FreeChannelModule(void *module) { FreeLibrary(static_cast<HMODULE>(module)); }

}  // namespace kx
