// The storage dialogs, driven as a person drives them: the storage browser, Register to Storage
// and Delete from Storage through the real DLL's exports, with printersim behind the CUPS
// queues carrying out the jobs they send.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "kxform.h"
#include "printercomm/forminfo.h"
#include "storage/jobs.h"
#include "support/dialogdriver.h"
#include "support/settings.h"
#include "support/storageprinter.h"
#include "support/wintest.h"

namespace {

using kxtest::BoxSeen;
using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;
using Words = std::vector<std::string>;

// The captions by which the scripted person finds the three dialogs; the questions and refusals in
// these tests come in boxes titled kBox.
constexpr char kBrowse[] = "Browse List in Storage";
constexpr char kRegister[] = "Register to Storage";
constexpr char kDelete[] = "Delete from Storage";
constexpr char kBox[] = "Form Overlay";

// The block is movable and exactly as long as the text with its terminator. The tests hand over
// the address of the handle, not the handle itself, so that the browser can put another handle or
// null in its place; what is there afterwards is what the test has to look at or free.
HGLOBAL Block(const std::string &text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    return h;
}

// The read is bounded by the size of the block, so a text that lacks its terminator does not run
// past the end. A null handle gives "(null)", which tells it apart from a block with an empty
// text.
std::string BlockText(HGLOBAL h) {
    if (!h) return "(null)";
    const char *p = static_cast<const char *>(GlobalLock(h));
    std::string text(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
    return text;
}

// The selection of an extended-selection list, as indexes; and a person's click on one item
// with Ctrl held (it turns the item's selection over).
std::vector<int> Chosen(const Window &d, int id) {
    std::vector<int> out;
    LRESULT n = SendMessageA(d.Item(id), LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        // LB_GETSEL answers above 0 for a selected item, 0 for an unselected one and -1 on an
        // error, so a plain test for non-zero would count errors as selected.
        if (SendMessageA(d.Item(id), LB_GETSEL, i, 0) > 0) out.push_back(i);
    }
    return out;
}
void CtrlClick(const Window &d, int id, int index) {
    HWND list = d.Item(id);
    // An ASSERT leaves only this function. The caller goes on, and its later checks fail as well.
    ASSERT_TRUE(list && IsWindowEnabled(list)) << "control " << id << " cannot be used";
    BOOL on = SendMessageA(list, LB_GETSEL, index, 0) > 0;
    // Setting the selection by message does not notify the parent, unlike a real click. That is
    // why the notification is posted by hand below; without it the dialog would not learn of the
    // change.
    SendMessageA(list, LB_SETSEL, !on, index);
    // The caret is moved too, as a click would do, because Register to Storage shows the details
    // of the caret's form.
    SendMessageA(list, LB_SETCARETINDEX, index, FALSE);
    // Posted, not sent: the function can return before the dialog has acted on the change, so
    // tests that look at its effect have to wait for it.
    PostMessageA(d.Handle(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// The control that has the keyboard focus on the dialog's thread.
HWND FocusOf(const Window &d) {
    GUITHREADINFO info{};
    // The size has to be set before the call, or GetGUIThreadInfo fails. GetFocus would be no help
    // here, since it knows only the focus of the calling thread's own queue. On failure the zeroed
    // structure gives a null window.
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(d.Handle(), nullptr), &info);
    return info.hwndFocus;
}

// Waits until the control's enabled state is the one wanted (the dialog acts on its own thread).
bool Becomes(const Window &d, int id, bool enabled) {
    // A message sent to the dialog is answered once its thread is back in its message loop: an
    // action the person started (after its question was answered) has run to its end by then.
    DWORD_PTR ignored = 0;
    // The wait has a limit of 10 seconds, so a dialog that hangs lets the test fail instead of
    // stopping it for good.
    SendMessageTimeoutA(d.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    // Up to 200 looks 25 ms apart, about 5 seconds, for a state that changes only after the
    // message loop was reached again.
    for (int i = 0; i < 200; ++i) {
        if (d.Enabled(id) == enabled) return true;
        Sleep(25);
    }
    return false;
}

// In Register to Storage: Select All, then Register, answering Yes to its question; false when
// Register did not become usable after Select All.
bool RegisterAll(Person &person, Window &d) {
    // 2722 is Select All and 2723 is Register. The function ends when the question is answered,
    // not when the forms are registered, so the tests wait with Becomes for a control to come back
    // before they go on.
    d.Click(2722);
    if (!Becomes(d, 2723, true)) return false;
    d.Click(2723);
    person.Answer(kBox, IDYES);
    return true;
}

// The base class brings the simulated printer: State sets what its storage holds, Next takes the
// next job that arrived, and drv_ and lib_ name the driver and the channel library. A typical test
// sets the storage, acts in a dialog on a person's behalf, then reads the jobs in the order they
// came and ends with NothingElseSent.
class StorageDialogs : public kxtest::StoragePrinter {
protected:
    // A registered form with one recorded overlay (its file written, so that it has a date).
    int32_t MakeForm(const char *name, uint16_t colour = 2) {
        std::string directory = kxtest::TempDir();
        int32_t number = 0;
        // The number has to come first, because the record and the overlay are both filed under
        // it. These are EXPECTs, as a function that returns a value cannot use ASSERT.
        EXPECT_EQ(kx::AllocateFormId(0, name, &number, nullptr), 1) << name;
        EXPECT_EQ(kx::AddFormRecord(number, name, "", directory.c_str(), 1), 1) << name;
        OverlaySettings s = kxtest::A4Settings(600);
        // Colour 2 is black and 1 is colour: the dialog shows them as "Black" and "Color", and the
        // jobs say mono and colour.
        s.colour = colour;
        char path[261] = "";
        // The export fills in the path of the overlay file, which is why the file can be written
        // only after it.
        EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", number, path), 1) << name;
        kxtest::WriteText(path, "overlay");
        return number;
    }
    // A job sent after the dialog: the next to arrive, so nothing else was sent before it.
    void NothingElseSent() {
        // The marker goes through KXLocal even when the test printed to KXNetwork. Taking it with
        // Next uses it up, so the check can stand in the middle of a test and the jobs that follow
        // are still read from the right place.
        EXPECT_EQ(kx::SendDeleteJob("KXLocal", "Marker"), 1);
        // Only the 13 characters of "delete Marker" are compared; what the simulator may add after
        // them does not matter.
        EXPECT_EQ(Next().what.substr(0, 13), "delete Marker");
    }
    HelpWindowState help_{};
};

// ---- the storage browser ----------------------------------------------------------------------

TEST_F(StorageDialogs, BrowserPicksOneName) {
    State("form 1 1 7 Alpha\nform 2 1 7 Beta\nform 3 1 7 Gamma\n");
    // Both names of the text are listed: each becomes the current item in turn, so the later.
    HGLOBAL selection = Block("Gamma Alpha");
    // The 1 asks for the dialog with list 3000, which takes one name; the test of several names
    // passes 2 and gets list 3001.
    BrowseParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 1, reinterpret_cast<void **>(&selection)};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXBrowseHDDForm)(nullptr, 171, &p, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kBrowse);
                                 EXPECT_FALSE(d.Item(3001)) << "the list for several names is gone";
                                 EXPECT_EQ(d.Rows(3000), (Words{"Alpha", "Beta", "Gamma"}));
                                 // Index 2 is Gamma. The text names Gamma first and Alpha second,
                                 // but the order of the list decides: Alpha at 0 is made current,
                                 // then Gamma at 2 replaces it.
                                 EXPECT_EQ(d.Selected(3000), 2);
                                 d.Picture("browse-one");
                                 d.Select(3000, 1);
                                 d.Click(IDOK);
                                 person.Gone(kBrowse);
                             });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(BlockText(selection), "Beta");
    // 26 bytes hold the longest name of 24 characters, a space and the terminator. The block keeps
    // that room although "Beta" with its terminator needs only 5.
    EXPECT_GE(GlobalSize(selection), 26u);

    // Cancel changes nothing.
    r = DriveDialogs([&] { return KX_EXPORT(KXBrowseHDDForm)(nullptr, 171, &p, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kBrowse);
                         // The answer of the first run is the selection of this one: "Beta" stands
                         // at index 1.
                         EXPECT_EQ(d.Selected(3000), 1);
                         d.Select(3000, 0);
                         d.Click(IDCANCEL);
                         person.Gone(kBrowse);
                     });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(BlockText(selection), "Beta");

    // A null handle and no current item: OK leaves the handle null.
    GlobalFree(selection);
    // Freeing does not clear the variable. Without this line the dialog would be given a handle
    // that is no longer valid.
    selection = nullptr;
    r = DriveDialogs([&] { return KX_EXPORT(KXBrowseHDDForm)(nullptr, 171, &p, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kBrowse);
                         // -1 is what a list box answers when it has no current item.
                         EXPECT_EQ(d.Selected(3000), -1);
                         d.Click(IDOK);
                         person.Gone(kBrowse);
                     });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(selection, nullptr);
}

TEST_F(StorageDialogs, BrowserPicksSeveralNames) {
    // The last name has 30 characters, over the limit of 24. The noFMI form is expected in the
    // list like the others, and behind Gamma: the rows keep the order of the printer's list and
    // are not sorted by name.
    State("form 1 1 7 Alpha\nform 2 1 7 Beta\nform 3 1 7 Gamma\nnoFMI Broken\nform 4 1 7 " + std::string(30, 'L') + "\n");
    // Two spaces in a row and a name the printer does not hold do no harm: only Alpha and Gamma,
    // at 0 and 2, come up selected.
    HGLOBAL selection = Block("Alpha  Gamma Nobody");
    BrowseParams p{"KXNetwork", drv_.c_str(), lib_.c_str(), 2, reinterpret_cast<void **>(&selection)};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXBrowseHDDForm)(nullptr, 171, &p, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kBrowse);
                                 EXPECT_FALSE(d.Item(3000));
                                 // A name longer than the storage holds is not one of its forms: not listed.
                                 EXPECT_EQ(d.Rows(3001), (Words{"Alpha", "Beta", "Gamma", "Broken"}));
                                 EXPECT_EQ(Chosen(d, 3001), (std::vector<int>{0, 2}));
                                 d.Picture("browse-several");
                                 // From {0, 2} this click takes Alpha out and the next one puts
                                 // Beta in, which leaves {1, 2}. The answer follows the order of
                                 // the list: "Beta Gamma".
                                 CtrlClick(d, 3001, 0);
                                 CtrlClick(d, 3001, 1);
                                 d.Click(IDOK);
                                 person.Gone(kBrowse);
                             });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(BlockText(selection), "Beta Gamma");

    // Nothing chosen: the handle is freed and null.
    r = DriveDialogs([&] { return KX_EXPORT(KXBrowseHDDForm)(nullptr, 171, &p, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kBrowse);
                         EXPECT_EQ(Chosen(d, 3001), (std::vector<int>{1, 2}));
                         // A second click on a selected item takes it out again, so these two
                         // leave the list without a selection.
                         CtrlClick(d, 3001, 1);
                         CtrlClick(d, 3001, 2);
                         d.Click(IDOK);
                         person.Gone(kBrowse);
                     });
    EXPECT_EQ(r, 1);
    // Unlike the cancelled run of the other browser test, OK with nothing chosen does change the
    // caller's handle. There is no block left for the test to free.
    EXPECT_EQ(selection, nullptr);
}

