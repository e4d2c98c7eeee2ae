// The storage browser over a name field (storedname.h).
#include "dialogs/storedname.h"

#include <cstring>

#include "dialogs/dialog.h"
#include "frame/callcodes.h"
#include "frame/work.h"
#include "storage/numbers.h"

namespace kx {

int BrowseStoredFormName(HWND dialog, int fieldId, const char *printerName, const char *driverModule,
                         const char *channelLibrary, HelpWindowState *help) {
    char name[25];
    GetItemTextLimited(dialog, fieldId, name, 24);
    if (name[0] && !IsRegistrableFormName(name)) {
        ShowDialogMessage(dialog, kMsgBadFormName);
        return 0;
    }
    HGLOBAL selection = AllocationShouldFail() ? nullptr : ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 25);
    if (selection) {
        if (char *p = static_cast<char *>(::GlobalLock(selection))) {
            std::memcpy(p, name, std::strlen(name) + 1);
            ::GlobalUnlock(selection);
        }
    }
    BrowseParams params{printerName, driverModule, channelLibrary, 1, reinterpret_cast<void **>(&selection)};
    if (KXBrowseHDDForm(dialog, kBrowseCode, &params, help) == 1 && selection) {
        if (const char *p = static_cast<const char *>(::GlobalLock(selection))) {
            char chosen[25] = "";
            size_t room = ::GlobalSize(selection);
            size_t n = strnlen(p, room < 25 ? room : 25);
            if (n > 24) n = 24;
            std::memcpy(chosen, p, n);
            chosen[n] = 0;
            ::GlobalUnlock(selection);
            SetItemText(dialog, fieldId, chosen);
        }
    }
    if (selection) ::GlobalFree(selection);
    return 1;
}

}  // namespace kx
