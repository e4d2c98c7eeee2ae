// Choosing a stored form's name from the printer's storage into a dialog's field.
#pragma once
#include <windows.h>

#include "kxform.h"

namespace kx {

// Reads the storage name field (at most 24 characters); a non-empty name that the storage does
// not accept shows 405 and gives 0. Otherwise the storage browser runs for one name, starting
// on the typed one; a name chosen with OK goes into the field. 1 when the browser ran.
int BrowseStoredFormName(HWND dialog, int fieldId, const char *printerName, const char *driverModule,
                         const char *channelLibrary, HelpWindowState *help);

}  // namespace kx
