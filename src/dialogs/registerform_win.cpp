// Register Existing Form ("EDIT2"): makes the overlay data file of Edit Form's file field part
// of a named form, an existing one whose paper it must match or a new one made here
// (registerform.h does it; this procedure shows the form of the name typed and reads the
// choices).
//
//   File:             [ path ]      =>   Form Name:   [ name ] [Browse...]
//   File Description: [ text ]           The printer's storage will accept ...
//   Paper Size:  A4                      Form Description: [ text ]
//   Orientation: Portrait                Paper Size:  [ v ]  (or the form's paper)
//                                        Orientation: (o) Portrait ( ) Landscape
//                                        Front/Back:  (o) To Front ( ) To Back
//                                        Save to: C:\FORMS  [Change Directory...]
//                                                        [OK] [Cancel] [Help]
#include <windows.h>

#include <cstring>

#include "dialogs/editform.h"
#include "dialogs/editform.inc"
#include "dialogs/editform_win.h"
#include "dialogs/formsettings_win.h"
#include "dialogs/registerform.h"
#include "formdb/formlist.h"
#include "formdb/formpaper.h"
#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"

namespace kx {

namespace {


// The index is a position in c->papers, not a paper id, and must pass this test before it
// subscripts the array.
bool Known(uint16_t index, const EditFormContext *c) {
    return index != kUnknownPaper && index < c->paperCount;
}

// Showing also enables, since OfferPaperChoice may have left the same control disabled for an
// earlier name. Hiding leaves the enabled state as it was.
void Reveal(HWND dlg, int id, bool shown) {
    ShowItem(dlg, id, shown);
    if (shown) EnableItem(dlg, id, true);
}

// Selects a paper (by its id: the last entry that has it, else the first) and an orientation.
void PreselectPaper(HWND dlg, const EditFormContext *c, uint16_t paperId, uint16_t orientation) {
    // Row 0 stays selected when nothing matches. The loop runs on after a match, so for the paper
    // ids 9, 8, 9 and paperId 9 the row is 2. Rows and c->papers must keep the same order, because
    // OnOk uses the selected row as an index into c->papers.
    int row = 0;
    for (uint16_t i = 0; i < c->paperCount; ++i) {
        if (c->papers[i].paperId == paperId) row = i;
    }
    ::SendDlgItemMessageA(dlg, IDC_RF_PAPER, CB_SETCURSEL, row, 0);
    // 1 means portrait; every other value, kUnknownPaper included, checks landscape.
    SetChecked(dlg, IDC_RF_PORTRAIT, orientation == 1);
    SetChecked(dlg, IDC_RF_LANDSCAPE, orientation != 1);
}

// The paper the right half offers for a form without overlay data: the file's, fixed, when
// it is known; otherwise the settings' paper and orientation, to choose from.
void OfferPaperChoice(HWND dlg, const EditFormContext *c) {
    for (int id : {IDC_RF_PAPER_TEXT_LABEL, IDC_RF_PAPER_TEXT, IDC_RF_ORIENTATION_TEXT})
        ShowItem(dlg, id, false);
    // Reveal enables these controls, so the EnableItem loop at the end has to come after it to
    // lock them for a known file paper.
    for (int id : {IDC_RF_PAPER_LABEL, IDC_RF_PAPER, IDC_RF_PORTRAIT, IDC_RF_LANDSCAPE})
        Reveal(dlg, id, true);
    bool fileKnown = Known(c->filePaper, c);
    if (fileKnown) {
        PreselectPaper(dlg, c, c->papers[c->filePaper].paperId, c->fileOrientation);
    } else {
        // Without settings this asks for paper id 0 and portrait, which selects the first row
        // unless an entry has the id 0.
        PreselectPaper(dlg, c, c->settings ? c->settings->paper.paperId : 0,
                       c->settings ? c->settings->orientation : 1);
    }
    for (int id : {IDC_RF_PAPER, IDC_RF_PORTRAIT, IDC_RF_LANDSCAPE}) EnableItem(dlg, id, !fileKnown);
}

// Side 2 is back; any other value checks front, so one of the two buttons is always set.
void ShowSideButtons(HWND dlg, const EditFormContext *c) {
    SetChecked(dlg, IDC_BACK, c->fileSide == 2);
    SetChecked(dlg, IDC_FRONT, c->fileSide != 2);
}

void ShowExistingFormState(HWND dlg, EditFormContext *c, bool *existing) {
    int32_t number = 0;
    bool found = c->formCount > 0 && FindFormIdByName(c->typedName, &number) == 1 && number > 0;
    HWND description = ::GetDlgItem(dlg, IDC_RF_DESCRIPTION);
    if (found) {
        Reveal(dlg, IDC_RF_SIDE_TEXT, true);
        for (int id : {IDC_FRONT, IDC_BACK, IDC_RF_SAVE_LABEL, IDC_RF_CHANGE_DIRECTORY, IDC_RF_DIRECTORY})
            ShowItem(dlg, id, false);
        ::SendMessageA(description, EM_SETREADONLY, TRUE, 0);
        char name[25] = "", text[250] = "", group[261] = "";
        CopyText(name, sizeof name, c->typedName);
        int side = FindFormRecord(number, name, text, group, nullptr, nullptr);
        c->selected = number;
        c->formSide = static_cast<uint16_t>(side);
        CopyText(c->formName, sizeof c->formName, name);
        CopyText(c->formDescription, sizeof c->formDescription, text);
        GroupDirectoryOf(group, c->groupDir);
        SetItemString(dlg, IDC_RF_SIDE_TEXT, side == 2 ? kTextBack : kTextFront);
        SetItemText(dlg, IDC_RF_DESCRIPTION, text);
        for (int id : {IDC_RF_PAPER_TEXT_LABEL, IDC_RF_PAPER_TEXT, IDC_RF_ORIENTATION_TEXT})
            Reveal(dlg, id, true);
        for (int id : {IDC_RF_PAPER_LABEL, IDC_RF_PAPER, IDC_RF_PORTRAIT, IDC_RF_LANDSCAPE})
            ShowItem(dlg, id, false);
        uint16_t orientation = 0;
        int paper = FindFormPaperInList(number, c->paperCount, c->papers, &orientation);
        if (paper >= 0) {
            c->formPaper = static_cast<uint16_t>(paper);
            c->formOrientation = orientation;
            SetItemText(dlg, IDC_RF_PAPER_TEXT, c->papers[paper].name);
            SetItemString(dlg, IDC_RF_ORIENTATION_TEXT, orientation == 1 ? kTextPortrait : kTextLandscape);
        } else {
            c->formPaper = c->formOrientation = kUnknownPaper;
            OfferPaperChoice(dlg, c);
        }
        *existing = true;
        return;
    }
    ShowItem(dlg, IDC_RF_SIDE_TEXT, false);
    for (int id : {IDC_FRONT, IDC_BACK, IDC_RF_SAVE_LABEL, IDC_RF_CHANGE_DIRECTORY, IDC_RF_DIRECTORY})
        Reveal(dlg, id, true);
    ::SendMessageA(description, EM_SETREADONLY, FALSE, 0);
    c->formPaper = c->formOrientation = kUnknownPaper;
    if (*existing) {
        // From an existing form back to a new name: its description and side go. What the
        // user typed for a new form stays while the name is being typed.
        char directory[261] = "";
        GetCurrentDirSetting(directory);
        SetItemText(dlg, IDC_RF_DIRECTORY, directory);
        SetItemText(dlg, IDC_RF_DESCRIPTION, "");
        ShowSideButtons(dlg, c);
    }
    OfferPaperChoice(dlg, c);
    *existing = false;
}

// Whether the right half shows an existing form (read-only texts). The dialog is modal and
// opened from Edit Form only, one at a time on a thread.
thread_local bool g_existing = false;

void OnInit(HWND dlg, EditFormContext *c) {
    LimitText(dlg, IDC_RF_NAME, 24);
    LimitText(dlg, IDC_RF_DESCRIPTION, 249);
    SetItemText(dlg, IDC_RF_DESCRIPTION, "");
    ::SendDlgItemMessageA(dlg, IDC_RF_DESCRIPTION, EM_SETREADONLY, FALSE, 0);
    char directory[261] = "";
    GetCurrentDirSetting(directory);
    SetItemText(dlg, IDC_RF_DIRECTORY, directory);
    ShowSideButtons(dlg, c);
    for (int id : {IDC_RF_SIDE_TEXT, IDC_RF_PAPER_TEXT, IDC_RF_ORIENTATION_TEXT, IDC_RF_PAPER_TEXT_LABEL})
        ShowItem(dlg, id, false);
    c->formPaper = c->formOrientation = kUnknownPaper;
    for (uint16_t i = 0; i < c->paperCount; ++i) {
        ::SendDlgItemMessageA(dlg, IDC_RF_PAPER, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(c->papers[i].name));
    }
    EnableItem(dlg, IDC_RF_BROWSE, c->formCount > 0);
    SetItemText(dlg, IDC_RF_FILE, c->filePath);
    SetItemText(dlg, IDC_RF_FILE_DESCRIPTION, c->fileDescription);
    if (Known(c->filePaper, c)) {
        SetItemText(dlg, IDC_RF_FILE_PAPER, c->papers[c->filePaper].name);
        SetItemString(dlg, IDC_RF_FILE_ORIENTATION,
                      c->fileOrientation == 1 ? kTextPortrait : kTextLandscape);
    } else {
        SetItemText(dlg, IDC_RF_FILE_PAPER, "");
        SetItemText(dlg, IDC_RF_FILE_ORIENTATION, "");
    }
    g_existing = false;
    c->typedName[0] = 0;
    SetItemText(dlg, IDC_RF_NAME, "");  // shows the state of an empty, new name
    ShowExistingFormState(dlg, c, &g_existing);
}

// Lets the user pick a form by name. The number and name lists stay owned by the context and are
// only lent to the browse dialog while it runs.
void OnBrowse(HWND dlg, EditFormContext *c) {
    FormNameBrowse &b = c->browse;
    b = FormNameBrowse{};
    b.printerName = c->head.printerName;
    b.driverModule = c->head.driverModule;
    b.help = c->head.helpState;
    b.count = c->formCount;
    b.numbers = c->numbers.get();
    b.names = c->names.get();
    b.number = c->selected;
    GetItemTextLimited(dlg, IDC_RF_NAME, b.name, 24);
    FormNameBrowseDialog browse{};
    browse.head = c->head;
    browse.browse = &b;
    INT_PTR result = RunFormDialog(kFormNameBrowseDialog, dlg, &browse.head);
    // The browse dialog worked on a copy of the head, so its help flag is carried back by hand,
    // after Cancel as well.
    c->head.helpFlag = browse.head.helpFlag;
    if (result != IDOK) return;
    c->selected = b.number;
    SetItemText(dlg, IDC_RF_NAME, b.name);  // its EN_CHANGE shows the form
}

// What OK did to the form, into the record that Edit Form reads after the dialog.
void KeepResult(EditFormContext *c, const RegisterResult &r) {
    if (!r.formChosen) return;
    c->selected = r.form;
    c->formSide = r.side;
    CopyText(c->formName, sizeof c->formName, r.name);
    CopyText(c->formDescription, sizeof c->formDescription, r.description);
    std::memcpy(c->groupDir, r.groupDir, sizeof c->groupDir);
    c->formPaper = r.formPaper;
    c->formOrientation = r.formOrientation;
    std::memcpy(c->fileEntry, r.entry, sizeof c->fileEntry);
}

void OnOk(HWND dlg, EditFormContext *c) {
    char name[25] = "", description[250] = "", directory[261] = "";
    GetItemTextLimited(dlg, IDC_RF_NAME, name, 24);
    GetItemTextLimited(dlg, IDC_RF_DESCRIPTION, description, 249);
    GetItemTextLimited(dlg, IDC_RF_DIRECTORY, directory, 260);
    LRESULT row = ::SendDlgItemMessageA(dlg, IDC_RF_PAPER, CB_GETCURSEL, 0, 0);
    RegisterFile file;
    file.path = c->filePath;
    file.paper = c->filePaper;
    file.orientation = c->fileOrientation;
    file.papers = c->papers;
    file.paperCount = c->paperCount;
    file.maxEntries = c->maxEntries;
    RegisterChoice choice;
    choice.name = name;
    choice.description = description;
    choice.directory = directory;
    choice.side = IsChecked(dlg, IDC_BACK) ? 2 : 1;
    choice.paper = row == CB_ERR ? kUnknownPaper : static_cast<uint16_t>(row);
    choice.orientation = IsChecked(dlg, IDC_RF_PORTRAIT) ? 1 : 2;
    RegisterResult result;
    uint32_t message = RegisterFileInForm(file, choice, &result);
    if (message == kMsgReplace) {
        KeepResult(c, result);
        if (!AskQuestion(dlg, kMsgReplace)) return;
        choice.replace = true;
        message = RegisterFileInForm(file, choice, &result);
    }
    KeepResult(c, result);
    if (message == 0) {
        EndFormDialog(dlg, IDOK);
    } else if (message == kMsgRoomForOverlays) {
        ShowDialogMessageNumber(dlg, kMsgRoomForOverlays, static_cast<long>(c->maxEntries));
    } else {
        ShowDialogMessage(dlg, message);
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
        switch (LOWORD(wParam)) {
        case IDC_RF_NAME:
            if (HIWORD(wParam) == EN_CHANGE) {
                GetItemTextLimited(dlg, IDC_RF_NAME, c->typedName, 260);
                ShowExistingFormState(dlg, c, &g_existing);
            }
            return TRUE;
        case IDC_RF_BROWSE:
            if (HIWORD(wParam) == BN_CLICKED) OnBrowse(dlg, c);
            return TRUE;
        case IDC_RF_CHANGE_DIRECTORY:
            if (HIWORD(wParam) == BN_CLICKED)
                ChooseIntoField(dlg, IDC_RF_DIRECTORY, OpenFileKind::Directory, &c->open);
            return TRUE;
        case IDOK:
            OnOk(dlg, c);
            return TRUE;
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

const FormDialogClass kRegisterExistingFormDialog{"EDIT2", HelpDialog::RegisterExistingForm,
                                                  false, Handler, nullptr, IDC_RF_DESCRIPTION};

}  // namespace

// Handler gets the context back from the head passed here, so the head must be the one inside an
// EditFormContext. The selected form, its side, texts and paper in the context can change while a
// name is typed, so they may differ afterwards even when the user cancels.
INT_PTR RunRegisterExistingForm(HWND owner, EditFormContext *c) {
    return RunFormDialog(kRegisterExistingFormDialog, owner, &c->head);
}

}  // namespace kx
