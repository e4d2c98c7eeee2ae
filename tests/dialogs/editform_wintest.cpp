// Edit Form and its child dialogs: the real dialogs of the DLL, opened through its exports as a
// driver opens them and driven as a person would. The bytes of every database file (the
// profile, the two lists, the group information files and overlay data files) are compared
// after each action; a cancelled dialog and every refusal leave them as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/editform.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "kxform.h"
#include "support/dbfiles.h"
#include "support/dialogdriver.h"
#include "support/dialogfixture.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace {

using kxtest::BoxIcon;
using kxtest::BoxSeen;
using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;
using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, Bytes>;

// Handed to Prepare() by the fixture and to StandInDriver() by the child process. Paper 9 is named
// "A4 210 x 297 mm" here, and the delete list and the register dialog are expected to show exactly
// that text. The help test appends a HelpFile line to this string, so that line lands in the last
// section, [PrinterSpec3]; a section added at the end would move it.
const char kDriverConfig[] =
    "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n"
    "[PrinterSpec3]\r\nModel=KX-3000\r\nResolutions=300,600\r\n"
    "Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n";
// Relative to HKEY_CURRENT_USER. The tests look for the key itself; one of them also writes the
// value "EntryEdit" under it to play another driver.
const char kLockKey[] = "Software\\KAXON\\KAXON Zeppa!3 DLL\\EntryEdit";

// ---- acting and waiting ---------------------------------------------------------------------


// A key pressed on a control that has the focus, as the keyboard delivers it.
void Key(const Window &w, int id, UINT vk) {
    HWND item = w.Item(id);
    PostMessageA(item, WM_KEYDOWN, vk, 1);
    // The space bar carries a character message as well as its key messages; an arrow key such as
    // VK_DOWN has none.
    if (vk == VK_SPACE) PostMessageA(item, WM_CHAR, ' ', 1);
    // The last argument is what a key release carries: a repeat count of 1 in the low bits, plus
    // bits 30 and 31 set for "was down" and "is going up".
    PostMessageA(item, WM_KEYUP, vk, 0xC0000001);
    DWORD_PTR r = 0;
    SendMessageTimeoutA(item, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);  // handled by now
}

// The text of a message of the library's string table.
std::string Message(uint32_t id) {
    // The buffer starts empty, so an id that the string table lacks yields "", and a comparison
    // with the text of a real message box then fails. A string longer than 511 characters would be
    // cut to fit.
    char text[512] = "";
    LoadStringA(kxtest::Library(), id, text, sizeof text);
    return text;
}

// A key that cannot be opened for reading counts as absent, whatever the reason. The handle is
// closed at once, so asking the question does not keep the key open.
bool LockKeyExists() {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLockKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}
// The result is ignored because having no key to delete is the normal case.
void DeleteLockKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kLockKey); }

using dbtest::OverlayFile;

// ---- the fixture ----------------------------------------------------------------------------

class EditForm : public kxtest::DialogTest {
protected:
    // The key lives in the user's registry and outlives a crashed run. Without this deletion a
    // leftover key could have the first dialog refused and would fail the check in TearDown(),
    // though the test itself left nothing behind.
    void SetUp() override {
        DeleteLockKey();
        Prepare(kDriverConfig);
    }
    // Runs after each test of this fixture and of EditFormLock, so a way out of the dialog that
    // keeps the lock fails the very test that took it, even when the test does not look at the
    // key.
    void TearDown() override { EXPECT_FALSE(LockKeyExists()) << "the lock was left behind"; }

    // Opens Edit Form through KXEntryFormEditDlgEx with the driver's form number.
    int Open(int32_t *number, const std::function<void(Person &)> &person, int16_t code = -121,
             std::vector<PaperSourceEntry> sources = {}) {
        // The person runs while the dialog is up, and the export's own result comes back. With the
        // default code -121 Change Form has no paper source controls; the paper source test passes
        // 121 and a table to get them.
        return OpenRequest<EditFormRequest>(KX_EXPORT(KXEntryFormEditDlgEx), number, person, code, sources);
    }

    // A named form in the forms directory with overlay entries recorded at the resolutions
    // given, as the driver records them.
    int32_t AddForm(const char *name, const char *description, std::vector<uint16_t> resolutions = {}) {
        int32_t n = 0;
        // The first argument tells the kinds apart: 0 here for a form with a name the user sees, 1
        // in AddDeviceForm(). In a fresh database the numbers start at 1, which is why several
        // tests use 1 for the first form added and the formtool test uses 2 for the second.
        EXPECT_EQ(kx::AllocateFormId(0, name, &n, nullptr), 1);
        // The form needs its number and record before the loop, because the export below is given
        // the number to record an entry under. The fourth argument is the directory that holds the
        // form's files.
        EXPECT_EQ(kx::AddFormRecord(n, name, description, forms.c_str(), 1), 1);
        for (uint16_t res : resolutions) {
            OverlaySettings s = kxtest::A4Settings(res);
            char path[261] = "";
            // Each resolution gives settings that differ from the others, so {300, 600} leaves two
            // entries, in that order. The order matters to tests that mark rows or name a data
            // file.
            EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", n, path), 1);
            // The export has created the data file by now. Its contents are read back, 64 bytes of
            // page data are put behind them and the file is rewritten, so the form's files look
            // like those a finished recording leaves.
            Bytes file = kxtest::ReadBytes(path);
            Bytes page(64, 0x1B);
            file.insert(file.end(), page.begin(), page.end());
            kxtest::WriteBytes(path, file);
        }
        return n;
    }
    // A device overlay form of the driver naming a file.
    int32_t AddDeviceForm(const char *name, const std::string &path) {
        // Here the record's path is the data file itself and not a directory. The description is
        // left empty since the dialog takes what it shows from the file's header. The name decides
        // how Edit Form starts: "D" shows the file, "C" opens with an empty field.
        int32_t n = 0;
        EXPECT_EQ(kx::AllocateFormId(1, name, &n, nullptr), 1);
        EXPECT_EQ(kx::AddFormRecord(n, name, "", path.c_str(), 1), 1);
        return n;
    }
    // Gives the full path of the form's group information file. The buffer holds 260 characters
    // and the closing zero, and starts empty, so a call that fills in nothing yields "".
    std::string Group(int32_t form) {
        char path[261] = "";
        kx::GetGroupInfoPath(form, path);
        return path;
    }

