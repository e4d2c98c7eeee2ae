// Context help from the dialogs: WinHelp through wine's real WinHelpA (received by a window of
// the class "MS_WINHELP", as wine delivers it), HTML Help through hhtest.dll, which the library
// finds through the HTML Help control's class id key exactly as it finds the real control.
#include <windows.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/help.h"
#include "childrun.h"
#include "hhtest/hhtest.h"
#include "support/dialogdriver.h"
#include "support/wintest.h"
#include "testdialog.h"

namespace {

using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;

const char kControlKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

void PointControlKeyAt(const std::string &module) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kControlKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(module.c_str()),
                   static_cast<DWORD>(module.size() + 1));
    RegCloseKey(key);
}

// The prefix's HTML Help control is the tests' hhtest.dll, before any help request of the
// program (the library finds the control once per process). A child run that tries the
// control's absence points the key elsewhere itself.
class HelpControlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Only the program in the build's own folder: a copy run elsewhere (by another test,
        // as a child process) would point the prefix's key at a module that is not there.
        std::string control = kxtest::BinDir() + "\\hhtest.dll";
        if (!std::getenv("KX_HH_CHILD") && !std::getenv("KX_HH_BY_NAME") && kxtest::Exists(control)) {
            PointControlKeyAt(control);
        }
    }
};
const auto *g_environment = ::testing::AddGlobalTestEnvironment(new HelpControlEnvironment);

// ---- WinHelp's side ----------------------------------------------------------------------

struct WinHelpCall {
    UINT command;
    LONG data;
    std::string file;
};
std::mutex g_lock;
std::vector<WinHelpCall> g_received;  // what the MS_WINHELP window was sent
struct Observed {
    HWND target;
    std::string file;
    uint32_t command;
    uintptr_t data;
};
std::vector<Observed> g_observed;  // the library's calls of WinHelpA

LRESULT CALLBACK WinHelpWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto *cd = reinterpret_cast<COPYDATASTRUCT *>(lParam);
        EXPECT_EQ(cd->dwData, 0x0A1DE505u);
        auto *b = static_cast<const unsigned char *>(cd->lpData);
        WinHelpCall c;
        c.command = *reinterpret_cast<const WORD *>(b + 2);
        c.data = *reinterpret_cast<const LONG *>(b + 4);
        WORD fileAt = *reinterpret_cast<const WORD *>(b + 12);
        if (fileAt && fileAt < cd->cbData) c.file = reinterpret_cast<const char *>(b + fileAt);
        std::lock_guard<std::mutex> hold(g_lock);
        g_received.push_back(c);
        return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A window of the class WinHelp looks for, on the test's thread (the one that calls WinHelpA).
class WinHelpWindow {
public:
    WinHelpWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WinHelpWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MS_WINHELP";
        UnregisterClassA("MS_WINHELP", wc.hInstance);  // another test's window procedure
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA("MS_WINHELP", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              wc.hInstance, nullptr);
        std::lock_guard<std::mutex> hold(g_lock);
        g_received.clear();
        g_observed.clear();
        kx::SetWinHelpObserver([](HWND target, const char *file, uint32_t command, uintptr_t data) {
            std::lock_guard<std::mutex> hold(g_lock);
            g_observed.push_back({target, file ? file : "", command, data});
        });
    }
    ~WinHelpWindow() {
        kx::SetWinHelpObserver(nullptr);
        DestroyWindow(hwnd_);
    }

private:
    HWND hwnd_;
};

std::vector<WinHelpCall> Received() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_received;
}
std::vector<Observed> ObservedCalls() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_observed;
}

// A copy of the stand-in driver whose help file callback gives name.
std::string MakeDriver(const std::string &helpFile) {
    std::string dir = kxtest::TempDir();
    std::string dll = dir + "\\drv.dll";
    EXPECT_TRUE(CopyFileA((kxtest::BinDir() + "\\sampledrv.dll").c_str(), dll.c_str(), FALSE));
    kxtest::WriteText(dir + "\\drv.ini", "[Driver]\r\nHelpFile=" + helpFile + "\r\n");
    return dll;
}

