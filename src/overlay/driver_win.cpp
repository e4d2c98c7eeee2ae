// Windows edge of the driver callbacks: module loading and global memory.
#include <windows.h>

#include "overlay/driver.h"

namespace kx {

DriverLibrary *LoadDriverLibrary(const char *path) {
    return reinterpret_cast<DriverLibrary *>(::LoadLibraryA(path));
}

void *DriverProc(DriverLibrary *library, const char *name) {
    return reinterpret_cast<void *>(::GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void FreeDriverLibrary(DriverLibrary *library) { ::FreeLibrary(reinterpret_cast<HMODULE>(library)); }

// Returns a handle rather than an address; the memory is reached through LockGlobalBlock.
void *AllocGlobalBlock(size_t size) { return ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
void *LockGlobalBlock(void *handle) { return ::GlobalLock(handle); }
void UnlockGlobalBlock(void *handle) { ::GlobalUnlock(handle); }
void *ShrinkGlobalBlock(void *handle, size_t size) {
    // A size of 0 could discard a movable block, so at least one byte is kept.
    return ::GlobalReAlloc(handle, size ? size : 1, GMEM_MOVEABLE);
}
size_t GlobalBlockSize(void *handle) { return ::GlobalSize(handle); }
void FreeGlobalBlock(void *handle) { ::GlobalFree(handle); }

// Driver modules are real modules here; the host stand-in's table is not used.
void RegisterHostDriver(const char *, const HostDriver *) {}

}  // namespace kx
