// The dialog framework on Windows: starting dialogs, the shared procedure, the open-file
// dialog and its two hooks.
#include <windows.h>

#include <cstring>

#include "dialogs/dialog.h"
#include "dialogs/openfile.h"
#include "formdb/profile.h"
#include "formdb/transaction.h"
#include "frame/changes.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"

namespace kx {

namespace {

// The class of a running dialog is kept in a window property beside the record in DWLP_USER;
// the class being started reaches WM_INITDIALOG through this thread's slot.
const char kClassProperty[] = "KXFormDialogClass";
// Set by RunFormDialog, read by the new dialog's first message and cleared on WM_INITDIALOG. Being
// per thread, it keeps dialogs started at the same time on two threads from taking each other's
// class.
thread_local const FormDialogClass *t_starting = nullptr;

const FormDialogClass *ClassOf(HWND dialog) {
    return static_cast<const FormDialogClass *>(::GetPropA(dialog, kClassProperty));
}

int HelpOfControl(HWND dialog, DialogRecord *record, const FormDialogClass *cls, HWND control,
                  uint32_t command) {
    const DialogHelpIds &ids = HelpIdsOf(cls->help);
    return ShowControlHelp(dialog, control, command, reinterpret_cast<uintptr_t>(ids.winHelp),
                           reinterpret_cast<uintptr_t>(ids.htmlHelp), record->printerName,
                           record->driverModule, record->helpState);
}

// Picks the help in order of preference: the button's own help ids if the table has them, then the
// class's topic function, and last the table's fixed topic. The result goes into the record's
// helpFlag.
int HelpOfDialog(HWND dialog, DialogRecord *record, const FormDialogClass *cls) {
    const DialogHelpIds &ids = HelpIdsOf(cls->help);
    if (ids.buttonWinHelp) {
        return ShowControlHelp(dialog, dialog, kHelpContext, ids.buttonWinHelp, ids.buttonHtmlHelp,
                               record->printerName, record->driverModule, record->helpState);
    }
    uint32_t topic = cls->topic ? cls->topic(dialog, record) : ids.topic;
    return ShowFormHelp(dialog, dialog, kHelpContext, topic, record->printerName,
                        record->driverModule, record->helpState);
}

INT_PTR DispatchDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The class is known from the dialog's first message: owner-drawn lists are measured while
    // the controls are made, before WM_INITDIALOG (and before the record is in DWLP_USER).
    const FormDialogClass *cls = ClassOf(dialog);
    if (!cls && t_starting) {
        cls = t_starting;
        ::SetPropA(dialog, kClassProperty, const_cast<FormDialogClass *>(cls));
    }
    if (!cls) return FALSE;
    if (message == WM_INITDIALOG) {
        t_starting = nullptr;
        auto *record = reinterpret_cast<DialogRecord *>(lParam);
        ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        LONG_PTR ex = ::GetWindowLongPtrA(dialog, GWL_EXSTYLE);
        ::SetWindowLongPtrA(dialog, GWL_EXSTYLE, ex | WS_EX_CONTEXTHELP);
        ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        LoadMessageText(kMsgCaption, record->caption, sizeof record->caption);
        return cls->handler ? cls->handler(dialog, message, wParam, lParam, record) : TRUE;
    }
    DialogRecord *record = RecordOf(dialog);
    if (!record) {
        return cls->handler ? cls->handler(dialog, message, wParam, lParam, nullptr) : FALSE;
    }
    switch (message) {
    case WM_HELP: {
        auto *info = reinterpret_cast<HELPINFO *>(lParam);
        if (info && info->iContextType == HELPINFO_WINDOW) {
            record->helpFlag = static_cast<uint32_t>(HelpOfControl(
                dialog, record, cls, static_cast<HWND>(info->hItemHandle), kHelpWmHelp));
        }
        return TRUE;
    }
    case WM_CONTEXTMENU:
        record->helpFlag = static_cast<uint32_t>(
            HelpOfControl(dialog, record, cls, reinterpret_cast<HWND>(wParam), kHelpContextMenu));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_HELP_BUTTON && HIWORD(wParam) == BN_CLICKED) {
            record->helpFlag = static_cast<uint32_t>(HelpOfDialog(dialog, record, cls));
            return TRUE;
        }
        if (HIWORD(wParam) == EN_MAXTEXT && cls->maxTextBeepField &&
            LOWORD(wParam) == cls->maxTextBeepField) {
            ::MessageBeep(MB_ICONHAND);
            return TRUE;
        }
        break;
    case WM_NCDESTROY: {
        INT_PTR r = cls->handler ? cls->handler(dialog, message, wParam, lParam, record) : FALSE;
        ::RemovePropA(dialog, kClassProperty);
        return r;
    }
    default:
        break;
    }
    return cls->handler ? cls->handler(dialog, message, wParam, lParam, record) : FALSE;
}

