// The Form Settings dialog ("FORMINFO"; "FORMINFO1" with the paper source controls): where the
// driver's next recording goes, a named form or a single file.
//
//   +-------------------------------------------------------------+
//   | [x] Use Form Name                                           |
//   | Form Name:                   Description:                   |
//   | [ form list      ]           [ read-only description      ] |
//   | [Add Form Name...]                                          |
//   | Paper Size:  A4 210 x 297mm   [ ] Assign to Paper Source    |
//   | Orientation: Portrait         Paper Source [ combo     v]   |
//   | Front/Back:  Front                                          |
//   | Overlay Data List:   column headers                         |
//   | [ owner-drawn overlay rows                                ] |
//   |                                       [OK] [Cancel] [Help]  |
//   +-------------------------------------------------------------+
//
// This file is the dialog's model: its state and its decisions as plain functions over the
// database, so that they run on the host. formsettings_win.cpp is the procedure that shows them.
// The record is shared with the two child dialogs, Add Form and Form/File Settings.
#pragma once
#include <cstdint>

#include "formdb/formlist.h"
#include "frame/callcodes.h"
#include "frame/filehelpers.h"
#include "kxform.h"

namespace kx {


enum FormSettingsMode : uint8_t { kModeFormName = 0, kModeFile = 1 };

// The record of the form name browse ("DETAIL" opened from Add Form).
struct FormNameBrowse {
    const char *printerName;
    const char *driverModule;
    HelpWindowState *help;
    uint32_t count;
    const uint32_t *numbers;
    const char *names;  // count names of 25 bytes
    int32_t number;     // in: the current form (0: by name); out: the chosen one
    char name[kFormNameSize];
    char description[kDescriptionSize];
};

// The dialog's state. The window layer puts the help flag and the caption text in front of it
// (the head that every dialog record of the library begins with); the child dialogs get the
// same record.
struct FormSettingsContext {
    uint8_t mode;
    // The named forms as the last refresh read them: one block of numbers and names.
    void *formBlock;
    uint32_t formCount;
    uint32_t *formNumbers;
    char *formNames;
    uint32_t maxForms;
    int32_t selectedForm;
    uint16_t orientation;
    uint16_t paperIndex;
    char directory[kPathSize];
    char formName[kFormNameSize];
    char description[kDescriptionSize];
    int32_t fileForm;  // the recording file's device overlay form; 0 for none
    uint16_t fileSide;
    char filePath[kPathSize];
    char fileDescription[kPathSize];
    const char *printerName;
    const char *driverModule;
    OverlaySettings *settings;
    void *paperBlock;
    uint16_t paperCount;
    PaperEntry *papers;
    uint32_t sourceCount;
    const PaperSourceEntry *sources;
    FormNameBrowse browse;
    HelpWindowState *help;
    void *capabilityBlock;
    uint16_t capabilityCount;
    uint16_t *capabilities;
    int16_t callCode;
};

// ---- decisions ---------------------------------------------------------------------------

// The mode the dialog opens in from the driver's form number and the count of named forms:
// a positive number selects that form; 0 with no named forms opens the form names with nothing
// selected; anything else opens file mode.
struct StartMode {
    uint8_t mode;
    int32_t selectedForm;
};
StartMode ChooseStartMode(int32_t driverNumber, uint32_t namedCount);

// The file form of file mode from GetSpecialFormName's answer: the number when a device overlay
// form of the number exists and is not the one for printing ("P"), else 0.
int32_t FileFormFromSpecial(int32_t driverNumber, uint32_t foundNumber, const char *foundName);

// The row of the form list that shows a selected form: the last row with its number, else 0.
uint32_t SelectedFormRow(const uint32_t *numbers, uint32_t count, int32_t selected);

// Side texts: a named form shows "Front" for 1 and "Back" otherwise; the file, "Back" for 2
// and "Front" otherwise.
uint32_t NamedSideText(int side);
uint32_t FileSideText(int side);

// What the mode shows: the label above the list, the button's text, the state of the overlay
// list and whether the paper source check box may be used.
struct ModeView {
    uint32_t labelText;   // 315 "&Form Name:" / 316 "&File:"
    uint32_t buttonText;  // 313 "&Add Form Name..." / 314 "&Setting File..."
    bool useFormName;     // the check box's state
    bool overlayList;     // enabled
    bool assignSource;    // 2323 enabled (the paper source controls exist)
};
ModeView ViewOfMode(uint8_t mode);

// 413 when the add button may not make another form (the maximum is not above the count).
uint32_t AddFormRefusal(uint32_t maxForms, uint32_t formCount);

// OK in form-name mode, from the search's answer: keep the dialog open with 414 when nothing
// fits and the form has no room for another overlay entry; ask 604 when an entry fits at the
// driver's resolution (recording would overwrite it); otherwise go on.
enum class OkStep { Proceed, Refuse414, Ask604 };
OkStep DecideOk(SearchResult result, uint16_t resolution, uint32_t entryCount, uint32_t rangeSize);

// The paper source assignment OK writes: only with the box checked and a source of a value
// other than 0; the flags get bit 0.
struct SourceAssignment {
    bool write;
    uint16_t flags;
    uint16_t source;
};
SourceAssignment AssignPaperSource(bool checked, uint16_t selectedValue, uint16_t flags);

// ---- the record and the database ---------------------------------------------------------

// Checks the request and fills the record before any window appears: 1 to show the dialog's
// template (*templateName), 0 when the export returns 0 at once. *messageId is the message the
// export shows first (0 none): the profile's failure, 401.
int PrepareFormSettings(FormSettingsContext *c, int16_t callCode, const FormSettingsRequest *r,
                        HelpWindowState *help, const char **templateName, uint32_t *messageId);
// Releases the paper list, the capability list and the form list.
void ReleaseFormSettings(FormSettingsContext *c);
// The form number the driver gets back on OK.
int32_t ChosenFormNumber(const FormSettingsContext *c);

// Reads the named forms into the record's block, growing or shrinking it. 0 when the list was
// read (or there is none yet); otherwise the message to show: 401, 402, 403, and the list is
// empty.
uint32_t LoadFormNames(FormSettingsContext *c);
void ReleaseFormNames(FormSettingsContext *c);

// What the dialog shows of the selected named form after a refresh or a selection.
struct FormView {
    char description[kDescriptionSize];
    uint32_t sideText;  // 309/310
    uint16_t flags;
    uint16_t paperSource;
    bool assigned;       // bit 0 of the flags
    bool paperFound;
    uint32_t orientationText;  // 305/306 when the paper was found
    char paperName[66];
};
void ReadFormView(FormSettingsContext *c, FormView *v);

// What file mode shows: the file's path, description and side; the paper and orientation of the
// driver's settings when there is a file.
struct FileView {
    bool hasFile;
    char path[kPathSize];
    char description[kPathSize];
    uint32_t sideText;
    uint32_t orientationText;
    char paperName[66];
};
void ReadFileView(FormSettingsContext *c, FileView *v);

// OK's search for the selected form (search, then the overlay room); *rangeSize for 414.
OkStep CheckOkForForm(FormSettingsContext *c, uint32_t *rangeSize);
// Writes the paper source assignment of OK; 1 also when nothing had to be written.
int StorePaperSource(FormSettingsContext *c, bool checked, uint16_t selectedValue);

// Selects a form by its row in the list (a selection change): number and name.
void SelectFormRow(FormSettingsContext *c, uint32_t row);

}  // namespace kx
