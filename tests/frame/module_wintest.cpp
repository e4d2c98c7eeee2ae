// The DLL as a module: its export table, imports, security flags, version class, messages and
// basic helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "support/wintest.h"

namespace {

// The tests work on the DLL in two ways: some walk the mapped image behind the handle from
// kxtest::Library(), others call the kx functions directly. The image tests add relative addresses
// to the handle, reach the headers through Headers(), and compare the exports with the
// name-to-ordinal table below. Message tests hand a call to WatchMessageBox as a lambda and then
// check what it saw. File tests make their own files in a temporary directory, and the copy and
// move test runs once per version class. The version test reads the resource from the DLL's file
// on disk.
const std::map<std::string, int> kExportTable = {
    {"KXGetFormListNum", 2},      {"KXGetFormList", 3},         {"KXFormDetailsDlg", 4},
    {"KXCreateFormDlg", 5},       {"KXEntryFormEditDlg", 6},    {"KXSetFormConfirm", 7},
    {"KXSearchForm", 8},          {"KXErrorForm", 9},           {"KXGetOverlayForm", 10},
    {"KXPreviewForm", 11},        {"KXDriverFormService", 12},  {"KXGetFormID", 13},
    {"KXSetDevOverlay", 14},      {"KXGetDevFormName", 15},     {"KXFormDetails2Dlg", 16},
    {"KXRegisterHDDForm", 17},    {"KXRemoveHDDForm", 18},      {"KXGetRegDataHDDForm", 19},
    {"KXSetPageColorForm", 20},   {"KXGetPageColorForm", 21},   {"KXFormDetails3Dlg", 22},
    {"KXRegisterHDD2Form", 23},   {"KXRemoveHDD2Form", 24},     {"KXGetRegDataHDD2Form", 25},
    {"KXRegisterHDDFormEx", 26},  {"KXRemoveHDDFormEx", 27},    {"KXGetRegDataHDDFormEx", 28},
    {"KXBrowseHDDForm", 29},      {"KXFormDetailsDlgEx", 30},   {"KXSearchFormEx", 31},
    {"KXSetFormConfirmEx", 32},   {"KXCreateFormDlgEx", 33},    {"KXEntryFormEditDlgEx", 34},
    {"KXGetHDDFormListNum", 35},  {"KXGetHDDFormList", 36},     {"KXGetVirtualTrayPCList", 37},
};

// A module handle is the address the image is mapped at, and e_lfanew is the distance from there
// to the NT headers. The cast takes the 64-bit layout, so m must be a non-null handle of a loaded
// 64-bit module.
const IMAGE_NT_HEADERS64 *Headers(HMODULE m) {
    auto base = reinterpret_cast<const unsigned char *>(m);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS64 *>(base + dos->e_lfanew);
}

TEST(Module, ExportsExactlyTheTableByNameAndOrdinal) {
    HMODULE m = kxtest::Library();
    ASSERT_NE(m, nullptr);
    auto base = reinterpret_cast<const unsigned char *>(m);
    const auto &dir = Headers(m)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + dir.VirtualAddress);
    // Base 2 with 36 functions covers ordinals 2 to 37. A new export therefore needs a row in the
    // table and new counts here.
    EXPECT_EQ(exp->NumberOfNames, 36u);
    EXPECT_EQ(exp->Base, 2u);  // ordinal 1 is not assigned
    EXPECT_EQ(exp->NumberOfFunctions, 36u);
    // Names and ordinals are parallel arrays; an entry in ordinals is an index into functions with
    // the base not yet added. KXGetFormList has index 1, and 1 + 2 gives its ordinal 3.
    auto names = reinterpret_cast<const DWORD *>(base + exp->AddressOfNames);
    auto ordinals = reinterpret_cast<const WORD *>(base + exp->AddressOfNameOrdinals);
    auto functions = reinterpret_cast<const DWORD *>(base + exp->AddressOfFunctions);
    std::set<std::string> seen;
    for (DWORD i = 0; i < exp->NumberOfNames; ++i) {
        std::string name = reinterpret_cast<const char *>(base + names[i]);
        seen.insert(name);
        auto it = kExportTable.find(name);
        // This has to stop the test, because the next check reads through the iterator.
        ASSERT_NE(it, kExportTable.end()) << "unexpected export " << name;
        EXPECT_EQ(static_cast<int>(ordinals[i] + exp->Base), it->second) << name;
        // Code, not data: every export points into an executable section.
        DWORD rva = functions[ordinals[i]];
        auto section = IMAGE_FIRST_SECTION(Headers(m));
        bool executable = false;
        // An address that lies in no section leaves the flag false, so it fails like one in a data
        // section.
        for (WORD s = 0; s < Headers(m)->FileHeader.NumberOfSections; ++s, ++section) {
            if (rva >= section->VirtualAddress &&
                rva < section->VirtualAddress + section->Misc.VirtualSize)
                executable = (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
        }
        EXPECT_TRUE(executable) << name << " is not code";
        // MAKEINTRESOURCEA passes the ordinal in place of a name pointer, so the loader itself is
        // asked both ways and must give one address.
        EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(it->second)), GetProcAddress(m, name.c_str()));
    }
    // The names met were all found in the table, so an equal number of distinct names means that
    // no row is missing from the DLL.
    EXPECT_EQ(seen.size(), kExportTable.size());
}

