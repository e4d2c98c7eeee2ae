#include "support/dialogdriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/wintest.h"

namespace kxtest {

namespace {

constexpr int kWaitMs = 10000;
constexpr int kStepMs = 10;

// A message sent to the call's thread, given up after the wait (the thread is in a modal
// loop, so sent messages are answered; a stuck one fails instead of hanging the test).
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_NORMAL, kWaitMs, &result)) {
        ADD_FAILURE() << "window " << hwnd << " did not answer message " << message;
        return 0;
    }
    return static_cast<LRESULT>(result);
}

std::string ClassOf(HWND hwnd) {
    char cls[64] = "";
    ::GetClassNameA(hwnd, cls, sizeof cls);
    return cls;
}

std::string TextOf(HWND hwnd) {
    LRESULT n = Send(hwnd, WM_GETTEXTLENGTH);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// A person does one thing at a time. An action that may open a modal box is posted (the person
// then answers the box), but the next action must not overtake it: a message sent from this
// thread is handled before the call's thread takes its posted ones, so a selection sent after a
// posted notification would be seen first. Every posted action is therefore followed by a
// marker posted to the same thread's queue, and the person waits until the call's thread has
// taken the marker (seen by a hook on its message retrieval): by then the action has been
// handled, or has opened a modal loop of its own, or ended the call.
UINT SettleMessage() {
    static const UINT message = ::RegisterWindowMessageA("kxtest.DialogDriver.Settle");
    return message;
}
std::atomic<LONG> g_posted{0}, g_taken{0};
std::atomic<bool> g_callDone{false};
DWORD g_callThread = 0;
HHOOK g_settleHook = nullptr;

LRESULT CALLBACK SettleHook(int code, WPARAM wParam, LPARAM lParam) {
    auto *msg = reinterpret_cast<MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == SettleMessage())
        g_taken = static_cast<LONG>(msg->wParam);
    return ::CallNextHookEx(g_settleHook, code, wParam, lParam);
}

bool PostAndSettle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!::PostMessageA(hwnd, message, wParam, lParam)) return false;
    if (!g_settleHook) return true;  // not inside DriveDialogs
    LONG mark = ++g_posted;
    // To the thread, not the window: an action that closes its dialog destroys the window.
    ::PostThreadMessageA(g_callThread, SettleMessage(), static_cast<WPARAM>(mark), 0);
    for (int waited = 0; g_taken < mark && !g_callDone; waited += 1) {
        if (waited >= kWaitMs) {
            ADD_FAILURE() << "window " << hwnd << " did not take message " << message;
            return false;
        }
        ::Sleep(1);
    }
    return true;
}

bool IsCombo(HWND hwnd) { return ClassOf(hwnd) == "ComboBox"; }
bool IsComboEx(HWND hwnd) { return ClassOf(hwnd) == "ComboBoxEx32"; }

BOOL CALLBACK FindEdit(HWND hwnd, LPARAM lp) {
    if (ClassOf(hwnd) != "Edit") return TRUE;
    *reinterpret_cast<HWND *>(lp) = hwnd;
    return FALSE;
}