TEST_F(StorageDialogs, BrowserRefusesBeforeAnyWindow) {
    HGLOBAL selection = Block("Alpha");
    BrowseParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 1, reinterpret_cast<void **>(&selection)};
    // The calls below run without a person. A dialog opened by mistake would wait for someone to
    // close it, so their return alone shows that none came up.
    auto browse = KX_EXPORT(KXBrowseHDDForm);
    EXPECT_EQ(browse(nullptr, 170, &p, &help_), 0);
    EXPECT_EQ(browse(nullptr, 171, nullptr, &help_), 0);
    EXPECT_EQ(browse(nullptr, 171, &p, nullptr), 0);
    BrowseParams noSelection = p;
    // This is no place for an answer at all, and it is refused. A valid place that holds a null
    // handle is something else: BrowserPicksOneName opens the dialog with one.
    noSelection.selection = nullptr;
    EXPECT_EQ(browse(nullptr, 171, &noSelection, &help_), 0);

    // A printer that cannot be reached: said, no dialog, the selection kept.
    std::string missing = dir_ + "\\nochannel.dll";
    // The parameters keep only the pointer, so the string has to live until the call is over.
    p.channelLibrary = missing.c_str();
    BoxSeen box;
    INT_PTR r = DriveDialogs([&] { return browse(nullptr, 171, &p, &help_); },
                             [&](Person &person) { box = person.Answer(kBox); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(box.text, "Cannot connect to printer.");
    // The refusal leaves the handle with the caller, who still has to free it.
    EXPECT_EQ(BlockText(selection), "Alpha");
    GlobalFree(selection);
}

// ---- Register to Storage ----------------------------------------------------------------------

const int kDetailValues[] = {2705, 2707, 2709, 2711, 2713, 2715, 2717, 2719, 2721};

TEST_F(StorageDialogs, RegisterListsRegistrableFormsWithTheirSettings) {
    // The list shows what the database holds, so forms left by an earlier test would upset the
    // expected rows.
    kxtest::ResetDatabase();
    // Made out of order on purpose: the rows are expected sorted by name. Of the six forms four
    // are offered, as a blank or a dot in the name keeps a form out while an underscore does not.
    MakeForm("Gamma");
    MakeForm("has space");
    MakeForm("has_space");
    MakeForm("Alpha");
    MakeForm("Delta", 1);
    MakeForm("dot.name");
    State("address 127.0.0.1\n");
    SYSTEMTIME now;
    GetLocalTime(&now);
    char today[16];
    // Month and day are padded to two digits, as the dialog writes them. The date shown is that of
    // the overlay file, which MakeForm has just written.
    std::snprintf(today, sizeof today, "%04u/%02u/%02u", now.wYear, now.wMonth, now.wDay);
    // The last 0 is the colour filter and lets forms of both colours into the list.
    RegisterParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 3, 0};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 151, &p, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kRegister);
                                 EXPECT_EQ(d.Rows(2701), (Words{"Alpha", "Delta", "Gamma", "has_space"}));
                                 EXPECT_TRUE(Chosen(d, 2701).empty());
                                 // Before a selection is made Register is off, although the
                                 // details of the caret's form are already shown: caret and
                                 // selection are two things here.
                                 EXPECT_FALSE(d.Enabled(2723)) << "nothing selected yet";
                                 // The caret's form, Alpha.
                                 Words details;
                                 // The ids in kDetailValues follow the order of the expected
                                 // words. Alpha was made with the default colour 2, hence "Black".
                                 for (int id : kDetailValues) details.push_back(d.Text(id));
                                 EXPECT_EQ(details, (Words{"A4 210 x 297 mm", "Portrait", today, "Black", "600dpi",
                                                           "High Quality", "100%", "A4 210 x 297 mm", "-"}));
                                 d.Picture("register");
                                 // Row 1 is Delta, the one form of colour 1, so the change of the
                                 // details can be seen in the colour field.
                                 CtrlClick(d, 2701, 1);
                                 // CtrlClick only posts its notification, so the text is polled,
                                 // for up to 200 times 25 ms.
                                 for (int i = 0; i < 200 && d.Text(2711) != "Color"; ++i) Sleep(25);
                                 EXPECT_EQ(d.Text(2711), "Color");
                                 EXPECT_TRUE(Becomes(d, 2723, true));
                                 d.Click(2722);  // Select All
                                 for (int i = 0; i < 200 && Chosen(d, 2701).size() < 4; ++i) Sleep(25);
                                 EXPECT_EQ(Chosen(d, 2701).size(), 4u);
                                 EXPECT_EQ(d.Text(2711), "Color") << "the caret stays on Delta";
                                 // Control 2 closes the dialog and the export still returns 1,
                                 // while Cancel in the storage browser gives 0.
                                 d.Click(2);
                                 person.Gone(kRegister);
                             });
    EXPECT_EQ(r, 1);

    // The colour filter: black forms only.
    p.colourFilter = 2;
    r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 151, &p, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kRegister);
                         // Delta, of colour 1, is gone; the three forms made with the default
                         // colour 2 stay.
                         EXPECT_EQ(d.Rows(2701), (Words{"Alpha", "Gamma", "has_space"}));
                         d.Click(2);
                         person.Gone(kRegister);
                     });
    EXPECT_EQ(r, 1);
    NothingElseSent();
}

