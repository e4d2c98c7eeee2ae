#pragma once

namespace kx {

// The attach handler's work for process attach: the module handle is recorded; always 1.
int OnProcessAttach(void *module);

}  // namespace kx
