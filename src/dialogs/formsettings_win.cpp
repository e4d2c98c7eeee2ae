// The Form Settings dialog's procedure and its two exports: it shows what the model reads and
// forwards the commands (formsettings.h has the layout and the decisions).
#include <windows.h>

#include <cstring>

#include "dialogs/dialog.h"
#include "dialogs/formsettings.h"
#include "dialogs/formsettings.inc"
#include "dialogs/formsettings_win.h"
#include "frame/bytes.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/work.h"
#include "formdb/transaction.h"

namespace kx {

namespace {


// Fills the form list: rows appended in order, and the list's scrolling extent widened to the
// widest row, so that a long name or file path can be scrolled into view instead of being cut.
// One device context serves all rows; a run of rows (rows given) is added with the list's
// drawing held.
class FormListFiller {
public:
    FormListFiller(HWND dlg, int id, uint32_t rows = 0)
        : list_(::GetDlgItem(dlg, id)), dc_(::GetDC(list_)), run_(rows > 1) {
        if (run_) BeginListRows(list_, rows, rows * kFormNameSize);
        if (dc_) old_ = ::SelectObject(dc_, reinterpret_cast<HGDIOBJ>(::SendMessageA(list_, WM_GETFONT, 0, 0)));
    }
    FormListFiller(const FormListFiller &) = delete;
    FormListFiller &operator=(const FormListFiller &) = delete;
    ~FormListFiller() {
        if (dc_) {
            ::SelectObject(dc_, old_);
            ::ReleaseDC(list_, dc_);
            ::SendMessageA(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_ + 4), 0);
        }
        if (run_) EndListRows(list_);
    }
    void Add(const char *text) {
        ::SendMessageA(list_, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        SIZE size{};
        if (dc_ && ::GetTextExtentPoint32A(dc_, text, static_cast<int>(std::strlen(text)), &size) &&
            size.cx > widest_)
            widest_ = size.cx;
    }

private:
    HWND list_;
    HDC dc_;
    bool run_;
    HGDIOBJ old_ = nullptr;
    LONG widest_ = 0;
};

// Gives the value stored with the selected row, not the row number. With no row selected the
// result is 0, the value Refresh also selects when there is no form.
uint16_t SelectedSource(HWND dlg) {
    LRESULT row = ::SendDlgItemMessageA(dlg, IDC_FS_SOURCE, CB_GETCURSEL, 0, 0);
    if (row == CB_ERR) return 0;
    return static_cast<uint16_t>(::SendDlgItemMessageA(dlg, IDC_FS_SOURCE, CB_GETITEMDATA, row, 0));
}

// The check box is left out on purpose: it has to stay usable while these two are off, since it is
// what turns them on.
void EnableSourceChoice(HWND dlg, bool on) {
    EnableItem(dlg, IDC_FS_SOURCE_LABEL, on);
    EnableItem(dlg, IDC_FS_SOURCE, on);
}

// The paper source controls exist in "FORMINFO1" only, and are hidden without a table.
bool HasSourceChoice(const FormSettingsContext *c) { return c->sourceCount != 0; }

// Has to run after Refresh, because ShowSelectedForm may enable the assignment box and the mode
// has the last word on it.
void ApplyModeView(HWND dlg, const FormSettingsContext *c) {
    ModeView v = ViewOfMode(c->mode);
    SetChecked(dlg, IDC_FS_USE_FORM_NAME, v.useFormName);
    EnableItem(dlg, IDC_FS_OVERLAY_LIST, v.overlayList);
    EnableItem(dlg, IDC_FS_ADD, true);
    SetItemString(dlg, IDC_FS_ADD, v.buttonText);
    SetItemString(dlg, IDC_FS_NAME_LABEL, v.labelText);
    // The box is only switched off here. Switching it on is left to ShowSelectedForm, as it makes
    // sense only with a form on show.
    if (!v.assignSource && HasSourceChoice(c)) EnableItem(dlg, IDC_FS_ASSIGN_SOURCE, false);
}

// What the refresh shows of the selected named form: description, side, overlay rows,
// paper source and its check box, paper size and orientation.
void ShowSelectedForm(HWND dlg, FormSettingsContext *c) {
    FormView v;
    ReadFormView(c, &v);
    SetItemText(dlg, IDC_FS_DESCRIPTION, v.description);
    SetItemString(dlg, IDC_FS_SIDE, v.sideText);
    // Both callers empty the overlay list before they get here.
    FillOverlayList(dlg, IDC_FS_OVERLAY_LIST, c->selectedForm, c->paperCount, c->papers);
    if (HasSourceChoice(c)) {
        // The row is found by its stored value, so OnInit must have filled the combo box before
        // the first form is shown.
        SelectComboItemByData(dlg, IDC_FS_SOURCE, v.paperSource);
        SetChecked(dlg, IDC_FS_ASSIGN_SOURCE, v.assigned);
        EnableSourceChoice(dlg, v.assigned);
        EnableItem(dlg, IDC_FS_ASSIGN_SOURCE, true);
    }
    // If the form's paper is not found, both texts are cleared, or those of the previously shown
    // form would remain.
    if (v.paperFound) {
        SetItemString(dlg, IDC_FS_ORIENTATION, v.orientationText);
        SetItemText(dlg, IDC_FS_PAPER_SIZE, v.paperName);
    } else {
        SetItemText(dlg, IDC_FS_ORIENTATION, "");
        SetItemText(dlg, IDC_FS_PAPER_SIZE, "");
    }
}

// The view is handed back through v, because Refresh goes on to use its path, paper name and
// orientation.
void ShowFileSideAndDescription(HWND dlg, FormSettingsContext *c, FileView *v) {
    ReadFileView(c, v);
    SetItemString(dlg, IDC_FS_SIDE, v->sideText);
    SetItemText(dlg, IDC_FS_DESCRIPTION, v->description);
}

void Refresh(HWND dlg, FormSettingsContext *c) {
    ::SendDlgItemMessageA(dlg, IDC_FS_FORM_LIST, LB_RESETCONTENT, 0, 0);
    ::SendDlgItemMessageA(dlg, IDC_FS_OVERLAY_LIST, LB_RESETCONTENT, 0, 0);
    char undefined[kPathSize];
    LoadMessageText(kTextUndefined, undefined, sizeof undefined);
    if (c->mode == kModeFormName) {
        SetItemText(dlg, IDC_FS_PAPER_SIZE, "");
        SetItemText(dlg, IDC_FS_ORIENTATION, "");
        uint32_t failure = LoadFormNames(c);
        if (failure) {
            // Nothing can be chosen from a list that could not be read.
            EnableItem(dlg, IDOK, false);
            ShowDialogMessage(dlg, failure);
            return;
        }
        if (c->formCount == 0) {
            SetItemText(dlg, IDC_FS_SIDE, "");
            EnableItem(dlg, IDOK, false);
            FormListFiller(dlg, IDC_FS_FORM_LIST).Add(undefined);
            ::SendDlgItemMessageA(dlg, IDC_FS_FORM_LIST, LB_SETCURSEL, 0, 0);
            if (HasSourceChoice(c)) SelectComboItemByData(dlg, IDC_FS_SOURCE, 0);
            return;
        }
        EnableItem(dlg, IDOK, true);
        {
            FormListFiller fill(dlg, IDC_FS_FORM_LIST, c->formCount);
            for (uint32_t i = 0; i < c->formCount; ++i) {
                char name[kFormNameSize];
                CopyField(name, sizeof name,
                          reinterpret_cast<const unsigned char *>(c->formNames) + i * kFormNameSize, kFormNameSize);
                fill.Add(name);
            }
        }
        uint32_t row = SelectedFormRow(c->formNumbers, c->formCount, c->selectedForm);
        c->selectedForm = static_cast<int32_t>(c->formNumbers[row]);
        CopyField(c->formName, sizeof c->formName,
                  reinterpret_cast<const unsigned char *>(c->formNames) + row * kFormNameSize, kFormNameSize);
        ShowSelectedForm(dlg, c);
        ::SendDlgItemMessageA(dlg, IDC_FS_FORM_LIST, LB_SETCURSEL, row, 0);
        return;
    }
    FileView v;
    ShowFileSideAndDescription(dlg, c, &v);
    if (HasSourceChoice(c)) {
        SetChecked(dlg, IDC_FS_ASSIGN_SOURCE, false);
        SelectComboItemByData(dlg, IDC_FS_SOURCE, 0);
        EnableItem(dlg, IDC_FS_ASSIGN_SOURCE, false);
        EnableSourceChoice(dlg, false);
    }
    if (v.hasFile) {
        SetItemString(dlg, IDC_FS_ORIENTATION, v.orientationText);
        SetItemText(dlg, IDC_FS_PAPER_SIZE, v.paperName);
        EnableItem(dlg, IDOK, true);
        FormListFiller(dlg, IDC_FS_FORM_LIST).Add(v.path);
    } else {
        SetItemText(dlg, IDC_FS_PAPER_SIZE, "");
        SetItemText(dlg, IDC_FS_ORIENTATION, "");
        EnableItem(dlg, IDOK, false);
        FormListFiller(dlg, IDC_FS_FORM_LIST).Add(undefined);
    }
    ::SendDlgItemMessageA(dlg, IDC_FS_FORM_LIST, LB_SETCURSEL, 0, 0);
}

// The sources are added first, since Refresh selects one of them by value.
void OnInit(HWND dlg, FormSettingsContext *c) {
    if (HasSourceChoice(c)) {
        for (uint32_t i = 0; i < c->sourceCount; ++i) {
            // The table's name field may fill its whole width without a terminator, hence the
            // extra byte, which is set to zero.
            char name[sizeof c->sources[i].name + 1];
            std::memcpy(name, c->sources[i].name, sizeof c->sources[i].name);
            name[sizeof c->sources[i].name] = 0;
            LRESULT row = ::SendDlgItemMessageA(dlg, IDC_FS_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            // The value is attached to the row that CB_ADDSTRING returned and not to i, because a
            // sorted combo box may place the entry elsewhere. A negative result means that it was
            // not added.
            if (row >= 0)
                ::SendDlgItemMessageA(dlg, IDC_FS_SOURCE, CB_SETITEMDATA, row, c->sources[i].value);
        }
        ::SendDlgItemMessageA(dlg, IDC_FS_SOURCE, CB_SETCURSEL, 0, 0);
    } else if (::GetDlgItem(dlg, IDC_FS_SOURCE)) {
        // These controls exist but have no table behind them. Finding one of the three is taken as
        // proof that the template has them all.
        for (int id : {IDC_FS_ASSIGN_SOURCE, IDC_FS_SOURCE_LABEL, IDC_FS_SOURCE}) ShowItem(dlg, id, false);
    }
    // Leaves one byte for the terminating zero.
    LimitText(dlg, IDC_FS_DESCRIPTION, kDescriptionSize - 1);
    Refresh(dlg, c);
    ApplyModeView(dlg, c);
}

// OK and Cancel both end here, so the form names are released with either. The context itself
// lives on until KXCreateFormDlgEx has read the result.
void Close(HWND dlg, FormSettingsContext *c, int id) {
    ReleaseFormNames(c);
    EndFormDialog(dlg, id);
}

void OnOk(HWND dlg, FormSettingsContext *c) {
    if (c->mode == kModeFile) {
        if (c->fileForm < 0) Close(dlg, c, IDOK);
        return;
    }
    if (c->formCount == 0) return;
    uint32_t range = 0;
    switch (CheckOkForForm(c, &range)) {
        case OkStep::Refuse414:
            ShowDialogMessageNumber(dlg, kMsgRoomForOverlays, static_cast<long>(range));
            return;
        case OkStep::Ask604:
            if (!AskQuestion(dlg, kMsgOverwriteOverlay)) return;
            break;
        case OkStep::Proceed: break;
    }
    bool assign = HasSourceChoice(c) && IsChecked(dlg, IDC_FS_ASSIGN_SOURCE);
    if (!StorePaperSource(c, assign, SelectedSource(dlg))) {
        // The assignment the user asked for is not stored: say so, and let them try again
        // or leave with Cancel.
        ShowDialogMessage(dlg, ReasonOr(kMsgRegisterFailed));
        return;
    }
    Close(dlg, c, IDOK);
}

// One button serves both modes. The child dialogs get the same record, so what they change in the
// context is there when Refresh runs after their OK.
void OnAdd(HWND dlg, FormSettingsDialog *d) {
    FormSettingsContext *c = &d->c;
    INT_PTR result;
    if (c->mode == kModeFile) {
        result = RunFormDialog(kFileSettingsDialog, dlg, &d->head);
    } else {
        // Tested before the child opens, so that nobody fills in a form for which there is no
        // room.
        if (AddFormRefusal(c->maxForms, c->formCount)) {
            ShowDialogMessageNumber(dlg, kMsgRoomForForms, static_cast<long>(c->maxForms));
            return;
        }
        result = RunFormDialog(kAddFormDialog, dlg, &d->head);
    }
    if (result == IDOK) Refresh(dlg, c);
}

void OnToggleMode(HWND dlg, FormSettingsContext *c) {
    // The mode is flipped in the context rather than read from the check box. ApplyModeView then
    // sets the box to match.
    c->mode = c->mode == kModeFile ? kModeFormName : kModeFile;
    Refresh(dlg, c);
    ApplyModeView(dlg, c);
}

// Updates only the details and leaves the form list alone, since refilling it would disturb the
// selection just made.
void OnFormListSelection(HWND dlg, FormSettingsContext *c) {
    ::SendDlgItemMessageA(dlg, IDC_FS_OVERLAY_LIST, LB_RESETCONTENT, 0, 0);
    if (c->mode == kModeFile) {
        if (c->fileForm < 0) {
            FileView v;
            ShowFileSideAndDescription(dlg, c, &v);
            SelectComboItemByData(dlg, IDC_FS_SOURCE, 0);
        } else {
            SetItemText(dlg, IDC_FS_PAPER_SIZE, "");
            SetItemText(dlg, IDC_FS_ORIENTATION, "");
        }
        return;
    }
    if (c->formCount == 0) return;
    LRESULT row = ::SendDlgItemMessageA(dlg, IDC_FS_FORM_LIST, LB_GETCURSEL, 0, 0);
    // LB_ERR is -1 and would turn into row 4294967295 in the conversion below.
    if (row < 0) return;
    SelectFormRow(c, static_cast<uint32_t>(row));
    ShowSelectedForm(dlg, c);
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, DialogRecord *record) {
    // Owner drawing: the overlay list's rows; nothing else is drawn here. The list is
    // measured while it is made, before the dialog has its record.
    if (message == WM_MEASUREITEM) {
        if (wParam == IDC_FS_OVERLAY_LIST) MeasureOverlayRow(dlg, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    }
    // Messages that come before the record is attached have no context to work on.
    if (!record) return FALSE;
    // The cast holds because head is the first member of FormSettingsDialog.
    auto *d = reinterpret_cast<FormSettingsDialog *>(record);
    FormSettingsContext *c = &d->c;
    switch (message) {
        case WM_INITDIALOG: OnInit(dlg, c); return TRUE;
        case WM_DRAWITEM:
            if (wParam == IDC_FS_OVERLAY_LIST) DrawOverlayRow(dlg, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
            return TRUE;
        case WM_COMMAND: break;
        default: return FALSE;
    }
    int code = HIWORD(wParam);
    switch (LOWORD(wParam)) {
        case IDC_FS_ADD: OnAdd(dlg, d); return TRUE;
        case IDC_FS_USE_FORM_NAME:
            if (code == BN_CLICKED) OnToggleMode(dlg, c);
            return TRUE;
        case IDC_FS_ASSIGN_SOURCE:
            // Only opens or closes the choice of a source. The assignment is stored when OK is
            // pressed.
            if (code == BN_CLICKED) EnableSourceChoice(dlg, IsChecked(dlg, IDC_FS_ASSIGN_SOURCE));
            return TRUE;
        case IDC_FS_FORM_LIST:
            // The list sends this for the user's selections but not for LB_SETCURSEL, so Refresh
            // does not set it off.
            if (code == LBN_SELCHANGE) OnFormListSelection(dlg, c);
            return TRUE;
        case IDOK: OnOk(dlg, c); return TRUE;
        case IDCANCEL: Close(dlg, c, IDCANCEL); return TRUE;
    }
    return FALSE;
}

// The Help button's topic: the form names' one, or the file mode's.
uint32_t Topic(HWND, DialogRecord *record) {
    // With the tables in help.cpp this gives 300003 in form name mode and 300004 in file mode.
    const FormSettingsContext &c = reinterpret_cast<FormSettingsDialog *>(record)->c;
    const DialogHelpIds &ids = HelpIdsOf(HelpDialog::FormSettings);
    return c.mode == kModeFormName ? ids.topic : ids.otherTopic;
}

// Both templates share one handler, which therefore has to cope with the source controls being
// absent.
const FormDialogClass kFormSettingsDialog{"FORMINFO", HelpDialog::FormSettings, true, Handler, Topic};
const FormDialogClass kFormSettingsSourcesDialog{"FORMINFO1", HelpDialog::FormSettings, true, Handler, Topic};

}  // namespace

}  // namespace kx

extern "C" int KXAPI KXCreateFormDlgEx(HWND owner, int16_t callCode, FormSettingsRequest *request,
                                       HelpWindowState *help) {
    kx::DatabaseScope scope;
    using namespace kx;
    if (!help) return 0;
    auto d = NewWork<FormSettingsDialog>();
    FormSettingsContext *c = d ? &d->c : nullptr;
    const char *templateName = nullptr;
    uint32_t message = 0;
    if (!PrepareFormSettings(c, callCode, request, help, &templateName, &message)) {
        if (message) ShowMessage(owner, message);
        return 0;
    }
    d->head.printerName = c->printerName;
    d->head.driverModule = c->driverModule;
    d->head.helpState = help;
    const FormDialogClass &cls =
        callCode == kFormSettingsSourcesCode ? kFormSettingsSourcesDialog : kFormSettingsDialog;
    INT_PTR result = RunFormDialog(cls, owner, &d->head);
    if (result == IDOK) *request->formNumber = ChosenFormNumber(c);
    ReleaseFormSettings(c);
    return result == IDOK ? 1 : 0;
}

extern "C" int KXAPI KXCreateFormDlg(HWND owner, OverlaySettings *settings, const char *printerName,
                                     const char *driverModule, int32_t *formNumber, void *reserved1,
                                     void *reserved2, HelpWindowState *help) {
    kx::DatabaseScope scope;
    FormSettingsRequest request;
    std::memset(&request, 0, sizeof request);
    request.printerName = printerName;
    request.driverModule = driverModule;
    request.settings = settings;
    request.formNumber = formNumber;
    request.reserved1 = reserved1;
    request.reserved2 = reserved2;
    return KXCreateFormDlgEx(owner, kx::kFormSettingsCode, &request, help);
}
