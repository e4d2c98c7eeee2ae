// Windows edge of the driver callbacks' global memory.
#include <windows.h>

#include "driver/driver.h"

namespace kx {

void *AllocGlobalBlock(size_t size) { return ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
void *LockGlobalBlock(void *handle) { return ::GlobalLock(handle); }
void UnlockGlobalBlock(void *handle) { ::GlobalUnlock(handle); }
void *ShrinkGlobalBlock(void *handle, size_t size) {
    return ::GlobalReAlloc(handle, size ? size : 1, GMEM_MOVEABLE);
}
size_t GlobalBlockSize(void *handle) { return ::GlobalSize(handle); }
void FreeGlobalBlock(void *handle) { ::GlobalFree(handle); }

}  // namespace kx
