// Windows edge of module loading.
#include <windows.h>

#include <cstdio>

#include "frame/platform.h"

namespace kx {

namespace {
// A Module here is never a real object, just the HMODULE under another pointer type, so it must
// not be dereferenced.
HMODULE H(Module *m) { return reinterpret_cast<HMODULE>(m); }

void NoteEntryFailure(Module *module, const char *entry) {
    // The code is saved first, because GetModuleFileNameA can overwrite the last error.
    DWORD code = ::GetLastError();
    char path[261] = "";
    DWORD n = ::GetModuleFileNameA(H(module), path, sizeof path);
    // A return equal to the buffer size means the path was cut; an empty path is noted instead.
    if (n == 0 || n >= sizeof path) path[0] = 0;
    NotePlatformError(PlatformCall::FindEntry, path, entry, code);
}
}  // namespace

Module *LoadModule(const char *path) {
    HMODULE m = ::LoadLibraryA(path);
    if (!m) NotePlatformError(PlatformCall::LoadModule, path, nullptr, ::GetLastError());
    return reinterpret_cast<Module *>(m);
}

void *FindEntry(Module *module, const char *name) {
    void *p = reinterpret_cast<void *>(::GetProcAddress(H(module), name));
    if (!p) NoteEntryFailure(module, name);
    return p;
}

void *FindEntryByOrdinal(Module *module, uint16_t ordinal) {
    // The ordinal travels in the low word of the name pointer, which is how GetProcAddress tells
    // it from a name.
    void *p = reinterpret_cast<void *>(::GetProcAddress(H(module), MAKEINTRESOURCEA(ordinal)));
    if (!p) {
        char item[8];
        std::snprintf(item, sizeof item, "#%u", static_cast<unsigned>(ordinal));
        NoteEntryFailure(module, item);
    }
    return p;
}

void ReleaseModule(Module *module) {
    if (module) ::FreeLibrary(H(module));
}

}  // namespace kx
