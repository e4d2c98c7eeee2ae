// The settings display texts, over tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/texts.h"
#include "support/settings.h"

namespace {

using Text = void (*)(uint8_t, char *);

// The buffer starts full of 'x', so a text function has to write its own terminator: without one,
// the returned string would run on into the filler and match no row.
std::string Of(Text f, uint8_t v) {
    char out[kx::kDisplayTextSize];
    std::memset(out, 'x', sizeof out);
    f(v, out);
    return out;
}

// The print mode rows pin down a precedence: a nonzero low hex digit decides alone, so 0x13 gives
// "CRT" although 0x10 gives "Halftoning". The high digit counts only when the low one is 0.
TEST(SettingsTexts, SingleValues) {
    struct Row {
        Text f;
        uint8_t value;
        const char *text;
    } rows[] = {
        {kx::GetPrintModeText, 0x21, "High Speed"},  {kx::GetPrintModeText, 0x20, "Enh.MG"},
        {kx::GetPrintModeText, 0x00, " "},           {kx::GetPrintModeText, 0x10, "Halftoning"},
        {kx::GetPrintModeText, 0x30, " "},           {kx::GetPrintModeText, 0x02, "High Quality"},
        {kx::GetPrintModeText, 0x13, "CRT"},         {kx::GetPrintModeText, 0x04, "None"},
        {kx::GetPrintModeText, 0xFF, "None"},        {kx::GetOrientationText, 1, "Portrait"},
        {kx::GetOrientationText, 2, "Landscape"},    {kx::GetOrientationText, 0, "Landscape"},
        {kx::GetColourText, 1, "Color"},             {kx::GetColourText, 2, "Black"},
        {kx::GetColourText, 0, "Black"},             {kx::GetPrintLayoutText, 0, "-"},
        {kx::GetPrintLayoutText, 2, "2 Pages"},      {kx::GetPrintLayoutText, 255, "255 Pages"},
    };
    // The value is cast to int because a uint8_t would be streamed as a character.
    for (const Row &r : rows) EXPECT_EQ(Of(r.f, r.value), r.text) << "value " << int(r.value);

    char out[kx::kDisplayTextSize];
    // A zoom is shown only for layout 0; layouts 1 and 2 give "-" whatever the rate. The buffer is
    // reused, so "50%" after "100%" also needs a fresh terminator.
    struct Zoom {
        uint8_t layout;
        int16_t zoom;
        const char *text;
    } zooms[] = {{0, 100, "100%"}, {0, 50, "50%"}, {0, -1, "-1%"}, {2, 100, "-"}, {1, 400, "-"}};
    for (const Zoom &z : zooms) {
        kx::GetZoomRateText(z.layout, z.zoom, out);
        EXPECT_STREQ(out, z.text);
    }
    for (int16_t dpi : {300, 600, 1200, -1}) {
        kx::GetResolutionText(dpi, out);
        EXPECT_EQ(std::string(out), std::to_string(dpi) + "dpi");
    }
}

using kxtest::Paper;

TEST(SettingsTexts, PaperNames) {
    std::vector<PaperEntry> plain = {Paper(9, 2100, 2970, "A4 210 x 297 mm"), Paper(1, 2159, 2794, "Letter")};
    std::vector<PaperEntry> user = plain;
    user.push_back(Paper(256, 0, 0, "User defined"));
    // A name that fills its whole field, without terminator.
    std::vector<PaperEntry> full = {Paper(5, 1000, 1000, "")};
    // The expected text is 66 characters long, so the lookup must stop at the end of the field
    // instead of searching for a terminator.
    std::memset(full[0].name, 'N', sizeof full[0].name);
    // In paper, the size comes first and the id last. The fallback is a zero-based index that
    // counts only when the list has the entry with id 256: in user, 1 picks "Letter" and 3 is past
    // the last index, 2.
    struct Row {
        const std::vector<PaperEntry> *list;
        kx::EntryPaper paper;
        uint16_t fallback;
        std::string text;
    } rows[] = {
        {&plain, {0, 0, 0, 0, 1}, 0, "Letter"},                // by id, whatever the size
        {&plain, {2159, 2794, 0, 0, 77}, 0, "Letter"},         // by size
        {&plain, {2100, 2970, 0, 0, 1}, 0, "Letter"},          // the id comes first
        {&plain, {1480, 2100, 0, 0, 11}, 0, "-"},              // nothing fits, no user size
        {&user, {1480, 2100, 0, 0, 11}, 0, "A4 210 x 297 mm"}, // the fallback entry
        {&user, {1480, 2100, 0, 0, 11}, 1, "Letter"},
        {&user, {1480, 2100, 0, 0, 11}, 3, "-"},               // a fallback outside the list
        {&user, {1480, 2100, 0, 0, 256}, 0, "User defined"},
        {&full, {0, 0, 0, 0, 5}, 0, std::string(66, 'N')},
    };
    for (const Row &r : rows) {
        char out[kx::kDisplayTextSize];
        kx::GetPaperNameText(r.list->data(), static_cast<uint16_t>(r.list->size()), r.fallback, r.paper, out);
        EXPECT_EQ(out, r.text) << "paper id " << r.paper.paperId;
    }
    char out[kx::kDisplayTextSize];
    // A null list with count 0 must give "-" without being read, even for an id and size that the
    // other lists know.
    kx::GetPaperNameText(nullptr, 0, 0, {2100, 2970, 0, 0, 9}, out);
    EXPECT_STREQ(out, "-");
}

TEST(SettingsTexts, DateTexts) {
    kx::CalendarTime t{2024, 2, 29, 7, 5, 9, 456};
    char out[kx::kDateTextSize];
    kx::FormatDateText(t, kx::kDateOnly, out);
    EXPECT_STREQ(out, "2024/02/29");
    kx::FormatDateText(t, kx::kDateAndTime, out);
    EXPECT_STREQ(out, "2024/02/29 07:05:09");
    kx::FormatDateText(t, kx::kDateTimeAndMillis, out);
    EXPECT_STREQ(out, "2024/02/29 07:05:09 4560");
    // Zero shows that the last field is the milliseconds times ten, unpadded: 456 gives "4560",
    // but 0 gives "0", not "00".
    t.milliseconds = 0;
    kx::FormatDateText(t, kx::kDateTimeAndMillis, out);
    EXPECT_STREQ(out, "2024/02/29 07:05:09 0");
}

}  // namespace
