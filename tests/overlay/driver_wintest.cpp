// The driver callbacks against the stand-in driver module sampledrv.dll, loaded per call.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frame/module.h"
#include "support/wintest.h"

namespace {

// A copy of the stand-in driver with its own configuration, in a fresh directory.
std::string MakeDriver(const std::string &config) {
    // A directory of its own gives each copy a distinct path and keeps its drv.ini beside it, so
    // several configured drivers can exist at once, as the failure table needs.
    std::string dir = kxtest::TempDir();
    std::string dll = dir + "\\drv.dll";
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_TRUE(CopyFileA((kxtest::BinDir() + "\\sampledrv.dll").c_str(), dll.c_str(), FALSE));
    kxtest::WriteText(dir + "\\drv.ini", config);
    return dll;
}

// Papers are written as id, width, length and name, separated by semicolons. Specifications 3 and
// 5 have different papers, so a test can tell which one was read.
const char kConfig[] =
    "[Driver]\r\nSpecIds=3,5\r\nCapabilities=1,2,16385\r\nHelpFile=C:\\help\\kx.chm\r\n"
    "[PrinterSpec3]\r\nModel=KX-3000\r\nResolutions=300,600\r\n"
    "Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\nPapers2=11,1480,2100,A5\r\n"
    "[PrinterSpec5]\r\nModel=KX-5000\r\nPapers1=8,2970,4200,A3\r\n";

// Copies the rows out while the block is locked. The caller still owns the handle and has to free
// it.
std::vector<PaperEntry> Rows(void *h, uint16_t count) {
    std::vector<PaperEntry> rows;
    auto *p = static_cast<PaperEntry *>(GlobalLock(h));
    rows.assign(p, p + count);
    GlobalUnlock(h);
    return rows;
}

// GetModuleHandleA adds no reference, so asking does not keep the module loaded. The full path
// keeps another drv.dll from being mistaken for this copy.
bool ModuleLoaded(const std::string &path) { return GetModuleHandleA(path.c_str()) != nullptr; }

TEST(DriverCallbacks, CapabilityListsInOneBlockAndTheModuleReleased) {
    std::string drv = MakeDriver(kConfig);
    uint16_t a = 0, b = 0;
    void *h = kx::GetDriverCapabilities("printer", drv.c_str(), &a, &b);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(ModuleLoaded(drv));
    ASSERT_EQ(a, 2);
    ASSERT_EQ(b, 3);
    // Two specification ids and three capabilities of 2 bytes each: (2 + 3) * 2 = 10.
    EXPECT_EQ(GlobalSize(h), 10u);
    auto *v = static_cast<uint16_t *>(GlobalLock(h));
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[1], 5);
    // The capabilities start directly after the a specification ids, here at index 2. The last
    // one, 16385 in the configuration, is 0x4001.
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[4], 0x4001);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(DriverCallbacks, PrinterSpecificationBlock) {
    std::string drv = MakeDriver(kConfig);
    PrinterSpecHeader header{};
    void *h = kx::GetDriverPrinterSpec(nullptr, drv.c_str(), 3, &header);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(ModuleLoaded(drv));
    EXPECT_EQ(header.paper1Count, 2);
    EXPECT_EQ(header.paper2Count, 1);
    EXPECT_EQ(header.list7Count, 2);
    kx::PrinterSpecLayout layout;
    ASSERT_TRUE(kx::LayoutPrinterSpec(header, &layout));
    EXPECT_EQ(GlobalSize(h), layout.size);
    auto *block = static_cast<unsigned char *>(GlobalLock(h));
    PrinterSpecBlock pointers;
    memcpy(&pointers, block, sizeof pointers);
    EXPECT_STREQ(pointers.text9, "KX-3000");
    uint16_t resolution;
    memcpy(&resolution, pointers.list7 + 1, 2);
    EXPECT_EQ(resolution, 600);
    PaperSpec letter;
    memcpy(&letter, block + layout.paperList1 + sizeof(PaperSpec), sizeof letter);
    EXPECT_EQ(letter.paperId, 1);
    EXPECT_STREQ(letter.name, "Letter 8.5 x 11 in");
    GlobalUnlock(h);
    GlobalFree(h);
    // A printer specification the driver does not know.
    EXPECT_EQ(kx::GetDriverPrinterSpec(nullptr, drv.c_str(), 4, &header), nullptr);
}

TEST(DriverCallbacks, PaperListOfTheSpecification) {
    std::string drv = MakeDriver(kConfig);
    uint16_t count = 0;
    void *h = kx::BuildPaperList("printer", drv.c_str(), 1, &count, 3);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(ModuleLoaded(drv));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(GlobalSize(h), 2 * sizeof(PaperEntry));
    EXPECT_TRUE(GlobalFlags(h) != GMEM_INVALID_HANDLE);
    auto rows = Rows(h, count);
    EXPECT_EQ(rows[0].valid, 1);
    EXPECT_EQ(rows[0].paperId, 9);
    EXPECT_STREQ(rows[0].name, "A4 210 x 297 mm");
    EXPECT_EQ(rows[1].width, 2159);
    EXPECT_EQ(rows[1].length, 2794);
    EXPECT_STREQ(rows[1].name, "Letter 8.5 x 11 in");
    GlobalFree(h);

    // Specification 5 has one paper, so a count of 1 shows that the papers of specification 3 were
    // not mixed in.
    h = kx::BuildPaperList("printer", drv.c_str(), 1, &count, 5);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(Rows(h, count)[0].name, "A3");
    GlobalFree(h);
}

