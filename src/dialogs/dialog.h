// The dialog framework: how every dialog of the library is started and what all their
// procedures share.
//
// A dialog is a template in the library's resources (dialogs.rc, ids in dialogs.inc), a
// FormDialogClass that names it, its help ids and its own message handler, and a context
// record that begins with a DialogRecord. RunFormDialog starts it modally; the shared
// procedure then
//   - keeps the context record in the dialog's DWLP_USER slot and adds the "?" caption
//     button (WS_EX_CONTEXTHELP) on WM_INITDIALOG, and loads the caption text 212,
//   - answers WM_HELP (F1, "?") and WM_CONTEXTMENU (right-click, "What's This?") with the
//     dialog's help id tables, and the Help button (id 9) with its topic, keeping the result
//     in the record's help flag,
//   - beeps for EN_MAXTEXT from the class's description field,
// and hands every other message to the class's handler. A handler ends its dialog with
// EndFormDialog, which closes the help first for dialogs that an export started.
// A child dialog gets its parent's record: its help results land in the same help flag, and
// the parent closes the help when it closes.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <cstdint>

#include "dialogs/dialogs.inc"
#include "dialogs/help.h"
#include "formdb/overlayentry.h"
#include "kxform.h"

namespace kx {

constexpr int kCaptionSize = 261;

// The length limits of the dialogs' fields (EM_LIMITTEXT on WM_INITDIALOG).
constexpr int kDescriptionLimit = 249;
constexpr int kFormNameLimit = 24;
constexpr int kFileNameLimit = 260;

// The head of every dialog context record.
struct DialogRecord {
    uint32_t helpFlag = 0;  // 1: a help window may be open and is closed with the dialog
    const char *printerName = nullptr;   // given to the driver's help file callback
    const char *driverModule = nullptr;  // the driver module that exports it
    HelpWindowState *helpState = nullptr;
    char caption[kCaptionSize] = {};  // string 212, the caption of the dialog's questions
};

// A handler: the class's own answer to a message, as a dialog procedure answers (TRUE when it
// handled the message). It is not called for what the shared procedure answers itself. The
// messages before WM_INITDIALOG (WM_SETFONT, WM_MEASUREITEM of owner-drawn lists made with
// the dialog) come with a null record.
using DialogHandler = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                  DialogRecord *record);

struct FormDialogClass {
    const char *templateName;
    HelpDialog help;        // its help id tables and topics
    bool quitsHelp;         // started by an export: HELP_QUIT when it closes
    DialogHandler handler;
    // The Help button's topic where the dialog chooses between two (null: the table's topic).
    uint32_t (*topic)(HWND dialog, DialogRecord *record) = nullptr;
    int maxTextBeepField = 0;  // a field whose EN_MAXTEXT beeps; 0 none
};

// Starts a dialog from a template of the library's resources (the name is copied, at most
// 63 characters) with the owner, the procedure and the record as creation parameter. What the
// procedure passed to EndDialog, or -1 when the dialog cannot be created.
INT_PTR ShowFormDialog(const char *templateName, HWND owner, DLGPROC procedure, void *record);

// Runs a dialog of a class over a record with the shared procedure.
INT_PTR RunFormDialog(const FormDialogClass &dialogClass, HWND owner, DialogRecord *record);

// The record of a running dialog (its DWLP_USER slot), null before WM_INITDIALOG.
DialogRecord *RecordOf(HWND dialog);

// Ends a dialog with a result: when its class quits the help and the help flag is 1, the
// help is closed (HELP_QUIT) and the flag cleared first.
void EndFormDialog(HWND dialog, INT_PTR result);

// A question of the dialog: Yes/No with the question icon, captioned by the record's caption
// text. True for Yes; No abandons the action.
bool AskQuestion(HWND dialog, uint32_t messageId);
// A failure message (stop icon, caption 212), and one with its "%ld" filled.
void ShowDialogMessage(HWND dialog, uint32_t messageId);
void ShowDialogMessageNumber(HWND dialog, uint32_t messageId, long number);

// ---- controls (controls_win.cpp) ---------------------------------------------------------

