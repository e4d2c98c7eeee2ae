// The models of Form Settings, Add Form, Form/File Settings and the form name browse, natively
// over tables: the decisions on their own, and the writes against a database on the host.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/addform.h"
#include "dialogs/filesettings.h"
#include "dialogs/formnamebrowse.h"
#include "dialogs/formsettings.h"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/module.h"
#include "kxform.h"
#include "support/allocations.h"
#include "support/hosttest.h"

namespace {

using namespace kx;

// Each row of the table gives the driver's form number, the count of named forms, and the mode and
// selection that must follow. A number above zero selects that form in form name mode whatever the
// count is. A negative number gives file mode and selection 0. For number 0 the count decides: 0
// stays in form name mode, 2 goes to file mode.
TEST(FormSettingsDecisions, StartModeAndFileForm) {
    struct Case {
        int32_t driverNumber;
        uint32_t named;
        uint8_t mode;
        int32_t selected;
    } cases[] = {
        {5, 3, kModeFormName, 5},  {5, 0, kModeFormName, 5}, {0, 0, kModeFormName, 0},
        {0, 2, kModeFile, 0},      {-3, 0, kModeFile, 0},    {-3, 4, kModeFile, 0},
    };
    for (const Case &c : cases) {
        StartMode m = ChooseStartMode(c.driverNumber, c.named);
        EXPECT_EQ(m.mode, c.mode) << c.driverNumber << "/" << c.named;
        EXPECT_EQ(m.selectedForm, c.selected) << c.driverNumber << "/" << c.named;
    }
    // GetSpecialFormName's answer: the number found, and its name.
    EXPECT_EQ(FileFormFromSpecial(-3, static_cast<uint32_t>(-3), "C"), -3);
    EXPECT_EQ(FileFormFromSpecial(-3, static_cast<uint32_t>(-3), "P"), 0);  // a printing form
    EXPECT_EQ(FileFormFromSpecial(-3, 0, "No Form name"), 0);                // not found
    EXPECT_EQ(FileFormFromSpecial(0, 0, "No Form name"), 0);
}

TEST(FormSettingsDecisions, RowsSidesAndViews) {
    // The number 4 stands in rows 0 and 2 so that the lookup has a duplicate to settle.
    const uint32_t numbers[] = {4, 7, 4, 9};
    EXPECT_EQ(SelectedFormRow(numbers, 4, 4), 2u);  // the last row with the number
    EXPECT_EQ(SelectedFormRow(numbers, 4, 9), 3u);
    // A number that is not in the list, and an empty list, both answer row 0. The result alone
    // therefore does not tell a miss from a match in the first row.
    EXPECT_EQ(SelectedFormRow(numbers, 4, 5), 0u);
    EXPECT_EQ(SelectedFormRow(numbers, 0, 5), 0u);
    // Sides 1 and 2 read the same in both views, 309 and 310. The other values tried, 0, 3 and -1,
    // split them: the named form view falls back to 310 and the file view to 309, so the two
    // functions cannot be merged.
    const int sides[] = {1, 2, 0, 3, -1};
    const uint32_t named[] = {309, 310, 310, 310, 310}, file[] = {309, 310, 309, 309, 309};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(NamedSideText(sides[i]), named[i]) << sides[i];
        EXPECT_EQ(FileSideText(sides[i]), file[i]) << sides[i];
    }
    ModeView f = ViewOfMode(kModeFormName), l = ViewOfMode(kModeFile);
    EXPECT_EQ(f.labelText, 315u);
    EXPECT_EQ(f.buttonText, 313u);
    EXPECT_TRUE(f.useFormName && f.overlayList && f.assignSource);
    EXPECT_EQ(l.labelText, 316u);
    EXPECT_EQ(l.buttonText, 314u);
    EXPECT_FALSE(l.useFormName || l.overlayList || l.assignSource);
    // The limit comes first and the present count second. With 4095 of 4096 there is room for one
    // more form; at 4096 the answer becomes 413.
    EXPECT_EQ(AddFormRefusal(4096, 4095), 0u);
    EXPECT_EQ(AddFormRefusal(4096, 4096), 413u);
    EXPECT_EQ(AddFormRefusal(3, 7), 413u);  // a range made smaller than the forms there are
}

