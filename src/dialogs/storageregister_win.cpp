// "Register to Storage": the registered forms whose names the printer's storage accepts, the
// settings of the one at the caret, and the registration of the selected ones through the
// driver's register callback.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/storage.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/profile.h"
#include "frame/callcodes.h"
#include "frame/work.h"
#include "driver/driver.h"
#include "overlay/match.h"
#include "printercomm/forminfo.h"
#include "printercomm/port.h"
#include "storage/jobs.h"
#include "storage/numbers.h"
#include "storage/regdata.h"
#include "dialogs/storagedialogs.h"
#include "formdb/texts.h"
#include "formdb/transaction.h"

namespace kx {

namespace {

struct RegisterRecord {
    DialogRecord dialog;
    const char *channelLibrary = nullptr;
    const RegisterParams *params = nullptr;
    uint16_t specId = 0;
    uint8_t colourFilter = 0;
    int16_t callCode = 0;
    uint32_t formCount = 0;
    int connectionKind = kPortUndetermined;
    uint16_t paperCount = 0;
    GlobalBlockOwner papers;
    std::vector<uint32_t> numbers;  // of every named form, in list order
    std::vector<char> names;        // 25 bytes each
};

RegisterRecord *RegisterOf(DialogRecord *record) { return reinterpret_cast<RegisterRecord *>(record); }

const int kDetailValues[] = {IDC_REG_PAPER,      IDC_REG_ORIENTATION, IDC_REG_DATE,
                             IDC_REG_COLOUR,     IDC_REG_RESOLUTION,  IDC_REG_PRINTMODE,
                             IDC_REG_ZOOM,       IDC_REG_OUTPUT,      IDC_REG_LAYOUT};

// The first overlay entry of a form, and its group file (open) for the date.
struct FirstEntry {
    char path[kPathSize];
    FileOwner file;
    GroupInfoHeader header{};
    OverlayEntry entry{};
};

bool ReadFirstEntry(int32_t number, FirstEntry *out) {
    unsigned char bytes[kOverlayEntrySize];
    if (!OpenFormGroup(number, FileMode::Read, out->path, &out->file, &out->header)) return false;
    if (out->header.entryCount == 0 || !ReadOverlayEntryBytes(out->file.get(), out->header, 0, bytes)) return false;
    DecodeOverlayEntry(bytes, &out->entry);
    return true;
}

// Whether the form's first overlay entry has the colour; a form without one has none.
bool IsFirstOverlayOfColour(int32_t number, uint8_t colour) {
    auto first = NewWork<FirstEntry>();
    return first && ReadFirstEntry(number, first.get()) && first->entry.colour == colour;
}

void ShowRegisterDetails(HWND dialog, RegisterRecord *r) {
    HWND list = ::GetDlgItem(dialog, IDC_REG_LIST);
    LRESULT caret = ::SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    if (caret < 0 || caret >= ::SendMessageA(list, LB_GETCOUNT, 0, 0)) return;
    const auto number = static_cast<int32_t>(::SendMessageA(list, LB_GETITEMDATA, caret, 0));
    auto first = NewWork<FirstEntry>();
    if (!first || !ReadFirstEntry(number, first.get())) return;  // the pane stays as it was
    const OverlayEntry &e = first->entry;
    char text[kDisplayTextSize];
    const auto *papers = static_cast<const PaperEntry *>(r->papers ? LockGlobalBlock(r->papers.get()) : nullptr);
    GetPaperNameText(papers, papers ? r->paperCount : 0, 0, e.paper, text);
    SetItemText(dialog, IDC_REG_PAPER, text);
    GetOrientationText(e.orientation, text);
    SetItemText(dialog, IDC_REG_ORIENTATION, text);
    GetOverlayFileDateText(first->file.get(), first->path, first->header, e, kDateOnly, text);
    SetItemText(dialog, IDC_REG_DATE, text);
    GetColourText(e.colour, text);
    SetItemText(dialog, IDC_REG_COLOUR, text);
    GetResolutionText(static_cast<int16_t>(e.resolution), text);
    SetItemText(dialog, IDC_REG_RESOLUTION, text);
    GetPrintModeText(e.printMode, text);
    SetItemText(dialog, IDC_REG_PRINTMODE, text);
    GetZoomRateText(e.printLayout, static_cast<int16_t>(e.zoomRate), text);
    SetItemText(dialog, IDC_REG_ZOOM, text);
    GetPaperNameText(papers, papers ? r->paperCount : 0, 0, e.outputPaper, text);
    SetItemText(dialog, IDC_REG_OUTPUT, text);
    GetPrintLayoutText(e.printLayout, text);
    SetItemText(dialog, IDC_REG_LAYOUT, text);
    if (papers) UnlockGlobalBlock(r->papers.get());
}

void UpdateRegisterButton(HWND dialog) {
    HWND list = ::GetDlgItem(dialog, IDC_REG_LIST);
    const bool any = ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0 && ::SendMessageA(list, LB_GETSELCOUNT, 0, 0) > 0;
    EnableItem(dialog, IDC_REG_REGISTER, any);
}

// While registering, every control of the dialog is disabled; whichever way the action ends,
// they get their states back, "Register" follows the selection and the focus returns.
class ControlsDisabled {
public:
    explicit ControlsDisabled(HWND dialog) : dialog_(dialog), focus_(::GetFocus()) {
        for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (::IsWindowEnabled(c)) {
                enabled_.push_back(c);
                ::EnableWindow(c, FALSE);
            }
        }
    }
    ~ControlsDisabled() {
        for (HWND c : enabled_) ::EnableWindow(c, TRUE);
        UpdateRegisterButton(dialog_);
        HWND focus = focus_ && ::IsWindowEnabled(focus_) ? focus_ : ::GetDlgItem(dialog_, IDC_REG_LIST);
        ::SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    HWND dialog_;
    HWND focus_;
    std::vector<HWND> enabled_;
};

struct StoredList {
    void *block = nullptr;
    uint32_t count = 0;
    ~StoredList() { FreeStoredForms(block); }
};

void RegisterSelectedForms(HWND dialog, RegisterRecord *r) {
    if (!AskQuestion(dialog, kMsgRegisterQuestion)) return;
    ControlsDisabled disabled(dialog);
    HWND list = ::GetDlgItem(dialog, IDC_REG_LIST);
    LRESULT selected = ::SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (selected <= 0) return;
    std::vector<int> indexes(static_cast<size_t>(selected));
    selected = ::SendMessageA(list, LB_GETSELITEMS, indexes.size(), reinterpret_cast<LPARAM>(indexes.data()));
    if (selected <= 0) return;
    indexes.resize(static_cast<size_t>(selected));

    ModuleOwner driver(LoadModule(r->dialog.driverModule));
    if (!driver) return;
    auto plain = FindEntryAs<KXFormRegisterHDDProc>(driver.get(), "KXFormRegisterHDD");
    if (!plain) return;
    const RegisterPlan plan = PlanRegistration(r->callCode, r->connectionKind, r->channelLibrary != nullptr);
    KXFormRegisterHDDExProc extended = nullptr;
    StoredList stored;
    if (plan.road == RegisterRoad::Extended) {
        extended = FindEntryAs<KXFormRegisterHDDExProc>(driver.get(), "KXFormRegisterHDDEx");
        if (!extended) return;
        // The printer's list is read once for the whole series.
        if (plan.readsStoredList &&
            !GetPrinterFormInfo(dialog, r->dialog.printerName, r->channelLibrary, 1, &stored.block, &stored.count))
            return;
    }
    auto series = NewWork<StorageNumberSeries>();
    auto source = NewWork<StoredFormSource>();
    if (!series || !source) return;
    uint32_t position = 0;
    for (int index : indexes) {
        ++position;
        const auto number = static_cast<int32_t>(::SendMessageA(list, LB_GETITEMDATA, index, 0));
        char name[64] = "";
        if (::SendMessageA(list, LB_GETTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof name))
            ::SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name));
        if (!ReadFirstOverlayInfo(number, plan.dateKind, source.get())) break;
        OverlaySettings settings{};
        CopyOverlaySettings(source->entry, &settings);
        settings.specId = r->specId;
        if (plan.road == RegisterRoad::Plain) {
            if (plain(r->dialog.printerName, static_cast<uint32_t>(number), &settings) != 1) break;
        } else if (plan.road == RegisterRoad::Extended) {
            const uint32_t storageNumber =
                FindFreeStorageNumber(static_cast<const StoredFormRecord *>(stored.block), stored.count,
                                      series.get(), name, position);
            if (storageNumber == 0) break;
            RegisterHDDRecord record{r->dialog.printerName, &settings, static_cast<uint32_t>(number), storageNumber};
            if (extended(1001, &record) != 1) break;
        }
    }
}