    // Every database file and every file in the forms directory, with its bytes.
    Files Snapshot() const {
        // Maps full path to contents, so comparing two snapshots notices a changed file, a new one
        // and a removed one alike. A list that does not exist simply has no key.
        Files files;
        for (const char *name : {"KXZPA3.DAT", "KXZPA3.FLT", "KXZPA3.GLT"}) {
            std::string p = kxtest::SystemDir() + "\\" + name;
            if (kxtest::Exists(p)) files[p] = kxtest::ReadBytes(p);
        }
        // `other` is empty unless a test sets it. It has to be set before the first snapshot is
        // taken, or the two snapshots would cover different directories and could not be compared.
        for (const std::string &dir : {forms, other}) {
            if (dir.empty()) continue;
            WIN32_FIND_DATAA found;
            HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
            if (h == INVALID_HANDLE_VALUE) continue;
            do {
                // Skips "." and ".." along with real subdirectories, whose contents are therefore
                // not compared.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
                std::string p = dir + "\\" + found.cFileName;
                files[p] = kxtest::ReadBytes(p);
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        return files;
    }

    std::string other;  // a second forms directory, when a case uses one
};

// ---- the exports ----------------------------------------------------------------------------

TEST_F(EditForm, ExportsRefuseTheirRecordsBeforeAnyWindow) {
    AddForm("Invoice", "");
    int32_t number = 1;
    EditFormRequest r{"KX Printer", driver.c_str(), &settings, &number, 0, nullptr};
    auto ex = KX_EXPORT(KXEntryFormEditDlgEx);
    auto plain = KX_EXPORT(KXEntryFormEditDlg);
    Files before = Snapshot();
    // Every call here is expected to return 0, so the results are simply added up and one
    // comparison covers them all. The person does nothing because no window may appear.
    INT_PTR result = DriveDialogs(
        [&] {
            // The record is complete in the first two calls and only the help state is absent,
            // once for each accepted code. The three plain calls then leave out the help state,
            // the settings and the form number in turn.
            int sum = ex(nullptr, -121, &r, nullptr) + ex(nullptr, 121, &r, nullptr) +
                      plain(nullptr, &settings, "KX Printer", driver.c_str(), &number, nullptr) +
                      plain(nullptr, nullptr, "KX Printer", driver.c_str(), &number, &help) +
                      plain(nullptr, &settings, "KX Printer", driver.c_str(), nullptr, &help);
            // Codes next to the accepted -121 and 121, then zero, then -111 and 111. The request
            // is the complete one, so the code alone is the reason for refusal.
            for (int16_t code : {int16_t(-122), int16_t(120), int16_t(0), int16_t(-111), int16_t(111)})
                sum += ex(nullptr, code, &r, &help);
            sum += ex(nullptr, -121, nullptr, &help);
            // A copy, so that r keeps its count of 0. A count of 3 with a null table has to be
            // refused before the table is read.
            EditFormRequest noSources = r;
            noSources.paperSourceCount = 3;  // and no table
            sum += ex(nullptr, 121, &noSources, &help);
            return sum;
        },
        [](Person &) {});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Snapshot(), before);
}

// ---- form-name mode -------------------------------------------------------------------------

TEST_F(EditForm, FormNamesBackAndTheCloseBoxEndWithOneAndBringTheNumberUpToDate) {
    int32_t a = AddForm("Invoice", "monthly invoices", {600});
    int32_t b = AddForm("Letter", "letter head");
    Files before = Snapshot();
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Back");
        // Set anew in each pass: the first pass ends with the number of "Invoice", and the second
        // must again start on "Letter" for the row and description checks to hold.
        int32_t number = b;
        int result = Open(&number, [&](Person &p) {
            Window d = p.Find("Edit Form");
            // A failed ASSERT returns from this lambda and not from the test, so the checks after
            // Open() still run.
            ASSERT_TRUE(d);
            EXPECT_TRUE(d.Checked(IDC_EF_USE_FORM_NAME));
            EXPECT_EQ(d.Rows(IDC_EF_FORM_LIST), (std::vector<std::string>{"Invoice", "Letter"}));
            EXPECT_EQ(d.Selected(IDC_EF_FORM_LIST), 1);
            EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "letter head");
            EXPECT_TRUE(d.Visible(IDC_EF_FORM_LIST));
            for (int id : {IDC_EF_FILE_LABEL, IDC_EF_FILE, IDC_EF_BROWSE, IDC_EF_REGISTER})
                EXPECT_FALSE(d.Visible(id)) << id;
            EXPECT_TRUE(d.Enabled(IDC_EF_CHANGE));
            EXPECT_TRUE(d.Enabled(IDC_EF_DELETE));
            EXPECT_EQ(d.Item(IDOK), nullptr);  // no OK button
            // The key exists while the dialog is up and is gone after Open() returns, which the
            // check behind the call confirms for both ways of closing.
            EXPECT_TRUE(LockKeyExists());
            if (!closeBox) d.Picture("editform");
            // The selection moves off the driver's own form, so the number coming back can be told
            // from the number passed in. The dialog reacts on its own thread, hence the waiting
            // comparison that follows.
            d.Select(IDC_EF_FORM_LIST, 0);
            EXPECT_SOON_EQ(d.Text(IDC_EF_DESCRIPTION), "monthly invoices");
            if (closeBox) {
                d.Close();
            } else {
                d.Click(IDCANCEL);
            }
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(number, a);  // the form selected when the dialog closed
        EXPECT_FALSE(LockKeyExists());
    }
    // Only the caller's variable changed; selecting another form and leaving writes nothing to
    // disk.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EditForm, UseFormNameSwitchesToTheFileAndBack) {
    // Without a named form the list would be empty after the switch, and there would be no
    // description to tell name mode from file mode.
    AddForm("Invoice", "monthly invoices");
    std::string file = forms + "\\report.KZP";
    kxtest::WriteBytes(file, OverlayFile("report pages", 2, 9, 1));
    int32_t device = AddDeviceForm("D", file);
    int32_t number = device;
    int result = Open(&number, [&](Person &p) {
        Window d = p.Find("Edit Form");
        ASSERT_TRUE(d);
        // The driver's device overlay form: file mode with its file and description.
        EXPECT_FALSE(d.Checked(IDC_EF_USE_FORM_NAME));
        EXPECT_FALSE(d.Visible(IDC_EF_FORM_LIST));
        EXPECT_FALSE(d.Visible(IDC_EF_NAME_LABEL));
        EXPECT_EQ(d.Text(IDC_EF_FILE), file);
        EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "report pages");
        EXPECT_TRUE(d.Visible(IDC_EF_REGISTER));
        d.Picture("editform-file");
        d.Click(IDC_EF_USE_FORM_NAME);
        // Waiting for the list shows that the switch is complete; the checks after it can then
        // read the controls directly.
        EXPECT_SOON_EQ(d.Visible(IDC_EF_FORM_LIST), true);
        EXPECT_FALSE(d.Visible(IDC_EF_FILE));
        EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "monthly invoices");
        d.Click(IDC_EF_USE_FORM_NAME);
        EXPECT_SOON_EQ(d.Visible(IDC_EF_FILE), true);
        // The path outlives the trip through name mode, so switching back and forth does not lose
        // what the field held.
        EXPECT_EQ(d.Text(IDC_EF_FILE), file);
        // A text without a folder shows no description.
        d.Type(IDC_EF_FILE, "report");
        EXPECT_SOON_EQ(d.Text(IDC_EF_DESCRIPTION), "");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    // The field held "report" when the dialog closed, yet the number stays that of the device
    // form: text that was merely typed does not replace the driver's choice.
    EXPECT_EQ(number, device);  // its file is there: unchanged
}

TEST_F(EditForm, ARecordingDeviceFormOpensFileModeWithAnEmptyField) {
    std::string file = forms + "\\rec.KZP";
    kxtest::WriteBytes(file, OverlayFile("recorded", 1, 9, 1));
    // The file exists and has a description, so the empty fields checked below come from the form
    // being named "C" and not from a file that could not be read. With "D" the same kind of record
    // fills both fields.
    int32_t number = AddDeviceForm("C", file);
    // The export writes through this pointer; the original number is kept apart for the comparison
    // at the end.
    int32_t driverNumber = number;
    EXPECT_EQ(Open(&driverNumber, [&](Person &p) {
                  Window d = p.Find("Edit Form");
                  ASSERT_TRUE(d);
                  EXPECT_TRUE(d.Visible(IDC_EF_FILE));
                  EXPECT_EQ(d.Text(IDC_EF_FILE), "");
                  EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "");
                  d.Click(IDCANCEL);
              }),
              1);
    EXPECT_EQ(driverNumber, number);
}

