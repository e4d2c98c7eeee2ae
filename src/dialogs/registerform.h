// Register Existing Form's OK, as a plain function over the dialog's choices: the overlay data
// file of Edit Form's file field joins a named form, an existing one whose paper it must match
// or a new one made here. The file stays where it is; the form's group information file gets
// an entry naming it (made when the form has none yet). registerform_win.cpp reads the
// controls, asks and shows what this answers.
#pragma once
#include <cstdint>

#include "kxform.h"

namespace kx {

// The file being registered and the printer's papers.
struct RegisterFile {
    const char *path = nullptr;
    uint16_t paper = 0xFFFF;        // its row in papers, 0xFFFF unknown
    uint16_t orientation = 0xFFFF;  // 1 portrait, 2 landscape, 0xFFFF unknown
    const PaperEntry *papers = nullptr;
    uint16_t paperCount = 0;
    uint32_t maxEntries = 0;        // the room for overlay entries of a form
};

// What the person chose in the dialog.
struct RegisterChoice {
    const char *name = nullptr;     // Form Name: an existing form's, or a new one
    // For a new form only:
    const char *description = nullptr;
    const char *directory = nullptr;  // "Save to": where its files go
    uint8_t side = 1;                 // 1 To Front, 2 To Back
    // The paper offered when neither the file nor the form knows its own:
    uint16_t paper = 0xFFFF;        // the row chosen in papers, 0xFFFF none
    uint16_t orientation = 1;       // 1 portrait, 2 landscape
    // An overlay entry with the file's settings is already there: replace it with the file
    // (the answer to the question kMsgReplace).
    bool replace = false;
};

// The form the file went to, filled as soon as the form was found or made (also when a later
// step refused or failed).
struct RegisterResult {
    bool formChosen = false;
    int32_t form = 0;
    uint16_t side = 1;
    char name[25] = {};
    char description[250] = {};
    char groupDir[261] = {};
    uint16_t formPaper = 0xFFFF, formOrientation = 0xFFFF;  // the form's paper row, or unknown
    unsigned char entry[38] = {};  // the file's overlay entry as registered
};

// Registers the file: 0 done, kMsgReplace a question for the person (nothing changed; a yes is
// a second call with replace set), or the message that says why not: 405 a form name that
// cannot be used, 412 the paper or orientation differ from the form's, 414 the form's room for
// overlay entries is full (its text takes file.maxEntries), 404 the form could not be made
// (or the reason the database left), 409 the group information file could not be written (401
// when memory ran out).
uint32_t RegisterFileInForm(const RegisterFile &file, const RegisterChoice &choice,
                            RegisterResult *result);

}  // namespace kx
