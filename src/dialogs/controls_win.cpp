// Small helpers over a dialog's controls.
#include <windows.h>

#include <cstring>

#include "dialogs/dialog.h"
#include "frame/messages.h"

namespace kx {

void BeginListRows(HWND list, uint32_t rows, uint32_t bytes) {
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_INITSTORAGE, rows, bytes);
}

void EndListRows(HWND list) {
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

void LimitText(HWND dialog, int id, int characters) {
    ::SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

// The call is given maxChars + 1 because its size counts the terminator: with maxChars 260 it may
// fill 261 bytes. The closing write to out[maxChars] happens however short the text is, so out
// needs maxChars + 1 bytes in every case.
void GetItemTextLimited(HWND dialog, int id, char *out, int maxChars) {
    out[0] = 0;
    ::GetDlgItemTextA(dialog, id, out, maxChars + 1);
    out[maxChars] = 0;
}

void SetItemText(HWND dialog, int id, const char *text) {
    ::SetDlgItemTextA(dialog, id, text ? text : "");
}

void SetItemString(HWND dialog, int id, uint32_t stringId) {
    char text[261] = "";
    LoadMessageText(stringId, text, sizeof text);
    SetItemText(dialog, id, text);
}

bool IsChecked(HWND dialog, int id) {
    // A three-state box in its indeterminate state counts as not checked.
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void SetChecked(HWND dialog, int id, bool checked) {
    ::CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void EnableItem(HWND dialog, int id, bool enabled) {
    ::EnableWindow(::GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

void ShowItem(HWND dialog, int id, bool shown) {
    HWND item = ::GetDlgItem(dialog, id);
    ::ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
    // A hidden control can still be reached by its mnemonic, hence the disabling. Showing it again
    // does not enable it; that takes a separate EnableItem.
    if (!shown) ::EnableWindow(item, FALSE);
}

int SelectComboItemByData(HWND dialog, int comboId, int32_t value) {
    HWND combo = ::GetDlgItem(dialog, comboId);
    LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    LRESULT index = 0;
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        // Item data is pointer-sized, so just its low 32 bits are compared: -1 matches whether it
        // was stored sign-extended or as 0xFFFFFFFF.
        if (static_cast<int32_t>(data) == value) {
            index = i;
            break;
        }
    }
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return 1;
}

}  // namespace kx