struct HelpRun {
    TestRecord record;
    HelpWindowState state{};
    std::string driver;
    explicit HelpRun(const std::string &helpFile) : driver(MakeDriver(helpFile)) {
        record.dialog.printerName = "KX printer";
        record.dialog.driverModule = driver.c_str();
        record.dialog.helpState = &state;
    }
};

const kx::FormDialogClass &ChildDialog() {
    static kx::FormDialogClass child = [] {
        kx::FormDialogClass c = kTestDialog;
        c.quitsHelp = false;  // a child dialog: its parent closes the help
        return c;
    }();
    return child;
}

// Waits (on the person's thread) until the WinHelp window got n calls.
void WaitReceived(size_t n) {
    for (int i = 0; i < 500 && Received().size() < n; ++i) Sleep(10);
}

TEST(HelpByWinHelp, TheHelpButtonTheControlsAndTheQuitOnClosing) {
    WinHelpWindow winhelp;
    HelpRun run("kx.hlp");
    HWND ok = nullptr, field = nullptr, dialog = nullptr;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &run.record.dialog); },
                 [&](Person &p) {
                     Window d = p.Find("Framework Test");
                     dialog = d.Handle();
                     ok = d.Item(IDOK);
                     field = d.Item(101);
                     d.HelpKey(IDOK);
                     d.RightClick(101);
                     d.Click(IDC_HELP_BUTTON);
                     WaitReceived(1);
                     d.Click(IDCANCEL);
                 });
    const std::string file = kxtest::BinDir() + "\\kx.hlp";  // beside the library
    const uintptr_t table = reinterpret_cast<uintptr_t>(kx::HelpIdsOf(kx::HelpDialog::FormSettings).winHelp);
    std::vector<Observed> calls = ObservedCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].target, ok);
    EXPECT_EQ(calls[0].command, 12u);  // HELP_WM_HELP with the WinHelp table
    EXPECT_EQ(calls[0].data, table);
    EXPECT_EQ(calls[1].target, field);
    EXPECT_EQ(calls[1].command, 10u);  // HELP_CONTEXTMENU
    EXPECT_EQ(calls[1].data, table);
    EXPECT_EQ(calls[2].target, dialog);
    EXPECT_EQ(calls[2].command, 1u);
    EXPECT_EQ(calls[2].data, 300003u);
    EXPECT_EQ(calls[3].command, 2u);  // HELP_QUIT when the dialog closed
    for (const Observed &c : calls) EXPECT_EQ(c.file, file);
    // What wine's WinHelpA delivered: the topic and the quit (it drops the two control
    // commands).
    std::vector<WinHelpCall> got = Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].command, 1u);
    EXPECT_EQ(got[0].data, 300003);
    EXPECT_EQ(got[0].file, file);
    EXPECT_EQ(got[1].command, 2u);
    EXPECT_EQ(got[1].file, file);
    EXPECT_EQ(run.record.dialog.helpFlag, 0u);
}

TEST(HelpByWinHelp, AChildDialogLeavesTheQuitToItsParent) {
    WinHelpWindow winhelp;
    HelpRun run("C:\\help\\drv.hlp");  // an absolute name stands as it is
    DriveDialogs([&] { return kx::RunFormDialog(ChildDialog(), nullptr, &run.record.dialog); },
                 [&](Person &p) {
                     Window d = p.Find("Framework Test");
                     d.Click(IDC_HELP_BUTTON);
                     WaitReceived(1);
                     d.Click(IDCANCEL);
                 });
    std::vector<WinHelpCall> got = Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 1u);
    EXPECT_EQ(got[0].file, "C:\\help\\drv.hlp");
    EXPECT_EQ(run.record.dialog.helpFlag, 1u);  // the parent's record: it quits the help
}

