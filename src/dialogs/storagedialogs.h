// The decisions of the printer storage dialogs (Register to Storage, Delete from Storage and
// the storage browser), as plain functions; the dialogs themselves are register_win.cpp,
// remove_win.cpp and browse_win.cpp.
//
//   Register to Storage  [Forms: list]  [Details: nine settings of the first overlay]
//                        Select All | Print List | Register | Back | Help
//   Delete from Storage  (o) All  (o) Selected  [Form Name: names...]   Delete | Print List |
//                        [Browse... | Thumbnail] (extended only)        Print Sample | Back | Help
//   Browse List in Storage  [stored names]  OK | Cancel
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formdb/texts.h"
#include "frame/callcodes.h"

namespace kx {

// ---- the storage browser -------------------------------------------------------------------

// Whether name is a whole word of the selection text (split at spaces; exact comparison).
bool IsWordOfSelection(const char *text, const char *name);

// The selection text of the chosen names, in order: each followed by a space, the last space
// removed. Room it needs: 25 bytes per name and one more (names are at most 24 characters).
std::string JoinSelection(const std::vector<std::string> &names);
inline size_t SelectionRoom(size_t names, bool single) { return single ? 26 : 25 * names + 1; }

// ---- Register to Storage ---------------------------------------------------------------------

enum class RegisterRoad {
    None,      // a code that registers nothing: the forms are run through without the driver
    Plain,     // KXFormRegisterHDD with the form number and the settings
    Extended,  // KXFormRegisterHDDEx with a storage number
};

struct RegisterPlan {
    RegisterRoad road;
    DateTextKind dateKind;  // of the overlay information read for each form
    bool readsStoredList;   // the printer's stored forms give the storage numbers
};

// What registering does for a call code, the printer's connection kind (PortKind) and
// whether a channel library is named: only the extended code of a printer reached locally or
// over the network, with a library, reads the printer's stored list.
RegisterPlan PlanRegistration(int16_t callCode, int connectionKind, bool libraryNamed);

// Whether a form with the first overlay entry's colour is listed under the colour filter
// (0 lists every form).
inline bool PassesColourFilter(uint8_t filter, uint8_t colour) { return filter == 0 || filter == colour; }

// ---- Delete from Storage ---------------------------------------------------------------------

struct DeleteControlState {
    bool names;      // the label and the edit box
    bool remove;     // "Delete"
    bool sample;     // "Print Sample"
    bool browse;     // "Browse..."
    bool thumbnail;  // "Thumbnail"
};

struct DeleteDialogFacts {
    int16_t callCode;       // -161, -162 or 161
    bool hasParams;         // the extended export's RemoveParams
    bool libraryNamed;      // a channel library in them
    int connectionKind;     // PortKind, 0 for the plain exports
    bool allForms;          // "All" is on
    bool textEmpty;         // the edit box is empty
};
DeleteControlState DeleteControlStates(const DeleteDialogFacts &facts);

// The words of the edit text, split at spaces and tabs, in order.
std::vector<std::string> SplitFormNames(const char *text);

// The name a thumbnail is asked for: false when the text is blank (nothing is opened);
// otherwise *name is its one name, or empty when a second name follows the first (the
// preview page without a form).
bool ThumbnailName(const char *text, std::string *name);

}  // namespace kx
