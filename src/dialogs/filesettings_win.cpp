// The Form/File Settings dialog's handler (filesettings.h has the layout and the model).
#include <windows.h>

#include "dialogs/dialog.h"
#include "dialogs/filesettings.h"
#include "dialogs/formsettings.inc"
#include "dialogs/formsettings_win.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "frame/messageids.h"

namespace kx {

namespace {


bool DirectoryExists(const char *directory) { return FileExists(directory) != 0; }

// Fills the controls from the shared record. A side other than 2, including an unset 0, shows as
// To Front, and the limits leave room for the terminating zero in the record's buffers.
void OnInit(HWND dlg, FormSettingsContext *c) {
    ::CheckRadioButton(dlg, IDC_FRONT, IDC_BACK, c->fileSide == 2 ? IDC_BACK : IDC_FRONT);
    LimitText(dlg, IDC_NL_FILE, kPathSize - 1);
    LimitText(dlg, IDC_NL_DESCRIPTION, kDescriptionSize - 1);
    SetItemText(dlg, IDC_NL_FILE, c->filePath);
    SetItemText(dlg, IDC_NL_DESCRIPTION, c->fileDescription);
}

// Replaces the description along with the file, even by an empty text when the chosen file gives
// none. Only the controls change; the record is not touched before OK.
void OnBrowse(HWND dlg) {
    OpenFileRequest request;
    if (!ChooseIntoField(dlg, IDC_NL_FILE, OpenFileKind::NewFile, &request)) return;
    char description[257] = "";
    if (!ReadOverlayDescription(request.file, description, nullptr)) description[0] = 0;
    // The local buffer is larger than a stored description, so the text is cut here to what OK can
    // read back.
    description[kDescriptionSize - 1] = 0;
    SetItemText(dlg, IDC_NL_DESCRIPTION, description);
}

// The order matters: the path is resolved before its existence can be asked about, and nothing is
// written until the user has agreed to overwrite. A refusal, a "no" or a failed write returns
// without closing, so the typed text stays for correction.
void OnOk(HWND dlg, FormSettingsContext *c) {
    // Read with room to spare: a text longer than a path may be is refused, not cut.
    char text[2 * kPathSize];
    char description[kDescriptionSize];
    char remembered[kPathSize] = "";
    char path[kPathSize];
    GetItemTextLimited(dlg, IDC_NL_FILE, text, sizeof text - 1);
    GetItemTextLimited(dlg, IDC_NL_DESCRIPTION, description, kDescriptionSize - 1);
    uint8_t side = IsChecked(dlg, IDC_BACK) ? 2 : 1;
    GetCurrentDirSetting(remembered);
    if (uint32_t refusal = ResolveRecordingFile(text, remembered, DirectoryExists, path)) {
        ShowDialogMessage(dlg, refusal);
        return;
    }
    if (FileExists(path) && !AskQuestion(dlg, kMsgOverwriteFile)) return;
    if (uint32_t failure = SaveRecordingFile(c, path, description, side)) {
        ShowDialogMessage(dlg, failure);
        return;
    }
    EndFormDialog(dlg, IDOK);
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    // This is the parent's own record, so what OK stores is there for Form Settings without
    // copying anything back.
    FormSettingsContext *c = &reinterpret_cast<FormSettingsDialog *>(record)->c;
    if (message == WM_INITDIALOG) {
        OnInit(dlg, c);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDC_NL_BROWSE: OnBrowse(dlg); return TRUE;
        case IDOK: OnOk(dlg, c); return TRUE;
        case IDCANCEL: EndFormDialog(dlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

}  // namespace

const FormDialogClass kFileSettingsDialog{"NEWFILE", HelpDialog::FormFileSettings, false, Handler,
                                          nullptr, IDC_NL_DESCRIPTION};

}  // namespace kx
