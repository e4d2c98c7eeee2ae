// The form name browse: the "DETAIL" template with a procedure of its own, opened from Add Form
// to pick one of the registered form names.
//
//   Form Name:       [ list of the named forms          ]
//   Description:     [ read-only description            ]
//                                  [OK] [Cancel] [Help]
//
// The model: which row it starts on and what a chosen row puts into the browse record.
#pragma once
#include <cstdint>

#include "dialogs/formsettings.h"

namespace kx {

// The row the browse starts on: the last whose number equals the record's number or whose name
// equals its name exactly; the first row when none does (-1 for an empty list).
int BrowseStartRow(const FormNameBrowse *b, bool *matched);

// Makes a row the current choice: its number, name and description go into the record.
void ChooseBrowseRow(FormNameBrowse *b, uint32_t row);

// The description of the record's current form (by number, or by name when the number is 0)
// into its description buffer; empty when the form is not found.
void ReadBrowseDescription(FormNameBrowse *b);

}  // namespace kx