// Each message a dialog handles is one access to the database: what it reads is consistent,
// what it changes is one transaction (left for the length of a message box or child dialog).
INT_PTR CALLBACK SharedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DatabaseScope scope;
    return DispatchDialogMessage(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR ShowFormDialog(const char *templateName, HWND owner, DLGPROC procedure, void *record) {
    char name[64] = "";
    if (templateName) {
        std::strncpy(name, templateName, sizeof name - 1);
    }
    ModalPause pause;
    return ::DialogBoxParamA(static_cast<HINSTANCE>(ModuleHandle()), name, owner, procedure,
                             reinterpret_cast<LPARAM>(record));
}

INT_PTR RunFormDialog(const FormDialogClass &dialogClass, HWND owner, DialogRecord *record) {
    // The same -1 that a dialog that cannot be created gives, so callers have one failure value to
    // test. SharedDialogProc relies on this check.
    if (!record) return -1;
    t_starting = &dialogClass;
    INT_PTR r = ShowFormDialog(dialogClass.templateName, owner, SharedDialogProc, record);
    t_starting = nullptr;  // when the dialog could not be created
    return r;
}

DialogRecord *RecordOf(HWND dialog) {
    return reinterpret_cast<DialogRecord *>(::GetWindowLongPtrA(dialog, DWLP_USER));
}

// The help is closed while the dialog's window still exists to be passed along. EndDialog merely
// marks the dialog to end, so the calling handler runs on afterwards and should return without
// further work.
void EndFormDialog(HWND dialog, INT_PTR result) {
    const FormDialogClass *cls = ClassOf(dialog);
    DialogRecord *record = RecordOf(dialog);
    if (cls && cls->quitsHelp && record && record->helpFlag == 1) {
        ShowFormHelp(dialog, dialog, kHelpQuit, 0, record->printerName, record->driverModule,
                     record->helpState);
        record->helpFlag = 0;
    }
    ::EndDialog(dialog, result);
}

bool AskQuestion(HWND dialog, uint32_t messageId) {
    char text[sizeof MessageText];
    LoadMessageText(messageId, text, sizeof text);
    return ShowMessageText(dialog, text, kStyleQuestion) == kAnswerYes;
}

void ShowDialogMessage(HWND dialog, uint32_t messageId) { ShowMessage(dialog, messageId); }

void ShowDialogMessageNumber(HWND dialog, uint32_t messageId, long number) {
    ShowMessageNumber(dialog, messageId, number);
}

// ---- the open-file dialog ------------------------------------------------------------------

namespace {

// The filter list: the two texts, each with its terminator, and an empty text after them.
void BuildFilter(char *out261) {
    std::memset(out261, 0, 261);
    char name[261] = "", pattern[261] = "";
    LoadMessageText(kTextFilterKzp, name, sizeof name);
    LoadMessageText(kTextPatternKzp, pattern, sizeof pattern);
    size_t a = std::strlen(name), b = std::strlen(pattern);
    if (a + b + 3 > 261) return;
    std::memcpy(out261, name, a);
    std::memcpy(out261 + a + 1, pattern, b);
}

}  // namespace

void PrepareOpenFileRequest(OpenFileRequest *request, OpenFileKind kind, HWND owner,
                            const char *field) {
    std::memset(request, 0, sizeof *request);
    OPENFILENAMEA &ofn = request->ofn;
    ofn.lStructSize = sizeof(OPENFILENAMEA);  // 152
    ofn.hwndOwner = owner;
    ofn.hInstance = static_cast<HINSTANCE>(ModuleHandle());
    ofn.lpstrFile = request->file;
    ofn.nMaxFile = sizeof request->file;
    ofn.nMaxFileTitle = 261;
    ofn.lpstrInitialDir = request->directory;
    ofn.lpstrTitle = request->title;
    if (!field) field = "";
    if (kind == OpenFileKind::Directory) {
        LoadMessageText(kTextDirectoryName, request->title, sizeof request->title);
        CopyText(request->directory, sizeof request->directory, field);
        ofn.lCustData = reinterpret_cast<LPARAM>(request->directory);
        ofn.Flags = OFN_NOVALIDATE | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
        ofn.lpfnHook = ClassicFileHookProc;
        ofn.lpTemplateName = "DIRECTORY";
        return;
    }
    LoadMessageText(kTextOpenFile, request->title, sizeof request->title);
    BuildFilter(request->filter);
    ofn.lpstrFilter = request->filter;
    ofn.nFilterIndex = 1;
    SplitFileField(field, request->file, request->directory);
    if (!request->directory[0]) GetCurrentDirSetting(request->directory);
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    if (kind == OpenFileKind::ExistingFile) ofn.Flags |= OFN_FILEMUSTEXIST;
    ofn.lpfnHook = ClassicFileHookProc;
}

BOOL RunOpenFileDialog(OPENFILENAMEA *request) {
    ModuleOwner comdlg(LoadModule("Comdlg32.dll"));
    if (!comdlg) return FALSE;
    auto open = FindEntryAs<BOOL(WINAPI *)(OPENFILENAMEA *)>(comdlg.get(), "GetOpenFileNameA");
    ModalPause pause;
    if (!open) return FALSE;
    return open(request);
}

UINT_PTR CALLBACK ClassicFileHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return 1;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
    auto *ofn = reinterpret_cast<OPENFILENAMEA *>(::GetWindowLongPtrA(dialog, DWLP_USER));
    if (!ofn) return 0;
    if (ofn->lCustData) {
        // The directory kind: the dialog keeps the process's current directory on the one
        // shown. A drive root goes into the hidden name field with "@" after it, so that the
        // dialog takes it as a name and closes instead of changing to the root.
        char *directory = reinterpret_cast<char *>(ofn->lCustData);
        char current[261] = "";
        DWORD n = ::GetCurrentDirectoryA(sizeof current, current);
        if (n > 0 && n < sizeof current) std::memcpy(directory, current, n + 1);
        char answer[261];
        DirectoryAnswerText(directory, answer);
        ::SetDlgItemTextA(dialog, IDC_OFN_NAME, answer);
    }
    if (ofn->lpTemplateName) return 0;
    char name[261] = "";
    ::GetDlgItemTextA(dialog, IDC_OFN_NAME, name, sizeof name);
    if (ofn->lpstrFile && ofn->nMaxFile > 0) {
        CopyText(ofn->lpstrFile, static_cast<int>(ofn->nMaxFile < 261 ? ofn->nMaxFile : 261), name);
    }
    if (AcceptsChosenFileName(name, FilterMentionsKzc(ofn->lpstrFilter))) return 0;
    ShowMessage(dialog, kMsgBadFileName);
    ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
    return 1;
}

bool ChooseIntoField(HWND dialog, int fieldId, OpenFileKind kind, OpenFileRequest *request) {
    char field[261] = "";
    GetItemTextLimited(dialog, fieldId, field, 260);
    PrepareOpenFileRequest(request, kind, dialog, field);
    if (!RunOpenFileDialog(&request->ofn)) return false;
    if (kind == OpenFileKind::Directory) {
        SetItemText(dialog, fieldId, request->directory);
        SetCurrentDirSetting(request->directory);
        return true;
    }
    SetItemText(dialog, fieldId, request->file);
    char directory[261];
    DirectoryForSetting(request->file, directory);
    SetCurrentDirSetting(directory);
    return true;
}

}  // namespace kx