TEST(Module, ImportsOnlySystemLibrariesAndAsksForAslrAndDep) {
    HMODULE m = kxtest::Library();
    auto base = reinterpret_cast<const unsigned char *>(m);
    const auto *nt = Headers(m);
    const WORD flags = nt->OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    // The names stand in upper case because each import is folded to upper case before the lookup.
    // A further system library has to be added in that form.
    const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "ADVAPI32.DLL",
                                          "WINSPOOL.DRV", "SHELL32.DLL", "MSVCRT.DLL"};
    const auto &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
    int count = 0;
    // The descriptor array has no count; an entry whose Name is 0 ends it. The count kept here
    // shows afterwards that the loop did run, since an empty list would pass without a single
    // check.
    for (; imp->Name; ++imp, ++count) {
        std::string name = reinterpret_cast<const char *>(base + imp->Name);
        // The cast to unsigned char matters: toupper is undefined for negative values other than
        // EOF.
        for (auto &c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(system.count(name)) << "imports " << name;
    }
    EXPECT_GT(count, 0);
}

TEST(Module, TheVersionClassOfCurrentWindowsIsZero) {
    // Wine reports NT 6.1, as every Windows since Vista reports a version above 5.
    EXPECT_EQ(kx::GetOsVersionClass(), 0);
}

TEST(Messages, ShowMessageShowsTheTextCaptionedFormOverlayWithAStopIcon) {
    // A message box holds up its caller until it is dismissed, so the call is passed in for the
    // watcher to run.
    auto seen = kxtest::WatchMessageBox("Form Overlay", [] { kx::ShowMessage(nullptr, 403); });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, "The form name list file is damaged.");
    EXPECT_TRUE(seen.stopIcon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_STREQ(kx::MessageCaption, "Form Overlay");
}

TEST(Messages, RangeMessageShowsTheNumber) {
    // The number given to the call, 256, must appear inside the sentence of message 414.
    auto seen = kxtest::WatchMessageBox("Form Overlay", [] { kx::ShowMessageNumber(nullptr, 414, 256); });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, "Cannot create a form overlay data with more than 256 data elements.");
    EXPECT_TRUE(seen.stopIcon);
}

TEST(Messages, TextsAreCutToTheBuffer) {
    // 300 characters go in and 255 are kept in MessageText, which still holds the text after the
    // box is gone.
    std::string longText(300, 'x');
    auto seen = kxtest::WatchMessageBox("Form Overlay", [&] {
        kx::ShowMessageText(nullptr, longText.c_str(), kx::kStyleStop);
    });
    EXPECT_EQ(std::string(kx::MessageText).size(), 255u);
    // Ten bytes hold nine characters and the terminator, hence "Form Over".
    char small[10];
    kx::LoadMessageText(212, small, sizeof small);
    EXPECT_STREQ(small, "Form Over");
    // The buffer starts with text in it, so an empty result proves that an unknown message number
    // clears it.
    char none[10] = "junk";
    kx::LoadMessageText(999, none, sizeof none);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(kx::LoadMessageNumber(705), 110);
    EXPECT_EQ(kx::LoadMessageNumber(999), 0);
}