TEST(FormSettingsDecisions, OkAndPaperSource) {
    // The packed result carries the resolution in the upper 16 bits and two smaller fields in the
    // bytes below. Here 600 is 0x258, so the whole value is 0x02580201. DecideOk compares that
    // upper part with the resolution asked for.
    const SearchResult at600 = (600u << 16) | (0x02u << 8) | 1u;
    struct Case {
        SearchResult result;
        uint16_t resolution;
        uint32_t entries;
        OkStep step;
    } cases[] = {
        {0, 600, 255, OkStep::Proceed},     {0, 600, 256, OkStep::Refuse414},
        {0, 600, 300, OkStep::Refuse414},   {at600, 600, 256, OkStep::Ask604},
        {at600, 300, 10, OkStep::Proceed},  // a fallback at another resolution: recording adds
    };
    // The last argument is the entry limit. With result 0, 255 entries may proceed and 256 are
    // refused. A result at the same resolution asks 604 even at 256 entries, so that question goes
    // before the limit.
    for (const Case &c : cases)
        EXPECT_EQ(DecideOk(c.result, c.resolution, c.entries, 256), c.step) << c.result << "/" << c.entries;

    // A ticked box with source 7 turns the flags from 0 to 1 and stores the 7. The two cases after
    // it leave the record alone, which StorePaperSource relies on further down.
    SourceAssignment a = AssignPaperSource(true, 7, 0x0000);
    EXPECT_TRUE(a.write);
    EXPECT_EQ(a.flags, 1u);
    EXPECT_EQ(a.source, 7u);
    EXPECT_FALSE(AssignPaperSource(true, 0, 1).write);   // "none" selected
    EXPECT_FALSE(AssignPaperSource(false, 7, 0).write);  // clearing the box keeps what is stored
}

TEST(FormFileSettings, TheTypedTextBecomesAPath) {
    // This list plays the part of the disk. It is static so that the lambda below can read it
    // without a capture. D:\x is left out on purpose: cases that type a full path still succeed
    // with it as the remembered directory, so that directory is not checked for them.
    static const char *existing[] = {"C:\\", "C:\\forms", "C:\\my.dir"};
    auto exists = [](const char *dir) {
        // The match is exact, including a trailing backslash. The drive's root must be asked for
        // as "C:\", other directories without the backslash at the end.
        for (const char *e : existing) {
            if (std::strcmp(e, dir) == 0) return true;
        }
        return false;
    };
    std::string longName(250, 'n');
    // Message 0 means accepted. 411 covers an empty or blank text, a name starting with an
    // underscore, a question mark and a path without a file name; 611 is a missing directory and
    // 418 a path that is too long. An existing .kzp in either case is kept, another extension gets
    // .KZP added after it, and a dot in a directory name does not count as an extension.
    struct Case {
        std::string text;
        const char *remembered;
        uint32_t message;
        std::string path;
    } cases[] = {
        {"report", "C:\\forms", 0, "C:\\forms\\report.KZP"},
        {"report", "C:\\forms\\", 0, "C:\\forms\\report.KZP"},
        {"report", "C:", 0, "C:\\report.KZP"},
        {"notes.txt", "C:\\forms", 0, "C:\\forms\\notes.txt.KZP"},
        {"A.kzp", "C:\\forms", 0, "C:\\forms\\A.kzp"},
        {"C:\\forms\\a.KZP", "D:\\x", 0, "C:\\forms\\a.KZP"},
        {"C:\\a", "D:\\x", 0, "C:\\a.KZP"},  // the drive's root keeps its backslash
        {"C:\\my.dir\\plan", "", 0, "C:\\my.dir\\plan.KZP"},
        {"", "C:\\forms", 411, ""},
        {" \t ", "C:\\forms", 411, ""},
        {"_A.KZP", "C:\\forms", 411, ""},
        {"C:\\forms\\_A.KZP", "C:\\forms", 411, ""},
        {"a?b", "C:\\forms", 411, ""},
        {"C:\\forms\\", "C:\\forms", 411, ""},
        {"C:\\missing\\a.kzp", "C:\\forms", 611, ""},
        {"C:\\forms\\" + longName, "C:\\forms", 418, ""},
        {longName, "C:\\forms", 418, ""},  // 9 + 250 + 4 characters in the remembered directory
    };
    for (const Case &c : cases) {
        // The buffer starts as "x" so that a refusal has to clear it: the expected path is then
        // the empty string, not whatever was there before.
        char out[261] = "x";
        // The plus sign turns the captureless lambda into a plain function pointer.
        EXPECT_EQ(ResolveRecordingFile(c.text.c_str(), c.remembered, +exists, out), c.message) << c.text;
        EXPECT_EQ(std::string(out), c.path) << c.text;
    }
    // The longest path kept is 258 characters.
    std::string fits = "C:\\forms\\" + std::string(258 - 9 - 4, 'f') + ".kzp";
    char out[261];
    EXPECT_EQ(ResolveRecordingFile(fits.c_str(), "", +exists, out), 0u);
    // One more character before the extension makes 259, the first length refused. The case above
    // is 9 + 245 + 4 = 258.
    EXPECT_EQ(ResolveRecordingFile((fits.substr(0, fits.size() - 4) + "g.kzp").c_str(), "", +exists, out), 418u);
    // The bare name alone is longer than the 261 byte output buffer, so the length has to be
    // checked before anything is copied there.
    EXPECT_EQ(ResolveRecordingFile(std::string(300, 'a').c_str(), "C:\\forms", +exists, out), 418u);
}

