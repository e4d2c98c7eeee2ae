// Context help on Windows: the driver's help file, WinHelp, and HTML Help through the HTML
// Help control loaded at run time.
#include <windows.h>
#include <htmlhelp.h>

#include <cstring>

#include "dialogs/help.h"
#include "driver/driver.h"
#include "frame/messages.h"
#include "frame/platform.h"
#include "frame/work.h"

// The control reads the record by its layout, and cbStruct passes this size to it, so a header
// with another layout stops the build.
static_assert(sizeof(HH_WINTYPE) == 280, "the HTML Help window type record is 280 bytes");
// The record's text members follow the build's character set, while the entry taken below is the
// ANSI one. A wide-character build would hand it texts it misreads.
static_assert(sizeof(*HH_WINTYPE{}.pszType) == 1, "window type texts are ANSI");

namespace kx {

namespace {

WinHelpObserver g_winHelpObserver = nullptr;

BOOL CallWinHelp(HWND target, const char *file, UINT command, ULONG_PTR data) {
    if (g_winHelpObserver) g_winHelpObserver(target, file, command, data);
    return ::WinHelpA(target, file, command, data);
}

// ---- the HTML Help control: found once per process --------------------------------------

using HtmlHelpProc = HWND(WINAPI *)(HWND, LPCSTR, UINT, DWORD_PTR);
// Together with the flag below this holds the outcome of the search: both unset means not tried
// yet.
HtmlHelpProc g_htmlHelp = nullptr;
bool g_htmlHelpFailed = false;

const char kHtmlHelpClassKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr uint16_t kHtmlHelpOrdinal = 14;  // HtmlHelpA

// Tries the path registered for the control's class first, then the plain file name through the
// system's module search. A failure is remembered too, so later requests do not search again.
HtmlHelpProc HtmlHelpEntry() {
    if (g_htmlHelp || g_htmlHelpFailed) return g_htmlHelp;
    char path[261] = "";
    ModuleOwner module;
    if (RegistryReadText(RegistryRoot::ClassesRoot, kHtmlHelpClassKey, nullptr, path, sizeof path)) {
        module.reset(LoadModule(path));
    }
    if (!module) module.reset(LoadModule("hhctrl.ocx"));
    void *entry = module ? FindEntryByOrdinal(module.get(), kHtmlHelpOrdinal) : nullptr;
    // On this path the module is still owned by the local owner, so it is given up on return.
    if (!entry) {
        g_htmlHelpFailed = true;
        return nullptr;
    }
    module.release();  // the control stays loaded for the life of the process
    g_htmlHelp = reinterpret_cast<HtmlHelpProc>(entry);
    return g_htmlHelp;
}

constexpr size_t kTopicSize = 600;  // a 260-character file name, the page and the type

struct HtmlRequest {
    HtmlHelpProc hh;
    HWND owner;
    const char *file;
    HelpWindowState *state;
};

struct Screen {
    int32_t width, height;
};

// The size is that of the display, even for a window's device context, because HORZRES and VERTRES
// describe the device. It stays 0 by 0 when no context can be had.
Screen ScreenOf(HWND window) {
    Screen s{0, 0};
    HDC dc = ::GetDC(window);
    if (dc) {
        s.width = ::GetDeviceCaps(dc, HORZRES);
        s.height = ::GetDeviceCaps(dc, VERTRES);
        ::ReleaseDC(window, dc);
    }
    return s;
}

// The control help window's rectangle at the cursor: a quarter of the screen each way.
HelpRect PopupAtCursor(const Screen &measure) {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    Screen screen = ScreenOf(nullptr);
    // A quarter of measure gives the window's size, the whole screen its limits: 1920 by 1080
    // gives a window of 480 by 270.
    return PopupRectAt(cursor.x, cursor.y, measure.width / 4, measure.height / 4, screen.width,
                       screen.height);
}

// Defines window type kind for the help file; -1 when it cannot (no main type, and the dummy
// window was already tried).
int DefineWinType(const HtmlRequest &r, WinTypeKind kind, const Screen &measure) {
    char name[kTopicSize];
    if (!FormatWindowTypeName(name, sizeof name, r.file, "main")) return -1;
    HH_WINTYPE *main = nullptr;
    // The answer is a window handle, 0 for a type that is defined but has no window, or a negative
    // value when the type is unknown, as it is while the file has not been opened.
    HWND got = r.hh(r.owner, name, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&main));
    const char *caption = nullptr;
    if (reinterpret_cast<INT_PTR>(got) < 0) {
        // A dummy window that exists means the file was already opened this way, so another round
        // would not help. Otherwise the dummy type is defined in place of the one asked for, and
        // dummyPending tells ShowTopic to show it first.
        if (r.state->dummyWindow) return -1;
        r.state->dummyPending = 1;
        kind = WinTypeKind::Dummy;
    } else {
        r.state->dummyPending = 0;
        if (main) caption = main->pszCaption;
    }
    Screen screen = ScreenOf(nullptr);
    WinTypeFields f;
    // kind may have become Dummy above, so the cursor is read just for a control type that is
    // really being defined.
    FillWinType(kind, caption, kind == WinTypeKind::Control ? PopupAtCursor(measure) : HelpRect{},
                screen.width, screen.height, &f);
    HH_WINTYPE w;
    std::memset(&w, 0, sizeof w);
    w.cbStruct = sizeof w;
    w.pszType = f.typeName;
    w.fsValidMembers = f.validMembers;
    w.fsWinProperties = f.properties;
    w.pszCaption = f.caption;
    w.dwExStyles = f.exStyles;
    w.rcWindowPos = RECT{f.rect.left, f.rect.top, f.rect.right, f.rect.bottom};
    w.nShowState = f.showState;
    w.hwndCaller = r.owner;
    w.fsToolBarFlags = f.toolbarFlags;
    w.fNotExpanded = f.notExpanded;
    w.tabpos = f.tabPosition;
    // The length is that of the record's own array, so kHelpTabCount must not be smaller than it.
    std::memcpy(w.tabOrder, f.tabOrder, sizeof w.tabOrder);
    r.hh(r.owner, r.file, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&w));
    return 0;
}