TEST_F(StorageDialogs, RegisterGivesFreeStorageNumbersAndReusesAStoredOnesNumber) {
    kxtest::ResetDatabase();
    MakeForm("Alpha");
    MakeForm("Beta");
    MakeForm("Gamma");
    MakeForm("Delta", 1);
    // The printer holds numbers 1 and 3, and a Gamma under 9.
    State("form 1 1 7 Old1\nform 3 1 7 Old3\nform 9 1 7 Gamma\n");
    RegisterParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 3, 0};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 151, &p, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kRegister);
                                 // The rows are Alpha, Beta, Delta, Gamma. Delta at index 2 is
                                 // left out, and no job for it is expected below.
                                 CtrlClick(d, 2701, 0);  // Alpha
                                 CtrlClick(d, 2701, 1);  // Beta
                                 CtrlClick(d, 2701, 3);  // Gamma
                                 ASSERT_TRUE(Becomes(d, 2723, true));
                                 // The focus is put on Register first, so that the check after the
                                 // registration has a known place to find it again.
                                 d.Focus(2723);
                                 // Declined: nothing is registered.
                                 d.Click(2723);
                                 BoxSeen no = person.Answer(kBox, IDNO);
                                 EXPECT_EQ(no.text, "Do you want to register the specified forms?");
                                 EXPECT_EQ(no.icon, kxtest::BoxIcon::Question);
                                 d.Click(2723);
                                 person.Answer(kBox, IDYES);
                                 // Control 2 being usable again is the sign that the registration
                                 // has ended. Closing the dialog or reading the other controls
                                 // before that would look at a half-done series.
                                 EXPECT_TRUE(Becomes(d, 2, true));
                                 EXPECT_TRUE(d.Enabled(2723));
                                 EXPECT_TRUE(d.Enabled(2722));
                                 EXPECT_EQ(FocusOf(d), d.Item(2723)) << "the focus is back on Register";
                                 d.Click(2);
                                 person.Gone(kRegister);
                             });
    EXPECT_EQ(r, 1);
    // Numbers 1 and 3 are taken, so Alpha gets 2. For Beta the 2 is used up as well, which leaves
    // 4: a number given earlier in the same series counts as taken. Gamma keeps the 9 it had. The
    // registration declined before has left no job in front of these.
    EXPECT_EQ(Next().what, "register Alpha number 2 mono");
    EXPECT_EQ(Next().what, "register Beta number 4 mono");
    EXPECT_EQ(Next().what, "register Gamma number 9 mono");
    NothingElseSent();
    // Gamma is there once, under its old number: the new form has replaced the stored one and not
    // been added beside it.
    EXPECT_EQ(Names(List("KXLocal")), "Old1#1,Old3#3,Alpha#2,Beta#4,Gamma#9");
}

