// Device overlays, identification, page colour, preview and the service query, through the
// DLL's exports.
#include "support/overlayfixture.h"

#include "frame/bytes.h"

namespace {

using namespace ovtest;

// These go in as the mode argument of KXSetDevOverlay. Printing insists that a named file exists,
// while recording accepts a path that has yet to be created.
constexpr uint16_t kPrint = 1, kRecord = 2;

// Gives each test an empty database and no registered file or explanation, so form numbers can be
// predicted: the first device form is -1 and the first named form is 1.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        // Registry values outlive the test that wrote them, and a later recording to the same path
        // would pick up the old explanation. The result is ignored because the key is often
        // absent.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KAXON\\KAXON Zeppa!3 DLL\\Overlay");
    }
    // The type decides which arguments count: 1 takes text as a file path, 2 takes printerForm as
    // the number, and 3 takes text as a form name. The number is preset to 0xDEADBEEF so that a
    // test can tell whether a refused call left it alone.
    int SetDevice(uint16_t mode, uint16_t type, const std::string &text, uint32_t *number,
                  uint16_t printerForm = 0, const char *description = nullptr, const char *directory = nullptr,
                  OverlaySettings s = A4Settings(600)) {
        *number = 0xDEADBEEF;
        return KX_EXPORT(KXSetDevOverlay)(&s, 2, Capabilities().data(), mode, type, text.c_str(),
                                                         printerForm, 1, directory, description, number);
    }
    // Records the form for the given settings and returns the path of the overlay file. An empty
    // string means that the export refused.
    std::string Record(int32_t form, OverlaySettings s) {
        char path[261] = "";
        if (!KX_EXPORT(KXGetOverlayForm)(&s, "", form, path)) return "";
        return path;
    }
};

TEST_F(Services, DeviceOverlayFilesAndTheirRefusals) {
    std::string dir = kxtest::TempDir();
    // All four files exist, so when _OWN.KZP and notes.txt are refused for printing, the reason is
    // their names and not a missing file.
    for (const char *name : {"\\_OWN.KZP", "\\_COLOUR.KZC", "\\plain.kzp", "\\notes.txt"})
        kxtest::WriteBytes(dir + name, std::vector<unsigned char>(319, 0));
    struct Case {
        uint16_t mode;
        uint16_t type;
        std::string text;
        int expected;
    };
    // The long name comes to 270 + 4 = 274 characters, more than the 261-byte path buffers used in
    // these tests can hold.
    const Case cases[] = {
        {kPrint, 1, dir + "\\_OWN.KZP", 0},     // the library's own files are not device overlays
        {kPrint, 1, dir + "\\_COLOUR.KZC", 1},  // colour data may begin with "_"
        {kPrint, 1, dir + "\\plain.kzp", 1},
        {kPrint, 1, dir + "\\notes.txt", 0},
        {kPrint, 1, dir + "\\missing.kzp", 0},  // printing needs the file
        {kRecord, 1, dir + "\\missing.kzp", 1},
        {kPrint, 1, std::string(270, 'x') + ".KZP", 0},
        {kRecord, 2, "", 0},                    // a printer form number cannot be recorded into
    };
    for (const Case &c : cases) {
        uint32_t number = 0;
        // Printer form 5 is passed in every case, so the refusal of type 2 in record mode cannot
        // be put down to a missing number.
        EXPECT_EQ(SetDevice(c.mode, c.type, c.text, &number, 5), c.expected) << c.text << " mode " << c.mode;
        if (c.expected) {
            // Device overlays are numbered downwards from -1, which keeps them apart from named
            // forms with their positive numbers. The mode survives in the record's name: "P" for
            // printing, "C" for recording.
            EXPECT_LT(static_cast<int32_t>(number), 0);
            char name[25];
            uint32_t found = 0;
            ASSERT_EQ(kx::GetSpecialFormName(static_cast<int32_t>(number), &found, name), 1);
            EXPECT_STREQ(name, c.mode == kPrint ? "P" : "C");
        } else {
            // A refused call must not write the number, so the preset from SetDevice has to come
            // through unchanged.
            EXPECT_EQ(number, 0xDEADBEEF) << c.text;
        }
    }
}

