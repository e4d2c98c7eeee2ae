// The confirmation's steps over a scripted world: which boxes it shows, in which style, and
// what it answers the driver, for each road of modes 1 and 2 and call codes -131 and 131.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "overlay/confirm.h"
#include "support/settings.h"

namespace {

using kx::ConfirmInput;

// A world whose answers a case sets; it keeps what the confirmation showed.
struct Script : kx::ConfirmWorld {
    // The defaults describe a local printer with nothing in the way, so a case sets only what
    // makes its road different.
    bool network = false, workArea = true, capabilities = true;
    const char *specialName = nullptr;  // null: the name cannot be read
    // Zero means the search finds nothing; otherwise it is the packed result, and Search then also
    // hands out the path below.
    SearchResult found = 0;
    std::string path = "C:\\FORMS\\F1.KZP";
    // Why a reporting search failed. The cases use -4 for a printer not reached, -3 for a stored
    // form that differs and -2 for one that is missing.
    int16_t detail = 0;
    uint32_t pending = 1;         // what an earlier call left (orientation)
    uint32_t searchReason = 0;    // the mismatch reason the search leaves
    // Search always stores this in pending, even when it is 0. The confirmation has to read it
    // after the search, with no clearing in between, or the 605 question of the mismatch cases
    // would be lost.
    uint32_t first = 0, last = 255, entries = 0;
    std::string group = "C:\\FORMS\\_Z30001.GRP";
    std::vector<std::string> directories = {"C:\\FORMS"};
    std::vector<int> answers;  // the user's answers, in order
    // The comparison dialog's answer, kept apart from the answers list because NotFoundDialog does
    // not go through Next.
    int notFound = kx::kNotFoundNo;

    struct Shown {
        uint32_t id;
        uint32_t style;
        long number;
    };
    std::vector<Shown> shown;
    bool searched = false, reporting = false;