// Every way out of a registration gives the controls back: a driver module that is missing
// (or has no register callback) ends the action, and the dialog can still be closed.
TEST_F(StorageDialogs, RegisterWithoutTheDriverLeavesTheDialogUsable) {
    kxtest::ResetDatabase();
    MakeForm("Alpha");
    // Codes 151 and -151 take the two roads of a registration, extended and plain, so both are
    // tried with a module that cannot be loaded. kernel32.dll does load, and the failure comes one
    // step later, at the missing callback.
    struct Case {
        std::string driver;
        int16_t code;
    } cases[] = {{dir_ + "\\missing.dll", 151}, {dir_ + "\\missing.dll", -151},
                 {"kernel32.dll", 151}};  // a module without the register callback
    for (const Case &c : cases) {
        // The driver name is borrowed from the case, which outlives the dialog.
        RegisterParams p{"KXLocal", c.driver.c_str(), lib_.c_str(), 3, 0};
        INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, c.code, &p, &help_); },
                                 [&](Person &person) {
                                     Window d = person.Find(kRegister);
                                     ASSERT_TRUE(RegisterAll(person, d));
                                     // Each control is checked by itself, since one of them left
                                     // disabled would be enough to make the dialog useless for a
                                     // second try. Becomes waits, so the order in which they come
                                     // back does not matter.
                                     for (int id : {2701, 2702, 2722, 2723, 2, 9})
                                         EXPECT_TRUE(Becomes(d, id, true)) << "control " << id;
                                     d.Click(2);
                                     EXPECT_TRUE(person.Gone(kRegister));
                                 });
        EXPECT_EQ(r, 1) << c.code;
    }
    // One marker after the loop covers the three cases together: had one of them sent a job, it
    // would arrive first.
    NothingElseSent();
}

// A storage whose 200 numbers are all in use: the series stops before the driver is called.
TEST_F(StorageDialogs, RegisterStopsWhenNoStorageNumberIsFree) {
    kxtest::ResetDatabase();
    MakeForm("Alpha");
    std::string state;
    // The lines run from "form 1 1 7 S1" to "form 200 1 7 S200". Alpha is not among the names, so
    // there is no stored number it could reuse.
    for (int n = 1; n <= 200; ++n) state += "form " + std::to_string(n) + " 1 7 S" + std::to_string(n) + "\n";
    State(state);
    RegisterParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 3, 0};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 151, &p, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kRegister);
                                 ASSERT_TRUE(RegisterAll(person, d));
                                 // The series that found no number has to give the controls back
                                 // just as a finished one does.
                                 EXPECT_TRUE(Becomes(d, 2, true));
                                 d.Click(2);
                                 person.Gone(kRegister);
                             });
    EXPECT_EQ(r, 1);
    NothingElseSent();
    // The storage is as full as before: no form was put in place of another.
    EXPECT_EQ(Count("KXLocal"), 200u);
}