TEST_F(Services, AFormUpdatedInPlaceKeepsTheOthersNumbers) {
    // Three device overlay forms -1, -2, -3; then -1 is updated in place (as the Form/File
    // Settings dialog does), which moves the cursor back behind -1. The next device overlay must
    // not take -2 again: a second record -2 would be skipped by every look-up.
    std::string dir = kxtest::TempDir();
    uint32_t numbers[4] = {};
    for (int i = 0; i < 3; ++i) {
        std::string file = dir + "\\f" + std::to_string(i) + ".kzp";
        ASSERT_EQ(SetDevice(kRecord, 1, file, &numbers[i]), 1);
        EXPECT_EQ(static_cast<int32_t>(numbers[i]), -1 - i);
    }
    ASSERT_EQ(kx::UpdateFormRecord(-1, "C", "changed", (dir + "\\g.kzp").c_str(), 1, nullptr, nullptr), 1);
    ASSERT_EQ(SetDevice(kRecord, 1, dir + "\\f3.kzp", &numbers[3]), 1);
    EXPECT_EQ(static_cast<int32_t>(numbers[3]), -4);
    // Entry i belongs to form -1 - i. The first is the updated location g.kzp in place of f0.kzp,
    // and the other three show that neither the update nor the new record overwrote a neighbour.
    const char *expected[] = {"g.kzp", "f1.kzp", "f2.kzp", "f3.kzp"};
    for (int i = 0; i < 4; ++i) {
        char location[261] = "";
        ASSERT_EQ(KX_EXPORT(KXGetDevFormName)(-1 - i, location), 1);
        EXPECT_EQ(std::string(location), dir + "\\" + expected[i]) << i;
    }
    auto list = kxtest::ReadBytes(kxtest::SystemDir() + "\\KXZPA3.FLT");
    // The list is a 35-byte header followed by 290 bytes for each record, so four records give 35
    // + 1160 = 1195 bytes. A fifth record, or one lost in the update, would change the size.
    ASSERT_EQ(list.size(), 35u + 290u * 4);
    EXPECT_EQ(kx::GetU16(&list[31]), 4u);  // four device records, each number once
    EXPECT_EQ(kx::GetU16(&list[33]), 4u);
}

TEST_F(Services, PrinterFormNumberAndTheSearch) {
    uint32_t number = 0;
    // For type 2 the text may be empty, because the form is identified by printerForm, here 42.
    ASSERT_EQ(SetDevice(kPrint, 2, "", &number, 42), 1);
    char name[261] = "";
    int16_t device = 0;
    OverlaySettings s = A4Settings(600);
    EXPECT_EQ(KX_EXPORT(KXSearchForm)(&s, 2, Capabilities().data(), static_cast<int32_t>(number),
                                                    &device, name),
              1u);
    EXPECT_EQ(device, 42);
    // A printer form number always reports the page colour flag.
    EXPECT_EQ(KX_EXPORT(KXGetPageColorForm)(static_cast<int32_t>(number), &s, 2,
                                                               Capabilities().data()),
              0x8000u);
    // Its location, joined to the group name list's directory as every bare location is.
    ASSERT_EQ(KX_EXPORT(KXGetDevFormName)(static_cast<int32_t>(number), name), 1);
    // Both sides are put in upper case because Windows paths may differ in case and still name the
    // same file.
    EXPECT_EQ(Upper(name), Upper(kxtest::SystemDir() + "\\42"));
}

