// Edit Form: its two exports and the dialog's procedure. The decisions are in editform.h, the
// edit-form lock in editformlock.h; the child dialogs in changeform_win.cpp,
// deleteform_win.cpp and registerform_win.cpp.
#include <windows.h>

#include <cstring>
#include <new>

#include "dialogs/editform.h"
#include "dialogs/editform.inc"
#include "dialogs/editform_win.h"
#include "dialogs/editformlock.h"
#include "formdb/formlist.h"
#include "formdb/grouplist.h"
#include "formdb/formrecords.h"
#include "formdb/deletion.h"
#include "formdb/formfiles.h"
#include "formdb/formpaper.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "frame/work.h"
#include "driver/driver.h"
#include "formdb/transaction.h"

namespace kx {

// ---- the form list -----------------------------------------------------------------------------

namespace {

// Reads the named forms into the record (the list is released first). 1, or 0 with the
// pending message.
int ReadFormList(EditFormContext *c, int count) {
    c->numbers.reset();
    c->names.reset();
    c->formCount = 0;
    if (count <= 0) return 1;
    if (AllocationShouldFail()) {
        LeaveReason(kMsgMemory);
        return 0;
    }
    std::unique_ptr<uint32_t[]> numbers(new (std::nothrow) uint32_t[count]());
    std::unique_ptr<char[]> names(new (std::nothrow) char[static_cast<size_t>(count) * 25]());
    if (!numbers || !names) {
        LeaveReason(kMsgMemory);
        return 0;
    }
    if (!ReadFormNames(0, static_cast<uint32_t>(count - 1), numbers.get(), names.get())) return 0;
    c->numbers = std::move(numbers);
    c->names = std::move(names);
    c->formCount = static_cast<uint32_t>(count);
    return 1;
}

}  // namespace

int RefreshFormNameBuffer(EditFormContext *c) {
    int count = GetFormCount();
    if (count < 0) {
        ReadFormList(c, 0);
        return 0;
    }
    return ReadFormList(c, count);
}

// ---- the dialog ------------------------------------------------------------------------------

namespace {

constexpr uint32_t kTopicFormNames = 300007, kTopicFile = 300008;

bool Exists(const char *path) { return FileExists(path) != 0; }

const char *NameAt(const EditFormContext *c, uint32_t row) { return c->names.get() + 25 * row; }

// Shows a control that was hidden (and so disabled) and enables it.
void Reveal(HWND dlg, int id) {
    ShowItem(dlg, id, true);
    EnableItem(dlg, id, true);
}

void ShowFormDescription(HWND dlg, EditFormContext *c) {
    char description[250] = "";
    c->formSide = static_cast<uint16_t>(
        FindFormRecord(c->selected, c->formName, description, nullptr, nullptr, nullptr));
    SetItemText(dlg, IDC_EF_DESCRIPTION, description);
}

// The file of the driver's device overlay form into the file field, with its description.
void ShowFileOfForm(HWND dlg, EditFormContext *c) {
    char path[261] = "";
    GetGroupInfoPath(c->fileForm, path);
    if (IsStorageReference(path)) {
        SetItemText(dlg, IDC_EF_FILE, "");
        SetItemText(dlg, IDC_EF_DESCRIPTION, "");
        return;
    }
    uint16_t source = 0;
    int side = ReadOverlayDescription(path, c->fileDescription, &source);
    c->fileSide = static_cast<uint16_t>(side);
    SetItemText(dlg, IDC_EF_FILE, path);
    SetItemText(dlg, IDC_EF_DESCRIPTION, c->fileDescription);
}

void FillFormList(HWND dlg, EditFormContext *c) {
    HWND list = ::GetDlgItem(dlg, IDC_EF_FORM_LIST);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    BeginListRows(list, c->formCount, c->formCount * 25);
    for (uint32_t i = 0; i < c->formCount; ++i)
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameAt(c, i)));
    EndListRows(list);
    if (c->formCount == 0) return;
    uint32_t row = RowOfForm(c->numbers.get(), c->formCount, c->selected);
    ::SendDlgItemMessageA(dlg, IDC_EF_FORM_LIST, LB_SETCURSEL, row, 0);
    c->selected = static_cast<int32_t>(c->numbers[row]);
}

int SelectedRow(HWND dlg) {
    return static_cast<int>(::SendDlgItemMessageA(dlg, IDC_EF_FORM_LIST, LB_GETCURSEL, 0, 0));
}

