// formtool's scripted person (see person.h).
#include "person.h"

namespace formtool {

// Finds this process's windows by title, polls until they appear or vanish, and answers them with
// posted messages. FindOwn resumes after each match, so hidden windows and other processes'
// windows with the same title are passed over. Await polls it every 20 ms, and AnswerBox waits
// both before and after its click, so that the next step does not meet the old box.
HWND FindOwn(const char *title) {
    HWND w = nullptr;
    while ((w = FindWindowExA(nullptr, w, nullptr, title)) != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

HWND Await(const char *title, bool gone) {
    for (int i = 0; i < 500; ++i) {
        HWND w = FindOwn(title);
        if (gone ? w == nullptr : w != nullptr) return w;
        Sleep(20);
    }
    // With gone, a window that outlasts the wait is returned, so a non-null result means it did
    // not close.
    return gone ? FindOwn(title) : nullptr;
}

std::string TextOf(HWND w) {
    char text[512] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

std::string AnswerBox(int button) {
    HWND box = Await("Form Overlay");
    if (!box) return "";
    std::string text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM out) -> BOOL {
            char cls[16] = "";
            GetClassNameA(child, cls, sizeof cls);
            if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextLengthA(child) > 0)
                *reinterpret_cast<std::string *>(out) = TextOf(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    Await("Form Overlay", true);
    return text;
}

void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

}  // namespace formtool