// The printer's list is read once per registration, not once per form: 24 forms into a storage
// holding 176 ask the printer as often as one reading of its list does, and fill it up.
TEST_F(StorageDialogs, RegisteringManyFormsReadsThePrinterOnce) {
    kxtest::ResetDatabase();
    // The zero makes the order by name the same as the order by number. Without it F10 would sort
    // before F2, and the numbers expected at the end would fall on other forms.
    for (int i = 1; i <= 24; ++i) MakeForm(("F" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str());
    std::string state;
    // 176 stored forms and 24 new ones make exactly 200, so the last registration takes the last
    // free number.
    for (int n = 1; n <= 176; ++n) state += "form " + std::to_string(n) + " 1 7 S" + std::to_string(n) + "\n";
    State(state);
    // The simulator's requests file is counted by its line ends; the comparison adds 1 for a line
    // end and 0 for other bytes.
    auto requests = [&] {
        size_t lines = 0;
        for (unsigned char c : kxtest::ReadBytes(sim_ + "\\requests")) lines += c == '\n';
        return lines;
    };
    // One reading of the list is measured instead of written down as a number, so the test holds
    // however many requests a reading takes.
    size_t before = requests();
    void *block = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(kx::GetPrinterFormInfo(nullptr, "KXLocal", lib_.c_str(), 1, &block, &count), 1);
    // The block belongs to the caller and goes back through its own release function. The count
    // was stored apart from it and can still be used.
    kx::FreeStoredForms(block);
    EXPECT_EQ(count, 176u);
    const size_t oneReading = requests() - before;
    // With a reading of 0 requests the comparison at the end would also pass if nothing had been
    // counted at all.
    EXPECT_GE(oneReading, 1u);
    size_t during = 0;
    RegisterParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 3, 0};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 151, &p, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kRegister);
                                 EXPECT_EQ(d.Rows(2701).size(), 24u);
                                 d.Click(2722);
                                 ASSERT_TRUE(Becomes(d, 2723, true));
                                 // Counting starts with the dialog open and its forms selected, so
                                 // what was asked before Register does not enter the result.
                                 size_t start = requests();
                                 d.Click(2723);
                                 person.Answer(kBox, IDYES);
                                 // Waits up to 400 times 50 ms, 20 seconds, until 24 jobs more
                                 // than those already taken by Next are in the journal.
                                 for (int i = 0; i < 400 && Journal().size() < seen_ + 24; ++i) Sleep(50);
                                 EXPECT_TRUE(Becomes(d, 2, true));
                                 // Taken only after the series has ended. Reading it sooner could
                                 // miss requests still to come.
                                 during = requests() - start;
                                 d.Click(2);
                                 person.Gone(kRegister);
                             });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(during, oneReading);
    for (int i = 1; i <= 24; ++i) {
        std::string name = "F" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        // F01 gets 177 and F24 gets 200. The printer's list was read once, so the numbers given
        // out within the series have to be remembered by the dialog.
        EXPECT_EQ(Next().what, "register " + name + " number " + std::to_string(176 + i) + " mono");
    }
    EXPECT_EQ(Count("KXLocal"), 200u);
}

// A database before its first form has no form name list: the dialog opens empty.
TEST_F(StorageDialogs, RegisterOnADatabaseWithoutForms) {
    kxtest::ResetDatabase();
    INT_PTR r = DriveDialogs(
        [&] { return KX_EXPORT(KXRegisterHDDForm)(nullptr, "KXLocal", drv_.c_str(), 3, 0, &help_); },
        [&](Person &person) {
            Window d = person.Find(kRegister);
            EXPECT_TRUE(d.Rows(2701).empty());
            // With no form under the caret the detail fields hold a dash and are not left empty.
            for (int id : kDetailValues) EXPECT_EQ(d.Text(id), "-") << id;
            EXPECT_FALSE(d.Enabled(2701));
            EXPECT_FALSE(d.Enabled(2722));
            EXPECT_FALSE(d.Enabled(2723));
            // Print List stays on because it asks for what the printer holds, which does not
            // depend on the forms in the database.
            EXPECT_TRUE(d.Enabled(2702));
            d.Picture("register-empty");
            // Print List asks first; declined, nothing is sent.
            d.Click(2702);
            BoxSeen box = person.Answer(kBox, IDNO);
            EXPECT_EQ(box.text, "Do you want to print a list of the form overlays in the storage?");
            d.Click(2702);
            person.Answer(kBox, IDYES);
            d.Click(2);
            person.Gone(kRegister);
        });
    EXPECT_EQ(r, 1);
    // Two clicks, one job: the question declined first sent nothing. Only the word "list" is
    // compared, as this test does not set what the storage holds.
    EXPECT_EQ(Next().what.substr(0, 4), "list");
    NothingElseSent();
    HelpWindowState help{};
    // No parameter block at all: refused with 0 before a dialog opens, since nobody is there to
    // close one.
    EXPECT_EQ(KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 152, nullptr, &help), 0);
}

