// The overlay lists of the dialogs: one owner-drawn row per overlay entry of a form, its text
// made of six comma-separated fields drawn in columns.
//
//   colour,resolution,print mode,zoom,output paper,layout     "Black,600dpi,High Quality,100%,A4, -"
//
// The column positions are decimal texts of the string table: the first is the offset of the
// first column from the item's left edge in pixels, each further one the step to the next
// column in tenths of the font's widest character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formdb/overlayentry.h"
#include "kxform.h"

namespace kx {

constexpr size_t kOverlayRowSize = 5120;
constexpr int kOverlayColumns = 6;

// How the output paper's name is found: by paper id, then (rows built from a form's group
// information file) by size, then the user-defined size entry (id 256, the last one).
enum class PaperLookup { IdSizeUserDefined, IdUserDefined };

// The display name of an entry's output paper in a paper table; a single blank when none fits.
const char *OutputPaperName(const OverlayEntry &entry, const PaperEntry *papers, uint16_t count,
                            PaperLookup lookup);

// The row text of an entry into out; false (and an empty text) when it does not fit.
bool FormatOverlayRow(const OverlayEntry &entry, const PaperEntry *papers, uint16_t count,
                      PaperLookup lookup, char *out, size_t size);

// The fields of a row as they are drawn: a field is drawn only when a comma ends it; the sixth
// takes the rest of the text up to the next comma or the end.
struct RowColumns {
    std::string_view text[kOverlayColumns];
    bool drawn[kOverlayColumns];
};
RowColumns SplitOverlayRow(std::string_view row);

enum class OverlayListKind { FormSettings, CheckBoxes };  // string ids 700-705, 706-711

struct ColumnLayout {
    int32_t values[kOverlayColumns];
};
ColumnLayout LoadColumnLayout(OverlayListKind kind);
// The x position of each column for an item's left edge and the font's widest character.
void ColumnPositions(const ColumnLayout &layout, int32_t left, int32_t maxCharWidth,
                     int32_t out[kOverlayColumns]);

}  // namespace kx
