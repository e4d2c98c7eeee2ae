// Modules that the dialogs load for a call (comdlg32, the driver module) or for the process
// (the HTML Help control), and the one registry value they read: small local functions, so
// that they can move to the frame's platform services in one place.
#pragma once
#include <windows.h>

namespace kx {

HMODULE LoadModuleByName(const char *name);

// One owner per loaded module: released on every path out unless kept.
class LoadedModule {
public:
    explicit LoadedModule(HMODULE module) : module_(module) {}
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;
    ~LoadedModule() {
        if (module_) ::FreeLibrary(module_);
    }
    explicit operator bool() const { return module_ != nullptr; }
    void *Entry(const char *name) const {
        return reinterpret_cast<void *>(::GetProcAddress(module_, name));
    }
    void *Entry(unsigned ordinal) const {
        return reinterpret_cast<void *>(
            ::GetProcAddress(module_, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal))));
    }
    HMODULE Keep() {  // the module stays loaded for the life of the process
        HMODULE m = module_;
        module_ = nullptr;
        return m;
    }

private:
    HMODULE module_;
};

// The default value of a key under HKEY_CLASSES_ROOT (read access), at most size - 1 bytes;
// false when the key or the value is missing or is not a text.
bool ReadClassesRootDefault(const char *key, char *out, DWORD size);

}  // namespace kx
