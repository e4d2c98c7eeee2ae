// "Delete from Storage": deleting all or the named stored forms with delete jobs, the
// printer's list, a sample of a stored form and, from the extended export, the printer's own
// list to pick names from and its web preview.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/storage.inc"
#include "frame/callcodes.h"
#include "frame/work.h"
#include "printercomm/port.h"
#include "storage/jobs.h"
#include "storage/numbers.h"
#include "storage/preview.h"
#include "dialogs/storagedialogs.h"
#include "formdb/transaction.h"

namespace kx {

int RunStorageBrowser(HWND owner, int16_t callCode, const BrowseParams &params, HelpWindowState *help);

namespace {

struct RemoveRecord {
    DialogRecord dialog;
    uint16_t specId = 0;
    uint8_t sampleColourMode = 0;
    int16_t callCode = 0;
    const RemoveParams *params = nullptr;
    int connectionKind = 0;
};

RemoveRecord *RemoveOf(DialogRecord *record) { return reinterpret_cast<RemoveRecord *>(record); }

// The whole edit text, whatever its length.
std::string EditText(HWND dialog) {
    HWND edit = ::GetDlgItem(dialog, IDC_DEL_NAMES);
    const int n = ::GetWindowTextLengthA(edit);
    std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    const int got = ::GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

const int kActionControls[] = {IDC_DEL_ALL, IDC_DEL_SELECTED, IDC_DEL_LABEL, IDC_DEL_NAMES,
                               IDC_DEL_DELETE, IDC_DEL_PRINTLIST, IDC_DEL_SAMPLE, IDC_DEL_BROWSE};

void UpdateDeleteControls(HWND dialog, RemoveRecord *r) {
    DeleteDialogFacts facts{};
    facts.callCode = r->callCode;
    facts.hasParams = r->params != nullptr;
    facts.libraryNamed = r->params && r->params->channelLibrary;
    facts.connectionKind = r->connectionKind;
    facts.allForms = IsChecked(dialog, IDC_DEL_ALL);
    facts.textEmpty = ::GetWindowTextLengthA(::GetDlgItem(dialog, IDC_DEL_NAMES)) == 0;
    const DeleteControlState s = DeleteControlStates(facts);
    EnableItem(dialog, IDC_DEL_ALL, true);
    EnableItem(dialog, IDC_DEL_SELECTED, true);
    EnableItem(dialog, IDC_DEL_PRINTLIST, true);
    EnableItem(dialog, IDC_DEL_LABEL, s.names);
    EnableItem(dialog, IDC_DEL_NAMES, s.names);
    EnableItem(dialog, IDC_DEL_DELETE, s.remove);
    EnableItem(dialog, IDC_DEL_SAMPLE, s.sample);
    if (::GetDlgItem(dialog, IDC_DEL_BROWSE)) EnableItem(dialog, IDC_DEL_BROWSE, s.browse);
    if (::GetDlgItem(dialog, IDC_DEL_THUMBNAIL)) EnableItem(dialog, IDC_DEL_THUMBNAIL, s.thumbnail);
}

void DeleteNamedForms(HWND dialog, RemoveRecord *r) {
    if (!AskQuestion(dialog, kMsgStorageDeleteQuestion)) return;
    for (int id : kActionControls) {
        if (::GetDlgItem(dialog, id)) EnableItem(dialog, id, false);
    }
    if (IsChecked(dialog, IDC_DEL_ALL)) {
        SendDeleteJob(r->dialog.printerName, nullptr);
    } else {
        // A job per name the storage accepts; the others are passed over, and a job that
        // fails ends the series.
        for (const std::string &name : SplitFormNames(EditText(dialog).c_str())) {
            if (!IsRegistrableFormName(name.c_str())) continue;
            if (!SendDeleteJob(r->dialog.printerName, name.c_str())) break;
        }
    }
    UpdateDeleteControls(dialog, r);
}

void PrintSampleForName(HWND dialog, RemoveRecord *r) {
    const std::vector<std::string> words = SplitFormNames(EditText(dialog).c_str());
    const std::string name = words.empty() ? std::string() : words[0];
    if (!IsRegistrableFormName(name.c_str())) {
        ShowDialogMessage(dialog, kMsgBadFormName);
        return;
    }
    const char *printer = r->dialog.printerName;
    const char *driver = r->dialog.driverModule;
    if (r->callCode == kRemoveCode) {
        SendSampleJob(dialog, name.c_str(), printer, driver, r->specId, r->sampleColourMode);
    } else if (r->callCode == kRemove2Code) {
        SendSample2Job(dialog, name.c_str(), printer, driver, r->specId, r->sampleColourMode, 1);
    } else if (r->callCode == kRemoveExCode && r->params) {
        PrintStoredFormSample(dialog, name.c_str(), printer, driver, r->params->channelLibrary, r->specId,
                              r->sampleColourMode);
    }
}

void BrowseForDeletion(HWND dialog, RemoveRecord *r) {
    if (r->callCode != kRemoveExCode || !r->params) return;
    const std::string text = EditText(dialog);
    HGLOBAL block = AllocationShouldFail() ? nullptr : ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) {
        ShowDialogMessage(dialog, kMsgMemory);
        return;
    }
    if (char *p = static_cast<char *>(::GlobalLock(block))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        ::GlobalUnlock(block);
    }
    BrowseParams browse{r->dialog.printerName, r->dialog.driverModule, r->params->channelLibrary, 2,
                        reinterpret_cast<void **>(&block)};
    if (RunStorageBrowser(dialog, kBrowseCode, browse, r->dialog.helpState) == 1) {
        std::string chosen;
        if (block) {
            if (const char *p = static_cast<const char *>(::GlobalLock(block))) {
                chosen.assign(p, strnlen(p, ::GlobalSize(block)));
                ::GlobalUnlock(block);
            }
        }
        SetItemText(dialog, IDC_DEL_NAMES, chosen.c_str());
        SetChecked(dialog, IDC_DEL_ALL, false);
        SetChecked(dialog, IDC_DEL_SELECTED, true);
        UpdateDeleteControls(dialog, r);
    }
    if (block) ::GlobalFree(block);
}

void ShowThumbnail(HWND dialog, RemoveRecord *r) {
    if (r->callCode != kRemoveExCode || !r->params) return;
    std::string name;
    if (!ThumbnailName(EditText(dialog).c_str(), &name)) return;
    OpenFormPreview(dialog, r->dialog.printerName, r->params->channelLibrary, name.empty() ? nullptr : name.c_str());
}

INT_PTR RemoveHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    RemoveRecord *r = RemoveOf(record);
    if (!r) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetChecked(dialog, IDC_DEL_SELECTED, true);
        SetChecked(dialog, IDC_DEL_ALL, false);
        UpdateDeleteControls(dialog, r);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_DEL_ALL:
        case IDC_DEL_SELECTED:
            if (HIWORD(wParam) == BN_CLICKED) UpdateDeleteControls(dialog, r);
            return TRUE;
        case IDC_DEL_NAMES:
            if (HIWORD(wParam) == EN_CHANGE) UpdateDeleteControls(dialog, r);
            return TRUE;
        case IDC_DEL_DELETE: DeleteNamedForms(dialog, r); return TRUE;
        case IDC_DEL_PRINTLIST:
            SendFormListJob(dialog, r->dialog.printerName);
            UpdateDeleteControls(dialog, r);
            return TRUE;
        case IDC_DEL_SAMPLE:
            PrintSampleForName(dialog, r);
            UpdateDeleteControls(dialog, r);
            return TRUE;
        case IDC_DEL_BROWSE: BrowseForDeletion(dialog, r); return TRUE;
        case IDC_DEL_THUMBNAIL: ShowThumbnail(dialog, r); return TRUE;
        case IDOK:
        case IDCANCEL:
            EndFormDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

const FormDialogClass kRemoveDialog{"HDDREMOVE", HelpDialog::DeleteFromStorage, true, RemoveHandler};
const FormDialogClass kRemove2Dialog{"HDDREMOVE2", HelpDialog::DeleteFromStorage, true, RemoveHandler};

}  // namespace

int RunDeleteFromStorage(HWND owner, int16_t callCode, const char *printer, const char *driver, uint16_t specId,
                         uint8_t sampleColourMode, const RemoveParams *params, HelpWindowState *help) {
    auto r = NewWork<RemoveRecord>();
    if (!r) {
        ShowDialogMessage(owner, kMsgMemory);
        return 0;
    }
    r->dialog.printerName = printer;
    r->dialog.driverModule = driver;
    r->dialog.helpState = help;
    r->specId = specId;
    r->sampleColourMode = sampleColourMode;
    r->callCode = callCode;
    r->params = params;
    if (params) {
        char address[kPathSize] = "";
        r->connectionKind = ResolvePrinterPortEx(printer, params->channelLibrary, address, sizeof address);
    }
    return RunFormDialog(params ? kRemove2Dialog : kRemoveDialog, owner, &r->dialog) == -1 ? 0 : 1;
}

}  // namespace kx

extern "C" {

int KXAPI KXRemoveHDDForm(HWND owner, const char *printerName, const char *driverModule, uint16_t specId,
                          uint8_t sampleColourMode, HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (!help) return 0;
    return kx::RunDeleteFromStorage(owner, kx::kRemoveCode, printerName, driverModule, specId, sampleColourMode, nullptr, help);
}

int KXAPI KXRemoveHDD2Form(HWND owner, const char *printerName, const char *driverModule, uint16_t specId,
                           uint8_t sampleColourMode, HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (!help) return 0;
    return kx::RunDeleteFromStorage(owner, kx::kRemove2Code, printerName, driverModule, specId, sampleColourMode, nullptr, help);
}

int KXAPI KXRemoveHDDFormEx(HWND owner, int16_t callCode, RemoveParams *params, HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (callCode != kx::kRemoveExCode || !params || !help) return 0;
    return kx::RunDeleteFromStorage(owner, kx::kRemoveExCode, params->printerName, params->driverModule, params->specId,
                                    params->sampleColourMode, params, help);
}

}
