// The form name browse's handler over the "DETAIL" template (formnamebrowse.h).
#include <windows.h>

#include "dialogs/dialog.h"
#include "dialogs/formnamebrowse.h"
#include "dialogs/formsettings.inc"
#include "dialogs/formsettings_win.h"
#include "frame/bytes.h"

namespace kx {

namespace {

void OnInit(HWND dlg, FormNameBrowse *b) {
    LimitText(dlg, IDC_FD_DESCRIPTION, kDescriptionSize - 1);
    // Inserting at -1 appends without sorting, even in a sorted list box. Row positions therefore
    // equal the indexes into the record's arrays, which ChooseBrowseRow relies on.
    for (uint32_t i = 0; i < b->count; ++i) {
        char name[kFormNameSize];
        CopyField(name, sizeof name, reinterpret_cast<const unsigned char *>(b->names) + i * kFormNameSize,
                  kFormNameSize);
        ::SendDlgItemMessageA(dlg, IDC_FD_LIST, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(name));
    }
    bool matched = false;
    int row = BrowseStartRow(b, &matched);
    if (row < 0) {
        // With no rows to choose from, the number and name already in the record stay, and only
        // their description is looked up.
        ReadBrowseDescription(b);
    } else {
        // The row shown selected is the choice OK gives back, also when nothing matched.
        ChooseBrowseRow(b, static_cast<uint32_t>(row));
        ::SendDlgItemMessageA(dlg, IDC_FD_LIST, LB_SETCURSEL, row, 0);
    }
    SetItemText(dlg, IDC_FD_DESCRIPTION, b->description);
}

INT_PTR Handler(HWND dlg, UINT message, WPARAM wParam, LPARAM, DialogRecord *record) {
    if (!record) return FALSE;
    FormNameBrowse *b = reinterpret_cast<FormNameBrowseDialog *>(record)->browse;
    if (message == WM_INITDIALOG) {
        OnInit(dlg, b);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDC_FD_LIST: {
            LRESULT row = ::SendDlgItemMessageA(dlg, IDC_FD_LIST, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives LB_ERR, a negative value, when no row is selected; it must not
            // reach the unsigned row parameter.
            if (row < 0) return TRUE;
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                ChooseBrowseRow(b, static_cast<uint32_t>(row));
                SetItemText(dlg, IDC_FD_DESCRIPTION, b->description);
            } else if (HIWORD(wParam) == LBN_DBLCLK) {
                // The first click of the pair has already selected the row and put it into the
                // record, so closing is enough.
                EndFormDialog(dlg, IDOK);
            }
            return TRUE;
        }
        // Nothing is read from the list here, because the record follows each selection change.
        case IDOK: EndFormDialog(dlg, IDOK); return TRUE;
        // Cancel does not restore the record, which may already hold another row's form. The
        // opener has to go by the IDCANCEL result.
        case IDCANCEL: EndFormDialog(dlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

}  // namespace

// The browse closes its own help: its record is its own, not the parent's.
const FormDialogClass kFormNameBrowseDialog{"DETAIL", HelpDialog::FormDetails, true, Handler};

}  // namespace kx
