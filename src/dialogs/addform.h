// The Add Form dialog ("NEWFORM"), a child of Form Settings: a new named form with its
// description, side and the directory its files will be kept in.
//
//   Form Name: [ name         ] [Browse...]
//   The printer's storage will accept the following characters:
//   A-Z, a-z, 0-9, and ! ' ) ( - _ %
//   Description: [ multi-line description               ]
//   ( ) To Front  ( ) To Back
//   Save to: C:\forms                  [Change Directory...]
//                               [Register] [Cancel] [Help]
//
// The model: the name checks and the write, on the shared Form Settings record. The form is in
// the database once Register succeeds, whatever the parent dialog does afterwards.
#pragma once
#include <cstdint>

#include "dialogs/formsettings.h"

namespace kx {

// 405 for a name the database would not take as typed: empty, only blanks and tabs, holding
// "/" or "\", or longer than a record's 24 characters (refused rather than cut, so that the
// form is stored under the name the user sees); else 0.
uint32_t NewFormNameRefusal(const char *name);

// Register: the checks, a new form number and the record. 0 on success, with the name,
// description, directory and the new number in the record and the directory remembered;
// otherwise the message to show, and nothing written to the record.
uint32_t RegisterNewForm(FormSettingsContext *c, const char *name, const char *description,
                         const char *directory, uint8_t side);

// Fills the record of the form name browse from the form list and the typed name.
void PrepareNameBrowse(FormSettingsContext *c, const char *typedName);

}  // namespace kx
