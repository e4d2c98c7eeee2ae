// Display texts of the settings an overlay data file was made with, and the update date of
// that file. Every text goes into a caller's buffer of 261 bytes (the date: at least 40).
#pragma once
#include <cstdint>

#include "formdb/groupinfo.h"
#include "formdb/overlayentry.h"
#include "frame/filehelpers.h"
#include "frame/platform.h"
#include "kxform.h"
#include "frame/clock.h"

namespace kx {

constexpr int kDisplayTextSize = 261;
constexpr int kDateTextSize = 40;

// The user-defined paper size of the paper lists.
constexpr uint16_t kUserPaperId = 256;

// The name of a paper: the first entry of the list with its paper id, else the first with its
// width and length, else, when the list has a user-defined entry, the entry at the fallback
// index; else "-".
void GetPaperNameText(const PaperEntry *list, uint16_t count, uint16_t fallback,
                      const EntryPaper &paper, char *out);
void GetOrientationText(uint8_t value, char *out);
void GetColourText(uint8_t value, char *out);
void GetResolutionText(int16_t value, char *out);
void GetPrintModeText(uint8_t value, char *out);
void GetZoomRateText(uint8_t printLayout, int16_t zoomRate, char *out);
void GetPrintLayoutText(uint8_t value, char *out);

// The kinds of update date text: the date; with the time; with the time and the
// milliseconds times ten.
enum DateTextKind : int { kDateOnly = 1, kDateAndTime = 2, kDateTimeAndMillis = 3 };

// The update date text of an entry's overlay data file, from an open group information file
// (its path and header given); "-" when the file or its time cannot be read. When time is
// given it receives the file's time (and the result tells whether there was one).
bool GetOverlayFileDateText(File *groupFile, const char *groupPath, const GroupInfoHeader &header,
                            const OverlayEntry &entry, DateTextKind kind, char *out40,
                            CalendarTime *time = nullptr);
// The date text of a time.
void FormatDateText(const CalendarTime &t, DateTextKind kind, char *out40);

}  // namespace kx
