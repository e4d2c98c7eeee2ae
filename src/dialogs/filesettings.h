// The Form/File Settings dialog ("NEWFILE"), a child of Form Settings: recording into one
// overlay data file, kept in the database as the device overlay form "C".
//
//   File: [ path                              ] [Browse...]
//   Description: [ multi-line description               ]
//   ( ) To Front  ( ) To Back
//                                     [OK] [Cancel] [Help]
//
// The model: the rule that turns the typed text into the file's path, and the write.
#pragma once
#include <cstdint>

#include "dialogs/formsettings.h"

namespace kx {

// The path a typed file text names: 0 with the path in out261, or the message that refuses it:
// 411 an empty or blank text, a name beginning with "_" or holding a character no file name
// may hold; 611 a directory that does not exist (directoryExists says); 418 a path of 259
// characters or more once ".KZP" is added. A text without "\" is a name in the remembered
// directory.
uint32_t ResolveRecordingFile(const char *text, const char *rememberedDirectory,
                              bool (*directoryExists)(const char *), char *out261);

// Stores the file as the device overlay form "C": the record's file form is updated, or a
// device overlay form number is allocated. 0 on success with the path, description, side and
// number in the record; otherwise 401 or 609, and the record as it was.
uint32_t SaveRecordingFile(FormSettingsContext *c, const char *path, const char *description,
                           uint8_t side);

}  // namespace kx