// Blank names, both kinds of slash and more than 24 characters give 405. The two digit strings are
// 24 and 25 long and mark the edge. A leading underscore is allowed here, unlike in a recording
// file name.
TEST(AddForm, NameRefusals) {
    struct Case {
        const char *name;
        uint32_t message;
    } cases[] = {
        {"Invoice", 0},   {"_Invoice", 0}, {"a b", 0}, {"", 405}, {"  \t", 405},
        {"a\\b", 405},    {"a/b", 405},    {"123456789012345678901234", 0},
        {"1234567890123456789012345", 405},
    };
    for (const Case &c : cases) EXPECT_EQ(NewFormNameRefusal(c.name), c.message) << c.name;
}

TEST(FormNameBrowse, StartRow) {
    const uint32_t numbers[] = {3, 5, 8};
    // Names lie in fixed slots of 25 bytes, 24 characters and the terminator, so row n starts at n
    // * 25. The zero fill terminates each name.
    char names[3 * 25] = {};
    std::strcpy(names, "Alpha");
    std::strcpy(names + 25, "Beta");
    std::strcpy(names + 50, "Gamma");
    // A row matches by number or by exact name; "beta" does not find "Beta". Without a match the
    // answer is row 0 with matched false, so a caller needs the flag to tell that from a real
    // match in row 0.
    struct Case {
        int32_t number;
        const char *name;
        int row;
        bool matched;
    } cases[] = {
        {0, "Beta", 1, true}, {8, "", 2, true}, {0, "beta", 0, false}, {0, "", 0, false},
        {3, "Gamma", 2, true},  // the last row that matches either way
    };
    for (const Case &c : cases) {
        FormNameBrowse b{};
        b.count = 3;
        b.numbers = numbers;
        b.names = names;
        b.number = c.number;
        std::strcpy(b.name, c.name);
        bool matched = false;
        EXPECT_EQ(BrowseStartRow(&b, &matched), c.row) << c.name;
        EXPECT_EQ(matched, c.matched) << c.name;
    }
    // With no rows there is nothing to select, so the answer is -1 and not 0. The flag starts as
    // true to prove that the call itself sets it to false.
    FormNameBrowse empty{};
    bool matched = true;
    EXPECT_EQ(BrowseStartRow(&empty, &matched), -1);
    EXPECT_FALSE(matched);
}

// ---- against a database on the host --------------------------------------------------------