// Null also when the topic text does not fit its buffer; HTML Help is not called then.
HWND DisplayTopic(const HtmlRequest &r, uint32_t topic, const char *type) {
    char text[kTopicSize];
    if (!FormatHelpTopic(text, sizeof text, r.file, topic, type)) return nullptr;
    return r.hh(r.owner, text, HH_DISPLAY_TOPIC, 0);
}

// Shows page topic in window type kind and remembers the window in slot.
void ShowTopic(const HtmlRequest &r, uint32_t topic, WinTypeKind kind, HWND *slot,
               const Screen &measure) {
    if (r.state->dummyPending) {
        // The hidden window opens the file; its own main type can be read after that.
        r.state->dummyPending = 0;
        // The window is stored before the type is defined again: DefineWinType looks at it to
        // decide whether it may ask for another dummy round. The same topic serves for the hidden
        // window, as its page is known to be wanted.
        r.state->dummyWindow = DisplayTopic(r, topic, WinTypeName(WinTypeKind::Dummy));
        DefineWinType(r, kind, measure);
    }
    *slot = DisplayTopic(r, topic, WinTypeName(kind));
}

// The HTML page of the control under the mouse cursor, 0 for none; asks "What's This?"
// first for a right-click, and places the control help window type.
uint32_t ControlTopic(const HtmlRequest &r, uint32_t command, const uint32_t *table,
                      Screen *measure) {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    HWND under = ::WindowFromPoint(cursor);
    HWND control = under;
    HWND measuring = ::GetDesktopWindow();
    if (under) {
        POINT client = cursor;
        ::ScreenToClient(under, &client);
        HWND child = ::RealChildWindowFromPoint(under, client);
        if (child && child != under) {
            control = child;
            measuring = under;
        }
    }
    *measure = ScreenOf(measuring);
    uint32_t id = control ? static_cast<uint32_t>(::GetDlgCtrlID(control)) : 0;
    uint32_t helpId = LookUpHelpId(table, id);
    if (!helpId) return 0;
    if (command == kHelpContextMenu) {
        HMENU menu = ::CreatePopupMenu();
        if (menu) {
            char text[261] = "";
            LoadMessageText(kTextWhatsThis, text, sizeof text);
            ::AppendMenuA(menu, MF_STRING, 1, text);
            BOOL picked = ::TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, control,
                                           nullptr);
            ::DestroyMenu(menu);
            if (picked != 1) return 0;
        }
    }
    HWND existing = r.state->controlHelpWindow;
    HWND live = nullptr;
    if (existing && ::IsWindow(existing)) {
        char name[kTopicSize];
        HH_WINTYPE *type = nullptr;
        if (FormatWindowTypeName(name, sizeof name, r.file, WinTypeName(WinTypeKind::Control))) {
            live = r.hh(r.owner, name, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type));
        }
    }
    if (reinterpret_cast<INT_PTR>(live) > 0 && ::IsWindow(live)) {
        HelpRect p = PopupAtCursor(*measure);
        ::MoveWindow(existing, p.left, p.top, p.right - p.left, p.bottom - p.top, TRUE);
    } else {
        DefineWinType(r, WinTypeKind::Control, *measure);
    }
    return helpId;
}