TEST(HelpByWinHelp, NoDriverCallbackNoHelp) {
    WinHelpWindow winhelp;
    std::string noCallback = kxtest::TempDir() + "\\hh.dll";
    CopyFileA((kxtest::BinDir() + "\\hhtest.dll").c_str(), noCallback.c_str(), FALSE);
    for (const char *module : {"C:\\missing\\drv.dll", noCallback.c_str(), ""}) {
        HelpWindowState state{};
        EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 300003, "p", module, &state), 0)
            << module;
        EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpQuit, 0, "p", module, &state), 0);
    }
    EXPECT_TRUE(ObservedCalls().empty());
    EXPECT_TRUE(Received().empty());
}

// The driver is asked for its help file on every request.
TEST(HelpByWinHelp, TheDriverIsAskedEveryTime) {
    WinHelpWindow winhelp;
    HelpRun run("first.hlp");
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 7, "p", run.driver.c_str(), &run.state), 1);
    std::string ini = run.driver.substr(0, run.driver.size() - 4) + ".ini";
    kxtest::WriteText(ini, "[Driver]\r\nHelpFile=C:\\second.hlp\r\n");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());  // no cached profile
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 8, "p", run.driver.c_str(), &run.state), 1);
    std::vector<WinHelpCall> got = Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].file, kxtest::BinDir() + "\\first.hlp");
    EXPECT_EQ(got[1].file, "C:\\second.hlp");
    EXPECT_EQ(got[1].data, 8);
}

// ---- HTML Help's side ----------------------------------------------------------------------

struct Control {
    HMODULE module = LoadLibraryA((kxtest::BinDir() + "\\hhtest.dll").c_str());
    HHTestResetProc reset = reinterpret_cast<HHTestResetProc>(
        reinterpret_cast<void *>(GetProcAddress(module, "HHTestReset")));
    HHTestCountProc count = reinterpret_cast<HHTestCountProc>(
        reinterpret_cast<void *>(GetProcAddress(module, "HHTestCount")));
    HHTestCallProc call = reinterpret_cast<HHTestCallProc>(
        reinterpret_cast<void *>(GetProcAddress(module, "HHTestCall")));
    std::vector<HHCall> Calls() const {
        std::vector<HHCall> v;
        for (int i = 0; i < count(); ++i) v.push_back(*call(i));
        return v;
    }
    ~Control() { FreeLibrary(module); }
};

const char kChm[] = "C:\\help\\kx.chm";
const uint8_t kTabs[20] = {0, 1, 2, 3, 4, 255, 255, 255, 255, 255, 255, 11, 12, 13, 14, 15, 16, 17, 18, 19};

