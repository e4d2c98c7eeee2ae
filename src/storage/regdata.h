// Registration data: what a driver needs to register a form into the printer's storage (name,
// paper text, time stamp and, for the extended code, the form management record), read from
// the form's first overlay entry.
#pragma once
#include <cstdint>

#include "formdb/overlayentry.h"
#include "kxform.h"
#include "formdb/texts.h"
#include "frame/callcodes.h"
#include "frame/clock.h"

namespace kx {

// What the first overlay entry of a form tells.
struct StoredFormSource {
    char overlayPath[261];  // the group information file's directory and the entry's file name
    char formName[25];
    char dateText[kDateTextSize];
    OverlayEntry entry;
    uint16_t paperSource;   // of the form record
    bool hasTime;           // the overlay data file's time could be read
    CalendarTime time;      // local time
};

// 1 filled, 0 when the form, its group information file or its first entry cannot be read.
int ReadFirstOverlayInfo(int32_t formNumber, DateTextKind kind, StoredFormSource *out);

// The offset of local time from UTC, from the two clock readings.
struct UtcOffset {
    char direction;  // '+' or '-'
    uint8_t hours, minutes;
};
UtcOffset GetUtcOffset(const CalendarTime &utc, const CalendarTime &local);

// The paper text of the registration data: paper, orientation and resolution, at most 40
// characters (out holds 41).
void MakeRegPaperText(const PaperEntry *papers, uint16_t count, const OverlayEntry &entry, char *out41);

// The registration data for codes -181, -182 and 183; 1 when the record was filled.
int GetStorageRegData(const char *printer, const char *driverModule, uint16_t specId,
                      int32_t formNumber, int16_t callCode, StorageRegData *data);

}  // namespace kx