TEST_F(EditForm, TheFileCheckRefusesWithItsMessageAndChangesNothing) {
    std::string file = forms + "\\report.KZP";
    kxtest::WriteBytes(file, OverlayFile("report pages", 1, 9, 1));
    // This file really exists, so its refusal with 411 is due to the leading underscore of its
    // name and not to a failed search.
    kxtest::WriteBytes(forms + "\\_hidden.KZP", OverlayFile("", 1, 9, 1));
    int32_t number = AddDeviceForm("D", file);
    Files before = Snapshot();
    // 411 answers a text that cannot be a form file's path: blank, another extension, a wildcard
    // or a leading underscore. 615 answers one that passes those tests but finds no file.
    // "report.KZP" belongs to the second group although such a file lies in the forms directory,
    // because the text gives no folder.
    const struct {
        std::string text;
        uint32_t message;
    } cases[] = {
        {"", 411},
        {"  \t ", 411},
        {forms + "\\report.TXT", 411},
        {forms + "\\rep*rt.KZP", 411},
        {forms + "\\_hidden.KZP", 411},
        {"report.KZP", 615},
        {forms + "\\missing.KZP", 615},
        // Longer than a path may be: read as its first 260 characters, which name nothing.
        {forms + "\\" + std::string(300, 'a') + ".KZP", 615},
    };
    int result = Open(&number, [&](Person &p) {
        Window d = p.Find("Edit Form");
        ASSERT_TRUE(d);
        for (const auto &c : cases) {
            // The eight texts are tried with three buttons each, 24 refusals in one dialog. It has
            // to stay open and usable after each of them for the next round to work.
            for (int button : {IDC_EF_CHANGE, IDC_EF_DELETE, IDC_EF_REGISTER}) {
                SCOPED_TRACE("\"" + c.text + "\" with " + std::to_string(button));
                // Setting the text directly gets the tab and the path of over 300 characters into
                // the field; an edit control's limit on typed text does not apply to it.
                SetWindowTextA(d.Item(IDC_EF_FILE), c.text.c_str());
                d.Click(button);
                BoxSeen box = p.Answer("Form Overlay");
                EXPECT_EQ(box.text, Message(c.message));
                EXPECT_EQ(box.icon, BoxIcon::Stop);
            }
        }
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Snapshot(), before);
}

// ---- the edit-form lock ---------------------------------------------------------------------

// The lock tests run this test program a second time as the other process: it opens Edit
// Form when the parent says so and reports through its exit code what happened.
constexpr DWORD kChildOpened = 10, kChildRefused = 20, kChildOther = 30;
// The names are how the processes find each other: EditFormLock::SetUp() creates the events and
// the child opens them. "Go" starts the children, "Opened" reports a dialog on screen, and
// "Release" lets its owner close it.
const char kGoEvent[] = "KXEditFormTestGo";
const char kOpenedEvent[] = "KXEditFormTestOpened";
const char kReleaseEvent[] = "KXEditFormTestRelease";

// The first visible top-level window of the call's thread titled one of the two.
HWND FindEither(DWORD thread, const char *a, const char *b) {
    // Either the dialog or a message box may come up, and the caller cannot know which, so it
    // waits for both titles at once. 500 rounds of 20 ms make about 10 seconds; after that the
    // result is null.
    struct Search {
        const char *a, *b;
        HWND found;
    } s{a, b, nullptr};
    for (int i = 0; i < 500 && !s.found; ++i) {
        // The callback has to convert to a plain function pointer, so it captures nothing and gets
        // the search record through the LPARAM.
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM l) {
                auto *s = reinterpret_cast<Search *>(l);
                char title[64] = "";
                GetWindowTextA(w, title, sizeof title);
                // A window that exists but is not shown yet is passed over; the loop meets it
                // again on a later round, when it can be clicked.
                if (IsWindowVisible(w) && (!lstrcmpA(title, s->a) || !lstrcmpA(title, s->b))) {
                    s->found = w;
                    // Returning FALSE ends the enumeration, so a later match cannot replace the
                    // first.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&s));
        if (!s.found) Sleep(20);
    }
    return s.found;
}

// A plain TEST and not one of the EditForm fixture, whose SetUp() deletes the lock key: that would
// take away the very lock the parent is testing. The parent selects this test by its filter; in an
// ordinary run the variable is not set and it is skipped.
TEST(EditFormLockChild, OpensWhenTold) {
    const char *role = getenv("KX_EDITFORM_CHILD");
    if (!role) GTEST_SKIP() << "run by the lock tests as their second process";
    // The events are opened and not created, so a child started without a waiting parent gets null
    // handles and ends with kChildOther.
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, kGoEvent);
    HANDLE opened = OpenEventA(EVENT_MODIFY_STATE, FALSE, kOpenedEvent);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, kReleaseEvent);
    if (!go || !opened || !release) ExitProcess(kChildOther);
    std::string dir = kxtest::TempDir();
    std::string driver = kxtest::StandInDriver(dir, "drv", kDriverConfig);
    OverlaySettings settings = kxtest::A4Settings(600);
    HelpWindowState help{};
    // The form that EditFormLock::SetUp() added in the parent, the first in its database.
    int32_t number = 1;
    EditFormRequest r{"KX Printer", driver.c_str(), &settings, &number, 0, nullptr};
    DWORD outcome = kChildOther;
    // Everything the call needs has been prepared before this wait, so after "go" two children
    // reach the export as close together as possible. The wait's result is not looked at: after 20
    // seconds the child goes ahead anyway.
    WaitForSingleObject(go, 20000);
    DriveDialogs([&] { return KX_EXPORT(KXEntryFormEditDlgEx)(nullptr, -121, &r, &help); },
                 [&](Person &p) {
                     HWND w = FindEither(p.Thread(), "Edit Form", "Form Overlay");
                     if (!w) return;
                     char title[64] = "";
                     GetWindowTextA(w, title, sizeof title);
                     if (!lstrcmpA(title, "Edit Form")) {
                         outcome = kChildOpened;
                         // Signalled once the dialog is visible, so the parent can rely on the
                         // lock being held from then on. The dialog stays up until the release
                         // event or for 20 seconds.
                         SetEvent(opened);
                         WaitForSingleObject(release, 20000);
                         Window(w).Click(IDCANCEL);
                     } else {
                         BoxSeen box = p.Answer("Form Overlay");
                         // Only the text of message 650 counts as refused by the lock. Any other
                         // box is reported as kChildOther, so an unrelated failure cannot pass for
                         // a refusal.
                         outcome = box.text == Message(650) ? kChildRefused : kChildOther;
                     }
                 });
    // Ends the process here with the outcome as its exit code, before the test framework can end
    // it with a code of its own.
    ExitProcess(outcome);
}

class EditFormLock : public EditForm {
protected:
    void SetUp() override {
        EditForm::SetUp();
        // Added before a child can run, since parent and children all ask for form number 1.
        AddForm("Invoice", "");
        // The second argument makes the events manual-reset: one SetEvent() lets through both
        // waiting children, and an event stays signalled for those who look later.
        go = CreateEventA(nullptr, TRUE, FALSE, kGoEvent);
        opened = CreateEventA(nullptr, TRUE, FALSE, kOpenedEvent);
        release = CreateEventA(nullptr, TRUE, FALSE, kReleaseEvent);
        children.reserve(4);  // Child() hands out references into it
    }
    // Both events are set first, so a child still waiting after a test that broke off can finish.
    // The children are then awaited, or ended by force after 20 seconds, and the base class checks
    // the lock last, when no child can hold it any more.
    void TearDown() override {
        SetEvent(go);
        SetEvent(release);
        for (PROCESS_INFORMATION &pi : children) {
            if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        CloseHandle(go);
        CloseHandle(opened);
        CloseHandle(release);
        EditForm::TearDown();
    }
    PROCESS_INFORMATION &Child() {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, self, sizeof self);
        // The child is this same program, restricted to the one child test. The quotes keep a path
        // with spaces together as one argument.
        std::string command = std::string("\"") + self + "\" --gtest_filter=EditFormLockChild.*";
        // The child inherits the environment, so the variable is set just around the start and
        // removed again afterwards. If it stayed set, the child test would take the parent's own
        // process for a child.
        SetEnvironmentVariableA("KX_EDITFORM_CHILD", "1");
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &si, &pi));
        SetEnvironmentVariableA("KX_EDITFORM_CHILD", nullptr);
        children.push_back(pi);
        return children.back();
    }
    // A child that does not end within 30 seconds gives 0, which is none of the three outcome
    // codes, so the caller's comparison fails.
    DWORD ExitOf(PROCESS_INFORMATION &pi) {
        if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) return 0;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    // Edit Form in this process: whether it opened (and was closed with Back) or showed 650.
    DWORD OpenHere() {
        int32_t number = 1;
        DWORD outcome = kChildOther;
        int result = Open(&number, [&](Person &p) {
            HWND w = FindEither(p.Thread(), "Edit Form", "Form Overlay");
            ASSERT_NE(w, nullptr);
            char title[64] = "";
            GetWindowTextA(w, title, sizeof title);
            if (!lstrcmpA(title, "Edit Form")) {
                outcome = kChildOpened;
                Window(w).Click(IDCANCEL);
            } else {
                BoxSeen box = p.Answer("Form Overlay");
                EXPECT_EQ(box.text, Message(650));
                EXPECT_EQ(box.icon, BoxIcon::Stop);
                outcome = kChildRefused;
            }
        });
        // The export's result has to agree with what was seen: 1 after the dialog opened and was
        // closed with Back, 0 after the refusal.
        EXPECT_EQ(result, outcome == kChildOpened ? 1 : 0);
        return outcome;
    }

    HANDLE go = nullptr, opened = nullptr, release = nullptr;
    std::vector<PROCESS_INFORMATION> children;
};

TEST_F(EditFormLock, TwoProcessesAtTheSameMomentOpenOneDialog) {
    PROCESS_INFORMATION &a = Child();
    PROCESS_INFORMATION &b = Child();
    HANDLE both[] = {a.hProcess, b.hProcess};
    Sleep(1500);  // both children are waiting for the word
    SetEvent(go);
    // The refused one ends first; the other keeps its dialog open until then.
    DWORD first = WaitForMultipleObjects(2, both, FALSE, 30000);
    ASSERT_LT(first, 2u);
    DWORD firstCode = 0;
    GetExitCodeProcess(both[first], &firstCode);
    EXPECT_EQ(firstCode, kChildRefused);
    // A timeout of 0 only looks at the event: the other child must have reported its open dialog
    // already.
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(LockKeyExists());
    EXPECT_EQ(OpenHere(), kChildRefused);  // and this process is refused as well
    SetEvent(release);
    // The child that did not end first is the owner. With first == 0 that is b, otherwise a. It
    // can close its dialog only now that the release event is set.
    EXPECT_EQ(ExitOf(first == 0 ? b : a), kChildOpened);
    EXPECT_FALSE(LockKeyExists());
}

