#pragma once
#include <cstdint>

namespace kx {

// What the attach handler does on process attach, given the version query's answer: whether
// the file-name-check message must be registered (NT family, major version exactly 4).
bool NeedsFileNameOkMessage(bool queried, uint32_t platformId, uint32_t majorVersion);

// The attach handler's work for process attach; always 1.
int OnProcessAttach(void *module);

}  // namespace kx
