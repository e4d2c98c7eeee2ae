// Device overlays: the hidden forms "P" (printing) and "C" (recording) that point at one
// overlay data file or a form in the printer, and the identification of forms.
#pragma once
#include <cstdint>

namespace kx {

// What another component leaves under the current user's key "...\Overlay": the overlay data
// file last chosen for recording and its description.
struct OverlayRegistryRecord {
    uint32_t type;
    char file[261];
    uint32_t position;
};
// 1 when the key could be opened (values that are missing stay empty or 0).
int ReadOverlayRegistry(OverlayRegistryRecord *record, char *description261);

// Writes the device overlay form of a name ("P" or "C") with its description, location and
// side: the given number is updated; 0 allocates a device overlay form number (a new record,
// or the record that carries the number once all 256 exist). The number in *number. 1/0.
int WriteDeviceOverlayForm(const char *name, const char *description, const char *location,
                           uint8_t side, int32_t *number);

}  // namespace kx
