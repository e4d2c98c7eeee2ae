// The recording road and the overlay search, through the DLL's exports as a driver calls them.
#include "support/overlayfixture.h"

#include "frame/bytes.h"

namespace {

using namespace ovtest;

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        number = MakeForm("Letterhead", &dir);
        groupFile = Upper(dir) + "\\_Z3001.FGP";
    }
    std::string Record(OverlaySettings s, const char *text = "") {
        char path[261] = "unchanged";
        if (!KX_EXPORT(KXGetOverlayForm)(&s, text, number, path)) return "";
        return path;
    }
    SearchResult Search(OverlaySettings s, char *path, int16_t code = -141, SearchContext *out = nullptr) {
        SearchContext c{};
        int16_t device = 77;
        c.settings = &s;
        c.capabilityCount = static_cast<uint16_t>(Capabilities().size());
        c.capabilities = Capabilities().data();
        c.formNumber = number;
        c.deviceFormNumber = &device;
        c.overlayPath = path;
        SearchResult r = KX_EXPORT(KXSearchFormEx)(code, &c);
        if (out) *out = c;
        EXPECT_EQ(device, -1);
        return r;
    }
    int32_t number = 0;
    std::string dir, groupFile;
};

TEST_F(Recording, FirstRecordingMakesTheGroupAndWritesTheHeader) {
    std::string path = Record(A4Settings(600, 0x12), "driver says hello");
    ASSERT_EQ(path, groupFile.substr(0, groupFile.size() - 4) + "00.KZP");
    // The form's entry now names its group information file.
    char group[261];
    ASSERT_EQ(kx::GetGroupInfoPath(number, group), 1);
    EXPECT_EQ(std::string(group), groupFile);
    bool ok;
    kx::GroupInfoHeader h = ReadGroupHeader(groupFile, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(h.entryCount, 1u);
    EXPECT_EQ(GroupText(groupFile, h.driverText), "driver says hello");
    EXPECT_EQ(h.editorFile, -1);
    EXPECT_EQ(h.previewFile, -1);
    // The header: size, form name, description, side and the settings image.
    auto bytes = kxtest::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 319u);
    EXPECT_EQ(kx::GetU32(&bytes[0]), 319u);
    EXPECT_STREQ(reinterpret_cast<char *>(&bytes[4]), "Letterhead");
    EXPECT_STREQ(reinterpret_cast<char *>(&bytes[29]), "A form for tests");
    EXPECT_EQ(kx::GetU16(&bytes[285]), 1);    // entryMark
    EXPECT_EQ(bytes[287], 1);                 // side of the form
    EXPECT_EQ(kx::GetU16(&bytes[299]), 9);    // paperId
    EXPECT_EQ(bytes[301], 1);                 // orientation
    EXPECT_EQ(kx::GetU16(&bytes[302]), 600);  // resolution
    EXPECT_EQ(bytes[305], 0x12);              // printMode
}

