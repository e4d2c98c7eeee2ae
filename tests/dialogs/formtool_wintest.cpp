// formtool dialog formsettings: Form Settings opened from the console tool as a driver opens
// it, a form added through Add Form, and what the driver gets back printed.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "dialogs/formsettings.inc"
#include "formdb/profile.h"
#include "support/wintest.h"

namespace {

// The tool's windows belong to another process: found by title, driven by posted messages.
HWND WaitForWindow(const char *title, bool gone = false) {
    for (int i = 0; i < 500; ++i) {
        HWND w = FindWindowA(nullptr, title);
        if (gone ? w == nullptr : (w && IsWindowVisible(w))) return w;
        Sleep(20);
    }
    return nullptr;
}

// What the tool printed, without the console's carriage returns.
std::string Printed(const kxtest::ToolRun &run) {
    std::string out;
    for (char c : run.out) {
        if (c != '\r') out += c;
    }
    return out;
}

TEST(FormtoolDialog, FormSettingsThroughAddFormPrintsTheChosenForm) {
    kxtest::ResetDatabase();
    ASSERT_EQ(kx::EnsureProfile(), 1);
    std::string forms = kxtest::TempDir();
    ASSERT_EQ(kx::SetCurrentDirSetting(forms.c_str()), 1);
    std::atomic<bool> drove{false};
    std::thread person([&] {
        HWND d = WaitForWindow("Form Settings");
        if (!d) return;
        PostMessageA(GetDlgItem(d, IDC_FS_ADD), BM_CLICK, 0, 0);
        HWND a = WaitForWindow("Add Form");
        if (!a) return;
        SendMessageA(GetDlgItem(a, IDC_NF_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Invoice"));
        PostMessageA(GetDlgItem(a, IDOK), BM_CLICK, 0, 0);
        WaitForWindow("Add Form", true);
        for (int i = 0; i < 250 && !IsWindowEnabled(GetDlgItem(d, IDOK)); ++i) Sleep(20);
        PostMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
        drove = WaitForWindow("Form Settings", true) == nullptr;
    });
    kxtest::ToolRun run = kxtest::Formtool("dialog formsettings res=600");
    person.join();
    EXPECT_TRUE(drove);
    EXPECT_EQ(run.status, 0u) << run.out;
    EXPECT_EQ(Printed(run), "KXCreateFormDlgEx(-111) = 1\nform number 0 -> 1\nform Invoice\n");

    // Codes the export refuses come back at once, without a window.
    run = kxtest::Formtool("dialog formsettings --code 5");
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(Printed(run), "KXCreateFormDlgEx(5) = 0\nform number 0 -> 0\n");
    run = kxtest::Formtool("dialog nosuchdialog");
    EXPECT_EQ(run.status, 1u);
    EXPECT_NE(run.out.find("unknown dialog"), std::string::npos) << run.out;
    run = kxtest::Formtool("dialog formsettings --sources 1");
    EXPECT_EQ(run.status, 1u);
}

}  // namespace