// The plain exports register through the plain callback and never ask the printer, whose
// channel library is not even named.
TEST_F(StorageDialogs, PlainRegistrationThroughTheDriver) {
    kxtest::ResetDatabase();
    MakeForm("Alpha");
    MakeForm("Delta", 1);
    State("form 4 1 7 Old4\n");
    // This export has no parameter for a channel library. The 1 before the help block is the
    // colour filter, which leaves only Delta in the list.
    INT_PTR r = DriveDialogs(
        [&] { return KX_EXPORT(KXRegisterHDD2Form)(nullptr, "KXLocal", drv_.c_str(), 3, 1, &help_); },
        [&](Person &person) {
            Window d = person.Find(kRegister);
            EXPECT_EQ(d.Rows(2701), (Words{"Delta"}));
            ASSERT_TRUE(RegisterAll(person, d));
            EXPECT_TRUE(Becomes(d, 2, true));
            d.Click(2);
            person.Gone(kRegister);
        });
    EXPECT_EQ(r, 1);
    // The 22 characters end just before the number. It is left out because the plain road does not
    // read which numbers the printer has in use.
    EXPECT_EQ(Next().what.substr(0, 22), "register Delta number ");
    NothingElseSent();
}

// ---- Delete from Storage ----------------------------------------------------------------------

TEST_F(StorageDialogs, DeleteSendsAJobPerAcceptableName) {
    State("form 1 1 7 Alpha\nform 2 1 7 Beta\nform 3 1 7 Gamma\n");
    INT_PTR r = DriveDialogs(
        [&] { return KX_EXPORT(KXRemoveHDDForm)(nullptr, "KXLocal", drv_.c_str(), 3, 2, &help_); },
        [&](Person &person) {
            Window d = person.Find(kDelete);
            EXPECT_FALSE(d.Item(2807)) << "the plain template has no Browse";
            EXPECT_FALSE(d.Item(2809)) << "nor Thumbnail";
            // 2801 is the choice of names and 2800 is "All". The dialog starts with names and an
            // empty text, so neither Delete (2804) nor the sample (2806) has anything to work on.
            EXPECT_TRUE(d.Checked(2801));
            EXPECT_FALSE(d.Enabled(2804));
            EXPECT_FALSE(d.Enabled(2806));
            // The middle name has a dot, which the storage does not accept. It is passed over
            // without stopping the series: jobs for Alpha and Gamma are expected and none for a.b.
            d.Type(2803, "Alpha a.b Gamma");
            EXPECT_TRUE(Becomes(d, 2804, true));
            EXPECT_TRUE(d.Enabled(2806));
            d.Picture("remove");
            d.Click(2804);
            BoxSeen no = person.Answer(kBox, IDNO);
            EXPECT_EQ(no.text, "The form(s) you have designated will be deleted from the printer's storage. "
                               "Do you want to proceed?");
            d.Click(2804);
            person.Answer(kBox, IDYES);
            // Delete is usable again once the series is through. The sample job must come after
            // the two deletions, so the person waits here before going on.
            EXPECT_TRUE(Becomes(d, 2804, true));
            // A sample of the first name only; a name the storage cannot hold is refused.
            d.Click(2806);
            BoxSeen sample = person.Answer(kBox, IDYES);
            EXPECT_EQ(sample.text, "Do you want to print a sample?");
            d.Type(2803, "a.b Alpha");
            // The first name decides alone. Alpha behind it would be acceptable, but the dialog
            // does not move on to it, and the refusal appears in place of the question about the
            // sample.
            d.Click(2806);
            BoxSeen refused = person.Answer(kBox);
            EXPECT_EQ(refused.text, "Cannot use this form name. Specify another form name.");
            // "All" ignores the text.
            d.Click(2800);
            EXPECT_TRUE(Becomes(d, 2803, false));
            // A sample needs a name, so "All" switches it off, while Delete stays usable without
            // one.
            EXPECT_FALSE(d.Enabled(2806));
            d.Click(2804);
            person.Answer(kBox, IDYES);
            EXPECT_TRUE(Becomes(d, 2804, true));
            d.Click(2);
            person.Gone(kDelete);
        });
    EXPECT_EQ(r, 1);
    // The jobs in the order of the actions. Neither the declined deletion nor the refused sample
    // has left one, and the name a.b does not appear.
    EXPECT_EQ(Next().what, "delete Alpha");
    EXPECT_EQ(Next().what, "delete Gamma");
    EXPECT_EQ(Next().what, "sample Alpha generation 1 pages 2 300/mono,600/mono (not stored)");
    EXPECT_EQ(Next().what, "delete all");
    NothingElseSent();
    // Without a help block the export returns 0 and opens nothing.
    EXPECT_EQ(KX_EXPORT(KXRemoveHDD2Form)(nullptr, "KXLocal", drv_.c_str(), 3, 2, nullptr), 0);

    // A printer the spooler refuses: the series ends quietly and the dialog stays usable.
    r = DriveDialogs([&] { return KX_EXPORT(KXRemoveHDD2Form)(nullptr, "Nowhere", drv_.c_str(), 3, 2, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kDelete);
                         // Two names, so that a failure at the first one also shows what becomes
                         // of the rest of the series.
                         d.Type(2803, "Alpha Beta");
                         ASSERT_TRUE(Becomes(d, 2804, true));
                         d.Click(2804);
                         person.Answer(kBox, IDYES);
                         // The edit field was locked with the other controls during the deletion
                         // and has to come back as well, or no other name could be typed.
                         EXPECT_TRUE(Becomes(d, 2803, true));
                         EXPECT_TRUE(Becomes(d, 2804, true));
                         EXPECT_TRUE(person.Absent(kBox));
                         d.Click(2);
                         person.Gone(kDelete);
                     });
    EXPECT_EQ(r, 1);
    NothingElseSent();
}

