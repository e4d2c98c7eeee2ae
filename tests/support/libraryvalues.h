// Tests: values of the library's registry key, written through the platform's registry.
#pragma once
#include <cstdint>

#include "frame/platform.h"
#include "printercomm/settings.h"

namespace kxtest {

// The value's bytes as given, whatever they hold.
inline void SetLibraryValue(const char *name, const void *bytes, uint32_t length) {
    kx::RegistryWriteValue(kx::RegistryRoot::CurrentUser, kx::kLibraryKey, name, kx::kRegBinary,
                           bytes, length);
}

// Removes the key and its values.
inline void ClearLibraryValues() {
    kx::RegistryDeleteKey(kx::RegistryRoot::CurrentUser, kx::kLibraryKey);
}

}  // namespace kxtest
