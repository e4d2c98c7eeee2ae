// The overlay search's questions to the printer's storage: whether a stored form fits the
// driver's settings, and which stored form carries a storage number.
#pragma once
#include <cstdint>

#include "formdb/overlayentry.h"
#include "kxform.h"

namespace kx {

// The entry of a stored form for the settings: the settings' own values, with the stored
// form's paper, orientation, resolution, colour, layout and zoom when its record is valid.
// markedName: the side (1 or 2) followed by the stored form's name. 0 filled, -2 not in the
// printer, -4 the printer cannot be reached.
int MatchStoredForm(int16_t callCode, void *owner, const char *printerName,
                    const char *channelLibrary, const char *markedName,
                    const OverlaySettings &settings, OverlayEntry *entry);

// The side (1 or 2) of the first valid stored form with the number, its name (25 bytes, when
// given) and paper source; 0 when there is none or the list cannot be read.
int FindStoredFormByNumber(const char *printerName, const char *channelLibrary,
                           uint32_t storageNumber, char *name25, uint16_t *paperSource);

}  // namespace kx