void LimitText(HWND dialog, int id, int characters);
// The text of a control cut to at most maxChars characters into out (size > maxChars).
void GetItemTextLimited(HWND dialog, int id, char *out, int maxChars);
void SetItemText(HWND dialog, int id, const char *text);
void SetItemString(HWND dialog, int id, uint32_t stringId);  // text from the string table
bool IsChecked(HWND dialog, int id);
void SetChecked(HWND dialog, int id, bool checked);
void EnableItem(HWND dialog, int id, bool enabled);
void ShowItem(HWND dialog, int id, bool shown);  // hidden items are disabled as well
// Selects the first combo item whose item data equals value (as 32-bit signed numbers), item
// 0 when none does or the box is empty. Returns 1.
int SelectComboItemByData(HWND dialog, int comboId, int32_t value);
// A run of rows added to a list box: room for rows rows of about bytes bytes in all taken at
// once, and the list's drawing held until the run ends; the end draws it again, its scroll
// bar set for the rows. Every row's text stays as added.
void BeginListRows(HWND list, uint32_t rows, uint32_t bytes);
void EndListRows(HWND list);

// ---- the overlay lists (overlaylist_win.cpp; row texts in overlaylist.h) -----------------

// Fills a list box with the rows of a form's overlay entries (paper names by id, size or the
// user-defined entry). 1 on success; 0 when no work buffer can be had, the form has no group
// information file, or the file cannot be opened, is not valid or cannot be read whole (the
// rows read before a failed read stay). A negative form number (a file) gives an empty list.
int FillOverlayList(HWND dialog, int listId, int32_t formNumber, uint16_t paperCount,
                    const PaperEntry *papers);
// Puts the row of one entry into a list box (paper name by id or the user-defined entry).
int AddOverlayRow(HWND dialog, int listId, const OverlayEntry &entry, uint16_t paperCount,
                  const PaperEntry *papers);
// Owner drawing: the overlay list of Form Settings, and the check-box list of Delete Form data
// (checkState 1 draws the ticked box; singleFile draws no box). Rows are measured in the
// list's font, in the dialog's while the list has none yet, else in the stock system font.
void MeasureOverlayRow(HWND dialog, MEASUREITEMSTRUCT *measure);
void DrawOverlayRow(HWND dialog, const DRAWITEMSTRUCT *draw);
void MeasureCheckedOverlayRow(HWND dialog, MEASUREITEMSTRUCT *measure);
void DrawCheckedOverlayRow(HWND dialog, const DRAWITEMSTRUCT *draw, int checkState,
                           bool singleFile);

// ---- the open-file dialog (dialog_win.cpp) ----------------------------------------------

enum class OpenFileKind {
    ExistingFile,  // an overlay data file that exists
    NewFile,       // an overlay data file to be made
    Directory,     // a directory (template "DIRECTORY")
};

// The open-file request of a dialog and its buffers.
struct OpenFileRequest {
    OPENFILENAMEA ofn;
    char file[261];
    char directory[261];  // initial directory; for the directory kind also the answer
    char filter[261];
    char title[261];
};

// Sets up a request of a kind. field is the text of the calling dialog's file field (file
// kinds) or of its "Save to" field (directory kind). Every kind uses the classic dialog with
// ClassicFileHookProc.
void PrepareOpenFileRequest(OpenFileRequest *request, OpenFileKind kind, HWND owner,
                            const char *field);
// Runs the system open dialog over a request, loading comdlg32 for the call. The dialog's
// result; 0 when cancelled or when comdlg32 or its entry point cannot be had.
BOOL RunOpenFileDialog(OPENFILENAMEA *request);
UINT_PTR CALLBACK ClassicFileHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The calling dialog's road: the request over the field's text, the system dialog, and on
// success the chosen path (file kinds) or directory into the field and the directory
// remembered with SetCurrentDirSetting. True when something was chosen; nothing changes
// otherwise.
bool ChooseIntoField(HWND dialog, int fieldId, OpenFileKind kind, OpenFileRequest *request);

}  // namespace kx
