// The overlay rows: their text over a table of entries and papers, how a row splits into
// columns, and where the columns stand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/overlaylist.h"
#include "support/settings.h"

namespace {

using kx::OverlayEntry;
using kx::PaperLookup;

using kxtest::Paper;

// The order and the doubles matter. Two entries have id 256 under different names, which tells a
// match by id (the first, "User size") from the user-defined fallback (the last, "Custom"). Two
// entries measure 2970 x 4200, so a search by size must stop at the first, "A3".
const PaperEntry kPapers[] = {
    Paper(9, 2100, 2970, "A4"),           Paper(256, 0, 0, "User size"),
    Paper(8, 2970, 4200, "A3"),           Paper(1, 2159, 2794, "Letter"),
    Paper(256, 1000, 1000, "Custom"),     Paper(70, 2970, 4200, "A3 again"),
};
constexpr uint16_t kPaperCount = sizeof kPapers / sizeof kPapers[0];

// The default width and length are those of the A4 entry. They count only when paperId is not in
// the table, so cases about size or fallback pass their own.
OverlayEntry Entry(uint8_t colour, uint16_t resolution, uint8_t mode, uint8_t layout, uint16_t zoom,
                   uint16_t paperId, int16_t width = 2100, int16_t length = 2970) {
    OverlayEntry e{};
    e.colour = colour;
    e.resolution = resolution;
    e.printMode = mode;
    e.printLayout = layout;
    e.zoomRate = zoom;
    e.outputPaper = {width, length, 0, 0, paperId};
    return e;
}

// The success check sits here so that each caller also tests the return value, not just the text.
std::string Row(const OverlayEntry &e, PaperLookup lookup = PaperLookup::IdSizeUserDefined,
                const PaperEntry *papers = kPapers, uint16_t count = kPaperCount) {
    char out[kx::kOverlayRowSize];
    EXPECT_TRUE(kx::FormatOverlayRow(e, papers, count, lookup, out, sizeof out));
    return out;
}

TEST(OverlayRow, Texts) {
    struct Case {
        OverlayEntry entry;
        const char *row;
    } cases[] = {
        {Entry(2, 600, 0x02, 0, 100, 9), "Black,600dpi,High Quality,100%,A4, -"},
        {Entry(1, 1200, 0x01, 0, 75, 9), "Color,1200dpi,High Speed,75%,A4, -"},
        {Entry(0, 300, 0x03, 0, 100, 9), "Black,300dpi,CRT,100%,A4, -"},  // only 1 is colour
        {Entry(2, 600, 0x02, 2, 100, 9), "Black,600dpi,High Quality, ,A4, 2Pages"},
        {Entry(2, 600, 0x02, 16, 50, 9), "Black,600dpi,High Quality, ,A4, 16Pages"},
        // Signed numbers as the entry holds them.
        {Entry(2, 0xFFFF, 0x02, 0, 0xFF9C, 9), "Black,-1dpi,High Quality,-100%,A4, -"},
    };
    // The last case reads 16-bit fields as signed: 0xFF9C is 65436, and 65436 - 65536 = -100. A
    // layout other than 0 blanks the zoom column and puts its page count last; layout 0 keeps the
    // zoom and ends in a dash.
    for (const Case &c : cases) EXPECT_EQ(Row(c.entry), c.row);
}

TEST(OverlayRow, EveryPrintModeValue) {
    // The low four bits decide first, and the high four count only when the low ones are 0. So
    // 0x12 is "High Quality", 0x10 is "Halftoning" and 0x30, which matches neither high value, is
    // a blank.
    for (int mode = 0; mode < 256; ++mode) {
        std::string expected;
        int low = mode & 0x0F, high = mode & 0xF0;
        if (low == 1) expected = "High Speed";
        else if (low == 2) expected = "High Quality";
        else if (low == 3) expected = "CRT";
        else if (low >= 4) expected = "None";
        else if (high == 0x10) expected = "Halftoning";
        else if (high == 0x20) expected = "Enh.MG";
        else expected = " ";
        EXPECT_EQ(Row(Entry(2, 600, static_cast<uint8_t>(mode), 0, 100, 9)),
                  "Black,600dpi," + expected + ",100%,A4, -")
            << "mode " << mode;
    }
}

TEST(OverlayRow, OutputPaperByIdBySizeOrTheUserDefinedEntry) {
    struct Case {
        OverlayEntry entry;
        PaperLookup lookup;
        const char *paper;
    } cases[] = {
        {Entry(2, 600, 2, 0, 100, 8, 1, 1), PaperLookup::IdSizeUserDefined, "A3"},  // id first
        {Entry(2, 600, 2, 0, 100, 99, 2970, 4200), PaperLookup::IdSizeUserDefined, "A3"},  // first size
        {Entry(2, 600, 2, 0, 100, 99, 2970, 4200), PaperLookup::IdUserDefined, "Custom"},
        {Entry(2, 600, 2, 0, 100, 99, 5, 5), PaperLookup::IdSizeUserDefined, "Custom"},  // last 256
        {Entry(2, 600, 2, 0, 100, 256, 5, 5), PaperLookup::IdSizeUserDefined, "User size"},  // by id
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(kx::OutputPaperName(c.entry, kPapers, kPaperCount, c.lookup), c.paper);
    }
    // No paper fits, or no paper table at all: a single blank.
    const PaperEntry a4[] = {Paper(9, 2100, 2970, "A4")};
    // This table has no entry with id 256, so the user-defined fallback finds nothing either.
    EXPECT_EQ(Row(Entry(2, 600, 2, 0, 100, 99, 5, 5), PaperLookup::IdSizeUserDefined, a4, 1),
              "Black,600dpi,High Quality,100%, , -");
    // A null table wins over its count: with 5 entries claimed, none may be read.
    EXPECT_EQ(Row(Entry(2, 600, 2, 0, 100, 9), PaperLookup::IdSizeUserDefined, nullptr, 5),
              "Black,600dpi,High Quality,100%, , -");
    // A driver's paper name that fills its 66 bytes without a terminator is cut, not overread.
    PaperEntry full = Paper(9, 2100, 2970, "");
    // With no terminator in the name, a plain string copy would run on into the entry behind it.
    // That entry is there so that an overread would show up as more than 66 letters.
    std::memset(full.name, 'N', sizeof full.name);
    PaperEntry withNext[] = {full, Paper(1, 1, 1, "next")};
    std::string row = Row(Entry(2, 600, 2, 0, 100, 9), PaperLookup::IdSizeUserDefined, withNext, 2);
    EXPECT_EQ(row, "Black,600dpi,High Quality,100%," + std::string(66, 'N') + ", -");
}

TEST(OverlayRow, ABufferTooSmallGivesAnEmptyText) {
    // The row needs 36 characters and a terminator, so 16 bytes cannot hold it. The buffer starts
    // uninitialised, which means the empty text can only come from the function itself.
    char out[16];
    EXPECT_FALSE(kx::FormatOverlayRow(Entry(2, 600, 2, 0, 100, 9), kPapers, kPaperCount,
                                      PaperLookup::IdSizeUserDefined, out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(OverlayRow, ColumnsEndWithACommaAndTheSixthTakesTheRest) {
    kx::RowColumns c = kx::SplitOverlayRow("Black,600dpi,High Quality,100%,A4, -");
    const char *texts[] = {"Black", "600dpi", "High Quality", "100%", "A4", " -"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(c.drawn[i]);
        EXPECT_EQ(c.text[i], texts[i]);
    }
    // The sixth column needs no comma after it, but it still stops at one: "g" belongs to no
    // column.
    c = kx::SplitOverlayRow("a,b,c,d,e,f,g");
    EXPECT_EQ(c.text[5], "f");
    c = kx::SplitOverlayRow("a,b,c");  // "c" has no comma after it: not drawn
    EXPECT_TRUE(c.drawn[1]);
    EXPECT_FALSE(c.drawn[2]);
    // Five commas are enough for the sixth column to count as drawn, even with no text behind the
    // last one.
    c = kx::SplitOverlayRow("a,b,c,d,e,");
    EXPECT_TRUE(c.drawn[5]);
    EXPECT_EQ(c.text[5], "");
    c = kx::SplitOverlayRow("");
    EXPECT_FALSE(c.drawn[0]);
}

TEST(OverlayRow, ColumnLayoutsFromTheStringTable) {
    kx::ColumnLayout f = kx::LoadColumnLayout(kx::OverlayListKind::FormSettings);
    kx::ColumnLayout d = kx::LoadColumnLayout(kx::OverlayListKind::CheckBoxes);
    const int32_t fv[] = {1, 33, 58, 90, 33, 110}, dv[] = {16, 35, 55, 90, 31, 105};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.values[i], fv[i]);
        EXPECT_EQ(d.values[i], dv[i]);
    }
    int32_t x[6];
    // The first value is a plain offset from the left edge and is not scaled. Each later one is a
    // step added to the position before it: 13 * 33 / 10 = 42, so the second column stands at 1 +
    // 42 = 43. Each step is truncated before it is added, so scaling the sum instead would give
    // other positions.
    kx::ColumnPositions(f, 0, 13, x);  // steps 13 * value / 10, truncated
    const int32_t fx[] = {1, 1 + 42, 43 + 75, 118 + 117, 235 + 42, 277 + 143};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(x[i], fx[i]) << i;
    kx::ColumnPositions(d, 2, 7, x);
    const int32_t dx[] = {18, 18 + 24, 42 + 38, 80 + 63, 143 + 21, 164 + 73};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(x[i], dx[i]) << i;
}

}  // namespace
