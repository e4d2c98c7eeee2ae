// The window side of Form Settings and its child dialogs: the records as the dialogs get them
// (the shared head first) and the dialog classes.
#pragma once
#include <windows.h>

#include "dialogs/dialog.h"
#include "dialogs/formsettings.h"

namespace kx {

// The record of Form Settings, shared with Add Form and Form/File Settings.
struct FormSettingsDialog {
    DialogRecord head;
    FormSettingsContext c;
};

// The record of the form name browse that Add Form opens.
struct FormNameBrowseDialog {
    DialogRecord head;
    FormNameBrowse *browse;
};

extern const FormDialogClass kAddFormDialog;       // "NEWFORM"
extern const FormDialogClass kFileSettingsDialog;  // "NEWFILE"
extern const FormDialogClass kFormNameBrowseDialog;  // "DETAIL"

}  // namespace kx
