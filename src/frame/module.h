// Module-wide state of the library. Nothing else survives between calls.
#pragma once
#include <cstdint>

#include "frame/messageids.h"

namespace kx {

// String-table id of the last failure, 0 = none. Set by failing operations, never cleared on
// success; cleared by GetDatabasePaths. The overlay matching also leaves its small reason
// codes 1 to 3 here; they are not string ids and are never shown.
extern uint32_t PendingMessageId;

// Id of the registered window message "commdlg_FileNameOK"; 0 when not registered.
extern uint32_t FileNameOkMessage;

// Text and caption of the message box being shown.
extern char MessageText[256];
extern char MessageCaption[256];

// The instance handle that string-table loads, dialog templates and module file name
// queries use: the library's own when loaded as the DLL.
void *ModuleHandle();
void SetModuleHandle(void *module);

// Leaves a failure reason, keeping 401 (memory) when that is what is already there and the
// caller's rule says so.
inline void SetMessage(uint32_t id) { PendingMessageId = id; }
inline void SetMessageKeeping401(uint32_t id) {
    if (PendingMessageId != kMsgMemory) PendingMessageId = id;
}


}  // namespace kx