TEST_F(EditFormLock, ALockLeftByAKilledProcessIsTakenOver) {
    PROCESS_INFORMATION &a = Child();
    SetEvent(go);
    // The child is killed only after it has reported its dialog, so it certainly holds the lock at
    // that moment.
    ASSERT_EQ(WaitForSingleObject(opened, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(OpenHere(), kChildRefused);  // held while its owner runs
    // A terminated process runs none of its own cleanup, so the key stays in the registry with no
    // running owner.
    TerminateProcess(a.hProcess, 99);
    // TerminateProcess() returns before the process is necessarily gone. Without this wait the
    // owner could still count as running and the takeover below would be refused.
    WaitForSingleObject(a.hProcess, 10000);
    EXPECT_TRUE(LockKeyExists());  // left behind
    EXPECT_EQ(OpenHere(), kChildOpened);
    EXPECT_FALSE(LockKeyExists());
}

// The key is written by hand with nothing but the value "EntryEdit". With 2 in it the dialog is
// refused and the key has to survive; with 0 in it the dialog opens.
TEST_F(EditFormLock, AKeyOfAnotherDriverIsHonouredWhileItSaysADialogIsOpen) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kLockKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    DWORD two = 2;
    RegSetValueExA(k, "EntryEdit", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&two), sizeof two);
    EXPECT_EQ(OpenHere(), kChildRefused);
    EXPECT_TRUE(LockKeyExists());  // still the other driver's
    // Its dialog closed without removing the key: a value that says no dialog is open.
    DWORD zero = 0;
    RegSetValueExA(k, "EntryEdit", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&zero), sizeof zero);
    // Closed before the dialog opens, so no handle of the test is open on the key when the dialog
    // removes it. TearDown() then checks that it is gone, although the test created it.
    RegCloseKey(k);
    EXPECT_EQ(OpenHere(), kChildOpened);
}

