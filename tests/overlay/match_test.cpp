// Matching entries with settings, and the preference among the entries that fit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/module.h"
#include "overlay/match.h"
#include "support/settings.h"

namespace {

using kx::MatchRule;
using kx::OverlayEntry;

// A4 portrait, black, high quality, 600 dpi, level 1: the entry and the settings agree.
OverlayEntry BaseEntry() {
    // The empty braces zero every field first, so a field not set below has a known value.
    OverlayEntry e{};
    e.entryMark = 1;
    e.side = 1;
    e.requiredLevel = 1;
    e.specId = 3;
    // Paper sizes count tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
    e.paper = {2100, 2970, 2100, 2970, 9};
    e.orientation = 1;
    e.resolution = 600;
    e.colour = 2;
    e.printMode = 0x02;
    e.printLayout = 0;
    e.outputPaper = {2100, 2970, 2100, 2970, 9};
    e.zoomRate = 100;
    e.fileIndex = 0;
    return e;
}

OverlaySettings BaseSettings() { return kxtest::A4Settings(600); }

// One row of the table. A row starts from the agreeing base pair and states only what it changes,
// so the expected rule can be traced to that change.
struct Case {
    const char *what;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    void (*change)(OverlayEntry &, OverlaySettings &);
    // In these lists 0x4000 marks a colour value and the low bits give the level, so 0x4002 is
    // colour at level 2 and a bare 2 is monochrome at level 2.
    std::vector<uint16_t> caps;
    MatchRule expected;
    // Orientation leaves 1, paper size 2 and output paper 3; the remaining rules leave the
    // variable alone.
    uint32_t reason;  // left in PendingMessageId (0: untouched)
};

// Two monochrome values. The 2 meets the base entry's level 1 and also the Enh.MG rule, which
// wants a value above 1, so rows using this list fail only on what they change.
const std::vector<uint16_t> kMono2 = {1, 2};

// User paper, id 256, may differ by 2 units: 2098 against 2100 fits, 2097 is 3 away and fails.
// Standard paper has no tolerance, so 2971 against 2970 fails. Rows about one rule choose
// capabilities that satisfy the others: "colour differs" passes 0x4001, which would serve its
// colour settings. Read as signed, 0x8005 is -32763 and lies below any level used here.
const Case kCases[] = {
    {"equal settings fit", [](OverlayEntry &, OverlaySettings &) {}, kMono2, MatchRule::Fits, 0},
    {"orientation compares the whole word",
     [](OverlayEntry &, OverlaySettings &s) { s.orientation = 0x0101; }, kMono2, MatchRule::Orientation, 1},
    {"landscape against portrait", [](OverlayEntry &e, OverlaySettings &s) { s.orientation = 2; }, kMono2,
     MatchRule::Orientation, 1},
    {"user paper within 0.2 mm fits",
     [](OverlayEntry &, OverlaySettings &s) { s.paper = {2098, 2972, 0, 0, 256, nullptr}; }, kMono2,
     MatchRule::Fits, 0},
    {"user paper 0.3 mm narrower fails",
     [](OverlayEntry &, OverlaySettings &s) { s.paper = {2097, 2970, 0, 0, 256, nullptr}; }, kMono2,
     MatchRule::PaperSize, 2},
    {"standard paper must be exact",
     [](OverlayEntry &, OverlaySettings &s) { s.paper.length = 2971; }, kMono2, MatchRule::PaperSize, 2},
    {"paper id alone does not matter",
     [](OverlayEntry &e, OverlaySettings &) { e.paper.paperId = 11; }, kMono2, MatchRule::Fits, 0},
    {"output paper has its own tolerance",
     [](OverlayEntry &, OverlaySettings &s) { s.outputPaper = {2102, 2968, 0, 0, 256, nullptr}; }, kMono2,
     MatchRule::Fits, 0},
    {"output paper differs",
     [](OverlayEntry &, OverlaySettings &s) { s.outputPaper.width = 2970; }, kMono2, MatchRule::OutputPaper, 3},
    {"colour differs", [](OverlayEntry &, OverlaySettings &s) { s.colour = 1; }, {0x4001}, MatchRule::Colour, 0},
    {"layout differs", [](OverlayEntry &, OverlaySettings &s) { s.printLayout = 2; }, kMono2,
     MatchRule::PrintLayout, 0},
    {"zoom differs", [](OverlayEntry &, OverlaySettings &s) { s.zoomRate = 90; }, kMono2, MatchRule::ZoomRate, 0},
    {"print mode low bits differ", [](OverlayEntry &, OverlaySettings &s) { s.printMode = 0x01; }, kMono2,
     MatchRule::PrintMode, 0},
    {"graphic mode alone does not matter",
     [](OverlayEntry &, OverlaySettings &s) { s.printMode = 0x12; }, kMono2, MatchRule::Fits, 0},
    {"resolution alone does not matter",
     [](OverlayEntry &, OverlaySettings &s) { s.resolution = 300; }, kMono2, MatchRule::Fits, 0},
    {"empty capability list", [](OverlayEntry &, OverlaySettings &) {}, {}, MatchRule::Capability, 0},
    {"monochrome level too low", [](OverlayEntry &e, OverlaySettings &) { e.requiredLevel = 3; }, kMono2,
     MatchRule::Capability, 0},
    {"colour values do not serve black settings", [](OverlayEntry &, OverlaySettings &) {},
     {0x4005}, MatchRule::Capability, 0},
    {"colour settings need a colour value",
     [](OverlayEntry &e, OverlaySettings &s) { e.colour = 1; s.colour = 1; }, {5, 6}, MatchRule::Capability, 0},
    {"colour value at the level fits",
     [](OverlayEntry &e, OverlaySettings &s) { e.colour = 1; s.colour = 1; e.requiredLevel = 2; },
     {1, 0x4002}, MatchRule::Fits, 0},
    {"values compare signed: bit 15 is never enough",
     [](OverlayEntry &, OverlaySettings &) {}, {0x8005}, MatchRule::Capability, 0},
    {"Enh.MG needs a monochrome value above 1",
     [](OverlayEntry &e, OverlaySettings &s) { e.printMode = 0x22; s.printMode = 0x22; }, {1},
     MatchRule::EnhancedMode, 0},
    {"Enh.MG with monochrome 2 fits",
     [](OverlayEntry &e, OverlaySettings &s) { e.printMode = 0x22; s.printMode = 0x22; }, {2, 1},
     MatchRule::Fits, 0},
    {"Enh.MG check applies to colour settings too",
     [](OverlayEntry &e, OverlaySettings &s) {
         // 0x4003 serves the colour settings at level 1, so the capability rule passes. The only
         // monochrome value is 1, which is not above 1, and the Enh.MG rule fails.
         e.printMode = 0x22; s.printMode = 0x22; e.colour = 1; s.colour = 1;
     },
     {0x4003, 1}, MatchRule::EnhancedMode, 0},
};

TEST(MatchOverlaySettings, TableOfEntriesAndSettings) {
    for (const Case &c : kCases) {
        OverlayEntry e = BaseEntry();
        OverlaySettings s = BaseSettings();
        c.change(e, s);
        // Cleared for every row, because a match that fails on a rule without a reason would leave
        // the previous row's number standing.
        kx::PendingMessageId = 0;
        // For the empty list the count is 0, and data() may then be null.
        MatchRule rule = kx::FirstFailingRule(e, s, static_cast<uint16_t>(c.caps.size()), c.caps.data());
        EXPECT_EQ(static_cast<int>(rule), static_cast<int>(c.expected)) << c.what;
        int fits = kx::MatchOverlaySettings(e, s, static_cast<uint16_t>(c.caps.size()), c.caps.data());
        EXPECT_EQ(fits, c.expected == MatchRule::Fits ? 1 : 0) << c.what;
        // Read after both calls, so the expected reason has to survive the second one as well.
        EXPECT_EQ(kx::PendingMessageId, c.reason) << c.what;
    }
}

// The first match fails on orientation and leaves reason 1; the second fails on zoom, which sets
// none. The 1 must remain, so a caller that wants the reason of one search has to clear the
// variable before it starts.
TEST(MatchOverlaySettings, ReasonOfAnEarlierEntryStaysWhenLaterFailsOnOtherRules) {
    OverlayEntry e = BaseEntry();
    OverlaySettings s = BaseSettings();
    s.orientation = 2;
    kx::PendingMessageId = 0;
    EXPECT_EQ(kx::MatchOverlaySettings(e, s, 2, kMono2.data()), 0);
    s = BaseSettings();
    s.zoomRate = 50;
    EXPECT_EQ(kx::MatchOverlaySettings(e, s, 2, kMono2.data()), 0);
    EXPECT_EQ(kx::PendingMessageId, 1u);
}

TEST(MatchOverlaySettings, NullCapabilitiesWithACountAreAnEmptyList) {
    OverlayEntry e = BaseEntry();
    OverlaySettings s = BaseSettings();
    // The count of 40 must not lead to a read through the null pointer; the result is the same as
    // for a list without values.
    EXPECT_EQ(kx::MatchOverlaySettings(e, s, 40, nullptr), 0);
}

TEST(CopyOverlaySettings, FillsEveryFieldButSide) {
    OverlayEntry e = BaseEntry();
    e.paper = {1000, 2000, 3, 4, 256};
    e.outputPaper = {2100, 2970, 5, 6, 9};
    e.orientation = 2;
    e.printLayout = 4;
    e.zoomRate = 75;
    e.resolution = 300;
    e.colour = 1;
    e.requiredLevel = 7;
    // The highest 16-bit value shows that the number is carried over unsigned and in full width.
    e.specId = 0xFFFF;
    e.printMode = 0x23;
    OverlaySettings s;
    // The fill pattern makes a forgotten field visible: it would hold 0xAB bytes instead of a zero
    // that might pass by chance.
    std::memset(&s, 0xAB, sizeof s);
    kx::CopyOverlaySettings(e, &s);
    EXPECT_EQ(s.orientation, 2);
    EXPECT_EQ(s.paper.width, 1000);
    EXPECT_EQ(s.paper.length, 2000);
    EXPECT_EQ(s.paper.dimension3, 3);
    EXPECT_EQ(s.paper.dimension4, 4);
    EXPECT_EQ(s.paper.paperId, 256);
    // The copy has to set the name pointer to null itself; left alone it would still hold the fill
    // pattern and point nowhere.
    EXPECT_EQ(s.paper.name, nullptr);
    EXPECT_EQ(s.outputPaper.dimension4, 6);
    EXPECT_EQ(s.outputPaper.name, nullptr);
    EXPECT_EQ(s.printLayout, 4);
    EXPECT_EQ(s.zoomRate, 75);
    EXPECT_EQ(s.resolution, 300);
    EXPECT_EQ(s.filledMark, 1);
    EXPECT_EQ(s.colour, 1);
    EXPECT_EQ(s.requiredLevel, 7);
    EXPECT_EQ(s.specId, 0xFFFF);
    EXPECT_EQ(s.printMode, 0x23);
    // A record filled from an entry fits that entry.
    std::vector<uint16_t> caps = {0x4007, 2};
    // The list is chosen to meet the entry's demands: 0x4007 is colour at the required level 7,
    // and the monochrome 2 satisfies the Enh.MG rule that print mode 0x23 brings in.
    EXPECT_EQ(kx::MatchOverlaySettings(e, s, 2, caps.data()), 1);
}

// Entries given as (graphic mode, resolution), all fitting; the settings ask for graphic 0x10
// at 600 dpi.
struct Preference {
    const char *what;
    std::vector<std::pair<uint8_t, uint16_t>> entries;
    uint32_t chosen;
    // Whether Offer is expected to return true, which ends the scan before the remaining entries
    // are seen.
    bool stopsEarly;
};

// In the first row entry 0 has only the resolution, entry 1 has both and ends the scan, so the
// equal entry 2 is not offered. In the second row entries 0 and 2 share the graphic mode and the
// later one wins, although entry 1 has the wanted resolution: graphic mode ranks above resolution.
const Preference kPreferences[] = {
    {"exact graphic mode and resolution, the first of them",
     {{0x00, 600}, {0x10, 600}, {0x10, 600}, {0x10, 300}}, 1, true},
    {"else the last with the graphic mode", {{0x10, 300}, {0x00, 600}, {0x10, 1200}, {0x00, 300}}, 2, false},
    {"else the last with the resolution", {{0x20, 600}, {0x00, 300}, {0x00, 600}, {0x20, 300}}, 2, false},
    {"else the first that fits", {{0x00, 300}, {0x20, 1200}}, 0, false},
    {"one entry", {{0x20, 1200}}, 0, false},
};

TEST(OverlayChooser, PreferenceOrder) {
    OverlaySettings s = BaseSettings();
    // 0x12 is graphic mode 0x10 together with the low bits 0x02 of the base entry.
    s.printMode = 0x12;
    s.resolution = 600;
    for (const Preference &p : kPreferences) {
        // The chooser remembers the best entry so far, so each row needs a new one.
        kx::OverlayChooser chooser(s);
        bool stopped = false;
        for (uint32_t i = 0; i < p.entries.size() && !stopped; ++i) {
            OverlayEntry e = BaseEntry();
            // The low bits 0x02 are added so that the entry differs from the settings in its
            // graphic mode alone.
            e.printMode = static_cast<uint8_t>(p.entries[i].first | 0x02);
            e.resolution = p.entries[i].second;
            stopped = chooser.Offer(i, e);
        }
        // Checked first and fatally, since the index below means something only once an entry has
        // been taken.
        ASSERT_TRUE(chooser.HasChoice()) << p.what;
        EXPECT_EQ(chooser.Choice(), p.chosen) << p.what;
        EXPECT_EQ(stopped, p.stopsEarly) << p.what;
    }
    // Without any offer there is no choice; index 0 would otherwise be mistaken for the first
    // entry.
    kx::OverlayChooser none(s);
    EXPECT_FALSE(none.HasChoice());
}

}  // namespace
