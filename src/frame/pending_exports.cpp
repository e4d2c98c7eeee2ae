// Exports whose services are not in this build yet: each answers with its failure value and
// does nothing else.
#include "kxform.h"

extern "C" {
int KXAPI KXFormDetailsDlg(HWND, OverlaySettings *, uint16_t, const char *, const char *, uintptr_t, int32_t *, HelpWindowState *) { return 0; }
int KXAPI KXFormDetails2Dlg(HWND, OverlaySettings *, uint16_t, const char *, const char *, uintptr_t, int32_t, int32_t *, HelpWindowState *) { return 0; }
int KXAPI KXFormDetails3Dlg(HWND, OverlaySettings *, uint16_t, const char *, const char *, uintptr_t, int32_t, int32_t *, HelpWindowState *) { return 0; }
int KXAPI KXFormDetailsDlgEx(HWND, int16_t, SelectContext *, HelpWindowState *) { return 0; }
int KXAPI KXSetFormConfirm(HWND, OverlaySettings *, const char *, const char *, int32_t, uint16_t) { return 0; }
int KXAPI KXSetFormConfirmEx(HWND, int16_t, ConfirmContext *) { return 0; }
}
