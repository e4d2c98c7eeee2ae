// Host stand-in for module loading and global memory: modules are the callback tables that
// tests register by name; global blocks are heap blocks that know their size.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "overlay/driver.h"

namespace kx {

namespace {
std::map<std::string, HostDriver> &Drivers() {
    static std::map<std::string, HostDriver> drivers;
    return drivers;
}
struct Block {
    size_t size;
    int locks;
    alignas(16) unsigned char data[1];
};
}  // namespace

struct DriverLibrary {
    HostDriver driver;
};

void RegisterHostDriver(const char *name, const HostDriver *driver) {
    if (driver)
        Drivers()[name] = *driver;
    else
        Drivers().erase(name);
}

DriverLibrary *LoadDriverLibrary(const char *path) {
    auto it = Drivers().find(path);
    if (it == Drivers().end()) return nullptr;
    return new DriverLibrary{it->second};
}

void *DriverProc(DriverLibrary *library, const char *name) {
    const HostDriver &d = library->driver;
    if (!std::strcmp(name, "KXFormDrvSupportCapabilities")) return reinterpret_cast<void *>(d.capabilities);
    if (!std::strcmp(name, "KXFormPrinterSpec")) return reinterpret_cast<void *>(d.printerSpec);
    if (!std::strcmp(name, "KXFormHelpFile")) return reinterpret_cast<void *>(d.helpFile);
    if (!std::strcmp(name, "KXFormRegisterHDD")) return reinterpret_cast<void *>(d.registerHdd);
    if (!std::strcmp(name, "KXFormRegisterHDDEx")) return reinterpret_cast<void *>(d.registerHddEx);
    return nullptr;
}

void FreeDriverLibrary(DriverLibrary *library) { delete library; }

void *AllocGlobalBlock(size_t size) {
    auto *b = static_cast<Block *>(std::calloc(1, offsetof(Block, data) + (size ? size : 1)));
    if (b) b->size = size;
    return b;
}
// The handle is the Block itself, not its contents. Locking only counts; nothing moves here.
void *LockGlobalBlock(void *handle) {
    auto *b = static_cast<Block *>(handle);
    ++b->locks;
    return b->data;
}
void UnlockGlobalBlock(void *handle) { --static_cast<Block *>(handle)->locks; }
void *ShrinkGlobalBlock(void *handle, size_t size) {
    auto *b = static_cast<Block *>(handle);
    // Growing is refused. On null the old block stays valid; after success only the returned
    // handle may be used.
    if (size > b->size) return nullptr;
    auto *n = static_cast<Block *>(std::realloc(b, offsetof(Block, data) + (size ? size : 1)));
    if (!n) return nullptr;
    n->size = size;
    return n;
}
size_t GlobalBlockSize(void *handle) { return static_cast<Block *>(handle)->size; }
void FreeGlobalBlock(void *handle) { std::free(handle); }

}  // namespace kx
