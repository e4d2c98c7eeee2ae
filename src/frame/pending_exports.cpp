// Exports whose services are not in this build yet: each answers with its failure value and
// does nothing else.
#include "kxform.h"

extern "C" {
int KXAPI KXRegisterHDDForm(HWND, const char *, const char *, uint16_t, uint8_t, HelpWindowState *) { return 0; }
int KXAPI KXRegisterHDD2Form(HWND, const char *, const char *, uint16_t, uint8_t, HelpWindowState *) { return 0; }
int KXAPI KXRegisterHDDFormEx(HWND, int16_t, RegisterParams *, HelpWindowState *) { return 0; }
int KXAPI KXRemoveHDDForm(HWND, const char *, const char *, uint16_t, uint8_t, HelpWindowState *) { return 0; }
int KXAPI KXRemoveHDD2Form(HWND, const char *, const char *, uint16_t, uint8_t, HelpWindowState *) { return 0; }
int KXAPI KXRemoveHDDFormEx(HWND, int16_t, RemoveParams *, HelpWindowState *) { return 0; }
int KXAPI KXBrowseHDDForm(HWND, int16_t, BrowseParams *, HelpWindowState *) { return 0; }
}