TEST_F(Services, RecordingUnderANameMakesTheFormPrintingDoesNot) {
    std::string dir = kxtest::TempDir();
    uint32_t number = 0;
    // Printing with an unknown name is refused and creates nothing, which is why the recording
    // that follows still receives number 1.
    EXPECT_EQ(SetDevice(kPrint, 3, "Invoice", &number), 0);
    ASSERT_EQ(SetDevice(kRecord, 3, "Invoice", &number, 0, "Monthly invoice", dir.c_str()), 1);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(KX_EXPORT(KXGetFormID)("Invoice"), 1);
    // Form names are compared with their case, unlike file paths: "invoice" does not find
    // "Invoice".
    EXPECT_EQ(KX_EXPORT(KXGetFormID)("invoice"), 0);
    char description[250] = "", group[261] = "";
    EXPECT_EQ(kx::FindFormRecord(1, nullptr, description, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(description, "Monthly invoice");
    ASSERT_EQ(kx::GetGroupInfoPath(1, group), 1);
    EXPECT_EQ(Upper(group), Upper(dir));
    // Printing with it before anything was recorded finds no overlay.
    EXPECT_EQ(SetDevice(kPrint, 3, "Invoice", &number), 0);
    // Recording into it again is allowed while the group has room; once recorded, printing finds it.
    EXPECT_EQ(SetDevice(kRecord, 3, "Invoice", &number), 1);
    // These are the settings that SetDevice uses by default, so the print request that follows
    // looks for just the overlay recorded here.
    ASSERT_FALSE(Record(1, A4Settings(600)).empty());
    EXPECT_EQ(SetDevice(kPrint, 3, "Invoice", &number), 1);
    EXPECT_EQ(number, 1u);
    // The name of "no form" is never made into a form.
    EXPECT_EQ(SetDevice(kRecord, 3, "No Form name", &number), 0);
    char name[261];
    // A named form returns its name as it stands, with no directory joined to it. Numbers without
    // a record, such as 2 and -9 here, return 0.
    ASSERT_EQ(KX_EXPORT(KXGetDevFormName)(1, name), 1);
    EXPECT_STREQ(name, "Invoice");
    EXPECT_EQ(KX_EXPORT(KXGetDevFormName)(2, name), 0);
    EXPECT_EQ(KX_EXPORT(KXGetDevFormName)(-9, name), 0);
}

TEST_F(Services, RecordingTakesTheRegisteredExplanationForTheSameFile) {
    std::string dir = kxtest::TempDir();
    std::string file = dir + "\\REC.KZP";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KAXON\\KAXON Zeppa!3 DLL\\Overlay", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The registry gets the path in lower case while the recording asks for REC.KZP, so the
    // explanation is found only if the comparison ignores case.
    std::string lower = file;
    for (char &c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // The size of a REG_SZ value includes its terminating null, hence the + 1 here and sizeof on
    // the array below.
    RegSetValueExA(key, "File", 0, REG_SZ, reinterpret_cast<const BYTE *>(lower.c_str()), static_cast<DWORD>(lower.size() + 1));
    const char explanation[] = "From the registry";
    RegSetValueExA(key, "Explanation", 0, REG_SZ, reinterpret_cast<const BYTE *>(explanation), sizeof explanation);
    RegCloseKey(key);
    uint32_t number = 0;
    ASSERT_EQ(SetDevice(kRecord, 1, file, &number, 0, "Given"), 1);
    char description[250] = "";
    EXPECT_EQ(kx::FindFormRecord(static_cast<int32_t>(number), nullptr, description, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(description, "From the registry");
    // A different path does not match the registered file, so the description given by the caller
    // stands.
    ASSERT_EQ(SetDevice(kRecord, 1, dir + "\\OTHER.KZP", &number, 0, "Given"), 1);
    EXPECT_EQ(kx::FindFormRecord(static_cast<int32_t>(number), nullptr, description, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(description, "Given");
    // Printing does not look at the registry.
    kxtest::WriteBytes(file, std::vector<unsigned char>(319, 0));
    // The path is the registered one again and the file now exists, so the mode is the one thing
    // that can keep the registered explanation out.
    ASSERT_EQ(SetDevice(kPrint, 1, file, &number, 0, "Given"), 1);
    EXPECT_EQ(kx::FindFormRecord(static_cast<int32_t>(number), nullptr, description, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(description, "Given");
}

TEST_F(Services, DeviceFormNameOfABareLocation) {
    int32_t p = MakeDeviceForm("P", "BARE.KZP");
    char name[261];
    ASSERT_EQ(KX_EXPORT(KXGetDevFormName)(p, name), 1);
    EXPECT_EQ(Upper(name), Upper(kxtest::SystemDir() + "\\BARE.KZP"));
}

// Starts each test with one form that has two recordings. The page colour flag is kept twice for
// each recording, in the group file's entry and in the overlay file's header, and the tests
// compare both places byte by byte.
class PageColour : public Services {
protected:
    void SetUp() override {
        Services::SetUp();
        form = MakeForm("Coloured", &dir);
        // The order matters: the 600 dpi entry comes first in the group file and the 300 dpi entry
        // second. The byte offset and the fallback to the last entry in the tests below depend on
        // it.
        p600 = Record(form, A4Settings(600));
        p300 = Record(form, A4Settings(300));
        groupFile = Upper(dir) + "\\_Z3001.FGP";
    }
    int Set(OverlaySettings s, uint16_t flag) {
        return KX_EXPORT(KXSetPageColorForm)(form, &s, 2, Capabilities().data(), flag);
    }
    // Returns 0x8000 or 0 when both places agree, and 0xFFFFFFFF when they differ, when no
    // recording fits or when the overlay file is too short for its header.
    uint32_t Get(OverlaySettings s) {
        return KX_EXPORT(KXGetPageColorForm)(form, &s, 2, Capabilities().data());
    }
    int32_t form = 0;
    std::string dir, p600, p300, groupFile;
};

// The byte positions at which two byte strings differ.
std::vector<size_t> Differences(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
    std::vector<size_t> at;
    // Stops at the end of the shorter string, so a caller to whom the length matters has to
    // compare the sizes first.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) at.push_back(i);
    return at;
}

TEST_F(PageColour, SetOnAFallbackEntryChangesOnlyTheFlagInBothPlaces) {
    auto groupBefore = kxtest::ReadBytes(groupFile);
    auto fileBefore = kxtest::ReadBytes(p300);
    auto otherBefore = kxtest::ReadBytes(p600);
    // 1200 dpi fits neither by resolution: the last with the graphic mode, the 300 dpi entry.
    EXPECT_EQ(Set(A4Settings(1200), 0x8000), 1);
    auto groupAfter = kxtest::ReadBytes(groupFile);
    ASSERT_EQ(groupAfter.size(), groupBefore.size());
    // Offset 103 skips the 64-byte group header and the 38-byte entry of the 600 dpi recording,
    // then takes the second byte of the 300 dpi entry. One byte is enough because 0x8000 lies
    // wholly in the high byte of a little-endian 16-bit value.
    EXPECT_EQ(Differences(groupBefore, groupAfter), std::vector<size_t>{64 + 38 + 1});
    EXPECT_EQ(Differences(fileBefore, kxtest::ReadBytes(p300)), std::vector<size_t>{286});
    EXPECT_EQ(kxtest::ReadBytes(p600), otherBefore);
    EXPECT_EQ(Get(A4Settings(300)), 0x8000u);
    EXPECT_EQ(Get(A4Settings(600)), 0u);
    // Clearing gives the bytes back; a nonsense flag value touches no other bit.
    EXPECT_EQ(Set(A4Settings(300), 0x0001), 1);
    EXPECT_EQ(kxtest::ReadBytes(groupFile), groupBefore);
    EXPECT_EQ(kxtest::ReadBytes(p300), fileBefore);
}

TEST_F(PageColour, ARecordingThatDroppedTheFlagMakesThePlacesDisagree) {
    ASSERT_EQ(Set(A4Settings(600), 0x8000), 1);
    EXPECT_EQ(Record(form, A4Settings(600)), p600);  // rewrites the file's header
    // The group entry still carries the flag set above while the rewritten header does not, so
    // there is no single answer to give.
    EXPECT_EQ(Get(A4Settings(600)), 0xFFFFFFFFu);
    OverlaySettings colour = A4Settings(600);
    colour.colour = 1;
    EXPECT_EQ(Get(colour), 0xFFFFFFFFu);  // nothing fits
    EXPECT_EQ(Set(colour, 0x8000), 0);
}

TEST_F(PageColour, AnOverlayFileThatCannotBeWrittenChangesNeitherPlace) {
    auto groupBefore = kxtest::ReadBytes(groupFile);
    auto fileBefore = kxtest::ReadBytes(p600);
    // Held open without sharing write access by another process.
    HANDLE held = CreateFileA(p600.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Sharing for reading alone makes any attempt to open the file for writing fail while this
    // handle is open. The group file must then stay as it was, or the two places would disagree.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Set(A4Settings(600), 0x8000), 0);
    CloseHandle(held);
    EXPECT_EQ(kxtest::ReadBytes(groupFile), groupBefore);
    // Missing, or too short for a header.
    DeleteFileA(p600.c_str());
    EXPECT_EQ(Set(A4Settings(600), 0x8000), 0);
    EXPECT_EQ(kxtest::ReadBytes(groupFile), groupBefore);
    // The flag sits at offset 286 of the overlay file, so a file cut to 100 bytes ends before it.
    kxtest::WriteBytes(p600, std::vector<unsigned char>(fileBefore.begin(), fileBefore.begin() + 100));
    EXPECT_EQ(Set(A4Settings(600), 0x8000), 0);
    EXPECT_EQ(Get(A4Settings(600)), 0xFFFFFFFFu);
    EXPECT_EQ(kxtest::ReadBytes(groupFile), groupBefore);
    // Page data without header is never written into.
    std::vector<unsigned char> pageData(400, 0x41);
    // At 400 bytes the data reaches past offset 286, so the refusal has to come from the content
    // and not from the length.
    pageData[0] = 0x1D;
    kxtest::WriteBytes(p600, pageData);
    EXPECT_EQ(Set(A4Settings(600), 0x8000), 0);
    EXPECT_EQ(kxtest::ReadBytes(p600), pageData);
    EXPECT_EQ(kxtest::ReadBytes(groupFile), groupBefore);
    // Device overlays carry no flag of their own to set.
    OverlaySettings s = A4Settings(600);
    EXPECT_EQ(KX_EXPORT(KXSetPageColorForm)(-1, &s, 2, Capabilities().data(), 0x8000), 0);
}

TEST_F(PageColour, PreviewNameRegisteredOnce) {
    auto preview = KX_EXPORT(KXPreviewForm);
    auto before = kxtest::ReadBytes(groupFile);
    char path[261] = "";
    ASSERT_EQ(preview(0, static_cast<uint32_t>(form), path), 1);
    EXPECT_EQ(std::string(path), groupFile.substr(0, groupFile.size() - 4) + ".PBF");
    auto once = kxtest::ReadBytes(groupFile);
    // Registering the name appends 4 + 2 bytes and the text without its terminating null. The
    // header's previewFile then leads to that text.
    EXPECT_EQ(once.size(), before.size() + 4 + 2 + strlen(path));
    bool ok;
    kx::GroupInfoHeader h = ReadGroupHeader(groupFile, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(GroupText(groupFile, h.previewFile), std::string(path));
    char again[261] = "";
    ASSERT_EQ(preview(0, static_cast<uint32_t>(form), again), 1);
    EXPECT_STREQ(again, path);
    // The second call finds the name already registered, so the group file must stay identical and
    // not grow by another copy.
    EXPECT_EQ(kxtest::ReadBytes(groupFile), once);
    EXPECT_EQ(preview(0, 77, again), 0);
    EXPECT_FALSE(kxtest::Exists(path));  // the library never makes the preview file itself
}

TEST(ServiceQuery, EditorConfiguredInTheDriverSettings) {
    struct Case {
        const char *settings;
        int expected;
    };
    // An editor counts when EDITOR has a value in the [ENVIRONMENT] section. A missing file, an
    // empty value and the same key in another section all answer 0.
    const Case cases[] = {
        {nullptr, 0},
        {"[ENVIRONMENT]\r\nEDITOR=\r\n", 0},
        {"[ENVIRONMENT]\r\nEDITOR=C:\\tools\\editor.exe\r\n", 1},
        {"[OTHER]\r\nEDITOR=x\r\n", 0},
    };
    for (const Case &c : cases) {
        kxtest::ResetDatabase();
        if (c.settings) kxtest::WriteText(kxtest::SystemDir() + "\\KXZ3.INI", c.settings);
        // With all four arguments null, Windows drops its cached copy of the INI file, so the
        // query reads what was just written and not the previous case's text.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(KX_EXPORT(KXDriverFormService)(), c.expected) << (c.settings ? c.settings : "none");
    }
    kxtest::ResetDatabase();
}

}  // namespace
