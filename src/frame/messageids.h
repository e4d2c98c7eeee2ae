// The names of the string table's ids: every text the library shows, loads or leaves as the
// reason of a failure is named here once, from the table itself (strings.inc).
//   kMsg...     messages and questions shown in a box, and failure reasons (400 to 650)
//   kText...    labels, titles, filters and the display texts of settings values
//   kColumn...  the column titles of the settings comparison list
//   kLayout...  the numbers that lay out the owner-drawn lists' columns
#pragma once
#include <cstdint>

namespace kx {

#define KX_STRING(id, name, text) constexpr uint32_t name = id;
#include "frame/strings.inc"
#undef KX_STRING

// The overlay matching's reasons for the last entry it compared, left where a failure's
// message id goes; they are not string ids and are never shown.
constexpr uint32_t kReasonOrientation = 1;
constexpr uint32_t kReasonPaperSize = 2;
constexpr uint32_t kReasonOutputPaper = 3;

}  // namespace kx