void ShowFileMode(HWND dlg, EditFormContext *c) {
    ShowItem(dlg, IDC_EF_NAME_LABEL, false);
    ShowItem(dlg, IDC_EF_FORM_LIST, false);
    Reveal(dlg, IDC_EF_FILE_LABEL);
    Reveal(dlg, IDC_EF_FILE);
    Reveal(dlg, IDC_EF_BROWSE);
    Reveal(dlg, IDC_EF_REGISTER);
    EnableItem(dlg, IDC_EF_CHANGE, true);
    EnableItem(dlg, IDC_EF_DELETE, true);
    SetChecked(dlg, IDC_EF_USE_FORM_NAME, false);
    ShowFileOfForm(dlg, c);
}

void ShowFormNameMode(HWND dlg, EditFormContext *c) {
    ShowItem(dlg, IDC_EF_FILE_LABEL, false);
    ShowItem(dlg, IDC_EF_FILE, false);
    ShowItem(dlg, IDC_EF_BROWSE, false);
    ShowItem(dlg, IDC_EF_REGISTER, false);
    Reveal(dlg, IDC_EF_NAME_LABEL);
    Reveal(dlg, IDC_EF_FORM_LIST);
    EnableItem(dlg, IDC_EF_CHANGE, c->formCount != 0);
    EnableItem(dlg, IDC_EF_DELETE, c->formCount != 0);
    SetChecked(dlg, IDC_EF_USE_FORM_NAME, true);
    if (c->formCount) {
        ShowFormDescription(dlg, c);
    } else {
        SetItemText(dlg, IDC_EF_DESCRIPTION, "");
    }
}

void OnInit(HWND dlg, EditFormContext *c) {
    LimitText(dlg, IDC_EF_DESCRIPTION, 249);
    LimitText(dlg, IDC_EF_FILE, 260);
    FillFormList(dlg, c);
    if (c->mode == 1) {
        ShowFileMode(dlg, c);
    } else {
        ShowFormNameMode(dlg, c);
    }
}

// The file field through the file check: the checked text becomes the record's file path.
bool CheckFileField(HWND dlg, EditFormContext *c) {
    char text[261] = "";
    GetItemTextLimited(dlg, IDC_EF_FILE, text, 260);
    uint32_t message = CheckEditFileText(text, Exists);
    if (message) {
        ShowDialogMessage(dlg, message);
        return false;
    }
    std::memcpy(c->filePath, text, sizeof text);
    return true;
}

void OnChange(HWND dlg, EditFormContext *c) {
    if (c->mode == 1) {
        if (!CheckFileField(dlg, c)) return;
        uint16_t source = 0;
        c->fileSide = static_cast<uint16_t>(ReadOverlayDescription(c->filePath, c->fileDescription,
                                                                   &source));
        c->formSource = source;
    } else {
        if (c->formCount == 0) return;
        int row = SelectedRow(dlg);
        if (row < 0) row = 0;
        c->selected = static_cast<int32_t>(c->numbers[row]);
        CopyText(c->formName, sizeof c->formName, NameAt(c, static_cast<uint32_t>(row)));
        GetItemTextLimited(dlg, IDC_EF_DESCRIPTION, c->formDescription, 249);
        char path[261] = "";
        c->groupDir[0] = 0;
        if (c->selected > 0 && GetGroupInfoPath(c->selected, path)) {
            GroupDirectoryOf(path, c->groupDir);
        }
        int side = FindFormRecord(c->selected, c->formName, c->formDescription, nullptr,
                                  &c->formFlags, &c->formSource);
        if (side < 0) {
            ShowDialogMessage(dlg, ReasonOr(kMsgListDamaged));
            return;
        }
        c->formSide = static_cast<uint16_t>(side);
    }
    if (RunChangeForm(dlg, c) != IDOK) return;
    if (c->mode == 1) {
        SetItemText(dlg, IDC_EF_FILE, c->filePath);
        SetItemText(dlg, IDC_EF_DESCRIPTION, c->fileDescription);
        return;
    }
    int row = SelectedRow(dlg);
    if (row < 0) row = 0;
    char *name = c->names.get() + 25 * row;
    std::memset(name, 0, 25);
    CopyText(name, 25, c->formName);
    HWND list = ::GetDlgItem(dlg, IDC_EF_FORM_LIST);
    ::SendMessageA(list, LB_DELETESTRING, row, 0);
    int at = row < static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)) ? row : -1;
    ::SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(name));
    ::SendMessageA(list, LB_SETCURSEL, row, 0);
    ShowFormDescription(dlg, c);
}

