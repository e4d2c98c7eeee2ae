// The Add Form dialog's handler (addform.h has the layout and the model).
#include <windows.h>

#include "dialogs/addform.h"
#include "dialogs/dialog.h"
#include "dialogs/formsettings.inc"
#include "dialogs/formsettings_win.h"
#include "formdb/profile.h"

namespace kx {

namespace {

// Empties the shared record's name, directory and description first, so values left by an earlier
// form do not appear as this one's.
void OnInit(HWND dlg, FormSettingsContext *c) {
    c->formName[0] = 0;
    c->directory[0] = 0;
    c->description[0] = 0;
    ::CheckRadioButton(dlg, IDC_FRONT, IDC_BACK, IDC_FRONT);
    // An empty form list leaves nothing to pick.
    if (c->formCount == 0) EnableItem(dlg, IDC_NF_BROWSE, false);
    LimitText(dlg, IDC_NF_NAME, kFormNameSize - 1);
    SetItemText(dlg, IDC_NF_NAME, c->formName);
    LimitText(dlg, IDC_NF_DESCRIPTION, kDescriptionSize - 1);
    SetItemText(dlg, IDC_NF_DESCRIPTION, c->description);
    char directory[kPathSize] = "";
    // RegisterNewForm writes this setting, so the next new form is offered the directory used
    // last.
    GetCurrentDirSetting(directory);
    SetItemText(dlg, IDC_NF_DIRECTORY, directory);
}

// Passes the typed name to the nested browse dialog and takes the chosen name and description back
// through the shared record.
void OnBrowse(HWND dlg, FormSettingsDialog *d) {
    FormSettingsContext *c = &d->c;
    char typed[kFormNameSize];
    GetItemTextLimited(dlg, IDC_NF_NAME, typed, kFormNameSize - 1);
    PrepareNameBrowse(c, typed);
    FormNameBrowseDialog browse{};
    browse.head.printerName = d->head.printerName;
    browse.head.driverModule = d->head.driverModule;
    browse.head.helpState = d->head.helpState;
    // The nested dialog works on the shared browse record itself, which is why the result is read
    // from c->browse below.
    browse.browse = &c->browse;
    // Leaving without OK keeps what the user had typed.
    if (RunFormDialog(kFormNameBrowseDialog, dlg, &browse.head) != IDOK) return;
    SetItemText(dlg, IDC_NF_NAME, c->browse.name);
    SetItemText(dlg, IDC_NF_DESCRIPTION, c->browse.description);
}

// Closes the dialog only after the form is registered; a refusal shows its message and leaves the
// entries in place for correction.
void OnRegister(HWND dlg, FormSettingsContext *c) {
    // The name is read with room to spare, so that a name longer than a record holds is
    // refused instead of being cut to another name.
    char name[2 * kFormNameSize];
    char description[kDescriptionSize];
    char directory[kPathSize];
    GetItemTextLimited(dlg, IDC_NF_NAME, name, sizeof name - 1);
    GetItemTextLimited(dlg, IDC_NF_DESCRIPTION, description, kDescriptionSize - 1);
    GetItemTextLimited(dlg, IDC_NF_DIRECTORY, directory, kPathSize - 1);
    // Side is 1 for front and 2 for back.
    uint8_t side = IsChecked(dlg, IDC_BACK) ? 2 : 1;
    if (uint32_t message = RegisterNewForm(c, name, description, directory, side)) {
        ShowDialogMessage(dlg, message);
        return;
    }
    EndFormDialog(dlg, IDOK);
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    // The cast relies on the record being the head at the start of a FormSettingsDialog, so this
    // handler must run with that type only.
    auto *d = reinterpret_cast<FormSettingsDialog *>(record);
    if (message == WM_INITDIALOG) {
        OnInit(dlg, &d->c);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    // Only the control's identifier is looked at, not the notification code in the high word.
    switch (LOWORD(wParam)) {
        case IDC_NF_CHANGE_DIR: {
            OpenFileRequest request;
            ChooseIntoField(dlg, IDC_NF_DIRECTORY, OpenFileKind::Directory, &request);
            return TRUE;
        }
        case IDC_NF_BROWSE: OnBrowse(dlg, d); return TRUE;
        case IDOK: OnRegister(dlg, &d->c); return TRUE;
        case IDCANCEL: EndFormDialog(dlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

}  // namespace

// Whoever runs this dialog must pass the head of a FormSettingsDialog, as Handler casts to it.
const FormDialogClass kAddFormDialog{"NEWFORM", HelpDialog::AddForm, false, Handler, nullptr,
                                     IDC_NF_DESCRIPTION};

}  // namespace kx
