#include "dialogs/overlaylist.h"

#include <cstdio>
#include <cstring>

#include "formdb/texts.h"
#include "frame/messages.h"

namespace kx {

namespace {

// A string of the table, held for the length of one row.
struct Text {
    char s[64];
    explicit Text(uint32_t id) { LoadMessageText(id, s, sizeof s); }
};

}  // namespace

const char *OutputPaperName(const OverlayEntry &entry, const PaperEntry *papers, uint16_t count,
                            PaperLookup lookup) {
    if (!papers) count = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (papers[i].paperId == entry.outputPaper.paperId) return papers[i].name;
    }
    if (lookup == PaperLookup::IdSizeUserDefined) {
        // An id match anywhere in the table wins over a size match. Sizes are compared as 16-bit
        // values.
        for (uint16_t i = 0; i < count; ++i) {
            if (papers[i].width == static_cast<uint16_t>(entry.outputPaper.width) &&
                papers[i].length == static_cast<uint16_t>(entry.outputPaper.length)) {
                return papers[i].name;
            }
        }
    }
    const char *user = nullptr;
    // The loop runs on after a match, so the last user-defined entry counts.
    for (uint16_t i = 0; i < count; ++i) {
        if (papers[i].paperId == kUserPaperId) user = papers[i].name;
    }
    return user ? user : " ";
}

bool FormatOverlayRow(const OverlayEntry &entry, const PaperEntry *papers, uint16_t count,
                      PaperLookup lookup, char *out, size_t size) {
    // Colour and print mode read as everywhere the settings are shown.
    char colour[kDisplayTextSize], mode[kDisplayTextSize];
    GetColourText(entry.colour, colour);
    GetPrintModeText(entry.printMode, mode);
    Text pages(kTextPages);
    char zoom[16] = " ";
    if (entry.printLayout == 0) {
        std::snprintf(zoom, sizeof zoom, "%d%%", static_cast<int16_t>(entry.zoomRate));
    }
    char layout[80] = " -";
    if (entry.printLayout != 0) {
        std::snprintf(layout, sizeof layout, " %u%s", entry.printLayout, pages.s);
    }
    // Paper names come from the driver: at most the 66 bytes of a paper entry.
    const char *name = OutputPaperName(entry, papers, count, lookup);
    char paper[sizeof(PaperEntry::name) + 1];
    std::snprintf(paper, sizeof paper, "%.*s", static_cast<int>(strnlen(name, sizeof paper - 1)),
                  name);
    int n = std::snprintf(out, size, "%s,%ddpi,%s,%s,%s,%s", colour,
                          static_cast<int16_t>(entry.resolution), mode, zoom, paper, layout);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    return true;
}

// "Black,600dpi" draws just "Black", since no comma ends the second field. A comma after the fifth
// field gives an empty sixth one that still counts as drawn.
RowColumns SplitOverlayRow(std::string_view row) {
    RowColumns c{};
    size_t at = 0;
    for (int i = 0; i < kOverlayColumns; ++i) {
        if (at > row.size()) break;
        size_t comma = row.find(',', at);
        if (i == kOverlayColumns - 1) {
            c.text[i] = row.substr(at, comma == std::string_view::npos ? row.npos : comma - at);
            c.drawn[i] = true;
            break;
        }
        if (comma == std::string_view::npos) break;
        c.text[i] = row.substr(at, comma - at);
        c.drawn[i] = true;
        at = comma + 1;
    }
    return c;
}

ColumnLayout LoadColumnLayout(OverlayListKind kind) {
    ColumnLayout l{};
    uint32_t first = kind == OverlayListKind::FormSettings ? kLayoutSettings1 : kLayoutDelete1;
    for (int i = 0; i < kOverlayColumns; ++i) l.values[i] = LoadMessageNumber(first + i);
    return l;
}

void ColumnPositions(const ColumnLayout &layout, int32_t left, int32_t maxCharWidth,
                     int32_t out[kOverlayColumns]) {
    out[0] = left + layout.values[0];
    for (int i = 1; i < kOverlayColumns; ++i) {
        // Multiplying before dividing keeps the tenths: width 15 and value 25 give a step of 37.
        out[i] = out[i - 1] + maxCharWidth * layout.values[i] / 10;
    }
}

}  // namespace kx