TEST(DriverCallbacks, SpecificationNotListedGivesTheA4Entry) {
    std::string drv = MakeDriver(kConfig);
    uint16_t count = 0;
    // The configuration lists only 3 and 5, so 4 matches nothing. The result is a successful call
    // with one built-in row, not null.
    void *h = kx::BuildPaperList("printer", drv.c_str(), 1, &count, 4);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(count, 1);
    PaperEntry a4 = Rows(h, count)[0];
    EXPECT_EQ(a4.valid, 1);
    EXPECT_EQ(a4.width, 2100);
    EXPECT_EQ(a4.length, 2970);
    EXPECT_EQ(a4.dimension3, 2100);
    EXPECT_EQ(a4.dimension4, 2970);
    EXPECT_EQ(a4.paperId, 9);
    EXPECT_STREQ(a4.name, "A4 210 x 297 mm");
    GlobalFree(h);
}

TEST(DriverCallbacks, FailuresGiveNullWith401) {
    std::string good = MakeDriver(kConfig);
    struct Failure {
        const char *what;
        std::string module;
    };
    // The rows fail at different stages: loading the module, finding the callback, asking for
    // capabilities, checking the header and filling the block. All must end in the same result.
    const Failure failures[] = {
        {"a module without the callback", "kernel32.dll"},
        {"a missing module", kxtest::TempDir() + "\\absent.dll"},
        {"no module named", ""},
        {"the capability callback fails", MakeDriver("[Driver]\r\nSpecIds=3\r\nCapabilityResult=0\r\n")},
        {"the printer specification cannot be filled",
         MakeDriver("[Driver]\r\nSpecIds=3\r\n[PrinterSpec3]\r\nPapers1=9,2100,2970,A4\r\nResult=0\r\n")},
        {"the specification header gives a negative count",
         MakeDriver("[Driver]\r\nSpecIds=3\r\n[PrinterSpec3]\r\nHeader=1,2,-5,0,0,0,0,0,1,0\r\n")},
    };
    for (const Failure &f : failures) {
        // Reset for each row, since the previous one left 401 here and would hide a call that sets
        // no message.
        kx::PendingMessageId = 0;
        uint16_t count = 99;
        void *h = kx::BuildPaperList("printer", f.module.c_str(), 1, &count, 3);
        EXPECT_EQ(h, nullptr) << f.what;
        EXPECT_EQ(kx::PendingMessageId, 401u) << f.what;
        EXPECT_EQ(count, 99) << f.what;
    }
    uint16_t a = 0, b = 0;
    // kernel32.dll loads but lacks the callback, so this checks the capability call alone, without
    // the paper list around it.
    EXPECT_EQ(kx::GetDriverCapabilities(nullptr, "kernel32.dll", &a, &b), nullptr);
}

TEST(DriverCallbacks, LyingHeaderCountsStayInsideTheBlock) {
    // The header claims more papers than the driver fills, with names of 100 bytes.
    std::string drv = MakeDriver(
        "[Driver]\r\nSpecIds=3\r\n[PrinterSpec3]\r\nPapers1=9,2100,2970,A4;1,2159,2794,Letter\r\n"
        "Header=0,120,100,0,0,0,0,0,0,0\r\n");
    uint16_t count = 0;
    void *h = kx::BuildPaperList("printer", drv.c_str(), 1, &count, 3);
    ASSERT_NE(h, nullptr);
    // 120 papers are claimed and two are filled. Reaching 100 also shows that the empty records,
    // which share id 0, are not dropped as duplicates within one specification.
    ASSERT_EQ(count, 100);  // the table holds at most 100 papers
    auto rows = Rows(h, count);
    EXPECT_STREQ(rows[1].name, "Letter");
    EXPECT_EQ(rows[2].paperId, 0);  // records the driver left empty
    EXPECT_STREQ(rows[2].name, "");
    GlobalFree(h);
}

TEST(DriverCallbacks, HelpFileName) {
    std::string drv = MakeDriver(kConfig);
    char help[261];
    ASSERT_EQ(kx::GetDriverHelpFile("printer", drv.c_str(), help), 1);
    EXPECT_STREQ(help, "C:\\help\\kx.chm");
    // A module without the help callback is answered with 0, not with an error message number.
    EXPECT_EQ(kx::GetDriverHelpFile("printer", "kernel32.dll", help), 0);
}

TEST(StandInDriver, RegistrationCallbacksAnswerAndLogAsConfigured) {
    std::string logDir = kxtest::TempDir();
    std::string log = logDir + "\\register.log";
    std::string drv = MakeDriver("[Driver]\r\nRegisterResult=2\r\nRegisterLog=" + log + "\r\n");
    HMODULE module = LoadLibraryA(drv.c_str());
    ASSERT_NE(module, nullptr);
    auto plain = reinterpret_cast<KXFormRegisterHDDProc>(
        reinterpret_cast<void *>(GetProcAddress(module, "KXFormRegisterHDD")));
    auto extended = reinterpret_cast<KXFormRegisterHDDExProc>(
        reinterpret_cast<void *>(GetProcAddress(module, "KXFormRegisterHDDEx")));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(extended, nullptr);
    OverlaySettings s{};
    s.resolution = 600;
    // The 2 is the configured RegisterResult, handed back unchanged by both callbacks.
    EXPECT_EQ(plain("KX Printer", 7, &s), 2);
    RegisterHDDRecord record{"KX Printer", &s, 8, 150};
    EXPECT_EQ(extended(1001, &record), 2);
    EXPECT_EQ(extended(1000, &record), 0);  // only call code 1001
    FreeLibrary(module);
    auto bytes = kxtest::ReadBytes(log);
    // Compares the whole log, so a line written by the refused call with code 1000 would fail the
    // test.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "RegisterHDD printer=KX Printer form=7 resolution=600\n"
              "RegisterHDDEx printer=KX Printer form=8 storage=150 resolution=600\n");
}

}  // namespace