TEST(FileHelpers, DriveRootsAndFiles) {
    EXPECT_EQ(kx::FileExists("C:\\"), 1);
    EXPECT_EQ(kx::FileExists("Q:\\"), 0);
    std::string dir = kxtest::TempDir();
    std::string file = dir + "\\a.txt";
    kxtest::WriteText(file, "abc");
    EXPECT_EQ(kx::FileExists(file.c_str()), 1);
    // A directory counts as existing, just as a file does.
    EXPECT_EQ(kx::FileExists(dir.c_str()), 1);
    EXPECT_EQ(kx::FileExists((dir + "\\missing").c_str()), 0);
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    // Windows refuses to delete a read-only file, so the helper has to get past the attribute set
    // above.
    kx::ForceDeleteFile(file.c_str());
    EXPECT_FALSE(kxtest::Exists(file));
}

// The copy and the move, with the platform's functions: a read-only destination is replaced
// by the move, an existing one refused by the copy, and neither touches a destination when the
// source is missing.
TEST(FileHelpers, CopyAndMoveReplaceReadOnlyDestinationsAndLeaveThemWhenTheSourceIsMissing) {
    std::string dir = kxtest::TempDir();
    std::string src = dir + "\\src.bin", dst = dir + "\\dst.bin", copy = dir + "\\copy.bin";
    std::vector<unsigned char> data(12345);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    kxtest::WriteBytes(src, data);
    EXPECT_EQ(kx::CopyWholeFile(src.c_str(), copy.c_str()), 1);
    EXPECT_EQ(kxtest::ReadBytes(copy), data);
    EXPECT_TRUE(kxtest::Exists(src));

    kxtest::WriteText(dst, "old");
    EXPECT_EQ(kx::CopyWholeFile(src.c_str(), dst.c_str()), 0);
    EXPECT_EQ(kxtest::ReadBytes(dst), std::vector<unsigned char>({'o', 'l', 'd'}));
    SetFileAttributesA(dst.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(kx::MoveFileReplacing(src.c_str(), dst.c_str()), 1);
    EXPECT_EQ(kxtest::ReadBytes(dst), data);
    EXPECT_FALSE(kxtest::Exists(src));

    // A source that cannot be opened: 0 and the destination untouched.
    EXPECT_EQ(kx::MoveFileReplacing((dir + "\\none").c_str(), dst.c_str()), 0);
    EXPECT_EQ(kxtest::ReadBytes(dst), data);
    EXPECT_EQ(kx::CopyWholeFile((dir + "\\none").c_str(), copy.c_str()), 0);
    EXPECT_EQ(kxtest::ReadBytes(copy), data);
}

TEST(FileHelpers, FreeSpaceOfTheDriveOfAPath) {
    // x.dat does not have to exist: the path serves to name the drive.
    uint32_t bytes = kx::GetFreeDiskBytes("C:\\windows\\system32\\x.dat");
    ULARGE_INTEGER avail, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &avail, &total, &free));
    // The result has 32 bits, so 4 GiB or more is reported as 0xFFFFFFFF. Below that the test asks
    // just for a value above 0, as free space can change between the two calls.
    if (free.QuadPart >= 0x100000000ull) {
        EXPECT_EQ(bytes, 0xFFFFFFFFu);
    } else {
        EXPECT_GT(bytes, 0u);
    }
    EXPECT_EQ(kx::GetFreeDiskBytes("Q:\\x"), 0u);
}

}  // namespace

namespace {

TEST(Module, CarriesAVersionResource) {
    char path[MAX_PATH];
    GetModuleFileNameA(kxtest::Library(), path, MAX_PATH);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT len = 0;
    // The pointer returned for the root block points into info, so info must outlive fixed.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &len));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    // One version: the project's, in the fixed numbers and in both texts.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(KX_PROJECT_VERSION_MS));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(KX_PROJECT_VERSION_LS));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    // The query names one language and code page block, 040904b0, which the resource must contain.
    // A missing key comes back as "(missing)", so the comparison fails with readable text instead
    // of reading through null.
    auto text = [&](const char *key) {
        char *value = nullptr;
        UINT n = 0;
        std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
        if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void **>(&value), &n) || !value)
            return std::string("(missing)");
        return std::string(value);
    };
    EXPECT_EQ(text("OriginalFilename"), "KXFORM64.DLL");
    EXPECT_EQ(text("FileVersion"), KX_PROJECT_VERSION);
    EXPECT_EQ(text("ProductVersion"), KX_PROJECT_VERSION);
    std::string copyright = text("LegalCopyright");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    EXPECT_EQ(copyright.rfind("Copyright (C) ", 0), 0u) << copyright;
    EXPECT_NE(copyright.find("KAXON"), std::string::npos) << copyright;
}

}  // namespace