TEST_F(StorageDialogs, ExtendedDeleteBrowsesThePrinter) {
    State("form 1 1 7 Alpha\nform 2 1 7 Beta\nform 3 1 7 Gamma\n");
    RemoveParams p{"KXLocal", drv_.c_str(), lib_.c_str(), 3, 2};
    INT_PTR r = DriveDialogs(
        [&] { return KX_EXPORT(KXRemoveHDDFormEx)(nullptr, 161, &p, &help_); },
        [&](Person &person) {
            Window d = person.Find(kDelete);
            // A local channel: Browse, never Thumbnail.
            EXPECT_TRUE(d.Enabled(2807));
            // Typing a name is what Thumbnail waits for on a network printer, so its being off
            // afterwards is due to the local channel and not to an empty text.
            d.Type(2803, "Beta");
            EXPECT_TRUE(Becomes(d, 2804, true));
            EXPECT_FALSE(d.Enabled(2809));
            // "All" is chosen before Browse on purpose: the browser's answer then has to bring the
            // dialog back to names, which is checked below by 2801 and the edit field.
            d.Click(2800);
            EXPECT_TRUE(Becomes(d, 2803, false));
            d.Click(2807);
            Window b = person.Find(kBrowse);
            // The text is handed to the browser even while its field is disabled: "Beta" selects
            // row 1. The list is 3001, the one for several names.
            EXPECT_EQ(Chosen(b, 3001), (std::vector<int>{1}));
            CtrlClick(b, 3001, 2);
            b.Click(IDOK);
            person.Gone(kBrowse);
            // The text is put in after the browser has closed, so its window being gone does not
            // yet mean that the edit field is filled.
            for (int i = 0; i < 200 && d.Text(2803) != "Beta Gamma"; ++i) Sleep(25);
            EXPECT_EQ(d.Text(2803), "Beta Gamma");
            EXPECT_TRUE(d.Checked(2801));
            EXPECT_TRUE(d.Enabled(2803));
            d.Picture("remove-extended");
            d.Click(2804);
            person.Answer(kBox, IDYES);
            EXPECT_TRUE(Becomes(d, 2804, true));
            d.Click(2);
            person.Gone(kDelete);
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Next().what, "delete Beta");
    EXPECT_EQ(Next().what, "delete Gamma");
    NothingElseSent();

    // A network printer: Thumbnail while a name is given.
    p.printerName = "KXNetwork";
    r = DriveDialogs([&] { return KX_EXPORT(KXRemoveHDDFormEx)(nullptr, 161, &p, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kDelete);
                         // On a network printer too Thumbnail is off as long as the text is empty.
                         EXPECT_FALSE(d.Enabled(2809));
                         d.Type(2803, "Alpha");
                         EXPECT_TRUE(Becomes(d, 2809, true));
                         EXPECT_TRUE(d.Enabled(2807));
                         // A text far longer than any name: no name to delete, no address
                         // that fits, and the browser starts with nothing selected.
                         d.Type(2803, std::string(400, 'n'));
                         d.Click(2804);
                         person.Answer(kBox, IDYES);
                         // The question was answered with Yes, so the dialog has to get through a
                         // series without an acceptable name and give its controls back.
                         EXPECT_TRUE(Becomes(d, 2807, true));
                         d.Click(2809);
                         d.Click(2807);
                         Window b = person.Find(kBrowse);
                         EXPECT_TRUE(Chosen(b, 3001).empty());
                         b.Click(IDCANCEL);
                         person.Gone(kBrowse);
                         // Cancel in the browser leaves the text as it was, all 400 characters of
                         // it.
                         EXPECT_EQ(d.Text(2803), std::string(400, 'n'));
                         d.Click(2);
                         person.Gone(kDelete);
                     });
    EXPECT_EQ(r, 1);
    // Without a channel library neither is offered.
    p.channelLibrary = nullptr;
    r = DriveDialogs([&] { return KX_EXPORT(KXRemoveHDDFormEx)(nullptr, 161, &p, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kDelete);
                         d.Type(2803, "Alpha");
                         // Delete becoming usable shows that the typed text has been taken in.
                         // Only then do the two checks below say something about the missing
                         // library and not about an empty text.
                         EXPECT_TRUE(Becomes(d, 2804, true));
                         EXPECT_FALSE(d.Enabled(2807));
                         EXPECT_FALSE(d.Enabled(2809));
                         d.Click(2);
                         person.Gone(kDelete);
                     });
    EXPECT_EQ(r, 1);
    // This export does not take the plain code -161, even with a complete parameter block.
    EXPECT_EQ(KX_EXPORT(KXRemoveHDDFormEx)(nullptr, -161, &p, &help_), 0);
}

// The whole road through the dialogs: three forms registered, listed, one deleted, listed
// again, all deleted.
TEST_F(StorageDialogs, RoundTripThroughTheDialogs) {
    kxtest::ResetDatabase();
    MakeForm("Alpha");
    MakeForm("Beta");
    MakeForm("Gamma", 1);
    State("address 127.0.0.1\n");
    // The forms go in through the network queue. The checks below look through KXLocal and find
    // the same storage.
    RegisterParams reg{"KXNetwork", drv_.c_str(), lib_.c_str(), 3, 0};
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXRegisterHDDFormEx)(nullptr, 151, &reg, &help_); },
                             [&](Person &person) {
                                 Window d = person.Find(kRegister);
                                 ASSERT_TRUE(RegisterAll(person, d));
                                 // The registration must have ended before the list is asked for,
                                 // or the list might not hold the three forms.
                                 EXPECT_TRUE(Becomes(d, 2, true));
                                 d.Click(2702);
                                 person.Answer(kBox, IDYES);
                                 d.Click(2);
                                 person.Gone(kRegister);
                             });
    EXPECT_EQ(r, 1);
    // The storage starts empty, so the numbers run from 1 in the order of the names. Gamma was
    // made with colour 1 and is the only one sent as colour.
    EXPECT_EQ(Next().what, "register Alpha number 1 mono");
    EXPECT_EQ(Next().what, "register Beta number 2 mono");
    EXPECT_EQ(Next().what, "register Gamma number 3 colour");
    EXPECT_EQ(Next().what, "list 3 Alpha,Beta,Gamma");
    EXPECT_EQ(Names(List("KXLocal")), "Alpha#1,Beta#2,Gamma#3");

    RemoveParams del{"KXNetwork", drv_.c_str(), lib_.c_str(), 3, 0};
    r = DriveDialogs([&] { return KX_EXPORT(KXRemoveHDDFormEx)(nullptr, 161, &del, &help_); },
                     [&](Person &person) {
                         Window d = person.Find(kDelete);
                         d.Type(2803, "Beta");
                         ASSERT_TRUE(Becomes(d, 2804, true));
                         d.Click(2804);
                         person.Answer(kBox, IDYES);
                         // Waiting for Print List to come back keeps the order of the jobs: the
                         // deletion of Beta first, then the list without it.
                         EXPECT_TRUE(Becomes(d, 2805, true));
                         d.Click(2805);
                         person.Answer(kBox, IDYES);
                         d.Click(2800);
                         // Delete is pressed only after "All" has taken effect, which the disabled
                         // edit field shows. Pressed sooner, it could still act on the name Beta
                         // left in the text.
                         EXPECT_TRUE(Becomes(d, 2803, false));
                         d.Click(2804);
                         person.Answer(kBox, IDYES);
                         EXPECT_TRUE(Becomes(d, 2805, true));
                         d.Click(2);
                         person.Gone(kDelete);
                     });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Next().what, "delete Beta");
    // The simulator writes the list from what it holds at that moment, so this line proves that
    // Beta is gone and the other two are not.
    EXPECT_EQ(Next().what, "list 2 Alpha,Gamma");
    EXPECT_EQ(Next().what, "delete all");
    EXPECT_EQ(Count("KXLocal"), 0u);
    NothingElseSent();
}

}  // namespace