struct Screen {
    int w, h;
};
Screen ScreenSize() {
    HDC dc = GetDC(nullptr);
    Screen s{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    ReleaseDC(nullptr, dc);
    return s;
}

void ExpectDialogType(const HHCall &c, const char *type, const char *caption, int showState) {
    Screen s = ScreenSize();
    EXPECT_EQ(c.command, static_cast<UINT>(HH_SET_WIN_TYPE));
    EXPECT_STREQ(c.text, kChm);
    EXPECT_EQ(c.cbStruct, 280);
    EXPECT_STREQ(c.typeName, type);
    EXPECT_EQ(c.hasCaption, caption != nullptr);
    if (caption) {
        EXPECT_STREQ(c.caption, caption);
    }
    EXPECT_EQ(c.validMembers, 0x0F52u);
    EXPECT_EQ(c.properties, 0x3520u);
    EXPECT_EQ(c.toolbarFlags, 0x2006u);
    EXPECT_EQ(c.notExpanded, TRUE);
    EXPECT_EQ(c.showState, showState);
    EXPECT_EQ(c.tabPosition, 0);
    EXPECT_EQ(std::memcmp(c.tabOrder, kTabs, sizeof kTabs), 0);
    EXPECT_EQ(c.rect.left, s.w - s.w / 3 - 1);
    EXPECT_EQ(c.rect.top, 10);
    EXPECT_EQ(c.rect.right, s.w - 1);
    EXPECT_EQ(c.rect.bottom, s.h / 2 + 10);
}

void ExpectCall(const HHCall &c, UINT command, const std::string &text) {
    EXPECT_EQ(c.command, command);
    EXPECT_EQ(std::string(c.text), text);
}

TEST(HelpByHtmlHelp, TheHelpButtonDefinesKXHelpType1FromTheFilesMainType) {
    WinHelpWindow winhelp;  // to see that nothing goes to WinHelp, HELP_QUIT included
    Control control;
    control.reset(kHHMain);
    HelpRun run(kChm);
    HWND dialog = nullptr;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &run.record.dialog); },
                 [&](Person &p) {
                     Window d = p.Find("Framework Test");
                     dialog = d.Handle();
                     d.Click(IDC_HELP_BUTTON);
                     for (int i = 0; i < 500 && control.count() < 3; ++i) Sleep(10);
                     d.Click(IDCANCEL);
                 });
    std::vector<HHCall> calls = control.Calls();
    ASSERT_EQ(calls.size(), 3u);  // HELP_QUIT does nothing for HTML Help
    ExpectCall(calls[0], HH_GET_WIN_TYPE, std::string(kChm) + ">main");
    EXPECT_EQ(calls[0].caller, dialog);
    ExpectDialogType(calls[1], "KXHelpType1", "Test Help", SW_RESTORE);
    EXPECT_EQ(calls[1].typeCaller, dialog);
    ExpectCall(calls[2], HH_DISPLAY_TOPIC, std::string(kChm) + "::/html/300003.htm>KXHelpType1");
    EXPECT_EQ(run.state.dialogHelpWindow, calls[2].result);
    EXPECT_EQ(run.state.dummyPending, 0u);
    EXPECT_EQ(run.state.dummyWindow, nullptr);
    EXPECT_EQ(run.record.dialog.helpFlag, 0u);
    EXPECT_TRUE(ObservedCalls().empty());
}

// A help file without a main type: the topic is shown once in a hidden "KXDUMMY" window, then
// the type is defined from the main type that the opened file now provides.
TEST(HelpByHtmlHelp, AFileWithoutAMainTypeIsOpenedInKXDUMMYFirst) {
    Control control;
    control.reset(kHHMainAfterTopic);
    HelpRun run(kChm);
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 5, "p", run.driver.c_str(), &run.state), 1);
    std::vector<HHCall> calls = control.Calls();
    ASSERT_EQ(calls.size(), 6u);
    ExpectCall(calls[0], HH_GET_WIN_TYPE, std::string(kChm) + ">main");
    EXPECT_EQ(calls[0].caller, GetDesktopWindow());  // no dialog window: the desktop owns it
    ExpectDialogType(calls[1], "KXDUMMY", nullptr, 0);
    ExpectCall(calls[2], HH_DISPLAY_TOPIC, std::string(kChm) + "::/html/00005.htm>KXDUMMY");
    ExpectCall(calls[3], HH_GET_WIN_TYPE, std::string(kChm) + ">main");
    ExpectDialogType(calls[4], "KXHelpType1", "Test Help", SW_RESTORE);
    ExpectCall(calls[5], HH_DISPLAY_TOPIC, std::string(kChm) + "::/html/00005.htm>KXHelpType1");
    EXPECT_EQ(run.state.dummyWindow, calls[2].result);
    EXPECT_EQ(run.state.dialogHelpWindow, calls[5].result);
    EXPECT_EQ(run.state.dummyPending, 0u);

    // A file that never has a main type: once the dummy window was tried, nothing more is
    // defined; the topic is asked for in the type as it is.
    control.reset(kHHNoMain);
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 300004, "p", run.driver.c_str(), &run.state), 1);
    calls = control.Calls();
    ASSERT_EQ(calls.size(), 2u);
    ExpectCall(calls[0], HH_GET_WIN_TYPE, std::string(kChm) + ">main");
    ExpectCall(calls[1], HH_DISPLAY_TOPIC, std::string(kChm) + "::/html/300004.htm>KXHelpType1");
}

