/*
 * Keeps the module handle at process attach and registers the common dialogs' file name message
 * where the version calls for it.
 */
#include "frame/attach.h"

#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"

namespace kx {

bool NeedsFileNameOkMessage(bool queried, uint32_t platformId, uint32_t majorVersion) {
    return queried && platformId != 0 && platformId != 1 && majorVersion == 4;
}

int OnProcessAttach(void *module) {
    SetModuleHandle(module);
    uint32_t platformId = 0, major = 0;
    // A failed version query only skips the registration; attach still succeeds.
    if (!QueryVersion(&platformId, &major)) return 1;
    if (NeedsFileNameOkMessage(true, platformId, major))
        FileNameOkMessage = RegisterMessageDynamic("commdlg_FileNameOK");
    return 1;
}

}  // namespace kx