namespace {

// formtool opens the storage dialogs as a driver does; its scripted person acts in them.
TEST_F(StorageDialogs, FormtoolOpensTheStorageDialogs) {
    kxtest::ResetDatabase();
    MakeForm("Alpha");
    MakeForm("Beta");
    State("address 127.0.0.1\n");
    // The tool prints what its person sees and what the export returned, so the checks go by its
    // output as well as by the jobs that reach the printer.
    kxtest::ToolRun r = kxtest::Formtool("dialog register KXLocal --driver " + drv_ + " --library " + lib_ +
                                         " --register all");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("person: the forms offered: Alpha, Beta"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KXRegisterHDDFormEx(151) = 1"), std::string::npos) << r.out;
    EXPECT_EQ(Next().what, "register Alpha number 1 mono");
    EXPECT_EQ(Next().what, "register Beta number 2 mono");

    // Beta is preselected and both names are then chosen, which gives "Alpha Beta" in the order of
    // the list.
    r = kxtest::Formtool("dialog browse KXLocal --library " + lib_ + " --several --select Beta --choose Alpha,Beta");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("person: the stored forms: Alpha, Beta"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("selection: \"Alpha Beta\""), std::string::npos) << r.out;
    r = kxtest::Formtool("dialog browse KXLocal --library " + lib_ + " --select Beta --cancel");
    // A cancelled dialog shows as status 1, apart from 0 for one that was carried through, and the
    // selection is printed as it was given.
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("selection: \"Beta\""), std::string::npos) << r.out;

    r = kxtest::Formtool("dialog remove KXLocal --driver " + drv_ + " --delete \"Alpha x.y\"");
    EXPECT_EQ(r.status, 0u) << r.out;
    // Without a library the tool goes through the plain dialog, -161; with one, as in the next
    // call, through 161. The name x.y is passed over, so one deletion is sent.
    EXPECT_NE(r.out.find("Delete from Storage (-161) = 1"), std::string::npos) << r.out;
    EXPECT_EQ(Next().what, "delete Alpha");
    r = kxtest::Formtool("dialog remove KXLocal --library " + lib_ + " --delete-all");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("Delete from Storage (161) = 1"), std::string::npos) << r.out;
    EXPECT_EQ(Next().what, "delete all");

    // Bad input: said, and nothing opens.
    struct Bad {
        std::string arguments;
        const char *says;
    } bad[] = {
        {"dialog remove KXLocal --code 150", "--code is -161, -162 or 161"},
        {"dialog register --close", "the printer name comes first"},
        {"dialog register KXLocal --filter x", "--filter is a number"},
        {"dialog browse KXLocal --bogus", "unknown option \"--bogus\""},
    };
    for (const Bad &b : bad) {
        r = kxtest::Formtool(b.arguments);
        // Status 2 stands for arguments the tool does not accept, which keeps them apart from a
        // cancelled dialog with its 1.
        EXPECT_EQ(r.status, 2u) << b.arguments << "\n" << r.out;
        EXPECT_NE(r.out.find(b.says), std::string::npos) << b.arguments << "\n" << r.out;
    }
    // Read after the loop, so it also shows that none of the refused commands sent a job.
    NothingElseSent();
}

}  // namespace