void OnDelete(HWND dlg, EditFormContext *c) {
    if (c->mode == 1) {
        if (!CheckFileField(dlg, c)) return;
        c->entryCount = 1;
    } else {
        if (c->formCount == 0) return;
        int row = SelectedRow(dlg);
        if (row >= 0) c->selected = static_cast<int32_t>(c->numbers[row]);
        c->entryCount = GetOverlayEntryCount(c->selected);
    }
    c->marks.reset();
    if (c->entryCount > 0) {
        if (!AllocationShouldFail()) c->marks.reset(new (std::nothrow) uint32_t[c->entryCount]());
        if (!c->marks) {
            ShowDialogMessage(dlg, kMsgMemory);
            return;
        }
    }
    INT_PTR result = RunDeleteFormData(dlg, c);
    c->marks.reset();
    if (result != 1) return;
    SetItemText(dlg, IDC_EF_DESCRIPTION, "");
    if (c->mode == 1) {
        c->filePath[0] = 0;
        c->fileDescription[0] = 0;
        SetItemText(dlg, IDC_EF_FILE, "");
        return;
    }
    ::SendDlgItemMessageA(dlg, IDC_EF_FORM_LIST, LB_RESETCONTENT, 0, 0);
    if (!RefreshFormNameBuffer(c)) {
        ShowDialogMessage(dlg, PendingReason());
    }
    if (c->formCount) {
        FillFormList(dlg, c);
        ShowFormDescription(dlg, c);
    } else {
        c->selected = 0;
        EnableItem(dlg, IDC_EF_CHANGE, false);
        EnableItem(dlg, IDC_EF_DELETE, false);
    }
}

void OnRegister(HWND dlg, EditFormContext *c) {
    if (c->formCount) {
        uint32_t row = RowOfForm(c->numbers.get(), c->formCount, c->selected);
        if (static_cast<int32_t>(c->numbers[row]) != c->selected) {
            row = 0;
            c->selected = static_cast<int32_t>(c->numbers[0]);
        }
        CopyText(c->formName, sizeof c->formName, NameAt(c, row));
    }
    if (!CheckFileField(dlg, c)) return;
    uint16_t source = 0;
    c->fileSide =
        static_cast<uint16_t>(ReadOverlayDescription(c->filePath, c->fileDescription, &source));
    uint16_t orientation = 0;
    int paper = FindOverlayPaperInList(c->filePath, c->paperCount, c->papers, &orientation);
    c->filePaper = paper < 0 ? kUnknownPaper : static_cast<uint16_t>(paper);
    c->fileOrientation = paper < 0 ? kUnknownPaper : orientation;
    if (RunRegisterExistingForm(dlg, c) != IDOK) return;
    uint32_t before = c->formCount;
    if (!RefreshFormNameBuffer(c)) {
        ShowDialogMessage(dlg, PendingReason());
        return;
    }
    if (c->formCount != before) {
        FillFormList(dlg, c);
        c->formSide = static_cast<uint16_t>(
            FindFormRecord(c->selected, c->formName, nullptr, nullptr, nullptr, nullptr));
    }
}

void OnCommand(HWND dlg, EditFormContext *c, int id, int code) {
    switch (id) {
    case IDC_EF_USE_FORM_NAME:
        if (code != BN_CLICKED) return;
        if (c->mode == 0) {
            c->mode = 1;
            ShowFileMode(dlg, c);
        } else {
            c->mode = 0;
            ShowFormNameMode(dlg, c);
        }
        return;
    case IDC_EF_FILE:
        if (code != EN_CHANGE) return;
        {
            char text[261] = "";
            GetItemTextLimited(dlg, IDC_EF_FILE, text, 260);
            if (HasSeparator(text)) {
                uint16_t source = 0;
                c->fileDescription[0] = 0;
                ReadOverlayDescription(text, c->fileDescription, &source);
                SetItemText(dlg, IDC_EF_DESCRIPTION, c->fileDescription);
            } else {
                SetItemText(dlg, IDC_EF_DESCRIPTION, "");
            }
        }
        return;
    case IDC_EF_FORM_LIST:
        if (code != LBN_SELCHANGE) return;
        {
            int row = SelectedRow(dlg);
            if (row < 0 || static_cast<uint32_t>(row) >= c->formCount) return;
            c->selected = static_cast<int32_t>(c->numbers[row]);
            ShowFormDescription(dlg, c);
        }
        return;
    case IDC_EF_BROWSE:
        if (code == BN_CLICKED) ChooseIntoField(dlg, IDC_EF_FILE, OpenFileKind::ExistingFile, &c->open);
        return;
    case IDC_EF_CHANGE:
        if (code == BN_CLICKED) OnChange(dlg, c);
        return;
    case IDC_EF_DELETE:
        if (code == BN_CLICKED) OnDelete(dlg, c);
        return;
    case IDC_EF_REGISTER:
        if (code == BN_CLICKED && c->mode == 1) OnRegister(dlg, c);
        return;
    case IDCANCEL:  // "&Back", and the close box
        EndFormDialog(dlg, 1);
        return;
    default:
        return;
    }
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    EditFormContext *c = EditRecordOf(record);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dlg, c);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dlg, c, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

uint32_t Topic(HWND, DialogRecord *record) {
    return EditRecordOf(record)->mode == 1 ? kTopicFile : kTopicFormNames;
}

