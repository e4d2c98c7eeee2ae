// The record that Edit Form shares with its child dialogs, and how they are started.
//
//   Edit Form ("EDIT")
//   [x] Use Form Name
//   Form Name: / File:               Description:          [Change...]
//   [ list of the named forms ]      [ read-only text ]    [Delete...]
//   [ file field ] [Browse...]                             [Register Form...]
//                                                   [Back] [Help]
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/formsettings.h"
#include "frame/callcodes.h"
#include "kxform.h"

namespace kx {


struct EditFormContext {
    DialogRecord head;
    uint16_t mode = 0;  // 0 form-name mode, 1 file mode
    OverlaySettings *settings = nullptr;
    int16_t callCode = 0;
    EditFormRequest *request = nullptr;

    // The named forms, in database order.
    std::unique_ptr<uint32_t[]> numbers;
    std::unique_ptr<char[]> names;  // 25 bytes per form
    uint32_t formCount = 0;
    int32_t selected = 0;
    uint32_t maxForms = 0, maxEntries = 0;

    // The file of file mode: its paper and orientation (0xFFFF unknown), side, path and
    // description, and its overlay entry image.
    uint16_t fileOrientation = 0xFFFF, filePaper = 0xFFFF;
    uint16_t fileSide = 1;
    char filePath[261] = {};
    char fileDescription[257] = {};
    unsigned char fileEntry[38] = {};
    int32_t fileForm = 0;  // the driver's device overlay form

    // The selected form: side, group directory, name, description, paper, flags, source.
    uint16_t formSide = 1;
    char groupDir[261] = {};
    char formName[25] = {};
    char formDescription[250] = {};
    uint16_t formOrientation = 0xFFFF, formPaper = 0xFFFF;
    uint16_t formFlags = 0, formSource = 0;

    // Delete Form data: one mark per overlay entry, and whether a list selection came from
    // the keyboard.
    std::unique_ptr<uint32_t[]> marks;
    uint32_t entryCount = 0;
    bool keyboard = false;

    // The printer's papers and paper sources.
    void *paperHandle = nullptr;
    const PaperEntry *papers = nullptr;
    uint16_t paperCount = 0;
    uint32_t sourceCount = 0;
    const PaperSourceEntry *sources = nullptr;

    OpenFileRequest open{};
    FormNameBrowse browse{};
    char typedName[261] = {};  // Register Existing Form: the name field's text
    char deviceName[25] = {};
};

inline EditFormContext *EditRecordOf(DialogRecord *record) {
    return reinterpret_cast<EditFormContext *>(record);
}

// The children, each over the Edit Form record. Change Form: IDOK when it wrote, 1 also in
// file mode without changes, IDCANCEL otherwise. Delete Form data: 1 a form or file deleted,
// 2 otherwise. Register Existing Form: IDOK after a registration.
INT_PTR RunChangeForm(HWND owner, EditFormContext *c);
INT_PTR RunDeleteFormData(HWND owner, EditFormContext *c);
INT_PTR RunRegisterExistingForm(HWND owner, EditFormContext *c);

// Re-reads the named forms into the record; 1, or 0 with the pending message (401 memory, or
// the reader's) and no forms.
int RefreshFormNameBuffer(EditFormContext *c);

}  // namespace kx