TEST_F(Recording, EqualSettingsReuseTheFileOtherResolutionsAddOne) {
    std::string p600 = Record(A4Settings(600), "first text");
    std::string again = Record(A4Settings(600));
    EXPECT_EQ(again, p600);
    std::string p300 = Record(A4Settings(300));  // empty text: the group keeps its own
    ASSERT_FALSE(p300.empty());
    EXPECT_NE(p300, p600);
    EXPECT_EQ(p300.substr(p300.size() - 6), "01.KZP");
    bool ok;
    kx::GroupInfoHeader h = ReadGroupHeader(groupFile, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(h.entryCount, 2u);
    EXPECT_EQ(GroupText(groupFile, h.driverText), "first text");
}

TEST_F(Recording, AnotherPaperOrOrientationIsRefusedAndWritesNothing) {
    ASSERT_FALSE(Record(A4Settings(600)).empty());
    auto before = kxtest::ReadBytes(groupFile);
    OverlaySettings a3 = A4Settings(300);
    a3.paper = {2970, 4200, 2970, 4200, 8, "A3"};
    OverlaySettings landscape = A4Settings(300);
    landscape.orientation = 2;
    for (const OverlaySettings &s : {a3, landscape}) {
        EXPECT_EQ(Record(s), "");
        EXPECT_EQ(kxtest::ReadBytes(groupFile), before);
        EXPECT_FALSE(kxtest::Exists(groupFile.substr(0, groupFile.size() - 4) + "01.KZP"));
    }
}

TEST_F(Recording, AFullGroupTakesNoMoreFiles) {
    kxtest::WriteText(kxtest::SystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nZ3CMD=0,1\r\n");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(Record(A4Settings(300)).empty());
    ASSERT_FALSE(Record(A4Settings(600)).empty());
    auto before = kxtest::ReadBytes(groupFile);
    EXPECT_EQ(Record(A4Settings(1200)), "");
    EXPECT_EQ(kxtest::ReadBytes(groupFile), before);
    EXPECT_FALSE(Record(A4Settings(300)).empty());  // a known identity still records
}

// The driver settings name the group file and number the overlays from the first recording on.
TEST_F(Recording, TheDriverSettingsNameTheFirstRecordingsFiles) {
    kxtest::WriteText(kxtest::SystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nQ7GRP=1,100\r\nQ7CMD=5,6\r\n");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    std::string group = Upper(dir) + "\\_Q7001.FGP";
    EXPECT_EQ(Record(A4Settings(300)), group.substr(0, group.size() - 4) + "05.KZP");
    EXPECT_EQ(Record(A4Settings(600)), group.substr(0, group.size() - 4) + "06.KZP");
    EXPECT_EQ(Record(A4Settings(1200)), "");  // the range is used up
    char path[261];
    ASSERT_EQ(kx::GetGroupInfoPath(number, path), 1);
    EXPECT_EQ(std::string(path), group);
    EXPECT_FALSE(kxtest::Exists(groupFile));
}

TEST_F(Recording, ErrorFormRemovesTheFileAndItsEntryTheLastTakesTheGroup) {
    std::string p600 = Record(A4Settings(600));
    std::string p300 = Record(A4Settings(300));
    auto errorForm = KX_EXPORT(KXErrorForm);
    // A path that no entry names changes nothing.
    auto before = kxtest::ReadBytes(groupFile);
    EXPECT_EQ(errorForm(number, (dir + "\\OTHER.KZP").c_str()), 1);
    EXPECT_EQ(kxtest::ReadBytes(groupFile), before);
    // Paths compare in any letter case.
    std::string lower = p300;
    for (char &c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(errorForm(number, lower.c_str()), 1);
    EXPECT_FALSE(kxtest::Exists(p300));
    bool ok;
    EXPECT_EQ(ReadGroupHeader(groupFile, &ok).entryCount, 1u);
    EXPECT_TRUE(ok);
    char path[261] = "";
    EXPECT_NE(Search(A4Settings(300), path), 0u);
    EXPECT_EQ(std::string(path), p600);
    EXPECT_EQ(errorForm(number, p600.c_str()), 1);
    EXPECT_FALSE(kxtest::Exists(p600));
    EXPECT_FALSE(kxtest::Exists(groupFile));
    // The next recording starts the group again.
    EXPECT_EQ(Record(A4Settings(600)), p600);
    EXPECT_TRUE(kxtest::Exists(groupFile));
}

TEST_F(Recording, ErrorFormKeepsAGroupThatHasAPreviewFile) {
    std::string p = Record(A4Settings(600));
    char preview[261];
    ASSERT_EQ(KX_EXPORT(KXPreviewForm)(0, static_cast<uint32_t>(number), preview), 1);
    EXPECT_EQ(KX_EXPORT(KXErrorForm)(number, p.c_str()), 1);
    bool ok;
    kx::GroupInfoHeader h = ReadGroupHeader(groupFile, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(h.entryCount, 0u);
}

TEST_F(Recording, SearchChoosesByResolutionAndPacksTheResult) {
    std::string p600 = Record(A4Settings(600, 0x12));
    std::string p300 = Record(A4Settings(300, 0x12));
    char path[261] = "";
    EXPECT_EQ(Search(A4Settings(600, 0x12), path), 1u | 0x12u << 8 | 600u << 16);
    EXPECT_EQ(std::string(path), p600);
    EXPECT_EQ(Search(A4Settings(300, 0x12), path), 1u | 0x12u << 8 | 300u << 16);
    EXPECT_EQ(std::string(path), p300);
    // Neither resolution: the last with the driver's graphic mode.
    EXPECT_EQ(Search(A4Settings(1200, 0x12), path) >> 16, 300u);
    EXPECT_EQ(std::string(path), p300);
    // Neither graphic mode nor resolution: the first that fits.
    EXPECT_EQ(Search(A4Settings(1200, 0x02), path) >> 16, 600u);
    // The plain export reaches the same search.
    OverlaySettings s = A4Settings(300, 0x12);
    int16_t device = 0;
    path[0] = 0;
    EXPECT_EQ(KX_EXPORT(KXSearchForm)(&s, 2, Capabilities().data(), number, &device, path) >> 16, 300u);
    EXPECT_EQ(std::string(path), p300);
}

TEST_F(Recording, ReportingOfCode141) {
    std::string p600 = Record(A4Settings(600));
    OverlaySettings zoomed = A4Settings(600);
    zoomed.zoomRate = 50;
    ASSERT_FALSE(Record(zoomed).empty());  // the last entry, which will not fit either
    OverlaySettings wanted = A4Settings(600);
    wanted.zoomRate = 75;
    char path[261] = "untouched";
    SearchContext c{};
    EXPECT_EQ(Search(wanted, path, 141, &c), 0u);
    EXPECT_EQ(std::string(path), "untouched");
    EXPECT_EQ(c.detail, -3);
    EXPECT_EQ(c.formSettings.zoomRate, 50);
    EXPECT_EQ(c.formSettings.resolution, 600);
    EXPECT_EQ(c.formSettings.filledMark, 1);
    EXPECT_EQ(c.formSettings.paper.name, nullptr);
    // -141 reports nothing.
    SearchContext plain{};
    plain.detail = 5;
    SearchContext seen{};
    {
        OverlaySettings s = wanted;
        plain.settings = &s;
        plain.capabilityCount = 2;
        plain.capabilities = Capabilities().data();
        plain.formNumber = number;
        plain.overlayPath = path;
        EXPECT_EQ(KX_EXPORT(KXSearchFormEx)(-141, &plain), 0u);
        EXPECT_EQ(plain.detail, 5);
        EXPECT_EQ(plain.formSettings.filledMark, 0);
    }
    (void)seen;
    // A fitting entry with 141: found, detail as the caller set it.
    EXPECT_NE(Search(A4Settings(600), path, 141, &c), 0u);
    EXPECT_EQ(std::string(path), p600);
}

TEST_F(Recording, DetailNamesAnEntryThatDidNotFitAlsoWhenAnotherFits) {
    // detail is for a search without result: an entry that did not fit is reported even
    // when a later one fits, and the result alone tells success.
    OverlaySettings zoomed = A4Settings(600);
    zoomed.zoomRate = 50;
    ASSERT_FALSE(Record(zoomed).empty());
    std::string p600 = Record(A4Settings(600));
    char path[261] = "";
    SearchContext c{};
    EXPECT_EQ(Search(A4Settings(600), path, 141, &c), 1u | 0x02u << 8 | 600u << 16);
    EXPECT_EQ(std::string(path), p600);
    EXPECT_EQ(c.detail, -3);
    EXPECT_EQ(c.formSettings.zoomRate, 50);
}

TEST_F(Recording, Code142GivesThePaperSource) {
    uint16_t flags = 1, source = 7;
    ASSERT_EQ(kx::UpdateFormRecord(number, nullptr, nullptr, nullptr, 0, &flags, &source), 1);
    std::string p600 = Record(A4Settings(600));
    OverlaySettings s = A4Settings(600);
    char path[261] = "";
    int16_t device = 0;
    SourceSearchContext c{&s, 2, Capabilities().data(), number, &device, path, 0};
    EXPECT_NE(KX_EXPORT(KXSearchFormEx)(142, &c), 0u);
    EXPECT_EQ(c.paperSource, 7);
    EXPECT_EQ(std::string(path), p600);
    EXPECT_EQ(device, -1);
}

TEST(SearchCodes, NullContextsAndUnknownCodesGiveZero) {
    auto search = KX_EXPORT(KXSearchFormEx);
    for (int16_t code : {-141, 141, 142, 143})
        EXPECT_EQ(search(code, nullptr), 0u) << code;
    OverlaySettings s = A4Settings(600);
    SearchContext c{};
    c.settings = &s;
    for (int16_t code : {-142, 140, 144, 0}) EXPECT_EQ(search(code, &c), 0u) << code;
    c.settings = nullptr;
    EXPECT_EQ(search(-141, &c), 0u);
}

// A recording that cannot go into the group changes nothing and leaves no file behind: the
// group held by a reader in another process, or recorded on other paper.
TEST_F(Recording, ARefusedRecordingLeavesTheGroupAndNoFile) {
    std::string p600 = Record(A4Settings(600));
    ASSERT_FALSE(p600.empty());
    std::string p300 = groupFile.substr(0, groupFile.size() - 4) + "01.KZP";
    auto before = kxtest::ReadBytes(groupFile);
    auto recorded = kxtest::ReadBytes(p600);
    HANDLE reader = CreateFileA(groupFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Record(A4Settings(300)), "");
    CloseHandle(reader);
    OverlaySettings a3 = A4Settings(300);
    a3.paper = {2970, 4200, 2970, 4200, 8, "A3"};
    EXPECT_EQ(Record(a3), "");
    OverlaySettings landscape = A4Settings(300);
    landscape.orientation = 2;
    EXPECT_EQ(Record(landscape), "");
    EXPECT_EQ(kxtest::ReadBytes(groupFile), before);
    EXPECT_EQ(kxtest::ReadBytes(p600), recorded);
    EXPECT_FALSE(kxtest::Exists(p300));
    // Free again, the group takes the recording.
    EXPECT_EQ(Record(A4Settings(300)), p300);
    bool ok;
    EXPECT_EQ(ReadGroupHeader(groupFile, &ok).entryCount, 2u);
}

TEST(SearchBadInput, DamagedFilesAndMissingRecordsGiveZero) {
    kxtest::ResetDatabase();
    std::string dir;
    int32_t number = MakeForm("Short", &dir);
    OverlaySettings s = A4Settings(600);
    char path[261] = "untouched";
    int16_t device = 0;
    auto plain = KX_EXPORT(KXSearchForm);
    // No overlay yet: the entry names a directory.
    EXPECT_EQ(plain(&s, 2, Capabilities().data(), number, &device, path), 0u);
    // A group information file too short for its header.
    std::string group = dir + "\\_Z3001.FGP";
    kxtest::WriteBytes(group, {'K', 'A', 'X'});
    ASSERT_EQ(kx::UpdateFormRecord(number, nullptr, nullptr, group.c_str(), 0, nullptr, nullptr), 1);
    EXPECT_EQ(plain(&s, 2, Capabilities().data(), number, &device, path), 0u);
    OverlaySettings copy = s;
    EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(&copy, "", number, path), 0);
    EXPECT_EQ(KX_EXPORT(KXErrorForm)(number, (dir + "\\X.KZP").c_str()), 0);
    // Numbers without a record: neither out parameter is touched (a form that is found
    // sets deviceFormNumber to -1 even when nothing fits, as above).
    EXPECT_EQ(device, -1);
    device = 0;
    for (int32_t n : {number + 1, -1, -256, 0})
        EXPECT_EQ(plain(&s, 2, Capabilities().data(), n, &device, path), 0u) << n;
    EXPECT_EQ(std::string(path), "untouched");
    EXPECT_EQ(device, 0);
    EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(&copy, "", -3, path), 0);
    EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(nullptr, "", number, path), 0);
}

class DeviceOverlay : public ::testing::Test {
protected:
    void SetUp() override { kxtest::ResetDatabase(); }
    SearchResult Search(int32_t number, OverlaySettings s, char *path, int16_t *device, int16_t code = -141,
                        const char *printer = nullptr, int16_t *detail = nullptr) {
        SearchContext c{};
        c.printerName = printer;
        c.settings = &s;
        c.capabilityCount = 2;
        c.capabilities = Capabilities().data();
        c.formNumber = number;
        c.deviceFormNumber = device;
        c.overlayPath = path;
        SearchResult r = KX_EXPORT(KXSearchFormEx)(code, &c);
        if (detail) *detail = c.detail;
        return r;
    }
};

TEST_F(DeviceOverlay, PrinterFormNumber) {
    int32_t n = MakeDeviceForm("P", "12", 2);
    char path[261] = "untouched";
    int16_t device = 0;
    EXPECT_EQ(Search(n, A4Settings(600), path, &device), 2u);
    EXPECT_EQ(device, 12);
    EXPECT_EQ(std::string(path), "untouched");
}

TEST_F(DeviceOverlay, StoredFormByName) {
    int32_t n = MakeDeviceForm("P", std::string("\x02") + "INVOICE", 1);
    char path[261] = "";
    int16_t device = 0, detail = 0;
    EXPECT_EQ(Search(n, A4Settings(600), path, &device), 2u);
    EXPECT_EQ(std::string(path), "INVOICE");
    EXPECT_EQ(device, -1);
    // With a printer to ask, the printer cannot be reached in this build.
    path[0] = 0;
    EXPECT_EQ(Search(n, A4Settings(600), path, &device, 141, "KX Printer", &detail), 0u);
    EXPECT_EQ(detail, -4);
    EXPECT_EQ(std::string(path), "");
    // 141 without a printer name: the stored name as with -141.
    EXPECT_EQ(Search(n, A4Settings(600), path, &device, 141, "", &detail), 2u);
}

TEST_F(DeviceOverlay, RecordIntoTheFileThenPrintWithIt) {
    std::string dir = kxtest::TempDir();
    std::string file = dir + "\\MYFORM.KZP";
    int32_t c = MakeDeviceForm("C", file, 1);
    int32_t p = MakeDeviceForm("P", file, 1);
    OverlaySettings s = A4Settings(600, 0x12);
    char path[261] = "";
    ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", c, path), 1);
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(kxtest::ReadBytes(file).size(), 319u);
    // The print form finds it; the paper never fails for a device overlay file.
    OverlaySettings a3 = A4Settings(600, 0x12);
    a3.paper = {2970, 4200, 2970, 4200, 8, "A3"};
    int16_t device = 0;
    path[0] = 0;
    EXPECT_EQ(Search(p, a3, path, &device), 1u | 0x12u << 8 | 600u << 16);
    EXPECT_EQ(std::string(path), file);
    // The recording form is not found by the search.
    EXPECT_EQ(Search(c, s, path, &device), 0u);
    // Colour settings do not fit a black recording: 141 reports it.
    OverlaySettings colour = s;
    colour.colour = 1;
    int16_t detail = 0;
    EXPECT_EQ(Search(p, colour, path, &device, 141, nullptr, &detail), 0u);
    EXPECT_EQ(detail, -3);
    // The clean-up of a device overlay recording deletes the file.
    EXPECT_EQ(KX_EXPORT(KXErrorForm)(c, file.c_str()), 1);
    EXPECT_FALSE(kxtest::Exists(file));
    EXPECT_EQ(Search(p, s, path, &device), 0u);
}

TEST_F(DeviceOverlay, ColourFilesAreNotRecorded) {
    std::string dir = kxtest::TempDir();
    int32_t c = MakeDeviceForm("C", dir + "\\colour.kzc", 1);
    OverlaySettings s = A4Settings(600);
    char path[261] = "untouched";
    EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", c, path), 0);
    EXPECT_FALSE(kxtest::Exists(dir + "\\colour.kzc"));
    EXPECT_EQ(std::string(path), "untouched");
}

}  // namespace