const FormDialogClass kEditFormDialog{"EDIT", HelpDialog::EditForm, true, Handler, Topic};

// What the record owns beyond its own memory.
struct PaperListHold {
    EditFormContext *c;
    ~PaperListHold() {
        if (!c->paperHandle) return;
        if (c->papers) UnlockGlobalBlock(c->paperHandle);
        FreeGlobalBlock(c->paperHandle);
    }
};

bool RequestIsUsable(int16_t callCode, const EditFormRequest *r) {
    if (callCode != kEditFormCode && callCode != kEditFormSourcesCode) return false;
    if (!r || !r->settings || !r->formNumber) return false;
    if (callCode == kEditFormSourcesCode && r->paperSourceCount && !r->paperSources) return false;
    return true;
}

}  // namespace

}  // namespace kx

using namespace kx;

extern "C" int KXAPI KXEntryFormEditDlgEx(HWND owner, int16_t callCode, EditFormRequest *request,
                                          HelpWindowState *help) {
    kx::DatabaseScope scope;
    if (!help || !RequestIsUsable(callCode, request)) return 0;
    EditFormLockHold lock;
    if (lock.state == 2) {
        ShowMessage(owner, kMsgEditFormBusy);
        return 0;
    }
    if (!EnsureProfile()) {
        ShowMessage(owner, PendingReason());
        return 0;
    }
    auto c = NewWork<EditFormContext>();
    if (!c) {
        ShowMessage(owner, kMsgMemory);
        return 0;
    }
    c->callCode = callCode;
    c->request = request;
    c->settings = request->settings;
    c->head.printerName = request->printerName;
    c->head.driverModule = request->driverModule;
    c->head.helpState = help;
    if (callCode == kEditFormSourcesCode) {
        c->sourceCount = request->paperSourceCount;
        c->sources = request->paperSources;
    }
    // A list that cannot be read counts no forms; the dialog does not open over it as if the
    // database were empty.
    ClearReason();
    int count = GetFormCount();
    if (count == 0 && (PendingReason() == kMsgMemory || PendingReason() == kMsgNoListPath ||
                       PendingReason() == kMsgListDamaged))
        count = -1;
    if (count < 0 || !ReadFormList(c.get(), count)) {
        ShowMessage(owner, ReasonOr(kMsgListDamaged));
        return 0;
    }
    PaperListHold papers{c.get()};
    c->paperHandle = BuildPaperList(request->printerName, request->driverModule, 1, &c->paperCount,
                                    request->settings->specId);
    if (c->paperHandle) c->papers = static_cast<const PaperEntry *>(LockGlobalBlock(c->paperHandle));
    if (!c->papers) c->paperCount = 0;

    const int32_t n = *request->formNumber;
    bool recording = false;
    if (n > 0) {
        c->mode = 0;
        c->selected = n;
    } else {
        c->mode = 1;
        c->fileForm = n;
        uint32_t found = 0;
        if (GetSpecialFormName(n, &found, c->deviceName) && std::strcmp(c->deviceName, "C") == 0) {
            recording = true;
            c->fileForm = 0;
        }
    }
    uint32_t min = 0, max = 0;
    char prefix[4];
    GetFormNumberRange(&min, &max, prefix);
    c->maxForms = max - min + 1;
    GetOverlayNumberRange(&min, &max);
    c->maxEntries = max - min + 1;

    INT_PTR result = RunFormDialog(kEditFormDialog, owner, &c->head);
    if (result != 1) return 0;

    bool fileShown = false, fileGone = false;
    if (n < 0 && !recording) {
        char text[261] = "";
        if (c->filePath[0] == 0) {
            // The path shown when the dialog opened, when no action took one.
            GetGroupInfoPath(c->fileForm, text);
        } else {
            CopyText(text, sizeof text, c->filePath);
        }
        fileShown = text[0] && !IsDigitsOnly(text);
        if (fileShown) {
            char path[261] = "";
            fileGone = !GetGroupInfoPath(n, path) || !FileExists(path);
        }
    }
    *request->formNumber = ClosingFormNumber(n, recording, fileShown, fileGone, c->formCount,
                                             c->mode == 0, c->selected);
    return 1;
}

extern "C" int KXAPI KXEntryFormEditDlg(HWND owner, OverlaySettings *settings,
                                        const char *printerName, const char *driverModule,
                                        int32_t *formNumber, HelpWindowState *help) {
    kx::DatabaseScope scope;
    EditFormRequest request;
    std::memset(&request, 0, sizeof request);
    request.printerName = printerName;
    request.driverModule = driverModule;
    request.settings = settings;
    request.formNumber = formNumber;
    return KXEntryFormEditDlgEx(owner, kEditFormCode, &request, help);
}
