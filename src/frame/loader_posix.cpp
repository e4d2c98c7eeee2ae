// Host stand-in for module loading: modules are the entry tables installed by name.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "frame/platform.h"

namespace kx {

namespace {
// The table is built on first use, so modules can be installed even while other files' static
// objects are still being set up.
std::map<std::string, std::vector<HostModuleEntry>> &Modules() {
    static std::map<std::string, std::vector<HostModuleEntry>> modules;
    return modules;
}
}  // namespace

// Holds copies of the path and the table, so a loaded module keeps its entries when
// InstallHostModule later replaces or removes them.
struct Module {
    std::string path;
    std::vector<HostModuleEntry> entries;
};

// A null table removes the module; any other replaces the entries installed under that path.
void InstallHostModule(const char *path, const HostModuleEntry *entries, size_t count) {
    if (!entries)
        Modules().erase(path);
    else
        Modules()[path].assign(entries, entries + count);
}

Module *LoadModule(const char *path) {
    // The match is exact and case-sensitive, unlike a Windows module name. A null path is looked
    // up as an empty one.
    auto it = Modules().find(path ? path : "");
    if (it == Modules().end()) {
        NotePlatformError(PlatformCall::LoadModule, path, nullptr, ENOENT);
        return nullptr;
    }
    return new (std::nothrow) Module{it->first, it->second};
}

void *FindEntry(Module *module, const char *name) {
    for (const HostModuleEntry &e : module->entries) {
        if (e.name && !std::strcmp(e.name, name)) return e.address;
    }
    NotePlatformError(PlatformCall::FindEntry, module->path.c_str(), name, ENOENT);
    return nullptr;
}

void *FindEntryByOrdinal(Module *module, uint16_t ordinal) {
    for (const HostModuleEntry &e : module->entries) {
        // Ordinal 0 matches nothing, so entries that carry 0 are reachable by name only.
        if (ordinal != 0 && e.ordinal == ordinal) return e.address;
    }
    // The longest text, "#65535", takes 7 bytes with its terminator.
    char item[8];
    std::snprintf(item, sizeof item, "#%u", static_cast<unsigned>(ordinal));
    NotePlatformError(PlatformCall::FindEntry, module->path.c_str(), item, ENOENT);
    return nullptr;
}

void ReleaseModule(Module *module) { delete module; }

}  // namespace kx