void FillRegisterList(HWND dialog, RegisterRecord *r) {
    HWND list = ::GetDlgItem(dialog, IDC_REG_LIST);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < r->formCount; ++i) {
        char name[kFormNameSize];
        std::memcpy(name, &r->names[i * kFormNameSize], kFormNameSize);
        name[kFormNameSize - 1] = 0;
        const auto number = static_cast<int32_t>(r->numbers[i]);
        if (r->colourFilter != 0 && !IsFirstOverlayOfColour(number, r->colourFilter)) continue;
        if (!IsRegistrableFormName(name)) continue;
        LRESULT item = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (item >= 0) ::SendMessageA(list, LB_SETITEMDATA, item, static_cast<LPARAM>(number));
    }
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
        ShowRegisterDetails(dialog, r);
        UpdateRegisterButton(dialog);
        return;
    }
    for (int id : kDetailValues) SetItemText(dialog, id, "-");
    EnableItem(dialog, IDC_REG_LIST, false);
    EnableItem(dialog, IDC_REG_SELECTALL, false);
    EnableItem(dialog, IDC_REG_REGISTER, false);
}

INT_PTR RegisterHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    RegisterRecord *r = RegisterOf(record);
    if (!r) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        FillRegisterList(dialog, r);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_REG_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                ShowRegisterDetails(dialog, r);
                UpdateRegisterButton(dialog);
            }
            return TRUE;
        case IDC_REG_SELECTALL: {
            HWND list = ::GetDlgItem(dialog, IDC_REG_LIST);
            LRESULT caret = ::SendMessageA(list, LB_GETCARETINDEX, 0, 0);
            ::SendMessageA(list, LB_SETSEL, TRUE, -1);
            if (caret >= 0) ::SendMessageA(list, LB_SETCARETINDEX, caret, FALSE);
            ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
            ShowRegisterDetails(dialog, r);
            UpdateRegisterButton(dialog);
            return TRUE;
        }
        case IDC_REG_PRINTLIST:
            SendFormListJob(dialog, r->dialog.printerName);
            return TRUE;
        case IDC_REG_REGISTER:
            RegisterSelectedForms(dialog, r);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndFormDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

