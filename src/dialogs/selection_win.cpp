// The form selection dialogs: Form Details over the registered forms ("DETAIL", the form name
// browse's procedure), the device overlay file ("DETAIL1") and the overlay source ("DETAIL2"),
// and the four exports that open them.
#include <windows.h>

#include <cstring>
#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/formsettings_win.h"
#include "dialogs/printtime.inc"
#include "formdb/formlist.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "frame/work.h"
#include "overlay/devoverlay.h"
#include "driver/driver.h"
#include "overlay/search.h"
#include "dialogs/selection.h"
#include "printercomm/port.h"
#include "storage/jobs.h"
#include "storage/numbers.h"
#include "storage/preview.h"
#include "dialogs/storedname.h"
#include "formdb/transaction.h"

namespace kx {

namespace {


// The record of DETAIL1 and DETAIL2.
struct SourceDialog {
    DialogRecord head;
    int16_t code = 0;
    bool printMode = true;
    int portKind = 0;
    const char *channelLibrary = nullptr;
    const OverlaySettings *settings = nullptr;
    int32_t formNumber = 0;  // the device overlay form "P" the dialog started with; 0 none
    char printerText[261] = {};
    char location[261] = {};
    char description[261] = {};
    char storageName[25] = {};
    OpenFileRequest request{};
};

SourceDialog *SourceOf(DialogRecord *r) { return reinterpret_cast<SourceDialog *>(r); }

void ShowFileDescription(HWND dlg, int fieldId, int descriptionId) {
    char path[261];
    GetItemTextLimited(dlg, fieldId, path, 260);
    char description[257] = "";
    uint16_t source = 0;
    if (HasSeparator(path)) ReadOverlayDescription(path, description, &source);
    SetItemText(dlg, descriptionId, description);
}

// The file check of a device overlay file; its path into out261 when it passes.
bool CheckChosenFile(HWND dlg, int fieldId, char *out261) {
    char text[2 * 261];
    // Read with room to spare: a path longer than a location holds is refused, not cut.
    GetItemTextLimited(dlg, fieldId, text, sizeof text - 1);
    if (std::strlen(text) > 260 || CheckDeviceFileName(text)) {
        ShowDialogMessage(dlg, kMsgBadFileName);
        return false;
    }
    if (!FileExists(text)) {
        ShowDialogMessage(dlg, kMsgNoFile);
        return false;
    }
    std::memcpy(out261, text, std::strlen(text) + 1);
    return true;
}

uint8_t FileSide(const char *path) {
    unsigned char entry[38];
    ReadOverlayEntryFromFile(path, 0, entry);
    return entry[2] == 1 || entry[2] == 2 ? entry[2] : 2;
}

// Saves the choice as the device overlay form "P" and ends the dialog; a failure keeps it open.
void SaveChoice(HWND dlg, SourceDialog *d, const char *location, uint8_t side) {
    int32_t number = d->formNumber;
    ClearReason();
    if (!WriteDeviceOverlayForm("P", "", location, side, &number)) {
        ShowDialogMessage(dlg, MemoryOr(kMsgCannotSave));
        return;
    }
    d->formNumber = number;
    EndFormDialog(dlg, IDOK);
}

// The stored location's name (after the marker) or the file path, from the form "P".
void ReadStartLocation(SourceDialog *d) {
    d->location[0] = 0;
    if (d->formNumber < 0) ReadFormLocation(d->formNumber, "P", d->location, nullptr);
}

// ---- DETAIL1 ----------------------------------------------------------------------------------

INT_PTR FileHandler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    SourceDialog *d = SourceOf(record);
    if (message == WM_INITDIALOG) {
        LimitText(dlg, IDC_D1_DESCRIPTION, 255);
        SetItemText(dlg, IDC_D1_PRINTER, d->printerText);
        ReadStartLocation(d);
        if (IsFileLocation(d->location)) {
            SetItemText(dlg, IDC_D1_FILE, d->location);
            ShowFileDescription(dlg, IDC_D1_FILE, IDC_D1_DESCRIPTION);
        }
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDC_D1_FILE:
            if (HIWORD(wParam) == EN_CHANGE) ShowFileDescription(dlg, IDC_D1_FILE, IDC_D1_DESCRIPTION);
            return TRUE;
        case IDC_D1_BROWSE:
            ChooseIntoField(dlg, IDC_D1_FILE, OpenFileKind::ExistingFile, &d->request);
            return TRUE;
        case IDOK: {
            char path[261];
            if (CheckChosenFile(dlg, IDC_D1_FILE, path)) SaveChoice(dlg, d, path, FileSide(path));
            return TRUE;
        }
        case IDCANCEL: EndFormDialog(dlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

// ---- DETAIL2 ----------------------------------------------------------------------------------

void ApplyLayout(HWND dlg, SourceDialog *d, bool storage) {
    SourceControls s = SourceLayout(d->code, d->portKind, d->printMode, storage, d->channelLibrary != nullptr);
    SetChecked(dlg, IDC_D2_FILE_CHOICE, !storage);
    SetChecked(dlg, IDC_D2_STORAGE_CHOICE, storage);
    EnableItem(dlg, IDC_D2_STORAGE_CHOICE, s.storageChoice);
    EnableItem(dlg, IDC_D2_FILE, s.fileField);
    EnableItem(dlg, IDC_D2_BROWSE, s.browse);
    EnableItem(dlg, IDC_D2_STORAGE_NAME, s.storageName);
    EnableItem(dlg, IDC_D2_PRINT_SAMPLE, s.printSample);
    EnableItem(dlg, IDC_D2_PRINT_LIST, s.printList);
    if (d->code == kSelectPrinterCode) EnableItem(dlg, IDC_D2_THUMBNAIL, s.thumbnail);
    EnableItem(dlg, IDC_FRONT, s.frontBack);
    EnableItem(dlg, IDC_BACK, s.frontBack);
}

void SetSide(HWND dlg, bool front) {
    SetChecked(dlg, IDC_FRONT, front);
    SetChecked(dlg, IDC_BACK, !front);
}

// The storage name when the printer's storage accepts it; else 405 and false.
bool AcceptedStorageName(HWND dlg, char *name25) {
    char text[64];
    GetItemTextLimited(dlg, IDC_D2_STORAGE_NAME, text, sizeof text - 1);
    if (!IsRegistrableFormName(text)) {
        ShowDialogMessage(dlg, kMsgBadFormName);
        return false;
    }
    std::memcpy(name25, text, std::strlen(text) + 1);
    return true;
}

void OnSourceInit(HWND dlg, SourceDialog *d) {
    LimitText(dlg, IDC_D2_STORAGE_NAME, 24);
    LimitText(dlg, IDC_D2_DESCRIPTION, 255);
    SetItemText(dlg, IDC_D2_PRINTER, d->printerText);
    SetItemText(dlg, IDC_D2_FILE, "");
    SetItemText(dlg, IDC_D2_DESCRIPTION, "");
    // The thumbnail is a page of the printer's own web server, reached through the channel.
    if (d->code != kSelectPrinterCode) ::DestroyWindow(::GetDlgItem(dlg, IDC_D2_THUMBNAIL));
    SetSide(dlg, true);
    ReadStartLocation(d);
    bool storage = false;
    if (IsFileLocation(d->location)) {
        SetItemText(dlg, IDC_D2_FILE, d->location);
        ShowFileDescription(dlg, IDC_D2_FILE, IDC_D2_DESCRIPTION);
    } else if (IsStoredLocation(d->location) && d->printMode) {
        storage = true;
        char name[25] = "";
        std::strncpy(name, d->location + 1, 24);
        SetItemText(dlg, IDC_D2_STORAGE_NAME, name);
        SetSide(dlg, d->location[0] == 1);
    }
    ApplyLayout(dlg, d, storage);
}

void OnBrowseStorage(HWND dlg, SourceDialog *d) {
    BrowseStoredFormName(dlg, IDC_D2_STORAGE_NAME, d->head.printerName, d->head.driverModule, d->channelLibrary,
                         d->head.helpState);
}

INT_PTR SourceHandler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    SourceDialog *d = SourceOf(record);
    if (message == WM_INITDIALOG) {
        OnSourceInit(dlg, d);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    bool storage = IsChecked(dlg, IDC_D2_STORAGE_CHOICE);
    switch (LOWORD(wParam)) {
        case IDC_D2_FILE_CHOICE:
            ApplyLayout(dlg, d, false);
            ShowFileDescription(dlg, IDC_D2_FILE, IDC_D2_DESCRIPTION);
            return TRUE;
        case IDC_D2_STORAGE_CHOICE:
            ApplyLayout(dlg, d, true);
            return TRUE;
        case IDC_D2_FILE:
            if (HIWORD(wParam) == EN_CHANGE) ShowFileDescription(dlg, IDC_D2_FILE, IDC_D2_DESCRIPTION);
            return TRUE;
        case IDC_D2_BROWSE:
            if (d->code == kSelectPrinterCode && storage)
                OnBrowseStorage(dlg, d);
            else
                ChooseIntoField(dlg, IDC_D2_FILE, OpenFileKind::ExistingFile, &d->request);
            return TRUE;
        case IDC_D2_PRINT_SAMPLE: {
            char name[25];
            if (!AcceptedStorageName(dlg, name)) return TRUE;
            uint16_t specId = d->settings ? d->settings->specId : 0;
            uint8_t colour = d->settings ? static_cast<uint8_t>(d->settings->colour) : 0;
            if (d->code == kSelectPrinterCode)
                PrintStoredFormSample(dlg, name, d->head.printerName, d->head.driverModule, d->channelLibrary,
                                      specId, colour);
            else
                SendSampleJob(dlg, name, d->head.printerName, d->head.driverModule, specId, colour);
            return TRUE;
        }
        case IDC_D2_PRINT_LIST:
            SendFormListJob(dlg, d->head.printerName);
            return TRUE;
        case IDC_D2_THUMBNAIL: {
            char name[25];
            if (AcceptedStorageName(dlg, name)) OpenFormPreview(dlg, d->head.printerName, d->channelLibrary, name);
            return TRUE;
        }
        case IDC_FRONT: SetSide(dlg, true); return TRUE;
        case IDC_BACK: SetSide(dlg, false); return TRUE;
        case IDOK: {
            if (!storage) {
                char path[261];
                if (CheckChosenFile(dlg, IDC_D2_FILE, path)) SaveChoice(dlg, d, path, FileSide(path));
                return TRUE;
            }
            char name[25];
            if (!AcceptedStorageName(dlg, name)) return TRUE;
            uint8_t side = IsChecked(dlg, IDC_FRONT) ? 1 : 2;
            char location[26];
            location[0] = static_cast<char>(side);
            std::memcpy(location + 1, name, std::strlen(name) + 1);
            SaveChoice(dlg, d, location, side);
            return TRUE;
        }
        case IDCANCEL: EndFormDialog(dlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

const FormDialogClass kFileSelectionDialog{"DETAIL1", HelpDialog::FormSelectionFile, true, FileHandler};
const FormDialogClass kSourceSelectionDialog{"DETAIL2", HelpDialog::FormSelectionStorage, true, SourceHandler};

// ---- opening ------------------------------------------------------------------------------------

struct SelectRequest {
    int16_t code;
    const char *printerName;
    const char *driverModule;
    const OverlaySettings *settings;
    const char *channelLibrary;
    uint32_t mode;
    int32_t *formNumber;
    HelpWindowState *help;
};

// The printer's model name from the driver's printer specification with the settings' id.
void PrinterSpecName(const char *driverModule, const OverlaySettings *settings, char *out261) {
    out261[0] = 0;
    if (!settings) return;
    PrinterSpecFacts facts;
    if (GetPrinterSpecFacts(nullptr, driverModule, settings->specId, &facts))
        std::memcpy(out261, facts.modelName, sizeof facts.modelName);
}

int RunFormDetails(HWND owner, const SelectRequest &r, int count) {
    struct Lists {
        uint32_t numbers[4096];
        char names[4096 * kFormNameSize];
        FormNameBrowse browse;
    };
    auto lists = NewWork<Lists>();
    if (!lists) {
        ShowMessage(owner, kMsgMemory);
        return 0;
    }
    if (count > 4096) count = 4096;
    if (!ReadFormNames(0, static_cast<uint32_t>(count - 1), lists->numbers, lists->names)) {
        ShowMessage(owner, ReasonOr(kMsgMemory));
        return 0;
    }
    FormNameBrowse &b = lists->browse;
    b.printerName = r.printerName;
    b.driverModule = r.driverModule;
    b.help = r.help;
    b.count = static_cast<uint32_t>(count);
    b.numbers = lists->numbers;
    b.names = lists->names;
    b.number = *r.formNumber;
    FormNameBrowseDialog dialog{};
    dialog.head.printerName = r.printerName;
    dialog.head.driverModule = r.driverModule;
    dialog.head.helpState = r.help;
    dialog.browse = &b;
    if (RunFormDialog(kFormNameBrowseDialog, owner, &dialog.head) != IDOK) return 0;
    *r.formNumber = b.number;
    return 1;
}

int OpenSelection(HWND owner, const SelectRequest &r) {
    // The driver's records are checked before any window appears.
    if (!r.help || !r.formNumber) return 0;
    if (!EnsureProfile()) {
        ShowMessage(owner, PendingReason());
        return 0;
    }
    int count = GetFormCount();
    if (count > 0 && *r.formNumber >= 1) return RunFormDetails(owner, r, count);

    auto d = NewWork<SourceDialog>();
    if (!d) {
        ShowMessage(owner, kMsgMemory);
        return 0;
    }
    char name[kFormNameSize] = "";
    uint32_t found = 0;
    if (!GetSpecialFormName(*r.formNumber, &found, name)) {
        ShowMessage(owner, ReasonOr(kMsgMemory));
        return 0;
    }
    d->head.printerName = r.printerName;
    d->head.driverModule = r.driverModule;
    d->head.helpState = r.help;
    d->code = r.code;
    d->printMode = r.mode == 1;
    d->settings = r.settings;
    d->channelLibrary = r.channelLibrary;
    if (r.printerName)
        std::strncpy(d->printerText, r.printerName, 260);
    else
        PrinterSpecName(r.driverModule, r.settings, d->printerText);
    if (r.code == kSelectPrinterCode && r.channelLibrary) {
        char address[kAddressTextMax + 1];
        d->portKind = ResolvePrinterPortEx(r.printerName, r.channelLibrary, address, sizeof address);
    }
    // Only the device overlay form for printing is offered again; the recording form "C" and a
    // number that names nothing start a new choice.
    d->formNumber = *r.formNumber < 0 && std::strcmp(name, "P") == 0 ? *r.formNumber : 0;
    const FormDialogClass &cls = r.code == kSelectFileCode ? kFileSelectionDialog : kSourceSelectionDialog;
    if (RunFormDialog(cls, owner, &d->head) != IDOK) return 0;
    *r.formNumber = d->formNumber;
    return 1;
}

}  // namespace

}  // namespace kx

using kx::SelectRequest;

extern "C" int KXAPI KXFormDetailsDlg(HWND owner, OverlaySettings *settings, uint16_t, const char *printerName,
                                      const char *driverModule, uintptr_t, int32_t *formNumber,
                                      HelpWindowState *help) {
    kx::DatabaseScope scope;
    return kx::OpenSelection(owner, {kx::kSelectFileCode, printerName, driverModule, settings, nullptr, 1,
                                     formNumber, help});
}

namespace {
// KXFormDetails2Dlg and KXFormDetails3Dlg: the same arguments, told apart by their code.
int OpenSourceSelection(int16_t callCode, HWND owner, OverlaySettings *settings, const char *printerName,
                        const char *driverModule, int32_t mode, int32_t *formNumber, HelpWindowState *help) {
    kx::DatabaseScope scope;
    return kx::OpenSelection(owner, {callCode, printerName, driverModule, settings, nullptr,
                                     static_cast<uint32_t>(mode), formNumber, help});
}
}  // namespace

extern "C" int KXAPI KXFormDetails2Dlg(HWND owner, OverlaySettings *settings, uint16_t, const char *printerName,
                                       const char *driverModule, uintptr_t, int32_t mode, int32_t *formNumber,
                                       HelpWindowState *help) {
    return OpenSourceSelection(kx::kSelectSourceCode, owner, settings, printerName, driverModule, mode, formNumber,
                               help);
}

extern "C" int KXAPI KXFormDetails3Dlg(HWND owner, OverlaySettings *settings, uint16_t, const char *printerName,
                                       const char *driverModule, uintptr_t, int32_t mode, int32_t *formNumber,
                                       HelpWindowState *help) {
    return OpenSourceSelection(kx::kSelectSource3Code, owner, settings, printerName, driverModule, mode, formNumber,
                               help);
}

extern "C" int KXAPI KXFormDetailsDlgEx(HWND owner, int16_t callCode, SelectContext *context,
                                        HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (callCode != kx::kSelectPrinterCode || !context) return 0;
    return kx::OpenSelection(owner, {callCode, context->printerName, context->driverModule, context->settings,
                                     context->channelLibrary, context->mode, &context->formNumber, help});
}