class HostDialogs : public ::testing::Test {
protected:
    // Runs before each test body, on a fixture object made for that test. The host root comes
    // first, because the profile, the form list and the C:\forms directory all live under it.
    void SetUp() override {
        root = kxtest::MakeHostRoot();
        ASSERT_EQ(EnsureProfile(), 1);
        std::system(("mkdir -p '" + root + "/C/forms'").c_str());
        c = std::make_unique<FormSettingsContext>();
        std::memset(c.get(), 0, sizeof *c);
        settings.orientation = 1;
        settings.paper = {2100, 2970, 2100, 2970, 9, "A4 paper"};
        settings.outputPaper = settings.paper;
        settings.zoomRate = 100;
        settings.resolution = 600;
        settings.colour = 2;
        settings.requiredLevel = 1;
        settings.specId = 3;
    }
    // Takes the whole form list file as raw bytes, so a test can show that a refused call wrote
    // nothing, or count records by size. A file that cannot be opened gives an empty vector.
    std::vector<unsigned char> ListBytes() {
        std::ifstream in(root + "/C/windows/system32/KXZPA3.FLT", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string root;
    std::unique_ptr<FormSettingsContext> c;
    OverlaySettings settings{};
};

TEST_F(HostDialogs, PrepareChecksTheRecordsFirst) {
    HelpWindowState *help = reinterpret_cast<HelpWindowState *>(&settings);  // opaque to the model
    int32_t number = 0;
    // The request holds the addresses of the settings and the number, so both must outlive the
    // calls that use it.
    FormSettingsRequest r{"printer", "nodriver.dll", &settings, &number, nullptr, nullptr, 0, nullptr};
    const char *templateName = nullptr;
    // The 99 shows that the call writes the message itself. A missing request or help window, or a
    // wrong code, ends with 0 and no message; a null context ends with 401.
    uint32_t message = 99;
    EXPECT_EQ(PrepareFormSettings(c.get(), -111, &r, nullptr, &templateName, &message), 0);
    EXPECT_EQ(message, 0u);
    EXPECT_EQ(PrepareFormSettings(c.get(), -111, nullptr, help, &templateName, &message), 0);
    // The codes next to 111 and -111, and 0, are refused.
    for (int16_t code : {int16_t(-112), int16_t(110), int16_t(0), int16_t(-110)}) {
        EXPECT_EQ(PrepareFormSettings(c.get(), code, &r, help, &templateName, &message), 0) << code;
        EXPECT_EQ(message, 0u);
    }
    EXPECT_EQ(PrepareFormSettings(nullptr, -111, &r, help, &templateName, &message), 0);
    EXPECT_EQ(message, 401u);

    // A driver module that is missing: empty paper and capability lists, and the dialog runs.
    PaperSourceEntry sources[2] = {{0, "Auto"}, {4, "Tray 1"}};
    r.paperSourceCount = 2;
    r.paperSources = sources;
    ASSERT_EQ(PrepareFormSettings(c.get(), -111, &r, help, &templateName, &message), 1);
    EXPECT_STREQ(templateName, "FORMINFO");
    EXPECT_EQ(c->sourceCount, 0u);  // -111 ignores the paper sources
    EXPECT_EQ(c->paperCount, 0u);
    EXPECT_EQ(c->capabilityCount, 0u);
    EXPECT_EQ(c->maxForms, 4096u);
    EXPECT_EQ(c->mode, kModeFormName);
    // Release goes before the memset, since zeroing the context first would lose the pointers to
    // what it holds.
    ReleaseFormSettings(c.get());
    std::memset(c.get(), 0, sizeof *c);
    // Code 111 differs from -111 in two ways: it picks the template FORMINFO1 and takes over the
    // two paper sources of the same request.
    ASSERT_EQ(PrepareFormSettings(c.get(), 111, &r, help, &templateName, &message), 1);
    EXPECT_STREQ(templateName, "FORMINFO1");
    EXPECT_EQ(c->sourceCount, 2u);
    ReleaseFormSettings(c.get());
}

TEST_F(HostDialogs, FileModeOpensOnTheRecordingFormOnly) {
    int32_t p = 0, rec = 0;
    ASSERT_EQ(SaveRecordingFile(c.get(), "C:\\forms\\a.KZP", "first", 2), 0u);
    rec = c->fileForm;
    EXPECT_EQ(rec, -1);
    uint32_t room = 0;
    ASSERT_EQ(AllocateFormId(1, "P", &p, &room), 1);
    ASSERT_EQ(AddFormRecord(p, "P", "", "C:\\forms\\b.KZP", 1), 1);
    HelpWindowState *help = reinterpret_cast<HelpWindowState *>(&settings);
    const char *templateName = nullptr;
    uint32_t message = 0;
    for (int32_t n : {rec, p}) {
        // Clearing the context drops the form number left by the save, so PrepareFormSettings has
        // to find the form from the request alone.
        std::memset(c.get(), 0, sizeof *c);
        int32_t number = n;
        FormSettingsRequest r{"printer", "nodriver.dll", &settings, &number, nullptr, nullptr, 0, nullptr};
        ASSERT_EQ(PrepareFormSettings(c.get(), -111, &r, help, &templateName, &message), 1);
        EXPECT_EQ(c->mode, kModeFile);
        // Both numbers open in file mode, but the printing form leaves fileForm at 0, as
        // FileFormFromSpecial does for "P". A later save then adds a record and does not overwrite
        // the printing form's.
        EXPECT_EQ(c->fileForm, n == rec ? rec : 0);
        FileView v{};
        ReadFileView(c.get(), &v);
        EXPECT_EQ(v.hasFile, n == rec);
        if (n == rec) {
            EXPECT_STREQ(v.path, "C:\\forms\\a.KZP");
            EXPECT_STREQ(v.description, "first");
            EXPECT_EQ(v.sideText, 310u);
            EXPECT_EQ(v.orientationText, 305u);
            // The recording was saved from a zeroed context, before any request, so this paper
            // name can only come from the settings passed in.
            EXPECT_STREQ(v.paperName, "A4 paper");
            EXPECT_EQ(c->fileSide, 2);
        }
        ReleaseFormSettings(c.get());
    }
}

TEST_F(HostDialogs, AddFormWritesAtOnceAndRefusesWithoutWriting) {
    ASSERT_EQ(RegisterNewForm(c.get(), "Invoice", "Monthly invoice", "C:\\forms", 2), 0u);
    EXPECT_EQ(c->selectedForm, 1);
    EXPECT_STREQ(c->formName, "Invoice");
    EXPECT_STREQ(c->directory, "C:\\forms");
    char dir[261] = "";
    // Registering a form also stores its directory as the current one in the profile.
    EXPECT_EQ(GetCurrentDirSetting(dir), 1);
    EXPECT_STREQ(dir, "C:\\forms");
    char description[250] = "";
    char name[25] = "";
    EXPECT_EQ(FindFormRecord(1, name, description, nullptr, nullptr, nullptr), 2);
    EXPECT_STREQ(description, "Monthly invoice");

    auto before = ListBytes();
    // 25 characters are one more than a form name may have.
    std::string tooLong(25, 'x');
    for (const char *refused : {"Invoice", "", " ", "a/b", tooLong.c_str()}) {
        // 77 is a marker that no registration here would give, so it shows that a refused call
        // leaves the selection alone. A name already in the list gives 406, the malformed ones
        // 405.
        c->selectedForm = 77;
        uint32_t message = RegisterNewForm(c.get(), refused, "d", "C:\\other", 1);
        EXPECT_EQ(message, std::strcmp(refused, "Invoice") == 0 ? 406u : 405u) << refused;
        EXPECT_EQ(c->selectedForm, 77) << refused;
        EXPECT_STREQ(c->formName, "Invoice");
    }
    EXPECT_EQ(ListBytes(), before);
    // The refused calls passed C:\other, so the old value here shows that the directory is stored
    // only once a name is accepted.
    EXPECT_EQ(GetCurrentDirSetting(dir), 1);
    EXPECT_STREQ(dir, "C:\\forms");
}

TEST_F(HostDialogs, FileFormUpdatedInPlaceAndTheNextOneGetsAFreeNumber) {
    // Three recording files -1, -2, -3 made one after the other (a fresh record each time),
    // then the first updated in place as the dialog does when it opens on it.
    for (int i = 0; i < 3; ++i) {
        // A fileForm of 0 makes the save add a record. Without this reset the second pass would
        // update -1 again.
        std::memset(c.get(), 0, sizeof *c);
        std::string path = "C:\\forms\\f" + std::to_string(i) + ".KZP";
        ASSERT_EQ(SaveRecordingFile(c.get(), path.c_str(), "", 1), 0u);
        EXPECT_EQ(c->fileForm, -1 - i);
    }
    std::memset(c.get(), 0, sizeof *c);
    // A number already in fileForm makes the save rewrite that record and keep its number.
    c->fileForm = -1;
    ASSERT_EQ(SaveRecordingFile(c.get(), "C:\\forms\\g.KZP", "changed", 2), 0u);
    EXPECT_EQ(c->fileForm, -1);
    EXPECT_EQ(c->fileSide, 2);
    std::memset(c.get(), 0, sizeof *c);
    ASSERT_EQ(SaveRecordingFile(c.get(), "C:\\forms\\h.KZP", "", 1), 0u);
    EXPECT_EQ(c->fileForm, -4);
    const char *paths[] = {"C:\\forms\\g.KZP", "C:\\forms\\f1.KZP", "C:\\forms\\f2.KZP", "C:\\forms\\h.KZP"};
    for (int i = 0; i < 4; ++i) {
        char path[261] = "";
        ASSERT_EQ(GetGroupInfoPath(-1 - i, path), 1);
        EXPECT_STREQ(path, paths[i]);
    }
    // Five saves leave four records: 35 + 4 * 290 = 1195 bytes. Had the update been appended, the
    // file would have 1485.
    EXPECT_EQ(ListBytes().size(), 35u + 4 * 290);
}

TEST_F(HostDialogs, PaperSourceAssignmentAndTheFormList) {
    ASSERT_EQ(RegisterNewForm(c.get(), "A", "first", "C:\\forms", 1), 0u);
    ASSERT_EQ(RegisterNewForm(c.get(), "B", "second", "C:\\forms", 2), 0u);
    ASSERT_EQ(LoadFormNames(c.get()), 0u);
    ASSERT_EQ(c->formCount, 2u);
    // Rows count from 0 and form numbers from 1, so row 1 is form 2. The names must be loaded
    // before a row can be selected.
    SelectFormRow(c.get(), 1);
    EXPECT_EQ(c->selectedForm, 2);
    EXPECT_STREQ(c->formName, "B");
    FormView v{};
    ReadFormView(c.get(), &v);
    EXPECT_STREQ(v.description, "second");
    EXPECT_EQ(v.sideText, 310u);
    EXPECT_FALSE(v.assigned);
    EXPECT_FALSE(v.paperFound);  // no paper list, no group file

    auto before = ListBytes();
    // Both calls return 1 although nothing is written: source 0 means none, and an unticked box
    // keeps what is stored. The return value does not say whether the list changed.
    EXPECT_EQ(StorePaperSource(c.get(), true, 0), 1);
    EXPECT_EQ(StorePaperSource(c.get(), false, 7), 1);
    EXPECT_EQ(ListBytes(), before);
    EXPECT_EQ(StorePaperSource(c.get(), true, 7), 1);
    ReadFormView(c.get(), &v);
    EXPECT_TRUE(v.assigned);
    EXPECT_EQ(v.paperSource, 7u);
    EXPECT_STREQ(v.description, "second");
    EXPECT_EQ(v.sideText, 310u);  // the side stays
    ReleaseFormNames(c.get());

    // No memory for the form list: 401, and the list stays empty.
    kxtest::FailNextAllocations(1);
    EXPECT_EQ(LoadFormNames(c.get()), 401u);
    // Ends the forced failure, so that the load below gets its memory.
    kxtest::FailNextAllocations(0);
    EXPECT_EQ(c->formCount, 0u);
    EXPECT_EQ(c->formBlock, nullptr);

    // The browse: the typed name selects its row, a chosen row brings its description.
    ASSERT_EQ(LoadFormNames(c.get()), 0u);
    // The browse works on the names loaded just above, so they are released only after its last
    // use.
    PrepareNameBrowse(c.get(), "B");
    bool matched = false;
    EXPECT_EQ(BrowseStartRow(&c->browse, &matched), 1);
    // Choosing row 0 replaces the typed "B" with the number, name and description of form 1.
    ChooseBrowseRow(&c->browse, 0);
    EXPECT_EQ(c->browse.number, 1);
    EXPECT_STREQ(c->browse.name, "A");
    EXPECT_STREQ(c->browse.description, "first");
    ReleaseFormNames(c.get());
}

}  // namespace