// The result 1 says that the request took the HTML Help way, not that a page was shown: it is also
// 1 when the control could not be loaded, state is null or the command is not handled.
int DispatchHtmlHelp(HWND dialog, const char *file, uint32_t command, uintptr_t data,
                     HelpWindowState *state) {
    HtmlHelpProc hh = HtmlHelpEntry();
    if (!hh || !state) return 1;
    HtmlRequest r{hh, dialog ? dialog : ::GetDesktopWindow(), file, state};
    Screen measure = ScreenOf(nullptr);
    switch (command) {
    case kHelpContext:
        // The type comes before the topic: this call sets dummyPending, which ShowTopic reads.
        DefineWinType(r, WinTypeKind::Dialog, measure);
        ShowTopic(r, static_cast<uint32_t>(data), WinTypeKind::Dialog, &state->dialogHelpWindow,
                  measure);
        break;
    case kHelpContextMenu:
    case kHelpWmHelp: {
        // For these two commands data is the address of a help id table, not a page number.
        // ControlTopic has already placed the window type and replaced measure, so ShowTopic can
        // follow directly.
        uint32_t topic = ControlTopic(r, command, reinterpret_cast<const uint32_t *>(data), &measure);
        if (topic) ShowTopic(r, topic, WinTypeKind::Control, &state->controlHelpWindow, measure);
        break;
    }
    default:
        break;
    }
    return 1;
}

struct HelpWork {
    char folder[261];
    char name[261];
    char file[261];
};

// Both sets of help data travel this far because the engine is not known until the driver has
// named its file. The file's extension then picks the engine, and the data of the other one is
// dropped.
int Dispatch(HWND dialog, HWND target, uint32_t command, uintptr_t winHelpData,
             uintptr_t htmlHelpData, const char *printerName, const char *driverModule,
             HelpWindowState *state) {
    auto work = NewWork<HelpWork>();
    if (!work) return 0;
    char module[261] = "";
    if (GetModulePath(module)) FolderOfModule(module, work->folder);
    if (!GetDriverHelpFile(printerName, driverModule, work->name)) return 0;
    if (!ResolveHelpFile(work->folder, work->name, work->file)) return 0;
    const bool html = IsHtmlHelpFile(work->file);
    // WinHelp needs the same file name to close its window, so the driver is asked for it on
    // quitting as well.
    if (command == kHelpQuit) {
        // HTML Help windows stay open.
        return html ? 0 : CallWinHelp(target, work->file, kHelpQuit, 0);
    }
    if (!html) return CallWinHelp(target, work->file, command, winHelpData);
    return DispatchHtmlHelp(dialog, work->file, command, htmlHelpData, state);
}

}  // namespace

// Null turns the observer off.
void SetWinHelpObserver(WinHelpObserver observer) { g_winHelpObserver = observer; }

// Both engines get the same data here, so it must suit either: a topic number they share, for
// example. Where the numbers differ, ShowControlHelp takes one value for each.
int ShowFormHelp(HWND dialog, HWND target, uint32_t command, uintptr_t data,
                 const char *printerName, const char *driverModule, HelpWindowState *state) {
    return Dispatch(dialog, target, command, data, data, printerName, driverModule, state);
}

int ShowControlHelp(HWND dialog, HWND control, uint32_t command, uintptr_t winHelpData,
                    uintptr_t htmlHelpData, const char *printerName, const char *driverModule,
                    HelpWindowState *state) {
    return Dispatch(dialog, control, command, winHelpData, htmlHelpData, printerName,
                    driverModule, state);
}

}  // namespace kx