TEST_F(EditFormLock, EveryWayOutBeforeTheDialogLetsGo) {
    int32_t number = 1;
    // A damaged form name list: its message, 0, and the key is gone.
    std::string list = kxtest::SystemDir() + "\\KXZPA3.FLT";
    // The intact bytes are kept so the list can be put back later. Cutting the file to its first
    // 40 bytes is the damage the dialog has to detect.
    Bytes good = kxtest::ReadBytes(list);
    Bytes bad = good;
    bad.resize(40);
    kxtest::WriteBytes(list, bad);
    // Declared outside the lambda so that the text can be checked after the call has returned.
    BoxSeen box;
    int result = Open(&number, [&](Person &p) { box = p.Answer("Form Overlay"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(box.text, Message(403));
    EXPECT_FALSE(LockKeyExists());
    kxtest::WriteBytes(list, good);
    // The same form opens again once the list is whole, which shows that the earlier failure left
    // neither the lock nor other damage behind.
    EXPECT_EQ(OpenHere(), kChildOpened);
}

// ---- Delete Form data -----------------------------------------------------------------------

TEST_F(EditForm, DeleteMarksRowsByClickAndSpaceButNotByArrowKeys) {
    int32_t form = AddForm("Invoice", "monthly", {300, 600, 1200});
    std::string group = Group(form);
    Files before = Snapshot();
    int32_t number = form;
    int result = Open(&number, [&](Person &p) {
        auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
        ASSERT_TRUE(x);
        EXPECT_TRUE(x.Checked(IDC_DF_FORM));
        EXPECT_FALSE(x.Enabled(IDC_DF_LIST));
        EXPECT_EQ(x.Rows(IDC_DF_LIST).size(), 3u);
        x.Click(IDC_DF_OVERLAYS);
        EXPECT_SOON_EQ(x.Enabled(IDC_DF_LIST), true);
        // Nothing marked: 619, with the exclamation icon.
        x.Click(IDOK);
        BoxSeen none = p.Answer("Form Overlay");
        EXPECT_EQ(none.text, Message(619));
        EXPECT_EQ(none.icon, BoxIcon::Exclamation);
        // Click row 0 (marked), click row 1 (marked), click row 1 again (unmarked); the down
        // arrow moves to row 2 without marking it; Space marks it.
        x.Select(IDC_DF_LIST, 0);
        x.Select(IDC_DF_LIST, 1);
        x.Select(IDC_DF_LIST, 1);
        SetFocus(x.Item(IDC_DF_LIST));
        Key(x, IDC_DF_LIST, VK_DOWN);
        EXPECT_SOON_EQ(x.Selected(IDC_DF_LIST), 2);
        x.Picture("deleteform-marked");
        // No to the question: nothing happens.
        x.Click(IDOK);
        BoxSeen question = p.Answer("Form Overlay", IDNO);
        EXPECT_EQ(question.text, Message(502));
        EXPECT_EQ(question.icon, BoxIcon::Question);
        EXPECT_EQ(Snapshot(), before);
        Key(x, IDC_DF_LIST, VK_SPACE);
        x.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(number, form);
    // Rows 0 and 2 went (the 300 and 1200 dpi entries and their files); the 600 dpi one stays.
    EXPECT_EQ(kx::GetOverlayEntryCount(form), 1u);
    Files after = Snapshot();
    size_t gone = 0;
    for (const auto &f : before) gone += after.count(f.first) ? 0 : 1;
    EXPECT_EQ(gone, 2u);
    Bytes g = kxtest::ReadBytes(group);
    ASSERT_GE(g.size(), kx::EntryOffset(1));
    EXPECT_EQ(kx::GetU16(&g[kx::EntryOffset(0) + 17]), 600u);
}

TEST_F(EditForm, DeletingAFormRemovesItAndItsFilesAndTheNumberBecomesZero) {
    int32_t form = AddForm("Invoice", "monthly", {600});
    Files before = Snapshot();
    int32_t number = form;
    int result = Open(&number, [&](Person &p) {
        // Cancel changes nothing.
        auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
        ASSERT_TRUE(x);
        x.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        EXPECT_EQ(Snapshot(), before);
        d.Click(IDC_EF_DELETE);
        x = p.Find("Delete Form data");
        x.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        EXPECT_SOON_EQ(d.Rows(IDC_EF_FORM_LIST).size(), 0u);
        EXPECT_FALSE(d.Enabled(IDC_EF_CHANGE));
        EXPECT_FALSE(d.Enabled(IDC_EF_DELETE));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(kx::GetFormCount(), 0);
    for (const auto &f : before) {
        if (f.first.rfind(forms, 0) == 0) EXPECT_FALSE(kxtest::Exists(f.first)) << f.first;
    }
}

TEST_F(EditForm, AFormWithAnEditorFileIsNotDeleted) {
    int32_t form = AddForm("Invoice", "", {600});
    unsigned char image[34];
    dbtest::Image(image, 1, 300, 9);
    ASSERT_EQ(kx::AddOverlayEntry(Group(form).c_str(), "_E.KZP", image, nullptr, "_EDIT.KZ3"), 1);
    Files before = Snapshot();
    int32_t number = form;
    Open(&number, [&](Person &p) {
        auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
        ASSERT_TRUE(x);
        x.Click(IDOK);
        EXPECT_EQ(p.Answer("Form Overlay").text, Message(620));
        x.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(number, form);
}

TEST_F(EditForm, DeletingAFileAsksAndAFileHeldOpenIsReportedAndKept) {
    std::string file = forms + "\\report.KZP";
    kxtest::WriteBytes(file, OverlayFile("report pages", 1, 9, 1));
    int32_t device = AddDeviceForm("D", file);
    int32_t number = device;
    HANDLE held = INVALID_HANDLE_VALUE;
    int result = Open(&number, [&](Person &p) {
        auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
        ASSERT_TRUE(x);
        EXPECT_FALSE(x.Visible(IDC_DF_FORM));
        EXPECT_FALSE(x.Visible(IDC_DF_OVERLAYS));
        EXPECT_TRUE(x.Enabled(IDC_DF_LIST));
        EXPECT_EQ(x.Rows(IDC_DF_LIST),
                  std::vector<std::string>{"Black,600dpi,High Quality,100%,A4 210 x 297 mm, -"});
        x.Picture("deleteform-file");
        // Held open elsewhere (no sharing): the file stays and the user is told.
        held = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        x.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        EXPECT_EQ(p.Answer("Form Overlay").text, Message(408));
        EXPECT_TRUE(kxtest::Exists(file));
        CloseHandle(held);
        x.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        EXPECT_SOON_EQ(d.Text(IDC_EF_FILE), "");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(kxtest::Exists(file));
    EXPECT_EQ(number, 0);  // the driver's file is gone
}

}  // namespace

// ---- Change Form ----------------------------------------------------------------------------

namespace {

// What a form's record holds, copied into strings for comparison. side is 1 for the front and 2
// for the back, and -1 until a record has been read.
struct FormRecordSeen {
    std::string name, description, group;
    uint16_t flags = 0, source = 0;
    int side = -1;
};
FormRecordSeen RecordOf(int32_t form) {
    char name[25] = "", description[250] = "", group[261] = "";
    FormRecordSeen r;
    // The return value is the form's side, and the other fields come back through the pointers.
    // The buffers start empty and hold 24, 249 and 260 characters besides the closing zero.
    r.side = kx::FindFormRecord(form, name, description, group, &r.flags, &r.source);
    r.name = name;
    r.description = description;
    r.group = group;
    return r;
}

// Sets the text a directory choice leaves in a "Save to" field.
void SetDirectory(const Window &w, int id, const std::string &directory) {
    SetWindowTextA(w.Item(id), directory.c_str());
}

}  // namespace

TEST_F(EditForm, ChangeFormRenamesRefusesBadNamesAndMovesTheFilesWhole) {
    int32_t invoice = AddForm("Invoice", "monthly", {300, 600});
    AddForm("Letter", "letter head");
    other = kxtest::TempDir();
    Files before = Snapshot();
    std::string group = Group(invoice);
    int32_t number = invoice;
    int result = Open(&number, [&](Person &p) {
        auto [d, c] = p.OpenChild("Edit Form", IDC_EF_CHANGE, "Change Form");
        ASSERT_TRUE(c);
        EXPECT_EQ(c.Text(IDC_CF_NAME), "Invoice");
        EXPECT_EQ(c.Text(IDC_CF_DESCRIPTION), "monthly");
        EXPECT_EQ(lstrcmpiA(c.Text(IDC_CF_DIRECTORY).c_str(), forms.c_str()), 0) << c.Text(IDC_CF_DIRECTORY);
        EXPECT_TRUE(c.Checked(IDC_FRONT));
        EXPECT_TRUE(c.Visible(IDC_CF_NAME_LABEL));
        EXPECT_FALSE(c.Visible(IDC_CF_FILE_LABEL));
        EXPECT_EQ(c.Item(IDC_CF_ASSIGN), nullptr);  // "EDIT3"
        c.Picture("changeform");
        // OK without a change ends the dialog and writes nothing.
        c.Click(IDOK);
        EXPECT_TRUE(p.Gone("Change Form"));
        EXPECT_EQ(Snapshot(), before);

        const struct {
            const char *name;
            uint32_t message;
        } refusals[] = {{"Letter", 406}, {"   ", 405}, {"", 405}};
        d.Click(IDC_EF_CHANGE);
        c = p.Find("Change Form");
        for (const auto &r : refusals) {
            SetWindowTextA(c.Item(IDC_CF_NAME), r.name);
            c.Click(IDOK);
            EXPECT_EQ(p.Answer("Form Overlay").text, Message(r.message)) << r.name;
        }
        EXPECT_EQ(Snapshot(), before);

        // A move that cannot be finished (one file held open) moves nothing back and forth
        // for good: everything stays where it was, and the user hears it.
        SetWindowTextA(c.Item(IDC_CF_NAME), "Invoices");
        SetDirectory(c, IDC_CF_DIRECTORY, other);
        std::string second = forms + "\\_Z300101.KZP";  // the 600 dpi entry's file
        ASSERT_EQ(before.count(second), 1u);
        HANDLE held = CreateFileA(second.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(held, INVALID_HANDLE_VALUE);
        c.Click(IDOK);
        EXPECT_EQ(p.Answer("Form Overlay").text, Message(614));
        CloseHandle(held);
        EXPECT_EQ(Snapshot(), before);

        // Now the rename, a new description and the move go through together.
        c.Type(IDC_CF_DESCRIPTION, "every month");
        c.Click(IDC_BACK);
        c.Click(IDOK);
        EXPECT_TRUE(p.Gone("Change Form"));
        EXPECT_SOON_EQ(d.Rows(IDC_EF_FORM_LIST), (std::vector<std::string>{"Invoices", "Letter"}));
        EXPECT_EQ(d.Selected(IDC_EF_FORM_LIST), 0);
        EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "every month");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    FormRecordSeen r = RecordOf(invoice);
    EXPECT_EQ(r.name, "Invoices");
    EXPECT_EQ(r.description, "every month");
    EXPECT_EQ(r.side, 2);
    EXPECT_EQ(lstrcmpiA(r.group.c_str(), (other + group.substr(group.rfind('\\'))).c_str()), 0) << r.group;
    EXPECT_EQ(kx::GetOverlayEntryCount(invoice), 2u);
    // Every file of the form is in the new directory with its bytes; none stayed behind.
    Files after = Snapshot();
    for (const auto &f : before) {
        if (f.first.rfind(forms, 0) != 0) continue;
        std::string name = f.first.substr(forms.size());
        EXPECT_EQ(after.count(f.first), 0u) << name;
        ASSERT_EQ(after.count(other + name), 1u) << name;
        if (name != group.substr(group.rfind('\\'))) EXPECT_EQ(after[other + name], f.second) << name;
    }
}

TEST_F(EditForm, ChangeFormThatCannotWriteTheRecordMovesTheFilesBackAndSaysSo) {
    int32_t invoice = AddForm("Invoice", "monthly", {600});
    other = kxtest::TempDir();
    Files before = Snapshot();
    int32_t number = invoice;
    Open(&number, [&](Person &p) {
        auto [d, c] = p.OpenChild("Edit Form", IDC_EF_CHANGE, "Change Form");
        ASSERT_TRUE(c);
        SetDirectory(c, IDC_CF_DIRECTORY, other);
        // Another reader of the form name list: the record cannot be updated.
        HANDLE reader = CreateFileA((kxtest::SystemDir() + "\\KXZPA3.FLT").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(reader, INVALID_HANDLE_VALUE);
        c.Click(IDOK);
        EXPECT_EQ(p.Answer("Form Overlay").text, Message(609));
        CloseHandle(reader);
        EXPECT_TRUE(c.Exists());
        EXPECT_EQ(Snapshot(), before);
        c.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Change Form"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EditForm, ChangeFormOnAFileRenamesMovesAndRewritesItsHeader) {
    std::string file = forms + "\\report.KZP";
    Bytes original = OverlayFile("report pages", 1, 9, 1);
    original[283] = 4;  // the file's own paper source: kept by every change
    kxtest::WriteBytes(file, original);
    kxtest::WriteBytes(forms + "\\taken.KZP", OverlayFile("another", 1, 9, 1));
    int32_t device = AddDeviceForm("D", file);
    SetCurrentDirectoryA(forms.c_str());
    Files before = Snapshot();
    int32_t number = device;
    Open(&number, [&](Person &p) {
        auto [d, c] = p.OpenChild("Edit Form", IDC_EF_CHANGE, "Change Form");
        ASSERT_TRUE(c);
        EXPECT_TRUE(c.Visible(IDC_CF_FILE_LABEL));
        EXPECT_FALSE(c.Visible(IDC_CF_NAME_LABEL));
        EXPECT_FALSE(c.Visible(IDC_CF_DIRECTORY));
        EXPECT_FALSE(c.Visible(IDC_CF_CHANGE_DIRECTORY));
        EXPECT_EQ(c.Text(IDC_CF_NAME), file);
        EXPECT_EQ(c.Text(IDC_CF_DESCRIPTION), "report pages");
        c.Picture("changeform-file");
        // OK without a change ends the dialog.
        c.Click(IDOK);
        EXPECT_TRUE(p.Gone("Change Form"));
        EXPECT_EQ(Snapshot(), before);

        d.Click(IDC_EF_CHANGE);
        c = p.Find("Change Form");
        const struct {
            const char *text;
            uint32_t message;
        } refusals[] = {{"", 411}, {"_x", 411}, {"x.txt", 411}, {"C:\\NOWHERE\\x.KZP", 611}};
        for (const auto &r : refusals) {
            SetWindowTextA(c.Item(IDC_CF_NAME), r.text);
            c.Click(IDOK);
            EXPECT_EQ(p.Answer("Form Overlay").text, Message(r.message)) << r.text;
        }
        // A name in use: No keeps both files as they are.
        SetWindowTextA(c.Item(IDC_CF_NAME), "taken");
        c.Click(IDOK);
        BoxSeen ask = p.Answer("Form Overlay", IDNO);
        EXPECT_EQ(ask.text, Message(606));
        EXPECT_EQ(Snapshot(), before);
        // A name without a folder goes to the current directory, with ".KZP".
        SetWindowTextA(c.Item(IDC_CF_NAME), "moved");
        c.Type(IDC_CF_DESCRIPTION, "moved pages");
        c.Click(IDOK);
        EXPECT_TRUE(p.Gone("Change Form"));
        EXPECT_SOON_EQ(d.Text(IDC_EF_FILE), forms + "\\moved.KZP");
        EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "moved pages");
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(kxtest::Exists(file));
    Bytes moved = kxtest::ReadBytes(forms + "\\moved.KZP");
    ASSERT_EQ(moved.size(), original.size());
    EXPECT_EQ(dbtest::Text(moved, 29, 250), "moved pages");
    // Beyond the description, the file is as it was: its paper source too.
    Bytes expected = original;
    std::fill(expected.begin() + 29, expected.begin() + 279, 0);
    std::string text = "moved pages";
    std::copy(text.begin(), text.end(), expected.begin() + 29);
    EXPECT_EQ(moved, expected);
}

TEST_F(EditForm, ChangeFormAssignsAndClearsAPaperSourceAndADescriptionChangeKeepsIt) {
    int32_t invoice = AddForm("Invoice", "monthly");
    std::vector<PaperSourceEntry> sources = {{1, "Tray 1"}, {2, "Tray 2"}, {7, "Manual Feed"}};
    auto change = [&](int16_t code, const std::function<void(Window &)> &act) {
        int32_t number = invoice;
        Open(
            &number,
            [&](Person &p) {
                auto [d, c] = p.OpenChild("Edit Form", IDC_EF_CHANGE, "Change Form");
                ASSERT_TRUE(c);
                act(c);
                c.Click(IDOK);
                EXPECT_TRUE(p.Gone("Change Form"));
                d.Click(IDCANCEL);
            },
            code, sources);
    };
    change(121, [&](Window &c) {
        EXPECT_EQ(c.Rows(IDC_CF_SOURCE), (std::vector<std::string>{"Tray 1", "Tray 2", "Manual Feed"}));
        EXPECT_FALSE(c.Checked(IDC_CF_ASSIGN));
        EXPECT_FALSE(c.Enabled(IDC_CF_SOURCE));
        c.Click(IDC_CF_ASSIGN);
        EXPECT_SOON_EQ(c.Enabled(IDC_CF_SOURCE), true);
        c.SelectText(IDC_CF_SOURCE, "Manual Feed");
        c.Picture("changeform-sources");
    });
    FormRecordSeen r = RecordOf(invoice);
    EXPECT_EQ(r.flags & 1, 1);
    EXPECT_EQ(r.source, 7);
    // "EDIT3": a new description, and the assignment stays.
    change(-121, [&](Window &c) {
        EXPECT_EQ(c.Item(IDC_CF_ASSIGN), nullptr);
        c.Type(IDC_CF_DESCRIPTION, "weekly");
    });
    r = RecordOf(invoice);
    EXPECT_EQ(r.description, "weekly");
    EXPECT_EQ(r.flags & 1, 1);
    EXPECT_EQ(r.source, 7);
    // Cleared: bit 0 goes, the source stays as it was.
    change(121, [&](Window &c) {
        EXPECT_TRUE(c.Checked(IDC_CF_ASSIGN));
        EXPECT_EQ(c.Selected(IDC_CF_SOURCE), 2);
        c.Click(IDC_CF_ASSIGN);
    });
    r = RecordOf(invoice);
    EXPECT_EQ(r.flags & 1, 0);
    EXPECT_EQ(r.source, 7);
}

// ---- Register Existing Form -----------------------------------------------------------------

namespace {

// Opens Register Existing Form for a file from Edit Form in file mode.
void OpenRegister(Person &p, Window &d, const std::string &file) {
    d = p.Find("Edit Form");
    ASSERT_TRUE(d);
    // The file field is hidden in name mode, so the dialog is switched over first and the switch
    // awaited. In file mode a click would lead away from it. The window found is handed back
    // through d, since the caller goes on using Edit Form afterwards.
    if (d.Checked(IDC_EF_USE_FORM_NAME)) {
        d.Click(IDC_EF_USE_FORM_NAME);
        EXPECT_SOON_EQ(d.Visible(IDC_EF_FILE), true);
    }
    d.Type(IDC_EF_FILE, file);
    d.Click(IDC_EF_REGISTER);
}

}  // namespace

TEST_F(EditForm, RegisterAFileIntoANewFormAndSeeAnExistingOneReadOnly) {
    int32_t invoice = AddForm("Invoice", "monthly", {600});
    other = kxtest::TempDir();
    std::string file = other + "\\scan.KZP";
    // Made with side 2 and 300 dpi, unlike the 600 dpi front form "Invoice", so values taken from
    // the file can be told from values taken from the form.
    Bytes bytes = OverlayFile("scanned pages", 2, 9, 1, 300);
    kxtest::WriteBytes(file, bytes);
    int32_t number = invoice;
    int result = Open(&number, [&](Person &p) {
        Window d;
        OpenRegister(p, d, file);
        Window r = p.Find("Register Existing Form");
        ASSERT_TRUE(r);
        EXPECT_EQ(r.Text(IDC_RF_FILE), file);
        EXPECT_EQ(r.Text(IDC_RF_FILE_DESCRIPTION), "scanned pages");
        EXPECT_EQ(r.Text(IDC_RF_FILE_PAPER), "A4 210 x 297 mm");
        EXPECT_EQ(r.Text(IDC_RF_FILE_ORIENTATION), "Portrait");
        EXPECT_TRUE(r.Checked(IDC_BACK));  // the file's side
        EXPECT_FALSE(r.Enabled(IDC_RF_PAPER));  // the new form takes the file's paper
        EXPECT_TRUE(r.Visible(IDC_RF_DIRECTORY));
        EXPECT_EQ(lstrcmpiA(r.Text(IDC_RF_DIRECTORY).c_str(), forms.c_str()), 0);
        r.Picture("registerform");
        // An existing form's name: the right half shows it, read only.
        r.Type(IDC_RF_NAME, "Invoice");
        EXPECT_SOON_EQ(r.Visible(IDC_RF_SIDE_TEXT), true);
        EXPECT_EQ(r.Text(IDC_RF_SIDE_TEXT), "Front");
        EXPECT_EQ(r.Text(IDC_RF_DESCRIPTION), "monthly");
        EXPECT_TRUE(GetWindowLongPtrA(r.Item(IDC_RF_DESCRIPTION), GWL_STYLE) & ES_READONLY);
        EXPECT_EQ(r.Text(IDC_RF_PAPER_TEXT), "A4 210 x 297 mm");
        EXPECT_EQ(r.Text(IDC_RF_ORIENTATION_TEXT), "Portrait");
        for (int id : {IDC_FRONT, IDC_BACK, IDC_RF_DIRECTORY, IDC_RF_CHANGE_DIRECTORY, IDC_RF_PAPER})
            EXPECT_FALSE(r.Visible(id)) << id;
        r.Picture("registerform-existing");
        // One character more: a new name, the controls are back.
        r.Type(IDC_RF_NAME, "Invoices");
        EXPECT_SOON_EQ(r.Visible(IDC_FRONT), true);
        EXPECT_FALSE(r.Visible(IDC_RF_SIDE_TEXT));
        EXPECT_FALSE(GetWindowLongPtrA(r.Item(IDC_RF_DESCRIPTION), GWL_STYLE) & ES_READONLY);
        EXPECT_EQ(r.Text(IDC_RF_DESCRIPTION), "");
        r.Type(IDC_RF_NAME, "Scans");
        r.Type(IDC_RF_DESCRIPTION, "scanned forms");
        r.Click(IDOK);
        EXPECT_TRUE(p.Gone("Register Existing Form"));
        // Going to name mode shows that the new form is in the list at once, without reopening
        // Edit Form.
        d.Click(IDC_EF_USE_FORM_NAME);
        EXPECT_SOON_EQ(d.Rows(IDC_EF_FORM_LIST), (std::vector<std::string>{"Invoice", "Scans"}));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    int32_t scans = 0;
    ASSERT_EQ(kx::FindFormIdByName("Scans", &scans), 1);
    FormRecordSeen r = RecordOf(scans);
    EXPECT_EQ(r.description, "scanned forms");
    EXPECT_EQ(r.side, 2);
    ASSERT_EQ(kx::GetOverlayEntryCount(scans), 1u);
    // The entry names the file where it is, which is left as it was.
    char found[261] = "";
    uint32_t index = 9;
    Bytes g = kxtest::ReadBytes(r.group);
    // Guarantees that the first entry is complete before its bytes are read and used as a search
    // key.
    ASSERT_GE(g.size(), kx::EntryOffset(1));
    EXPECT_EQ(kx::GetU16(&g[kx::EntryOffset(0) + 17]), 300u);
    // The entry's own settings are used as the key, so the search finds that entry and returns the
    // path of its file.
    EXPECT_EQ(kx::FindOverlayEntry(r.group.c_str(), g.data() + kx::EntryOffset(0), found, &index), 1);
    EXPECT_EQ(lstrcmpiA(found, file.c_str()), 0) << found;
    EXPECT_EQ(kxtest::ReadBytes(file), bytes);
}

// Registering a file into a form whose group holds the driver's text keeps that text: the
// dialog has no printer text of its own to give.
TEST_F(EditForm, RegisterIntoAFormKeepsTheDriverTextOfItsGroup) {
    int32_t invoice = AddForm("Invoice", "monthly");
    OverlaySettings s = kxtest::A4Settings(600);
    char path[261] = "";
    ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "driver's own text", invoice, path), 1);
    other = kxtest::TempDir();
    std::string file = other + "\\scan.KZP";
    kxtest::WriteBytes(file, OverlayFile("scanned pages", 1, 9, 1, 300));
    int32_t number = invoice;
    int result = Open(&number, [&](Person &p) {
        Window d;
        OpenRegister(p, d, file);
        Window r = p.Find("Register Existing Form");
        ASSERT_TRUE(r);
        r.Type(IDC_RF_NAME, "Invoice");
        EXPECT_SOON_EQ(r.Visible(IDC_RF_SIDE_TEXT), true);
        r.Click(IDOK);
        EXPECT_TRUE(p.Gone("Register Existing Form"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(kx::GetOverlayEntryCount(invoice), 2u);
    std::string group = Group(invoice);
    kx::FileOwner f(kx::OpenFile(group.c_str(), kx::FileMode::Read));
    ASSERT_TRUE(f);
    kx::GroupInfoHeader h;
    ASSERT_EQ(kx::ValidateGroupInfo(f.get(), &h), 1);
    char text[261] = "";
    ASSERT_GE(h.driverText, 0);
    ASSERT_EQ(kx::ReadGroupTextChecked(f.get(), h, h.driverText, text), 1);
    EXPECT_STREQ(text, "driver's own text");
}

TEST_F(EditForm, RegisterRefusesAnotherPaperAndAsksBeforeReplacingAnEqualEntry) {
    OverlaySettings landscape = kxtest::A4Settings(600);
    // Set by hand because AddForm() records its entries with the unchanged A4Settings(). This
    // entry has the same paper and resolution, and the orientation is the difference that message
    // 412 is about.
    landscape.orientation = 2;
    int32_t wide = AddForm("Wide", "");
    {
        char path[261] = "";
        ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(&landscape, "", wide, path), 1);
    }
    int32_t invoice = AddForm("Invoice", "monthly", {600});
    other = kxtest::TempDir();
    // A portrait file, and a copy of Invoice's own file (equal settings).
    std::string portrait = other + "\\portrait.KZP";
    kxtest::WriteBytes(portrait, OverlayFile("portrait", 1, 9, 1));
    std::string copy = other + "\\copy.KZP";
    // "Invoice" is the second form here, which is reflected in the file's name; adding the forms
    // in another order would change it. The assertion below catches that before the copy is made.
    std::string own = forms + "\\_Z300200.KZP";
    ASSERT_TRUE(kxtest::Exists(own));
    // A byte-for-byte copy has the same settings as the entry of "Invoice", so registering it
    // there means replacing that entry and not adding a second one.
    kxtest::WriteBytes(copy, kxtest::ReadBytes(own));
    Files before = Snapshot();
    int32_t number = invoice;
    Open(&number, [&](Person &p) {
        Window d;
        OpenRegister(p, d, portrait);
        Window r = p.Find("Register Existing Form");
        ASSERT_TRUE(r);
        r.Type(IDC_RF_NAME, "Wide");
        EXPECT_SOON_EQ(r.Text(IDC_RF_ORIENTATION_TEXT), "Landscape");
        r.Click(IDOK);
        BoxSeen box = p.Answer("Form Overlay");
        EXPECT_EQ(box.text, Message(412));
        EXPECT_TRUE(r.Exists());
        EXPECT_EQ(Snapshot(), before);
        r.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Register Existing Form"));
        EXPECT_EQ(Snapshot(), before);

        d.Type(IDC_EF_FILE, copy);
        d.Click(IDC_EF_REGISTER);
        r = p.Find("Register Existing Form");
        ASSERT_TRUE(r);
        r.Type(IDC_RF_NAME, "Invoice");
        r.Click(IDOK);
        BoxSeen ask = p.Answer("Form Overlay", IDNO);
        EXPECT_EQ(ask.text, Message(410));
        EXPECT_EQ(ask.icon, BoxIcon::Question);
        EXPECT_EQ(Snapshot(), before);
        // The dialog stayed open after No, with its fields filled, so the same request can be
        // answered with Yes.
        r.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        EXPECT_TRUE(p.Gone("Register Existing Form"));
        d.Click(IDCANCEL);
    });
    // The entry now names the copy; no entry was added.
    EXPECT_EQ(kx::GetOverlayEntryCount(invoice), 1u);
    // Read again after the call, because the group file was rewritten when the entry was replaced.
    Bytes g = kxtest::ReadBytes(Group(invoice));
    char found[261] = "";
    uint32_t index = 9;
    ASSERT_EQ(kx::FindOverlayEntry(Group(invoice).c_str(), g.data() + kx::EntryOffset(0), found, &index), 1);
    EXPECT_EQ(lstrcmpiA(found, copy.c_str()), 0) << found;
}

// ---- formtool ---------------------------------------------------------------------------------

TEST_F(EditForm, FormtoolOpensEditFormAndPrintsTheNumberTheDriverGetsBack) {
    AddForm("Invoice", "monthly");
    AddForm("Letter", "");
    // The tool's window belongs to another process: found by its title, closed with Back.
    std::thread person([] {
        for (int i = 0; i < 500; ++i) {
            HWND d = FindWindowA(nullptr, "Edit Form");
            if (d && IsWindowVisible(d)) {
                // Posted and not sent, so this thread does not wait for the other process while
                // its dialog shuts down.
                PostMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
                return;
            }
            Sleep(20);
        }
    });
    kxtest::ToolRun run = kxtest::Formtool("dialog editform res=600 --form 2");
    person.join();
    std::string printed;
    // The tool ends its lines with carriage return and newline; dropping the former lets the
    // expected text use plain newlines.
    for (char ch : run.out) {
        if (ch != '\r') printed += ch;
    }
    EXPECT_EQ(run.status, 0u) << run.out;
    EXPECT_EQ(printed, "KXEntryFormEditDlgEx(-121) = 1\nform number 2 -> 2\nform Letter\n");
    // A code the export refuses comes back at once, without a window.
    run = kxtest::Formtool("dialog editform --code 111");
    EXPECT_EQ(run.status, 1u);
    EXPECT_NE(run.out.find("KXEntryFormEditDlgEx(111) = 0"), std::string::npos) << run.out;
}

TEST_F(EditForm, RegisterRefusesAFileWhenTheFormHoldsTheMostOverlayData) {
    // The driver's profile allows two overlay data files per form.
    kxtest::WriteText(kxtest::SystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nZ3CMD=0,1\r\n");
    // With all arguments null this call makes Windows drop its cached profile data, so the file
    // just written is what gets read.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    int32_t invoice = AddForm("Invoice", "", {300, 600});
    std::string file = forms + "\\fine.KZP";
    // At 1200 dpi the file matches neither the 300 nor the 600 dpi entry. It would have to become
    // a third entry, which the limit of two forbids, and not a replacement.
    kxtest::WriteBytes(file, OverlayFile("fine", 1, 9, 1, 1200));
    Files before = Snapshot();
    int32_t number = invoice;
    Open(&number, [&](Person &p) {
        Window d;
        OpenRegister(p, d, file);
        Window r = p.Find("Register Existing Form");
        ASSERT_TRUE(r);
        r.Type(IDC_RF_NAME, "Invoice");
        r.Click(IDOK);
        BoxSeen box = p.Answer("Form Overlay");
        // Compared with the finished sentence and not with Message(), because the limit has been
        // filled into the text.
        EXPECT_EQ(box.text, "Cannot create a form overlay data with more than 2 data elements.");
        EXPECT_EQ(box.icon, BoxIcon::Stop);
        r.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Register Existing Form"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Snapshot(), before);
    // Removed so that the limit of two does not reach the tests that run afterwards.
    DeleteFileA((kxtest::SystemDir() + "\\KXZ3.INI").c_str());
}

TEST_F(EditForm, AFormWithoutOverlayDataOffersOnlyDeletingTheForm) {
    int32_t empty = AddForm("Empty", "");
    int32_t number = empty;
    Open(&number, [&](Person &p) {
        auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
        ASSERT_TRUE(x);
        EXPECT_TRUE(x.Checked(IDC_DF_FORM));
        EXPECT_FALSE(x.Enabled(IDC_DF_OVERLAYS));
        EXPECT_EQ(x.Rows(IDC_DF_LIST).size(), 0u);
        x.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(number, empty);
}

TEST_F(EditForm, DeletingWhileAnotherProcessHoldsTheFilesFailsWithItsMessageAndLosesNothing) {
    int32_t form = AddForm("Invoice", "monthly", {300, 600});
    Files before = Snapshot();
    struct Case {
        const char *what;
        std::string held;
        bool overlays;  // "Delete Overlay Data" with row 0 marked, else the whole form
        uint32_t message;
    } cases[] = {
        {"the group name list, deleting the form", kxtest::SystemDir() + "\\KXZPA3.GLT", false, 407},
        {"the form name list, deleting the form", kxtest::SystemDir() + "\\KXZPA3.FLT", false, 407},
        {"the group file, deleting overlay data", Group(form), true, 408},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A reader elsewhere: updates of the file cannot open it.
        HANDLE reader = CreateFileA(c.held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        int32_t number = form;
        Open(&number, [&](Person &p) {
            auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
            ASSERT_TRUE(x);
            if (c.overlays) {
                x.Click(IDC_DF_OVERLAYS);
                EXPECT_SOON_EQ(x.Enabled(IDC_DF_LIST), true);
                x.Select(IDC_DF_LIST, 0);
            }
            x.Click(IDOK);
            p.Answer("Form Overlay", IDYES);
            EXPECT_EQ(p.Answer("Form Overlay").text, Message(c.message));
            EXPECT_TRUE(x.Exists());
            x.Click(IDCANCEL);
            EXPECT_TRUE(p.Gone("Delete Form data"));
            d.Click(IDCANCEL);
        });
        CloseHandle(reader);
        EXPECT_EQ(number, form);
        EXPECT_EQ(Snapshot(), before);
    }
}

// ---- help -------------------------------------------------------------------------------------

namespace {

// What wine's WinHelpA delivers to the WinHelp window: the command and its data.
std::vector<std::pair<UINT, LONG>> g_editHelp;

LRESULT CALLBACK EditHelpViewer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcA(hwnd, message, wParam, lParam);
    // The command is read from byte 2 and its data from byte 4 of the block. The values are copied
    // out here because the block is valid only while the message is being handled.
    const auto *bytes = static_cast<const unsigned char *>(reinterpret_cast<const COPYDATASTRUCT *>(lParam)->lpData);
    g_editHelp.push_back({kx::GetU16(bytes + 2), static_cast<LONG>(kx::GetU32(bytes + 4))});
    return TRUE;
}

}  // namespace

TEST_F(EditForm, HelpTopicsFollowTheDialogAndItsModeAndBackClosesTheHelp) {
    kxtest::WriteText(driver.substr(0, driver.rfind('\\')) + "\\drv.ini",
                      std::string(kDriverConfig) + "HelpFile=C:\\help\\kx.hlp\r\n");
    WNDCLASSA wc{};
    wc.lpfnWndProc = EditHelpViewer;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MS_WINHELP";
    // Registering fails while a class of that name still exists, and the messages would then go to
    // the earlier procedure. If there is no such class this call has no effect.
    UnregisterClassA("MS_WINHELP", wc.hInstance);  // another test's window procedure
    RegisterClassA(&wc);
    HWND viewer = CreateWindowA("MS_WINHELP", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(viewer, nullptr);
    g_editHelp.clear();
    std::string file = forms + "\\report.KZP";
    kxtest::WriteBytes(file, OverlayFile("report pages", 1, 9, 1));
    int32_t number = AddForm("Invoice", "", {600});
    // Sends the click and waits up to 5 seconds for it to be handled, so the help requests are
    // recorded in the order of the presses. Buttons that open a dialog use Click() instead: a sent
    // click would not return while that dialog is up.
    auto press = [](const Window &w, int id) {
        DWORD_PTR r = 0;
        SendMessageTimeoutA(w.Item(id), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &r);
    };
    Open(&number, [&](Person &p) {
        Window d = p.Find("Edit Form");
        ASSERT_TRUE(d);
        press(d, IDC_HELP_BUTTON);
        d.Click(IDC_EF_CHANGE);
        Window c = p.Find("Change Form");
        press(c, IDC_HELP_BUTTON);
        c.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Change Form"));
        d.Click(IDC_EF_DELETE);
        Window x = p.Find("Delete Form data");
        press(x, IDC_HELP_BUTTON);
        x.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        // From here on Edit Form is in file mode, so the same Help button and the same Change Form
        // have to ask for other topics than before.
        press(d, IDC_EF_USE_FORM_NAME);
        press(d, IDC_HELP_BUTTON);
        d.Type(IDC_EF_FILE, file);
        d.Click(IDC_EF_CHANGE);
        c = p.Find("Change Form");
        press(c, IDC_HELP_BUTTON);
        c.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Change Form"));
        d.Click(IDC_EF_REGISTER);
        Window r = p.Find("Register Existing Form");
        press(r, IDC_HELP_BUTTON);
        r.Click(IDCANCEL);
        EXPECT_TRUE(p.Gone("Register Existing Form"));
        d.Click(IDCANCEL);
    });
    DestroyWindow(viewer);
    // In the order pressed: Edit Form, Change Form and Delete Form data in name mode, then Edit
    // Form, Change Form and Register in file mode. Change Form, for example, asks for 300009 by
    // name and 300010 by file. The last pair is the request to close the help, caused by Back.
    std::vector<std::pair<UINT, LONG>> expected = {
        {HELP_CONTEXT, 300007}, {HELP_CONTEXT, 300009}, {HELP_CONTEXT, 300011}, {HELP_CONTEXT, 300008},
        {HELP_CONTEXT, 300010}, {HELP_CONTEXT, 300012}, {HELP_QUIT, 0}};
    EXPECT_EQ(g_editHelp, expected);
}

TEST_F(EditForm, BrowseThroughTheRealOpenDialogPutsTheFileAndItsDescriptionInTheFields) {
    std::string file = forms + "\\report.KZP";
    kxtest::WriteBytes(file, OverlayFile("report pages", 1, 9, 1));
    // The dialog starts on this second file, so finding report.KZP in the field afterwards can
    // only come from the browse dialog.
    std::string older = forms + "\\older.KZP";
    kxtest::WriteBytes(older, OverlayFile("older pages", 1, 9, 1));
    int32_t number = AddDeviceForm("D", older);
    Files before = Snapshot();
    Open(&number, [&](Person &p) {
        Window d = p.Find("Edit Form");
        ASSERT_TRUE(d);
        EXPECT_EQ(d.Text(IDC_EF_FILE), older);
        d.Click(IDC_EF_BROWSE);
        Window o = p.Find("Open File");
        ASSERT_TRUE(o);
        // 1152 is the file name field of the Windows common dialog. Just the name is typed, so the
        // full path checked below also shows that the dialog was looking in the forms directory.
        o.Type(1152, "report.KZP");
        o.Click(IDOK);
        EXPECT_TRUE(p.Gone("Open File"));
        EXPECT_SOON_EQ(d.Text(IDC_EF_FILE), file);
        EXPECT_EQ(d.Text(IDC_EF_DESCRIPTION), "report pages");
        d.Click(IDCANCEL);
    });
    // Choosing a file changes the database in nothing but the remembered directory.
    char dir[261] = "";
    kx::GetCurrentDirSetting(dir);
    EXPECT_EQ(lstrcmpiA(dir, forms.c_str()), 0) << dir;
    Files after = Snapshot();
    // The profile is taken out of both snapshots because the remembered directory is stored there;
    // everything else must be identical.
    after.erase(kxtest::SystemDir() + "\\KXZPA3.DAT");
    before.erase(kxtest::SystemDir() + "\\KXZPA3.DAT");
    EXPECT_EQ(after, before);
}
