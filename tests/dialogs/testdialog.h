// The tests' small dialog (template KXTESTDIALOG) run through the dialog framework: a field
// limited to 5 characters (101, its EN_MAXTEXT beeps), a check box (102), a list (103), a
// combo box with item data (104), "Ask" (105: question 604, the answer shown in 106), a
// disabled button (107), a file field (109) with "Browse..." (108: the open-file road of the
// record's kind). OK keeps the controls' values in the record.
#pragma once
#include "dialogs/dialog.h"

struct TestRecord {
    kx::DialogRecord dialog;
    char name[6] = "";
    bool marked = false;
    int row = -1;
    int32_t data = 0;
    bool asked = false;
    kx::OpenFileKind kind = kx::OpenFileKind::ExistingFile;
    kx::OpenFileRequest request;
    bool chosen = false;
};

extern const kx::FormDialogClass kTestDialog;
