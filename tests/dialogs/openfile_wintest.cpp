// The open-file dialogs: wine's real comdlg32 with the library's requests and hooks, driven as
// a person would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs/dialog.h"
#include "formdb/profile.h"
#include "frame/module.h"
#include "support/dialogdriver.h"
#include "support/wintest.h"
#include "childrun.h"
#include "testdialog.h"

namespace {

using kxtest::BoxIcon;
using kxtest::BoxSeen;
using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;

const char kCannotUse[] = "Cannot use this file name. Specify another file name.";

// C:\OFT with the files the name rule is tried on; the process's directory is put back
// after each case (the classic dialog follows the directory it shows).
class OpenFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        GetCurrentDirectoryA(sizeof saved_, saved_);
        CreateDirectoryA("C:\\OFT", nullptr);
        CreateDirectoryA("C:\\OFT\\SUB", nullptr);
        for (const char *f : {"C:\\OFT\\_A.KZP", "C:\\OFT\\A.TXT", "C:\\OFT\\A.kzp"}) {
            kxtest::WriteText(f, "x");
        }
    }
    void TearDown() override { SetCurrentDirectoryA(saved_); }
    char saved_[MAX_PATH] = "";
};

// The file name field of the classic dialog.
constexpr int kNameField = 1152;

// The name rule, tried by a person on the hook: refused names keep the dialog open with
// message 411, an accepted one closes it with the full path in the request.
TEST_F(OpenFileDialog, TheClassicHookRefusesNamesWith411) {
    kx::OpenFileRequest request;
    kx::PrepareOpenFileRequest(&request, kx::OpenFileKind::ExistingFile, nullptr, "C:\\OFT\\B.KZP");
    EXPECT_EQ(request.ofn.lStructSize, 152u);
    EXPECT_FALSE(request.ofn.Flags & OFN_EXPLORER);
    EXPECT_EQ(request.ofn.lpfnHook, kx::ClassicFileHookProc);
    EXPECT_STREQ(request.file, "B.KZP");
    EXPECT_STREQ(request.directory, "C:\\OFT");
    INT_PTR ok = DriveDialogs([&] { return kx::RunOpenFileDialog(&request.ofn); }, [&](Person &p) {
        Window d = p.Find("Open File");
        ASSERT_TRUE(d);
        d.Picture("open-classic");
        for (const char *refused : {"_A.KZP", "A.TXT"}) {
            d.Type(kNameField, refused);
            d.Click(IDOK);
            BoxSeen box = p.Answer("Form Overlay");
            EXPECT_EQ(box.text, kCannotUse) << refused;
            EXPECT_EQ(box.icon, BoxIcon::Stop);
            EXPECT_TRUE(d.Exists()) << refused;
        }
        d.Type(kNameField, "A.kzp");
        d.Click(IDOK);
        p.Gone("Open File");
    });
    EXPECT_EQ(ok, TRUE);
    EXPECT_STREQ(request.file, "C:\\OFT\\A.kzp");
}

TEST_F(OpenFileDialog, AnEmptyNameIsLeftToTheDialog) {
    kx::OpenFileRequest request;
    kx::PrepareOpenFileRequest(&request, kx::OpenFileKind::NewFile, nullptr, "C:\\OFT\\");
    EXPECT_FALSE(request.ofn.Flags & OFN_FILEMUSTEXIST);
    INT_PTR ok = DriveDialogs([&] { return kx::RunOpenFileDialog(&request.ofn); }, [&](Person &p) {
        Window d = p.Find("Open File");
        d.Type(1152, "");
        d.Click(IDOK);
        EXPECT_TRUE(p.Absent("Form Overlay"));
        d.Click(IDCANCEL);
        p.Gone("Open File");
    });
    EXPECT_EQ(ok, FALSE);
}

