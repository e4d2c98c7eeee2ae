// The storage browser "Browse List in Storage": the names of the printer's stored forms, one
// or several of which the user picks; the chosen names come back as one text in a global
// memory block.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/storage.inc"
#include "frame/bytes.h"
#include "frame/work.h"
#include "printercomm/forminfo.h"
#include "storage/jobs.h"
#include "dialogs/storagedialogs.h"
#include "formdb/transaction.h"

namespace kx {

namespace {

struct BrowseRecord {
    DialogRecord dialog;
    int16_t callCode = 0;
    bool single = false;
    HGLOBAL *selection = nullptr;
    int listId = IDC_BROWSE_SEVERAL;
    std::vector<std::string> names;  // the printer's order
};

BrowseRecord *BrowseOf(DialogRecord *record) { return reinterpret_cast<BrowseRecord *>(record); }

// The text of the selection block, read within its size.
std::string SelectionText(HGLOBAL handle) {
    std::string text;
    if (!handle) return text;
    const char *p = static_cast<const char *>(::GlobalLock(handle));
    if (!p) return text;
    text.assign(p, strnlen(p, ::GlobalSize(handle)));
    ::GlobalUnlock(handle);
    return text;
}

std::string ItemText(HWND list, int index) {
    char text[64] = "";
    LRESULT n = ::SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (n < 0 || n >= static_cast<LRESULT>(sizeof text)) return "";
    ::SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Replaces the selection with the chosen names (null for none). False when the block cannot
// be resized: the old one is kept.
bool StoreSelection(BrowseRecord *r, const std::vector<std::string> &chosen) {
    if (chosen.empty()) {
        if (*r->selection) ::GlobalFree(*r->selection);
        *r->selection = nullptr;
        return true;
    }
    const std::string text = JoinSelection(chosen);
    const size_t room = SelectionRoom(chosen.size(), r->single);
    if (text.size() + 1 > room) return false;
    HGLOBAL block = nullptr;
    if (!AllocationShouldFail()) {
        block = *r->selection ? ::GlobalReAlloc(*r->selection, room, GMEM_MOVEABLE | GMEM_ZEROINIT)
                              : ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, room);
    }
    if (!block) return false;
    *r->selection = block;
    char *p = static_cast<char *>(::GlobalLock(block));
    if (!p) return false;
    std::memset(p, 0, room);
    std::memcpy(p, text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    return true;
}

void Choose(HWND dialog, BrowseRecord *r) {
    HWND list = ::GetDlgItem(dialog, r->listId);
    std::vector<std::string> chosen;
    if (r->single) {
        LRESULT current = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (current != LB_ERR) chosen.push_back(ItemText(list, static_cast<int>(current)));
    } else {
        LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            if (::SendMessageA(list, LB_GETSEL, i, 0) > 0) chosen.push_back(ItemText(list, i));
        }
    }
    // A selection that cannot be stored is not reported as chosen: the caller keeps its own.
    EndFormDialog(dialog, StoreSelection(r, chosen) ? IDOK : IDCANCEL);
}

INT_PTR BrowseHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    BrowseRecord *r = BrowseOf(record);
    switch (message) {
    case WM_INITDIALOG: {
        const int unused = r->single ? IDC_BROWSE_SEVERAL : IDC_BROWSE_ONE;
        if (HWND other = ::GetDlgItem(dialog, unused)) ::DestroyWindow(other);
        HWND list = ::GetDlgItem(dialog, r->listId);
        const std::string text = SelectionText(*r->selection);
        for (const std::string &name : r->names) {
            LRESULT i = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            if (i < 0 || !IsWordOfSelection(text.c_str(), name.c_str())) continue;
            if (r->single) {
                ::SendMessageA(list, LB_SETCURSEL, i, 0);
            } else {
                ::SendMessageA(list, LB_SETSEL, TRUE, i);
            }
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (!r) break;
        if (LOWORD(wParam) == IDOK) {
            Choose(dialog, r);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndFormDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

const FormDialogClass kBrowseDialog{"HDDBROWSE", HelpDialog::BrowseStorage, true, BrowseHandler};

}  // namespace

int RunStorageBrowser(HWND owner, int16_t callCode, const BrowseParams &params, HelpWindowState *help) {
    auto r = NewWork<BrowseRecord>();
    if (!r) {
        ShowDialogMessage(owner, kMsgMemory);
        return 0;
    }
    {
        WaitCursor wait;
        void *block = nullptr;
        uint32_t count = 0;
        bool shown = false;
        if (!GetPrinterFormInfo(owner, params.printerName, params.channelLibrary, 2, &block, &count, &shown)) {
            if (!shown) ShowDialogMessage(owner, kMsgCannotConnect);
            return 0;
        }
        const auto *names = static_cast<const StoredFormName *>(block);
        for (uint32_t i = 0; i < count; ++i) {
            char name[kStoredNameMax + 1];
            CopyField(name, sizeof name, reinterpret_cast<const unsigned char *>(names[i].name), sizeof names[i].name);
            r->names.emplace_back(name);
        }
        FreeStoredForms(block);
    }
    r->dialog.printerName = params.printerName;
    r->dialog.driverModule = params.driverModule;
    r->dialog.helpState = help;
    r->callCode = callCode;
    r->single = params.selectionMode == 1;
    r->selection = reinterpret_cast<HGLOBAL *>(params.selection);
    r->listId = r->single ? IDC_BROWSE_ONE : IDC_BROWSE_SEVERAL;
    return RunFormDialog(kBrowseDialog, owner, &r->dialog) == IDOK ? 1 : 0;
}

}  // namespace kx

extern "C" int KXAPI KXBrowseHDDForm(HWND owner, int16_t callCode, BrowseParams *params, HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (callCode != kx::kBrowseCode || !params || !params->selection || !help) return 0;
    return kx::RunStorageBrowser(owner, callCode, *params, help);
}
