// The form selection of the driver's settings pages: which dialog opens, the device overlay
// file check, and which controls of the overlay source choice are usable. Plain decisions;
// selection_win.cpp runs the dialogs:
//
//   "DETAIL1"  Printer                          "DETAIL2"  Printer
//              File Name: [............] [Browse]          (o) File  [............] [Browse]
//              Description: [..........]                   (o) Printer's Storage [.......]
//                          [OK] [Cancel] [Help]                [Print Sample] [Print List] [Thumbnail]
//                                                              (o) To Front (o) To Back
//                                                              Description: [..........]
//                                                                         [OK] [Cancel] [Help]
#pragma once
#include <cstdint>

#include "frame/callcodes.h"

namespace kx {

// 0 when a device overlay file name is well formed, else 411: empty or only blanks and tabs,
// a file name part holding / : ; * ? " < > |, an extension other than ".KZP" (any case), or a
// file name beginning with "_".
uint32_t CheckDeviceFileName(const char *text);

// A location that is a file path: not empty and not all digits, no storage marker.
bool IsFileLocation(const char *location);
// A location of a stored form: marker byte 1 or 2, then the name.
bool IsStoredLocation(const char *location);

// Which controls of the overlay source choice are enabled.
struct SourceControls {
    bool storageChoice;  // the Printer's Storage button
    bool fileField;
    bool browse;
    bool storageName;
    bool printSample, printList;
    bool thumbnail;
    bool frontBack;
};
// The layout for the file choice or the storage choice, by call code, port kind (0 none, 2
// local, 3 network), mode and whether a channel library was given.
SourceControls SourceLayout(int16_t code, int portKind, bool printMode, bool storage, bool channelLibrary);

}  // namespace kx