struct Search {
    std::string title;
    std::string cls;  // empty: any
    HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lp) {
    auto *s = reinterpret_cast<Search *>(lp);
    if (!::IsWindowVisible(hwnd)) return TRUE;
    if (!s->cls.empty() && ClassOf(hwnd) != s->cls) return TRUE;
    char text[256] = "";
    ::GetWindowTextA(hwnd, text, sizeof text);
    if (s->title == text) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND WaitFor(DWORD thread, const std::string &title, const std::string &cls) {
    for (int waited = 0; waited < kWaitMs; waited += kStepMs) {
        Search s{title, cls};
        ::EnumThreadWindows(thread, FindTopLevel, reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        ::Sleep(kStepMs);
    }
    return nullptr;
}

// Whether a person could use a control: it exists, shows and is enabled.
HWND Usable(HWND dialog, int id, const char *what) {
    HWND item = ::GetDlgItem(dialog, id);
    if (!item) {
        ADD_FAILURE() << what << ": no control " << id;
        return nullptr;
    }
    if (!::IsWindowVisible(item) || !::IsWindowEnabled(item)) {
        ADD_FAILURE() << what << ": control " << id << " is hidden or disabled";
        return nullptr;
    }
    return item;
}

BOOL CALLBACK ReadBoxChild(HWND hwnd, LPARAM lp) {
    auto *b = reinterpret_cast<BoxSeen *>(lp);
    std::string cls = ClassOf(hwnd);
    LONG style = ::GetWindowLongA(hwnd, GWL_STYLE);
    if (cls == "Static") {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            HICON icon = reinterpret_cast<HICON>(Send(hwnd, STM_GETICON));
            if (icon == ::LoadIconA(nullptr, IDI_HAND)) b->icon = BoxIcon::Stop;
            else if (icon == ::LoadIconA(nullptr, IDI_QUESTION)) b->icon = BoxIcon::Question;
            else if (icon == ::LoadIconA(nullptr, IDI_EXCLAMATION)) b->icon = BoxIcon::Exclamation;
            else if (icon == ::LoadIconA(nullptr, IDI_ASTERISK)) b->icon = BoxIcon::Information;
        } else {
            std::string text = TextOf(hwnd);
            if (!text.empty()) b->text = text;
        }
    } else if (cls == "Button" && ::IsWindowVisible(hwnd)) {
        b->buttons.push_back(TextOf(hwnd));
    }
    return TRUE;
}

struct ThreadWindows {
    std::vector<HWND> windows;
};
BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lp) {
    if (::IsWindowVisible(hwnd)) reinterpret_cast<ThreadWindows *>(lp)->windows.push_back(hwnd);
    return TRUE;
}

}  // namespace

// ---- Window ---------------------------------------------------------------------------------

HWND Window::Item(int id) const { return ::GetDlgItem(hwnd_, id); }

bool Window::Type(int id, const std::string &text) {
    HWND item = Usable(hwnd_, id, "type");
    if (!item) return false;
    // As a person: the field gets the focus, its text is selected and typed over, one
    // character at a time, so that the field's length limit and notifications apply.
    Send(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    // A combo box with a field of its own: the typing goes into that field.
    if (IsCombo(item) || IsComboEx(item)) {
        HWND edit = nullptr;
        ::EnumChildWindows(item, FindEdit, reinterpret_cast<LPARAM>(&edit));
        if (!edit) {
            ADD_FAILURE() << "type: combo box " << id << " has no field";
            return false;
        }
        item = edit;
    }
    Send(item, EM_SETSEL, 0, -1);
    if (text.empty()) {
        Send(item, WM_CHAR, VK_BACK, 0);
        Send(item, WM_CLEAR);
    }
    for (unsigned char c : text) Send(item, WM_CHAR, c, 1);
    return true;
}

bool Window::Click(int id) {
    HWND item = Usable(hwnd_, id, "click");
    if (!item) return false;
    // Posted: a click may open a modal box, which the person then answers.
    return PostAndSettle(item, BM_CLICK, 0, 0);
}

bool Window::Select(int id, int index) {
    HWND item = Usable(hwnd_, id, "select");
    if (!item) return false;
    bool combo = IsCombo(item);
    LRESULT r = Send(item, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index));
    if (r == (combo ? CB_ERR : LB_ERR) && index != -1) {
        ADD_FAILURE() << "select: control " << id << " has no item " << index;
        return false;
    }
    WORD code = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
    return PostAndSettle(hwnd_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item));
}

bool Window::SelectText(int id, const std::string &text) {
    std::vector<std::string> rows = Rows(id);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == text) return Select(id, static_cast<int>(i));
    }
    ADD_FAILURE() << "select: control " << id << " has no item \"" << text << "\"";
    return false;
}

bool Window::Open(int id, int index) {
    if (!Select(id, index)) return false;
    return PostAndSettle(hwnd_, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), reinterpret_cast<LPARAM>(Item(id)));
}

bool Window::Focus(int id) {
    HWND item = Usable(hwnd_, id, "focus");
    if (!item) return false;
    Send(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    return true;
}

bool Window::MoveMouseTo(int id) {
    HWND item = Item(id);
    RECT r;
    if (!item || !::GetWindowRect(item, &r)) return false;
    return ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2) != 0;
}

