// Module-wide state of the library. Nothing else survives between calls.
#pragma once
#include <cstdint>

#include "frame/failure.h"
#include "frame/messageids.h"

namespace kx {

// Text and caption of the message box being shown.
extern char MessageText[256];
extern char MessageCaption[256];

// The instance handle that string-table loads, dialog templates and module file name
// queries use: the library's own when loaded as the DLL.
void *ModuleHandle();
void SetModuleHandle(void *module);


}  // namespace kx
