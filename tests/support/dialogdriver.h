// Driving the library's dialogs as a person would: with window messages, from a second thread.
//
// A dialog call of the library is modal and runs on the test's thread, so the person runs on
// a helper thread. DriveDialogs runs `call` here and `person` there; the person finds each
// window the call opens, acts on it and reads it back. When the person is done (or gives up)
// while windows of the call are still open, they are closed and the test fails, so a test never
// hangs on a forgotten dialog.
//
//   INT_PTR r = DriveDialogs([&] { return RunSomething(); }, [&](Person &p) {
//       Window d = p.Find("Form Settings");   // waits for the dialog or box with that title
//       d.Type(2100, "Invoice");             // focus, select all, type character by character
//       d.Click(2313);                       // BM_CLICK: buttons, check boxes, radio buttons
//       d.Select(2312, 1);                   // list or combo box item, with its notification
//       d.SelectText(2325, "Tray 1");        // the item with that text
//       d.Open(1121, 0);                     // a double-click on a list item
//       d.Text(2304); d.Rows(2307); d.Selected(2312); d.Data(2325, 0);
//       d.Enabled(1); d.Checked(2314); d.Visible(2323);
//       d.HelpKey(2304); d.RightClick(2304); // WM_HELP as F1 delivers it; WM_CONTEXTMENU
//       d.Focus(2307);                       // the keyboard focus, as Tab moves it
//       d.Picture("formsettings");           // under Xvfb: <screenshot dir>/formsettings.bmp
//       BoxSeen b = p.Answer("Form Overlay", IDNO);  // waits for a message box, reads, answers
//       p.Menu(true, &items);                // reads an open popup menu, picks its first item
//   });
//
// Clicking, typing into or selecting in a control that is hidden or disabled fails the test,
// as a person could not do it. Every wait gives up after ten seconds with a failure.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kxtest {

enum class BoxIcon { None, Stop, Question, Exclamation, Information };

struct BoxSeen {
    bool seen = false;
    std::string caption;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    std::vector<std::string> buttons;  // the texts of its push buttons, in order
};

class Window {
public:
    Window() = default;
    explicit Window(HWND hwnd) : hwnd_(hwnd) {}
    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const;
    explicit operator bool() const { return hwnd_ != nullptr; }

    // Acting (each fails the test and returns false when a person could not do it).
    bool Type(int id, const std::string &text);
    bool Click(int id);
    bool Select(int id, int index);
    bool SelectText(int id, const std::string &text);
    bool Open(int id, int index);  // a double-click on a list box item
    bool HelpKey(int id);     // F1 on a control
    bool RightClick(int id);  // a right-click on a control (the mouse is moved there first)
    bool MoveMouseTo(int id); // the mouse cursor to the middle of a control
    bool Focus(int id);       // the keyboard focus to a control, as the Tab key moves it
    void Close();             // the window's close box

    // Reading.
    std::string Title() const;
    std::string Text(int id) const;
    std::vector<std::string> Rows(int id) const;  // list box or combo box items
    int Selected(int id) const;                   // -1 for none
    LONG_PTR Data(int id, int index) const;       // item data
    bool Enabled(int id) const;
    bool Checked(int id) const;
    bool Visible(int id) const;
    bool Exists() const { return hwnd_ && ::IsWindow(hwnd_); }

    // A picture of the window into the screenshot directory when there is one (Xvfb runs);
    // its path, or empty.
    std::string Picture(const std::string &name) const;

private:
    HWND hwnd_ = nullptr;
};

class Person {
public:
    explicit Person(DWORD thread) : thread_(thread) {}
    // Waits for a visible top-level window of the call's thread with that title (a dialog or
    // a message box); a failure and an empty Window after ten seconds.
    Window Find(const std::string &title);
    // A child dialog opened from its parent: waits for the window titled parent, clicks button
    // there and waits for the window titled child. Both windows; after a step that could not be
    // done, a failure and an empty child (and parent, when that was the step).
    struct Opened {
        Window parent, child;
    };
    Opened OpenChild(const std::string &parent, int button, const std::string &child);
    // Waits for a message box captioned caption, reads it, answers with button (IDOK, IDYES,
    // IDNO, ...) and waits until it is gone.
    BoxSeen Answer(const std::string &caption, int button = IDOK);
    // Waits for a popup menu of the call's thread, reads its items' texts into items (when
    // given), and picks its first item or dismisses it.
    bool Menu(bool pick, std::vector<std::string> *items = nullptr);
    // Waits until no window with that title is open (the dialog has ended).
    bool Gone(const std::string &title);
    // Whether no window with that title appears within ms milliseconds (a box not shown).
    bool Absent(const std::string &title, int ms = 500);
    DWORD Thread() const { return thread_; }

private:
    DWORD thread_;
};

// Runs call on this thread and person on a helper thread; call's result.
INT_PTR DriveDialogs(const std::function<INT_PTR()> &call,
                     const std::function<void(Person &)> &person);

// Reads a message box window (text, caption, icon, buttons).
BoxSeen ReadBox(HWND box);

// What a dialog shows once it has handled what came before (a child dialog that ended, say):
// read again until it reads expected, for at most five seconds; the last reading.
template <typename Read, typename T>
T Soon(Read read, const T &expected) {
    for (int i = 0; i < 250; ++i) {
        T v = read();
        if (v == expected) return v;
        Sleep(20);
    }
    return read();
}

}  // namespace kxtest

// EXPECT_EQ on a reading that the dialog may reach a little later.
#define EXPECT_SOON_EQ(expr, expected)                                           \
    EXPECT_EQ(kxtest::Soon([&] { return expr; }, decltype(expr)(expected)), \
              decltype(expr)(expected))