// F1 and "What's This?" over the control under the mouse: the HTML page numbers, the small
// tool window at the cursor, moved (not defined again) for the next control.
TEST(HelpByHtmlHelp, ControlHelpAtTheCursorAndMovedForTheNextControl) {
    Control control;
    control.reset(kHHMain);
    HelpRun run(kChm);
    Screen s = ScreenSize();
    POINT atOk{}, atCancel{};
    HWND firstWindow = nullptr;
    RECT moved{};
    size_t afterFirst = 0, afterDeclined = 0, afterNoHelp = 0;
    DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &run.record.dialog); },
                 [&](Person &p) {
                     Window d = p.Find("Framework Test");
                     d.Picture("help-dialog");
                     d.HelpKey(IDOK);
                     GetCursorPos(&atOk);
                     for (int i = 0; i < 500 && control.count() < 3; ++i) Sleep(10);
                     afterFirst = control.Calls().size();
                     firstWindow = run.state.controlHelpWindow;
                     // A control without help: no menu, nothing shown.
                     d.RightClick(101);
                     EXPECT_TRUE(p.Absent("", 300));  // no menu: untitled windows are menus here
                     afterNoHelp = control.Calls().size();
                     // "What's This?" declined: nothing shown.
                     d.RightClick(IDCANCEL);
                     std::vector<std::string> items;
                     p.Menu(false, &items);
                     EXPECT_EQ(items, std::vector<std::string>{"&What's This?"});
                     Sleep(200);
                     afterDeclined = control.Calls().size();
                     // Picked, on Cancel: the existing window moves to the new cursor.
                     d.RightClick(IDCANCEL);
                     GetCursorPos(&atCancel);
                     p.Menu(true);
                     for (int i = 0; i < 500 && control.count() < static_cast<int>(afterDeclined) + 2; ++i) Sleep(10);
                     GetWindowRect(firstWindow, &moved);
                     d.Click(IDCANCEL);
                 });
    std::vector<HHCall> calls = control.Calls();
    ASSERT_EQ(afterFirst, 3u);
    ExpectCall(calls[0], HH_GET_WIN_TYPE, std::string(kChm) + ">main");
    const HHCall &type = calls[1];
    EXPECT_STREQ(type.typeName, "KXHelpType2");
    EXPECT_STREQ(type.caption, "Test Help");
    EXPECT_EQ(type.validMembers, 0x0D58u);
    EXPECT_EQ(type.exStyles, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(type.toolbarFlags, 0u);
    EXPECT_EQ(type.showState, SW_RESTORE);
    EXPECT_EQ(std::memcmp(type.tabOrder, kTabs, sizeof kTabs), 0);
    kx::HelpRect r = kx::PopupRectAt(atOk.x, atOk.y, s.w / 4, s.h / 4, s.w, s.h);
    EXPECT_EQ(type.rect.left, r.left);
    EXPECT_EQ(type.rect.top, r.top);
    EXPECT_EQ(type.rect.right, r.right);
    EXPECT_EQ(type.rect.bottom, r.bottom);
    // OK's HTML page (its WinHelp number is 10005).
    ExpectCall(calls[2], HH_DISPLAY_TOPIC, std::string(kChm) + "::/html/90005.htm>KXHelpType2");
    EXPECT_EQ(firstWindow, calls[2].result);
    EXPECT_EQ(afterNoHelp, afterFirst);
    EXPECT_EQ(afterDeclined, afterFirst);
    ASSERT_EQ(calls.size(), afterDeclined + 2);
    ExpectCall(calls[afterDeclined], HH_GET_WIN_TYPE, std::string(kChm) + ">KXHelpType2");
    ExpectCall(calls[afterDeclined + 1], HH_DISPLAY_TOPIC,
               std::string(kChm) + "::/html/90010.htm>KXHelpType2");
    kx::HelpRect m = kx::PopupRectAt(atCancel.x, atCancel.y, s.w / 4, s.h / 4, s.w, s.h);
    EXPECT_EQ(moved.left, m.left);
    EXPECT_EQ(moved.top, m.top);
    EXPECT_EQ(moved.right, m.right);
    EXPECT_EQ(moved.bottom, m.bottom);
    EXPECT_EQ(run.state.controlHelpWindow, calls[afterDeclined + 1].result);
}

