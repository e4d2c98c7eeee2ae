// Context help of the dialogs: the help id tables and topics of every dialog, the help file
// rule, and the help requests that go to WinHelp or to HTML Help.
//
// The help file belongs to the printer driver and is asked for on every request (its
// KXFormHelpFile callback). A name ending in ".chm" is served by HTML Help, anything else by
// WinHelp. For HTML Help the library defines its own window types: "KXHelpType1" (a tri-pane
// window at the top right of the screen, for the Help buttons), "KXHelpType2" (a small tool
// window at the mouse cursor, for F1 and "What's This?") and "KXDUMMY" (hidden: a topic shown
// once so that HTML Help opens the file and its own "main" window type can be read).
//
// The decisions here are plain functions (host-tested); help_win.cpp does the calls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kxform.h"

namespace kx {

// WinHelp commands the dialogs use.
enum HelpCommand : uint32_t {
    kHelpContext = 1,
    kHelpQuit = 2,
    kHelpContextMenu = 10,
    kHelpWmHelp = 12,
};

// ---- help ids of every dialog ------------------------------------------------------------

enum class HelpDialog {
    DeleteFromStorage,
    RegisterToStorage,
    FormSelectionFile,
    FormSelectionStorage,
    FormDetails,
    FormSettings,
    AddForm,
    FormFileSettings,
    EditForm,
    ChangeForm,
    DeleteFormData,
    RegisterExistingForm,
    BrowseStorage,
};

// A help id table: pairs of (control id, help id), ended by a pair whose control id is 0 (the
// format WinHelp reads for HELP_WM_HELP and HELP_CONTEXTMENU). Each dialog has two tables with
// the same controls in the same order: WinHelp context numbers and HTML page numbers.
struct DialogHelpIds {
    const uint32_t *winHelp;
    const uint32_t *htmlHelp;
    // The Help button: topic (the same number for both engines), and the second topic of
    // dialogs that have two, 0 when there is none: Form Settings, Edit Form and Change Form
    // show topic in form name mode and otherTopic in file mode.
    uint32_t topic;
    uint32_t otherTopic;
    // Help buttons that show a control topic instead (through ShowControlHelp): WinHelp and
    // HTML numbers; 0 when the dialog uses topic.
    uint32_t buttonWinHelp;
    uint32_t buttonHtmlHelp;
};
const DialogHelpIds &HelpIdsOf(HelpDialog dialog);

// The help id of a control in a table; 0 when the table has no pair for it or its help id is
// 0 or 0xFFFFFFFF (no help). A control id of 0 has no help.
uint32_t LookUpHelpId(const uint32_t *table, uint32_t controlId);

// ---- the help file -----------------------------------------------------------------------

// An HTML Help file: a name longer than four characters ending in ".chm", any letter case.
bool IsHtmlHelpFile(const char *name);
// The help file for the driver's answer: the name itself when it is an absolute path with a
// drive letter ("X:\..."), else the library's folder (ending in "\") followed by it. False
// (and an empty result) when the path would not fit 261 bytes.
bool ResolveHelpFile(const char *libraryFolder, const char *name, char *out261);
// The library's folder from its module file name: up to and including the last "\"; empty
// when there is none.
void FolderOfModule(const char *modulePath, char *out261);

// The topic text of page n in a window type: "<file>::/html/<n, at least five digits>.htm",
// followed by ">" and the type when a type is given. False when it would not fit.
bool FormatHelpTopic(char *out, size_t size, const char *helpFile, uint32_t topic,
                     const char *windowType);
// "<file>>" followed by the type name: how a file's window type is named.
bool FormatWindowTypeName(char *out, size_t size, const char *helpFile, const char *type);

// ---- HTML Help window types ----------------------------------------------------------------

struct HelpRect {
    int32_t left, top, right, bottom;
};

// The control help window at the cursor (x, y) with width w and height h on a screen of
// width sw and height sh: to the right and below the cursor, or to its left or above it where
// it would leave the screen.
HelpRect PopupRectAt(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sw, int32_t sh);
// The whole-dialog help window: a third of the width and half the height of the screen, at
// its top right.
HelpRect DialogHelpRect(int32_t sw, int32_t sh);

enum class WinTypeKind { Dialog, Control, Dummy };  // KXHelpType1, KXHelpType2, KXDUMMY
const char *WinTypeName(WinTypeKind kind);

constexpr int kHelpTabCount = 20;

// The members of the 280-byte HH_WINTYPE record that the library sets; everything else is 0.
struct WinTypeFields {
    const char *typeName;
    const char *caption;   // the help file's main type's caption, or null
    uint32_t validMembers;
    uint32_t properties;
    uint32_t exStyles;
    HelpRect rect;
    int32_t showState;
    uint32_t toolbarFlags;
    int32_t notExpanded;
    int32_t tabPosition;
    uint8_t tabOrder[kHelpTabCount];
};

// Fills the fields of a window type. rect is the popup rectangle for the control type and is
// ignored for the others, which take DialogHelpRect of the screen.
void FillWinType(WinTypeKind kind, const char *caption, HelpRect popup, int32_t sw, int32_t sh,
                 WinTypeFields *out);

// ---- the requests (help_win.cpp) ---------------------------------------------------------

// A help request of a dialog. The result is what the help engine gave: 1 when HTML Help
// handled it, WinHelp's own result otherwise, 0 when there is no help (no driver callback).
int ShowFormHelp(HWND dialog, HWND target, uint32_t command, uintptr_t data,
                 const char *printerName, const char *driverModule, HelpWindowState *state);
// The same for a control: WinHelp gets the control window, the command and winHelpData; HTML
// Help gets htmlHelpData (the page numbers that the driver's ".chm" file holds).
int ShowControlHelp(HWND dialog, HWND control, uint32_t command, uintptr_t winHelpData,
                    uintptr_t htmlHelpData, const char *printerName, const char *driverModule,
                    HelpWindowState *state);


// Test hook: sees every call of WinHelpA (window, file, command, data) before it is made.
using WinHelpObserver = void (*)(HWND target, const char *file, uint32_t command, uintptr_t data);
void SetWinHelpObserver(WinHelpObserver observer);

}  // namespace kx
