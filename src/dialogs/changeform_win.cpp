// Change Form ("EDIT3", and "EDIT4" with paper source assignment): renames a named form or
// changes its description, side, directory and paper source; for the file of Edit Form's file
// mode, renames or moves it and changes the description and side in its header.
//
//   Form Name: / File:  [ name or path                      ]
//   The printer's storage will accept the following characters: ...
//   Description:        [ multi-line                         ]
//   [x] Assign to Paper Source   Paper Source [ v ]   ("EDIT4")
//   ( ) To Front  ( ) To Back
//   Save to: C:\FORMS   [Change Directory...]
//                                          [OK] [Cancel] [Help]
//
// What OK does is done whole or not at all: a file or a form's files that were moved go back
// when the header or the record cannot be written afterwards, and the user is told.
#include <windows.h>

#include <cstring>

#include "dialogs/editform.h"
#include "dialogs/editform.inc"
#include "dialogs/editform_win.h"
#include "formdb/formfiles.h"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/overlayfile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"

namespace kx {

namespace {

constexpr uint32_t kTopicForm = 300009, kTopicFile = 300010;

bool Exists(const char *path) { return FileExists(path) != 0; }
bool IsFileMode(const EditFormContext *c) { return c->mode == 1; }

// The dialog offers paper source assignment: "EDIT4", for a named form, with a table.
bool OffersSources(const EditFormContext *c) {
    return !IsFileMode(c) && c->callCode == kEditFormSourcesCode && c->sourceCount > 0 && c->sources;
}

void EnableSources(HWND dlg, bool on) {
    EnableItem(dlg, IDC_CF_SOURCE_LABEL, on);
    EnableItem(dlg, IDC_CF_SOURCE, on);
}

void OnInit(HWND dlg, EditFormContext *c) {
    LimitText(dlg, IDC_CF_DESCRIPTION, 249);
    LimitText(dlg, IDC_CF_NAME, IsFileMode(c) ? 260 : 24);
    uint16_t side;
    if (IsFileMode(c)) {
        for (int id : {IDC_CF_NAME_LABEL, IDC_CF_SAVE_LABEL, IDC_CF_DIRECTORY, IDC_CF_CHANGE_DIRECTORY})
            ShowItem(dlg, id, false);
        side = c->fileSide;
        SetItemText(dlg, IDC_CF_NAME, c->filePath);
        SetItemText(dlg, IDC_CF_DESCRIPTION, c->fileDescription);
    } else {
        ShowItem(dlg, IDC_CF_FILE_LABEL, false);
        side = c->formSide;
        SetItemText(dlg, IDC_CF_NAME, c->formName);
        SetItemText(dlg, IDC_CF_DESCRIPTION, c->formDescription);
        SetItemText(dlg, IDC_CF_DIRECTORY, c->groupDir);
    }
    SetChecked(dlg, IDC_BACK, side == 2);
    SetChecked(dlg, IDC_FRONT, side != 2);
    if (OffersSources(c)) {
        HWND combo = ::GetDlgItem(dlg, IDC_CF_SOURCE);
        int row = 0;
        for (uint32_t i = 0; i < c->sourceCount; ++i) {
            char name[27] = "";
            std::memcpy(name, c->sources[i].name, sizeof c->sources[i].name);  // ends in 0 here
            LRESULT at = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            ::SendMessageA(combo, CB_SETITEMDATA, at, c->sources[i].value);
            if (c->sources[i].value == c->formSource) row = static_cast<int>(i);
        }
        ::SendMessageA(combo, CB_SETCURSEL, row, 0);
        bool assigned = (c->formFlags & 1) != 0;
        SetChecked(dlg, IDC_CF_ASSIGN, assigned);
        EnableSources(dlg, assigned);
    } else {
        for (int id : {IDC_CF_ASSIGN, IDC_CF_SOURCE_LABEL, IDC_CF_SOURCE}) ShowItem(dlg, id, false);
    }
}

SourceChoice ChosenSource(HWND dlg, const EditFormContext *c) {
    bool offered = OffersSources(c);
    LRESULT row = offered ? ::SendDlgItemMessageA(dlg, IDC_CF_SOURCE, CB_GETCURSEL, 0, 0) : CB_ERR;
    bool checked = offered && IsChecked(dlg, IDC_CF_ASSIGN) && row != CB_ERR;
    uint16_t value = checked ? static_cast<uint16_t>(::SendDlgItemMessageA(
                                   dlg, IDC_CF_SOURCE, CB_GETITEMDATA, row, 0))
                             : 0;
    return ChooseSource(offered, checked, value, c->formFlags, c->formSource);
}

void OkForFile(HWND dlg, EditFormContext *c, uint8_t side) {
    char description[250] = "", text[261] = "";
    GetItemTextLimited(dlg, IDC_CF_DESCRIPTION, description, 249);
    GetItemTextLimited(dlg, IDC_CF_NAME, text, 260);
    char oldPath[261];
    std::memcpy(oldPath, c->filePath, sizeof oldPath);
    char newPath[261];
    std::memcpy(newPath, oldPath, sizeof newPath);
    bool moved = false;
    if (std::strcmp(text, c->filePath) != 0) {
        char current[261] = "";
        GetCurrentDir(current);
        uint32_t message = NewFilePathFor(text, current, Exists, newPath);
        if (message) {
            ShowDialogMessage(dlg, message);
            return;
        }
        // The same file written another way is not moved onto itself.
        if (!EqualNoCase(newPath, oldPath)) {
            if (FileExists(newPath) && !AskQuestion(dlg, kMsgOverwriteFile)) return;
            if (!MoveFileReplacing(oldPath, newPath)) {
                ShowDialogMessage(dlg, kMsgMoveFailed);
                return;
            }
            moved = true;
        }
    }
    if (!moved && std::strcmp(description, c->fileDescription) == 0 && side == c->fileSide) {
        EndFormDialog(dlg, 1);
        return;
    }
    // The file's own paper source assignment stays as its header has it.
    if (!UpdateOverlayHeader(newPath, side, description, nullptr, nullptr)) {
        if (moved && !MoveFileReplacing(newPath, oldPath)) {
            // The file stays where it went: the dialog shows it there.
            std::memcpy(c->filePath, newPath, sizeof c->filePath);
            ShowDialogMessage(dlg, kMsgCannotSave);
            EndFormDialog(dlg, IDOK);
            return;
        }
        ShowDialogMessage(dlg, kMsgCannotSave);
        return;
    }
    std::memcpy(c->filePath, newPath, sizeof c->filePath);
    CopyText(c->fileDescription, sizeof c->fileDescription, description);
    c->fileSide = side;
    EndFormDialog(dlg, IDOK);
}

void OkForForm(HWND dlg, EditFormContext *c, uint8_t side, SourceChoice source) {
    char name[25] = "", description[250] = "", directory[261] = "";
    GetItemTextLimited(dlg, IDC_CF_NAME, name, 24);
    GetItemTextLimited(dlg, IDC_CF_DESCRIPTION, description, 249);
    GetItemTextLimited(dlg, IDC_CF_DIRECTORY, directory, 260);
    bool nameChanged = std::strcmp(name, c->formName) != 0;
    bool directoryChanged = !EqualNoCase(directory, c->groupDir);
    if (!nameChanged && !directoryChanged && std::strcmp(description, c->formDescription) == 0 &&
        side == c->formSide && source.flags == c->formFlags && source.paperSource == c->formSource) {
        EndFormDialog(dlg, IDCANCEL);
        return;
    }
    if (nameChanged) {
        if (!IsValidFormName(name)) {
            ShowDialogMessage(dlg, kMsgBadFormName);
            return;
        }
        int32_t existing = 0;
        ClearReason();
        if (!CheckFormNameFree(name, &existing)) {
            ShowDialogMessage(dlg, ReasonOr(kMsgNameExists));
            return;
        }
    }
    char oldGroup[261] = "", movedGroup[261] = "";
    bool moved = false;
    if (directoryChanged) {
        GetGroupInfoPath(c->selected, oldGroup);
        // A form with a group information file moves its files; a form without one only
        // names another directory. A group file that cannot be read is not left behind.
        if (HasExtension(oldGroup, ".FGP")) {
            uint32_t size = GetFormFilesSize(c->selected);
            if (size > GetFreeDiskBytes(directory)) {
                ShowDialogMessage(dlg, kMsgDisk);
                return;
            }
            if (!MoveFormFiles(dlg, c->selected, directory) ||
                !JoinPath(movedGroup, directory, FileNameOf(oldGroup))) {
                ShowDialogMessage(dlg, kMsgMoveFailed);
                return;
            }
            moved = true;
        }
    }
    if (!UpdateFormRecord(c->selected, name, description, directory, side, &source.flags,
                          &source.paperSource)) {
        // The record still names the old directory: the files go back there.
        char oldDirectory[261] = "";
        if (moved && DirectoryOf(oldDirectory, oldGroup))
            MoveGroupFiles(nullptr, movedGroup, oldDirectory, false);
        ShowDialogMessage(dlg, kMsgCannotSave);
        return;
    }
    CopyText(c->formName, sizeof c->formName, name);
    CopyText(c->formDescription, sizeof c->formDescription, description);
    CopyText(c->groupDir, sizeof c->groupDir, directory);
    c->formSide = side;
    c->formFlags = source.flags;
    c->formSource = source.paperSource;
    EndFormDialog(dlg, IDOK);
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    EditFormContext *c = EditRecordOf(record);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dlg, c);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CF_CHANGE_DIRECTORY:
            if (HIWORD(wParam) == BN_CLICKED)
                ChooseIntoField(dlg, IDC_CF_DIRECTORY, OpenFileKind::Directory, &c->open);
            return TRUE;
        case IDC_CF_ASSIGN:
            if (HIWORD(wParam) == BN_CLICKED) EnableSources(dlg, IsChecked(dlg, IDC_CF_ASSIGN));
            return TRUE;
        case IDOK: {
            uint8_t side = IsChecked(dlg, IDC_BACK) ? 2 : 1;
            if (IsFileMode(c)) {
                OkForFile(dlg, c, side);
            } else {
                OkForForm(dlg, c, side, ChosenSource(dlg, c));
            }
            return TRUE;
        }
        case IDCANCEL:
            EndFormDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

uint32_t Topic(HWND, DialogRecord *record) {
    return IsFileMode(EditRecordOf(record)) ? kTopicFile : kTopicForm;
}

const FormDialogClass kChangeFormDialog{"EDIT3", HelpDialog::ChangeForm, false, Handler, Topic,
                                        IDC_CF_DESCRIPTION};
const FormDialogClass kChangeFormSourcesDialog{"EDIT4", HelpDialog::ChangeForm, false, Handler,
                                               Topic, IDC_CF_DESCRIPTION};

}  // namespace

INT_PTR RunChangeForm(HWND owner, EditFormContext *c) {
    bool sources = c->callCode == kEditFormSourcesCode && !IsFileMode(c);
    return RunFormDialog(sources ? kChangeFormSourcesDialog : kChangeFormDialog, owner, &c->head);
}

}  // namespace kx