const FormDialogClass kRegisterDialog{"HDDREGISTER", HelpDialog::RegisterToStorage, true, RegisterHandler};

}  // namespace

int RunRegisterToStorage(HWND owner, int16_t callCode, const RegisterParams &params, HelpWindowState *help) {
    char address[kPathSize] = "";
    const int kind = ResolvePrinterPortEx(params.printerName, params.channelLibrary, address, sizeof address);
    if (!EnsureProfile()) {
        ShowDialogMessage(owner, PendingReason());
        return 0;
    }
    auto r = NewWork<RegisterRecord>();
    if (!r) {
        ShowDialogMessage(owner, kMsgMemory);
        return 0;
    }
    // A database without a form name list yet has no forms: the dialog opens with an empty
    // list. A list that cannot be read is a failure.
    ClearReason();
    const int count = GetFormCount();
    if (count <= 0 && PendingReason() != 0) {
        ShowDialogMessage(owner, PendingReason());
        return 0;
    }
    r->formCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    try {
        r->numbers.assign(r->formCount, 0);
        r->names.assign(static_cast<size_t>(r->formCount) * kFormNameSize, 0);
    } catch (const std::bad_alloc &) {
        ShowDialogMessage(owner, kMsgMemory);
        return 0;
    }
    if (r->formCount > 0 && !ReadFormNames(0, r->formCount - 1, r->numbers.data(), r->names.data())) {
        ShowDialogMessage(owner, ReasonOr(kMsgListDamaged));
        return 0;
    }
    r->dialog.printerName = params.printerName;
    r->dialog.driverModule = params.driverModule;
    r->dialog.helpState = help;
    r->channelLibrary = params.channelLibrary;
    r->params = &params;
    r->specId = params.specId;
    r->colourFilter = params.colourFilter;
    r->callCode = callCode;
    r->connectionKind = kind;
    r->papers.reset(BuildPaperList(params.printerName, params.driverModule, 1, &r->paperCount, params.specId));
    if (!r->papers) r->paperCount = 0;
    return RunFormDialog(kRegisterDialog, owner, &r->dialog) == -1 ? 0 : 1;
}

}  // namespace kx

extern "C" {

int KXAPI KXRegisterHDDFormEx(HWND owner, int16_t callCode, RegisterParams *params, HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (!params || !help || (callCode != kx::kRegister2Code && callCode != kx::kRegisterCode && callCode != kx::kRegisterExCode)) return 0;
    return kx::RunRegisterToStorage(owner, callCode, *params, help);
}

namespace {
// The plain exports' way in: their arguments in a zero-filled record of the extended export.
int RegisterPlain(HWND owner, int16_t callCode, const char *printerName, const char *driverModule,
                  uint16_t specId, uint8_t colourFilter, HelpWindowState *help) {
    RegisterParams params{};
    params.printerName = printerName;
    params.driverModule = driverModule;
    params.specId = specId;
    params.colourFilter = colourFilter;
    return KXRegisterHDDFormEx(owner, callCode, &params, help);
}
}  // namespace

int KXAPI KXRegisterHDDForm(HWND owner, const char *printerName, const char *driverModule, uint16_t specId,
                            uint8_t colourFilter, HelpWindowState *help) {
    return RegisterPlain(owner, kx::kRegisterCode, printerName, driverModule, specId, colourFilter, help);
}

int KXAPI KXRegisterHDD2Form(HWND owner, const char *printerName, const char *driverModule, uint16_t specId,
                             uint8_t colourFilter, HelpWindowState *help) {
    return RegisterPlain(owner, kx::kRegister2Code, printerName, driverModule, specId, colourFilter, help);
}

}
