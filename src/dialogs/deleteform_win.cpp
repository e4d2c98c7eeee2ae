// Delete Form data ("EDIT1"): deletes a named form with its overlay data, chosen overlay data
// entries of it, or the file of Edit Form's file mode.
//
//   ( ) Delete Form Name and Overlay Data
//   ( ) Delete Overlay Data
//   Color Resolution  Printing Mode  Zoom  Output Paper  Print Layout
//   [ ] row of an overlay entry              (click or Space marks a row)
//                                     [OK] [Cancel] [Help]
#include <windows.h>

#include <cstring>

#include "dialogs/editform.h"
#include "dialogs/editform.inc"
#include "dialogs/editform_win.h"
#include "formdb/deletion.h"
#include "formdb/formfiles.h"
#include "formdb/formpaper.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"

namespace kx {

namespace {


bool IsFileMode(const EditFormContext *c) { return c->mode == 1; }

// With no row selected the list answers LB_ERR, which is -1, so callers have to test for a
// negative row before using it as an index.
int CurrentRow(HWND dlg) {
    return static_cast<int>(::SendDlgItemMessageA(dlg, IDC_DF_LIST, LB_GETCURSEL, 0, 0));
}

// Toggles the mark of the selected row and draws the row again.
void ToggleSelectedRow(HWND dlg, EditFormContext *c) {
    int row = CurrentRow(dlg);
    // The row number doubles as the index into marks, so it is checked against entryCount before
    // the array is touched.
    if (row < 0 || static_cast<uint32_t>(row) >= c->entryCount || !c->marks) return;
    c->marks[row] = ToggledMark(c->marks[row]);
    // Setting the selection by message sends no LBN_SELCHANGE back, so this cannot toggle the row
    // a second time.
    HWND list = ::GetDlgItem(dlg, IDC_DF_LIST);
    ::SendMessageA(list, LB_SETCURSEL, row, 0);
    RECT r;
    if (::SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
        ::InvalidateRect(list, &r, TRUE);
    }
    // Space arrives here without a selection change to follow, so the flag is cleared and the next
    // click on a row still toggles it.
    c->keyboard = false;
}

void OnInit(HWND dlg, EditFormContext *c) {
    c->keyboard = false;
    if (IsFileMode(c)) {
        ShowItem(dlg, IDC_DF_FORM, false);
        ShowItem(dlg, IDC_DF_OVERLAYS, false);
        // Cleared first, so that bytes the read does not fill in are decoded as zeros and not as
        // remains of earlier use.
        std::memset(c->fileEntry, 0, sizeof c->fileEntry);
        ReadOverlayEntryFromFile(c->filePath, 0, c->fileEntry);
        OverlayEntry entry;
        DecodeOverlayEntry(c->fileEntry, &entry);
        AddOverlayRow(dlg, IDC_DF_LIST, entry, c->paperCount, c->papers);
        EnableItem(dlg, IDC_DF_LIST, true);
        return;
    }
    SetChecked(dlg, IDC_DF_FORM, true);
    if (c->entryCount > 0) {
        FillOverlayList(dlg, IDC_DF_LIST, c->selected, c->paperCount, c->papers);
    } else {
        EnableItem(dlg, IDC_DF_OVERLAYS, false);
    }
    // The list starts disabled to agree with the form button checked above; clicking
    // IDC_DF_OVERLAYS is what enables it.
    EnableItem(dlg, IDC_DF_LIST, false);
}

void OnOk(HWND dlg, EditFormContext *c) {
    if (IsFileMode(c)) {
        if (!AskQuestion(dlg, kMsgDeleteQuestion)) return;
        ForceDeleteFile(c->filePath);
        if (FileExists(c->filePath)) {
            // Held by another process or protected: the file is still there, and the user
            // hears so instead of seeing it vanish from the dialog.
            ShowDialogMessage(dlg, kMsgDeleteOverlayFailed);
            return;
        }
        EndFormDialog(dlg, 1);
        return;
    }
    if (IsChecked(dlg, IDC_DF_FORM)) {
        char editor[261] = "";
        if (GetFormEditorFile(c->selected, editor) == 0) {
            ShowDialogMessage(dlg, kMsgEditedFiles);
            return;
        }
        if (!AskQuestion(dlg, kMsgDeleteQuestion)) return;
        ClearReason();
        if (!DeleteFormRecord(c->selected)) {
            ShowDialogMessage(dlg, ReasonOr(kMsgDeleteFormFailed));
            return;
        }
        EndFormDialog(dlg, 1);
        return;
    }
    if (!AnyMarked(c->marks.get(), c->entryCount)) {
        char text[sizeof MessageText];
        LoadMessageText(kMsgSelectOverlay, text, sizeof text);
        ShowMessageText(dlg, text, kStyleWarning);
        return;
    }
    if (!AskQuestion(dlg, kMsgDeleteQuestion)) return;
    ClearReason();
    if (!DeleteOverlayEntries(c->selected, c->marks.get())) {
        ShowDialogMessage(dlg, ReasonOr(kMsgDeleteOverlayFailed));
        return;
    }
    EndFormDialog(dlg, 2);
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, DialogRecord *record) {
    switch (message) {
    // This has to stay ahead of the null-record test below: the list is measured while the
    // dialog's controls are being made, when there is no record yet.
    case WM_MEASUREITEM: {
        auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (m && m->CtlID == IDC_DF_LIST) {
            MeasureCheckedOverlayRow(dlg, m);
            ::SetWindowLongPtrA(dlg, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    default:
        break;
    }
    if (!record) return FALSE;
    EditFormContext *c = EditRecordOf(record);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dlg, c);
        return TRUE;
    case WM_DRAWITEM: {
        auto *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (!d || d->CtlID != IDC_DF_LIST) return FALSE;
        int mark = 0;
        // For an empty list itemID is 0xFFFFFFFF, which fails the comparison with entryCount, so
        // marks is not read and the row is drawn unticked.
        if (c->marks && d->itemID < c->entryCount) mark = c->marks[d->itemID] == 1 ? 1 : 0;
        DrawCheckedOverlayRow(dlg, d, mark, IsFileMode(c));
        ::SetWindowLongPtrA(dlg, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        // Returned as they are (not through DWLP_MSGRESULT): -1 the list's own handling, -2
        // the key is consumed.
        if (reinterpret_cast<HWND>(lParam) != ::GetDlgItem(dlg, IDC_DF_LIST) || IsFileMode(c))
            return -1;
        // VK_SPACE and the space character are both 32, so one test serves both messages.
        if (LOWORD(wParam) == ' ') {
            ToggleSelectedRow(dlg, c);
            return -2;
        }
        // Another key may move the selection, and that must not mark the row it lands on. Down
        // from row 2 sets the flag, the list moves to row 3 and sends LBN_SELCHANGE, and the
        // handler below clears the flag without toggling. A click comes with the flag clear and
        // toggles its row.
        c->keyboard = true;
        return -1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_DF_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE && !IsFileMode(c)) {
                if (c->keyboard) {
                    c->keyboard = false;
                } else {
                    ToggleSelectedRow(dlg, c);
                }
            }
            return TRUE;
        case IDC_DF_FORM:
            if (HIWORD(wParam) == BN_CLICKED) EnableItem(dlg, IDC_DF_LIST, false);
            return TRUE;
        case IDC_DF_OVERLAYS:
            if (HIWORD(wParam) == BN_CLICKED) EnableItem(dlg, IDC_DF_LIST, true);
            return TRUE;
        case IDOK:
            OnOk(dlg, c);
            return TRUE;
        case IDCANCEL:
            EndFormDialog(dlg, 2);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

const FormDialogClass kDeleteFormDataDialog{"EDIT1", HelpDialog::DeleteFormData, false, Handler};

}  // namespace

// The framework is handed just the head member as its record; Handler gets back to the whole
// context through EditRecordOf.
INT_PTR RunDeleteFormData(HWND owner, EditFormContext *c) {
    return RunFormDialog(kDeleteFormDataDialog, owner, &c->head);
}

}  // namespace kx