// Without the class id key the control is loaded by its name, hhctrl.ocx. The copy of this
// program runs where a file of that name is the tests' stand-in, which wine is told to load
// instead of its own.
TEST(HelpByHtmlHelp, WithoutTheKeyTheControlIsLoadedByName) {
    if (!std::getenv("KX_HH_BY_NAME")) {
        std::string dir = kxtest::TempDir();
        ASSERT_TRUE(CopyFileA((kxtest::BinDir() + "\\hhtest.dll").c_str(), (dir + "\\hhctrl.ocx").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((kxtest::BinDir() + "\\sampledrv.dll").c_str(), (dir + "\\sampledrv.dll").c_str(), FALSE));
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\hhbyname.exe\\DllOverrides",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const char *name : {"hhctrl", "hhctrl.ocx"}) {
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>("native"), 7);
        }
        RegCloseKey(key);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, kControlKey);
        EXPECT_EQ(RunTestCopy(dir, "hhbyname.exe", "KX_HH_BY_NAME",
                          "HelpByHtmlHelp.WithoutTheKeyTheControlIsLoadedByName"),
                  0u);
        PointControlKeyAt(kxtest::BinDir() + "\\hhtest.dll");
        return;
    }
    HelpRun run(kChm);
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 300003, "p", run.driver.c_str(), &run.state), 1);
    HMODULE loaded = GetModuleHandleA("hhctrl.ocx");
    ASSERT_NE(loaded, nullptr);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(loaded, path, MAX_PATH);
    EXPECT_EQ(std::string(path), kxtest::BinDir() + "\\hhctrl.ocx");
    auto count = reinterpret_cast<HHTestCountProc>(reinterpret_cast<void *>(GetProcAddress(loaded, "HHTestCount")));
    ASSERT_NE(count, nullptr);
    // The stand-in starts without a main type: KXDUMMY defined and shown, the main type asked
    // for again, the topic shown in KXHelpType1.
    EXPECT_EQ(count(), 5);
}

// The control is looked for once per process: when it cannot be had, every later request
// quietly does nothing, even after the control is registered. Run in a process of its own.
TEST(HelpByHtmlHelp, AMissingControlIsNotTriedAgain) {
    if (!std::getenv("KX_HH_CHILD")) {
        std::string dir = kxtest::TempDir();
        for (const char *module : {"\\hhtest.dll", "\\sampledrv.dll"}) {
            ASSERT_TRUE(CopyFileA((kxtest::BinDir() + module).c_str(), (dir + module).c_str(), FALSE));
        }
        EXPECT_EQ(RunTestCopy(dir, "hhmissing.exe", "KX_HH_CHILD",
                              "HelpByHtmlHelp.AMissingControlIsNotTriedAgain"),
                  0u);
        PointControlKeyAt(kxtest::BinDir() + "\\hhtest.dll");
        return;
    }
    // The key names a module without the entry at ordinal 14.
    PointControlKeyAt(kxtest::BinDir() + "\\sampledrv.dll");
    HelpRun run(kChm);
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 300003, "p", run.driver.c_str(), &run.state), 1);
    PointControlKeyAt(kxtest::BinDir() + "\\hhtest.dll");
    Control control;
    control.reset(kHHMain);
    EXPECT_EQ(kx::ShowFormHelp(nullptr, nullptr, kx::kHelpContext, 300003, "p", run.driver.c_str(), &run.state), 1);
    EXPECT_EQ(control.count(), 0);
    EXPECT_EQ(run.state.dialogHelpWindow, nullptr);
}

}  // namespace
