#include "dialogs/editform_win.h"
namespace kx {
INT_PTR RunRegisterExistingForm(HWND, EditFormContext *) { return IDCANCEL; }
}