bool Window::HelpKey(int id) {
    HWND item = Usable(hwnd_, id, "F1");
    if (!item) return false;
    MoveMouseTo(id);
    // What the system hands a dialog for F1 on its focused control.
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = id;
    info.hItemHandle = item;
    info.dwContextId = 0;
    ::GetCursorPos(&info.MousePos);
    Send(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    // Sent, as the system sends it (a message that carries a pointer cannot be posted).
    Send(hwnd_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return true;
}

bool Window::RightClick(int id) {
    HWND item = Item(id);
    if (!item || !::IsWindowVisible(item)) {
        ADD_FAILURE() << "right-click: control " << id << " is not shown";
        return false;
    }
    MoveMouseTo(id);
    POINT p;
    ::GetCursorPos(&p);
    // A control hands a right-click it does not use to its dialog as WM_CONTEXTMENU.
    return PostAndSettle(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(item), MAKELPARAM(p.x, p.y));
}

void Window::Close() { PostAndSettle(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::string Window::Title() const { return TextOf(hwnd_); }

std::string Window::Text(int id) const {
    HWND item = Item(id);
    if (!item) {
        ADD_FAILURE() << "text: no control " << id;
        return "";
    }
    return TextOf(item);
}

std::vector<std::string> Window::Rows(int id) const {
    std::vector<std::string> rows;
    HWND item = Item(id);
    if (!item) {
        ADD_FAILURE() << "rows: no control " << id;
        return rows;
    }
    bool combo = IsCombo(item);
    LRESULT count = Send(item, combo ? CB_GETCOUNT : LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT n = Send(item, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i));
        std::string row(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
        Send(item, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
             reinterpret_cast<LPARAM>(&row[0]));
        row.resize(std::strlen(row.c_str()));
        rows.push_back(row);
    }
    return rows;
}

int Window::Selected(int id) const {
    HWND item = Item(id);
    if (!item) return -1;
    return static_cast<int>(Send(item, IsCombo(item) ? CB_GETCURSEL : LB_GETCURSEL));
}

LONG_PTR Window::Data(int id, int index) const {
    HWND item = Item(id);
    if (!item) return 0;
    return Send(item, IsCombo(item) ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(index));
}

bool Window::Enabled(int id) const {
    HWND item = Item(id);
    return item && ::IsWindowEnabled(item);
}

bool Window::Checked(int id) const {
    HWND item = Item(id);
    return item && Send(item, BM_GETCHECK) == BST_CHECKED;
}

bool Window::Visible(int id) const {
    HWND item = Item(id);
    return item && ::IsWindowVisible(item);
}

std::string Window::Picture(const std::string &name) const {
    const char *dir = std::getenv("KX_SCREENSHOT_DIR");
    if (!dir || !*dir || !hwnd_) return "";
    ::CreateDirectoryA(dir, nullptr);
    // Let the window finish painting, including its owner-drawn parts.
    ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(300);
    std::string path = std::string(dir) + "\\" + name + ".bmp";
    return SaveWindowBitmap(hwnd_, path) ? path : "";
}

// ---- Person ---------------------------------------------------------------------------------

Window Person::Find(const std::string &title) {
    HWND found = WaitFor(thread_, title, "");
    if (!found) ADD_FAILURE() << "no window \"" << title << "\" appeared";
    return Window(found);
}

Person::Opened Person::OpenChild(const std::string &parent, int button, const std::string &child) {
    Opened opened{Find(parent), Window()};
    if (!opened.parent || !opened.parent.Click(button)) return opened;
    opened.child = Find(child);
    return opened;
}

BoxSeen ReadBox(HWND box) {
    BoxSeen b;
    b.seen = true;
    b.caption = TextOf(box);
    ::EnumChildWindows(box, ReadBoxChild, reinterpret_cast<LPARAM>(&b));
    return b;
}

BoxSeen Person::Answer(const std::string &caption, int button) {
    HWND box = WaitFor(thread_, caption, "#32770");
    if (!box) {
        ADD_FAILURE() << "no message box \"" << caption << "\" appeared";
        return BoxSeen{};
    }
    ::Sleep(50);  // the box's texts are set while it is created
    BoxSeen seen = ReadBox(box);
    static int shot = 0;
    Window(box).Picture("box-" + std::to_string(++shot));
    if (!::GetDlgItem(box, button)) {
        ADD_FAILURE() << "message box \"" << seen.text << "\" has no button " << button;
        button = IDCANCEL;
    }
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
    for (int waited = 0; ::IsWindow(box) && waited < kWaitMs; waited += kStepMs) ::Sleep(kStepMs);
    return seen;
}

bool Person::Menu(bool pick, std::vector<std::string> *items) {
    HWND menu = nullptr;
    for (int waited = 0; !menu && waited < kWaitMs; waited += kStepMs) {
        Search s{"", "#32768"};
        ::EnumThreadWindows(thread_, FindTopLevel, reinterpret_cast<LPARAM>(&s));
        menu = s.found;
        if (!menu) ::Sleep(kStepMs);
    }
    if (!menu) {
        ADD_FAILURE() << "no popup menu appeared";
        return false;
    }
    if (items) {
        items->clear();
        HMENU m = reinterpret_cast<HMENU>(Send(menu, MN_GETHMENU));
        for (int i = 0; m && i < ::GetMenuItemCount(m); ++i) {
            char text[256] = "";
            ::GetMenuStringA(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items->push_back(text);
        }
    }
    // The menu's own loop reads the keys from its thread's queue.
    if (pick) {
        ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    } else {
        ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    for (int waited = 0; ::IsWindowVisible(menu) && waited < kWaitMs; waited += kStepMs) {
        ::Sleep(kStepMs);
    }
    return true;
}

bool Person::Gone(const std::string &title) {
    for (int waited = 0; waited < kWaitMs; waited += kStepMs) {
        Search s{title, ""};
        ::EnumThreadWindows(thread_, FindTopLevel, reinterpret_cast<LPARAM>(&s));
        if (!s.found) return true;
        ::Sleep(kStepMs);
    }
    ADD_FAILURE() << "window \"" << title << "\" stayed open";
    return false;
}

bool Person::Absent(const std::string &title, int ms) {
    for (int waited = 0; waited < ms; waited += kStepMs) {
        Search s{title, ""};
        ::EnumThreadWindows(thread_, FindTopLevel, reinterpret_cast<LPARAM>(&s));
        if (s.found) return false;
        ::Sleep(kStepMs);
    }
    return true;
}

INT_PTR DriveDialogs(const std::function<INT_PTR()> &call,
                     const std::function<void(Person &)> &person) {
    std::atomic<bool> done{false};
    DWORD self = ::GetCurrentThreadId();
    g_posted = g_taken = 0;
    g_callDone = false;
    g_callThread = self;
    g_settleHook = ::SetWindowsHookExA(WH_GETMESSAGE, SettleHook, nullptr, self);
    std::thread helper([&] {
        Person p(self);
        person(p);
        // Whatever the person left open is closed, and the test fails: a dialog that does not
        // end when it should is a fault, and the test must not hang on it.
        for (int waited = 0; !done && waited < kWaitMs; waited += kStepMs) ::Sleep(kStepMs);
        bool reported = false;
        for (int tries = 0; !done; ++tries) {
            // A dialog that ignores Cancel: its thread's modal loops end on WM_QUIT.
            if (tries == 20) ::PostThreadMessageA(self, WM_QUIT, 0, 0);
            ThreadWindows open;
            ::EnumThreadWindows(self, CollectVisible, reinterpret_cast<LPARAM>(&open));
            for (HWND w : open.windows) {
                if (!reported) {
                    ADD_FAILURE() << "window \"" << TextOf(w) << "\" was left open";
                    reported = true;
                }
                ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            ::Sleep(100);
        }
    });
    INT_PTR result = call();
    done = true;
    g_callDone = true;
    helper.join();
    if (g_settleHook) ::UnhookWindowsHookEx(g_settleHook);
    g_settleHook = nullptr;
    return result;
}

}  // namespace kxtest
