// Change Form: not offered yet; the Change button's dialog ends at once without a change.
#include "dialogs/editform_win.h"

namespace kx {

INT_PTR RunChangeForm(HWND, EditFormContext *) { return IDCANCEL; }

}  // namespace kx