    int Next() {
        if (answers.empty()) return kx::kAnswerOk;
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    bool OnNetworkPort() override { return network; }
    bool WorkArea() override { return workArea; }
    int Box(uint32_t id, uint32_t style) override {
        shown.push_back({id, style, 0});
        return style == kx::kStyleOkQuestion || style == kx::kStyleStop ? kx::kAnswerOk : Next();
    }
    void BoxNumber(uint32_t id, long number) override { shown.push_back({id, kx::kStyleStop, number}); }
    bool SpecialFormName(int32_t, char *name25) override {
        if (!specialName) return false;
        std::strcpy(name25, specialName);
        return true;
    }
    bool Capabilities() override { return capabilities; }
    void ClearPendingMessage() override { pending = 0; }
    uint32_t PendingMessage() override { return pending; }
    SearchResult Search(bool r, char *path261, int16_t *d) override {
        searched = true;
        pending = searchReason;
        reporting = r;
        if (r) *d = detail;
        if (found) std::strcpy(path261, path.c_str());
        return found;
    }
    bool DirectoryExists(const char *directory) override {
        for (const std::string &d : directories)
            if (d == directory) return true;
        return false;
    }
    void OverlayRange(uint32_t *f, uint32_t *l) override {
        *f = first;
        *l = last;
    }
    uint32_t OverlayEntryCount(int32_t) override { return entries; }
    bool GroupInfoPath(int32_t, char *out261) override {
        std::strcpy(out261, group.c_str());
        return true;
    }
    int NotFoundDialog() override {
        shown.push_back({3100, 0, 0});  // the comparison dialog
        return notFound;
    }
};

// Packs the side in the low byte, the print mode in the next and the resolution in the upper half:
// 1 + 2 * 256 + 600 * 65536 gives 0x02580201.
constexpr SearchResult kExact = 1 | 0x02 << 8 | 600u << 16;     // front, high quality, 600 dpi
constexpr SearchResult kFallback = 1 | 0x02 << 8 | 300u << 16;  // another resolution

// Fixes the resolution at 600 and the print mode at 0x02, the values packed in kExact, so kExact
// counts as an exact overlay and kFallback, at 300, does not. The library flag comes last here but
// second in ConfirmInput.
ConfirmInput Input(int16_t code, int32_t form, uint16_t mode, bool library = false) {
    return ConfirmInput{code, library, form, mode, 600, 0x02};
}

// One road through the confirmation. A result of 1 lets the job go on and 0 does not, so Yes to
// "change your settings?" expects 0. The setup is a plain function pointer, so its lambdas can't
// capture anything.
struct Case {
    const char *what;
    ConfirmInput in;
    void (*setup)(Script &);
    std::vector<int> answers;
    int result;
    std::vector<uint32_t> ids;  // the boxes shown, in order (3100: the comparison dialog)
    std::vector<uint32_t> styles;
};

const uint32_t Q = kx::kStyleQuestion, W = kx::kStyleWarningQuestion, OKQ = kx::kStyleOkQuestion, S = kx::kStyleStop;

TEST(Confirmation, EveryRoadShowsItsQuestionAndGivesItsAnswer) {
    const int Y = kx::kAnswerYes, N = kx::kAnswerNo;
    auto none = [](Script &) {};
    const Case cases[] = {
        {"no form, print, Yes", Input(-131, 0, 1), none, {Y}, 0, {600}, {Q}},
        {"no form, print, No", Input(-131, 0, 1), none, {N}, 1, {600}, {Q}},
        {"no form, record, Yes", Input(-131, 0, 2), none, {Y}, 0, {601}, {Q}},
        {"no form, record, No", Input(-131, 0, 2), none, {N}, 1, {601}, {Q}},
        {"mode 3: nothing at all", Input(-131, 5, 3), none, {}, 1, {}, {}},
        {"no work area", Input(-131, 5, 1), [](Script &s) { s.workArea = false; }, {}, 0, {401}, {S}},
        {"print, found", Input(-131, 5, 1), [](Script &s) { s.found = kExact; }, {}, 1, {}, {}},
        {"print, nothing found, Yes", Input(-131, 5, 1), none, {Y}, 0, {603}, {Q}},
        {"print, nothing found, No", Input(-131, 5, 1), none, {N}, 1, {603}, {Q}},
        {"record, exact overlay, No", Input(-131, 5, 2), [](Script &s) { s.found = kExact; }, {N}, 0, {604}, {Q}},
        {"record, exact overlay, Yes", Input(-131, 5, 2), [](Script &s) { s.found = kExact; }, {Y}, 1, {604}, {Q}},
        {"record, fallback overlay", Input(-131, 5, 2), [](Script &s) { s.found = kFallback; }, {}, 1, {}, {}},
        {"record, found file's directory gone", Input(-131, 5, 2),
         [](Script &s) {
             // Although the overlay is exact, only 611 is expected: the directory check has to
             // come before the overwrite question 604.
             s.found = kExact;
             s.directories.clear();
         },
         {}, 0, {611}, {S}},
        {"record, found at a drive root", Input(-131, 5, 2),
         [](Script &s) {
             // The directory of "C:\\F1.KZP" must come out as "C:\\"; without the backslash it
             // would not match the list and 611 would appear. The fallback result keeps 604 out of
             // the way.
             s.found = kFallback;
             s.path = "C:\\F1.KZP";
             s.directories = {"C:\\"};
         },
         {}, 1, {}, {}},
        {"record, nothing found, room", Input(-131, 5, 2), none, {}, 1, {}, {}},
        {"record, form full", Input(-131, 5, 2),
         [](Script &s) {
             // The range 1 to 8 has 8 - 1 + 1 = 8 places and all 8 are taken, so there is no room
             // for another overlay.
             s.first = 1;
             s.last = 8;
             s.entries = 8;
         },
         {}, 0, {414}, {S}},
        {"record, paper differs, Yes", Input(-131, 5, 2), [](Script &s) { s.searchReason = 2; }, {Y}, 0, {605}, {Q}},
        {"record, orientation differs, No", Input(-131, 5, 2), [](Script &s) { s.searchReason = 1; }, {N}, 1, {605}, {Q}},
        {"record, output paper differs: no question", Input(-131, 5, 2), [](Script &s) { s.searchReason = 3; }, {}, 1,
         {}, {}},
        {"record, group directory gone", Input(-131, 5, 2), [](Script &s) { s.directories.clear(); }, {}, 0,
         {611}, {S}},
        {"record, group is a bare directory", Input(-131, 5, 2),
         [](Script &s) {
             // With no file name below a folder, the directory part is just the drive root. It
             // isn't in the emptied list either, yet no 611 is expected, unlike in the case
             // before.
             s.group = "C:\\GONE";
             s.directories.clear();
         },
         {}, 1, {}, {}},
        {"device form P, print, found", Input(-131, -1, 1),
         [](Script &s) {
             s.specialName = "P";
             s.found = kExact;
         },
         {}, 1, {}, {}},
        {"device form C while printing, Yes, still searched", Input(-131, -1, 1),
         [](Script &s) {
             // The search succeeds, but the 0 from answering Yes to the first question has to
             // survive it.
             s.specialName = "C";
             s.found = kExact;
         },
         {Y}, 0, {600}, {Q}},
        {"device form P while recording, No", Input(-131, -1, 2),
         [](Script &s) {
             s.specialName = "P";
             s.found = kFallback;
         },
         {N}, 1, {601}, {Q}},
        {"device form not readable: no question", Input(-131, -1, 1), [](Script &s) { s.found = kExact; }, {}, 1,
         {}, {}},
        {"no capability lists: the first steps' result", Input(-131, -1, 1),
         [](Script &s) {
             // Without capability lists the later steps can't change the outcome, so the 0 from
             // the first question is the final answer. The next case shows the same stop with no
             // question asked, giving 1.
             s.specialName = "C";
             s.capabilities = false;
         },
         {Y}, 0, {600}, {Q}},
        {"no capability lists, named form", Input(-131, 5, 1), [](Script &s) { s.capabilities = false; }, {}, 1,
         {}, {}},
        {"131 network, printer not reached, No", Input(131, -1, 1, true),
         [](Script &s) {
             // Question 420 asks whether to continue, so here Yes gives 1 and No gives 0, the
             // reverse of 600 and 603.
             s.specialName = "P";
             s.network = true;
             s.detail = -4;
         },
         {N}, 0, {420}, {W}},
        {"131 network, printer not reached, Yes", Input(131, -1, 1, true),
         [](Script &s) {
             s.specialName = "P";
             s.network = true;
             s.detail = -4;
         },
         {Y}, 1, {420}, {W}},
        {"131 network, stored form differs, Yes", Input(131, -1, 1, true),
         [](Script &s) {
             // The dialog's own answer decides: kNotFoundYes gives 0, and the default kNotFoundNo
             // in the next case gives 1.
             s.specialName = "P";
             s.network = true;
             s.detail = -3;
             s.notFound = kx::kNotFoundYes;
         },
         {}, 0, {3100}, {0}},
        {"131 network, stored form differs, No", Input(131, -1, 1, true),
         [](Script &s) {
             s.specialName = "P";
             s.network = true;
             s.detail = -3;
         },
         {}, 1, {3100}, {0}},
        {"131 network, stored form missing", Input(131, -1, 1, true),
         [](Script &s) {
             s.specialName = "P";
             s.network = true;
             s.detail = -2;
         },
         {}, 0, {607}, {OKQ}},
        {"131 network, nothing and no detail", Input(131, 5, 1, true), [](Script &s) { s.network = true; }, {}, 1,
         {}, {}},
        {"131 local printer: as -131", Input(131, 5, 1, true), none, {Y}, 0, {603}, {Q}},
        {"131 without a channel library: as -131", Input(131, 5, 1, false), [](Script &s) { s.network = true; },
         {Y}, 0, {603}, {Q}},
    };
    // Each case gets a fresh Script, so no answers, shown boxes or pending message carry over from
    // the one before.
    for (const Case &c : cases) {
        Script s;
        c.setup(s);
        s.answers = c.answers;
        EXPECT_EQ(kx::RunConfirmation(c.in, s), c.result) << c.what;
        std::vector<uint32_t> ids, styles;
        for (const auto &b : s.shown) {
            ids.push_back(b.id);
            styles.push_back(b.style);
        }
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(styles, c.styles) << c.what;
        // Leftover answers mean a question was skipped, which the result alone might not reveal.
        EXPECT_TRUE(s.answers.empty()) << c.what << ": an answer was not asked for";
    }
}

// Checks which kind of search is made: reporting for code 131 with a network port and a channel
// library, plain for -131, and none in mode 3.
TEST(Confirmation, SearchesWithTheRightCallAndNamesTheRangeSize) {
    Script s;
    s.network = true;
    s.specialName = "P";
    kx::RunConfirmation(Input(131, -1, 1, true), s);
    EXPECT_TRUE(s.searched && s.reporting);
    Script plain;
    plain.specialName = "P";
    plain.answers = {kx::kAnswerNo};
    kx::RunConfirmation(Input(-131, -1, 1, true), plain);
    EXPECT_TRUE(plain.searched && !plain.reporting);
    Script mode3;
    kx::RunConfirmation(Input(-131, 5, 3), mode3);
    EXPECT_FALSE(mode3.searched);

    Script full;
    // The range 10 to 19 has 10 places but holds 12 entries, so the form must count as full when
    // the number of entries is above the size too, not only when they are equal.
    full.first = 10;
    full.last = 19;
    full.entries = 12;
    EXPECT_EQ(kx::RunConfirmation(Input(-131, 5, 2), full), 0);
    ASSERT_EQ(full.shown.size(), 1u);
    EXPECT_EQ(full.shown[0].number, 10);  // the range's size, not the count
}

TEST(Confirmation, DirectoryOfAPath) {
    struct {
        const char *path, *directory;
        bool ok;
    } cases[] = {
        {"C:\\FORMS\\F1.KZP", "C:\\FORMS", true},
        {"C:\\F1.KZP", "C:\\", true},
        {"C:\\A\\B\\", "C:\\A\\B", true},
        {"\\\\server\\share\\F.KZP", "\\\\server\\share", true},
        {"F1.KZP", "", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        // Starts non-empty so that a failing call is seen to clear the buffer: "F1.KZP" has no
        // directory and must leave "".
        char out[261] = "x";
        EXPECT_EQ(kx::DirectoryOfPath(c.path, out), c.ok) << c.path;
        EXPECT_STREQ(out, c.directory) << c.path;
    }
    // The directory part is 3 + 300 = 303 characters, more than the 260 that fit beside the
    // terminator, so the call must fail and not return a shortened path.
    std::string deep = "C:\\" + std::string(300, 'd') + "\\F.KZP";
    char out[261];
    EXPECT_FALSE(kx::DirectoryOfPath(deep.c_str(), out));
}

// ---- the comparison dialog's rows ------------------------------------------------------------

TEST(ComparisonRows, OnlyTheSettingsThatDifferInTheDialogsOrder) {
    const char *labels[8] = {"Paper Size", "Orientation", "Color", "Resolution",
                             "Print Mode", "Zoom Rate", "Output Paper", "Print Layout"};
    // The table the paper names are looked up in; its sizes must match those in the settings for
    // "A4" and "A3" to appear in the rows.
    PaperEntry papers[2] = {{1, 2100, 2970, 2100, 2970, 9, "A4"}, {1, 2970, 4200, 2970, 4200, 8, "A3"}};
    OverlaySettings d = kxtest::A4Settings(600);
    EXPECT_TRUE(kx::ComparisonRows(d, d, papers, 2, labels).empty());

    OverlaySettings f = d;
    // The name pointer stays null, so the "A3" expected below can only come from the papers table.
    f.paper = {2970, 4200, 2970, 4200, 8, nullptr};
    f.resolution = 300;
    f.printLayout = 2;
    std::vector<std::string> rows = kx::ComparisonRows(d, f, papers, 2, labels);
    // Stops here on a wrong count, since the lines below index the rows directly.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Paper Size\tA4\tA3");
    EXPECT_EQ(rows[1].substr(0, 11), "Resolution\t");
    EXPECT_EQ(rows[2].substr(0, 13), "Print Layout\t");

    // Every setting differs: all eight rows, in order; a paper id alone is no difference.
    OverlaySettings g = d;
    g.paper.paperId = 99;
    EXPECT_TRUE(kx::ComparisonRows(d, g, papers, 2, labels).empty());
    // Starts from the three differences in f and adds five more, which makes the eight rows.
    g = f;
    g.orientation = 2;
    g.colour = 1;
    g.printMode = 0x21;
    g.zoomRate = 50;
    g.outputPaper = g.paper;
    rows = kx::ComparisonRows(d, g, papers, 2, labels);
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rows[i].substr(0, std::strlen(labels[i]) + 1), std::string(labels[i]) + "\t") << i;
        // Two tabs split a row into three columns: the label, the value from the first settings
        // and the value from the second, as in "Output Paper", "A4", "A3".
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '\t'), 2) << rows[i];
    }
    EXPECT_EQ(rows[6], "Output Paper\tA4\tA3");
}

}  // namespace