// The directory road through the calling dialog: the "DIRECTORY" template with its file
// controls hidden; a drive root comes back as the three characters C:\, and is remembered.
TEST_F(OpenFileDialog, TheDirectoryChoiceReturnsADriveRoot) {
    TestRecord record;
    record.kind = kx::OpenFileKind::Directory;
    std::string remembered;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
                 [&](Person &p) {
                     Window t = p.Find("Framework Test");
                     t.Type(109, "C:\\OFT\\SUB");
                     t.Click(108);
                     Window d = p.Find("Directory name");
                     ASSERT_TRUE(d);
                     for (int hidden : {1152, 1120, 1136, 1040}) EXPECT_FALSE(d.Visible(hidden)) << hidden;
                     for (int shown : {1121, 1088, 1137, 1037, IDOK, IDCANCEL}) {
                         EXPECT_TRUE(d.Visible(shown)) << shown;
                     }
                     EXPECT_EQ(d.Text(1088), "c:\\oft\\sub");
                     d.Picture("directory");
                     // Up to the drive's root: "[..]" twice.
                     for (const char *shown : {"c:\\oft", "c:\\"}) {
                         EXPECT_EQ(d.Rows(1121).at(0), "[..]");
                         d.Open(1121, 0);
                         for (int i = 0; i < 100 && d.Text(1088) != shown; ++i) Sleep(20);
                         EXPECT_EQ(d.Text(1088), shown);
                     }
                     d.Click(IDOK);
                     p.Gone("Directory name");
                     EXPECT_EQ(t.Text(109), "C:\\");
                     t.Click(IDCANCEL);
                 });
    EXPECT_TRUE(record.chosen);
    char dir[261] = "";
    kx::GetCurrentDirSetting(dir);
    EXPECT_STREQ(dir, "C:\\");
}

TEST_F(OpenFileDialog, TheDirectoryChoiceReturnsTheDirectoryShown) {
    TestRecord record;
    record.kind = kx::OpenFileKind::Directory;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
                 [&](Person &p) {
                     Window t = p.Find("Framework Test");
                     t.Type(109, "C:\\OFT\\SUB");
                     t.Click(108);
                     Window d = p.Find("Directory name");
                     d.Click(IDOK);
                     p.Gone("Directory name");
                     EXPECT_EQ(t.Text(109), "C:\\OFT\\SUB");
                     t.Click(IDCANCEL);
                 });
    EXPECT_TRUE(record.chosen);
}

// A file chosen through the calling dialog: the full path in its field, the directory
// remembered; a cancelled dialog changes neither.
TEST_F(OpenFileDialog, AChosenFileGoesIntoTheFieldAndItsDirectoryIsRemembered) {
    kx::SetCurrentDirSetting("C:\\");
    TestRecord record;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
                 [&](Person &p) {
                     Window t = p.Find("Framework Test");
                     t.Type(109, "C:\\OFT\\A.TXT");
                     t.Click(108);
                     Window d = p.Find("Open File");
                     d.Click(IDCANCEL);
                     p.Gone("Open File");
                     EXPECT_EQ(t.Text(109), "C:\\OFT\\A.TXT");
                     char before[261] = "";
                     kx::GetCurrentDirSetting(before);
                     EXPECT_STREQ(before, "C:\\");
                     t.Click(108);
                     d = p.Find("Open File");
                     d.Type(1152, "A.kzp");
                     d.Click(IDOK);
                     p.Gone("Open File");
                     EXPECT_EQ(t.Text(109), "C:\\OFT\\A.kzp");
                     t.Click(IDCANCEL);
                 });
    char dir[261] = "";
    kx::GetCurrentDirSetting(dir);
    EXPECT_STREQ(dir, "C:\\OFT");
}

}  // namespace

namespace {

// Without comdlg32 a Browse button does nothing: no dialog, the field and the remembered
// directory as they were. Run in a process of its own: a copy of this program under a name
// for which wine is told not to load comdlg32.
TEST(OpenFileWithoutComdlg, BrowseDoesNothing) {
    if (!std::getenv("KX_NO_COMDLG_CHILD")) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                                  "Software\\Wine\\AppDefaults\\nocomdlg.exe\\DllOverrides", 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "comdlg32", 0, REG_SZ, reinterpret_cast<const BYTE *>(""), 1);
        RegCloseKey(key);
        EXPECT_EQ(RunTestCopy(kxtest::TempDir(), "nocomdlg.exe", "KX_NO_COMDLG_CHILD",
                              "OpenFileWithoutComdlg.*"),
                  0u);
        return;
    }
    ASSERT_EQ(GetModuleHandleA("comdlg32.dll"), nullptr);
    ASSERT_EQ(LoadLibraryA("comdlg32.dll"), nullptr);  // the child really runs without it
    kxtest::ResetDatabase();
    kx::SetCurrentDirSetting("C:\\");
    TestRecord record;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
                 [&](Person &p) {
                     Window t = p.Find("Framework Test");
                     t.Type(109, "C:\\OFT\\A.kzp");
                     t.Click(108);
                     EXPECT_TRUE(p.Absent("Open File"));
                     EXPECT_EQ(t.Text(109), "C:\\OFT\\A.kzp");
                     t.Click(IDCANCEL);
                 });
    EXPECT_FALSE(record.chosen);
    char dir[261] = "";
    kx::GetCurrentDirSetting(dir);
    EXPECT_STREQ(dir, "C:\\");
}

}  // namespace
