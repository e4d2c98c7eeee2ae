// The confirmation before a print job: whether the job may go ahead with the selected form
// (mode 1), or may record overlay data for it (mode 2), asking the user where something is
// missing. The steps are plain decisions over a ConfirmWorld, which the library's window edge
// (confirm_win.cpp) implements with the database, the driver, the search and message boxes.
//
// The "Cannot find the overlay data" comparison dialog (template "MESNOTFOUND"):
//
//   The overlay data does not match the current settings ...     (fixed text 3100)
//               Driver          Form
//   [ Paper Size   A4            A3         ]                    (list 3103, tab stops)
//   [ Resolution   600dpi        300dpi     ]
//                               [Yes] [No]
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/callcodes.h"
#include "frame/messages.h"
#include "kxform.h"

namespace kx {

// The comparison dialog's end codes.
constexpr int kNotFoundYes = 1;
constexpr int kNotFoundNo = 2;

// What the confirmation asks of the world.
class ConfirmWorld {
public:
    virtual ~ConfirmWorld() = default;
    // Call code 131: whether the printer sits on a network port (the channel library is then
    // used; otherwise it is treated as absent).
    virtual bool OnNetworkPort() = 0;
    // The work area; false when it cannot be had.
    virtual bool WorkArea() = 0;
    // A message box with the text of an id; its answer.
    virtual int Box(uint32_t id, uint32_t style) = 0;
    // The stop box of 414 with the number filled in.
    virtual void BoxNumber(uint32_t id, long number) = 0;
    // The name of a device overlay form (25 bytes); false when it cannot be read.
    virtual bool SpecialFormName(int32_t number, char *name25) = 0;
    // The driver's capability lists; false when the driver gives none.
    virtual bool Capabilities() = 0;
    virtual void ClearPendingMessage() = 0;
    virtual uint32_t PendingMessage() = 0;
    // The search with the driver's settings and list B: reporting (code 141 with the printer
    // asked) or plain (KXSearchForm). The path of what was found into path261; detail and
    // the reported settings as code 141 leaves them.
    virtual SearchResult Search(bool reporting, char *path261, int16_t *detail) = 0;
    virtual bool DirectoryExists(const char *directory) = 0;
    virtual void OverlayRange(uint32_t *first, uint32_t *last) = 0;
    virtual uint32_t OverlayEntryCount(int32_t number) = 0;
    virtual bool GroupInfoPath(int32_t number, char *out261) = 0;
    // The comparison dialog over the settings the search reported; 1 Yes, 2 No.
    virtual int NotFoundDialog() = 0;
};

struct ConfirmInput {
    int16_t code;          // -131 or 131
    bool channelLibrary;   // 131: the context names a channel library
    int32_t formNumber;
    uint16_t mode;         // 1 print, 2 record
    uint16_t resolution;   // the driver's settings
    uint16_t printMode;
};

// The confirmation's result: 1 go on, 0 back to the settings.
int RunConfirmation(const ConfirmInput &input, ConfirmWorld &world);

// The directory of a path: cut after its last backslash ("C:\" keeps its backslash); false
// when the path holds none.
bool DirectoryOfPath(const char *path, char *out261);

// ---- the comparison dialog's rows ------------------------------------------------------------

// The rows "label\tdriver\tform" for each setting that differs, in the dialog's order. labels
// are the texts 321 to 328 in that order.
std::vector<std::string> ComparisonRows(const OverlaySettings &driver, const OverlaySettings &form,
                                        const PaperEntry *papers, uint16_t paperCount,
                                        const char *const labels[8]);

#ifdef _WIN32
// Where the confirmation's boxes and comparison dialog go instead of the screen (formtool
// tells them on its console).
class ConfirmTeller {
public:
    virtual ~ConfirmTeller() = default;
    virtual int Box(uint32_t id, uint32_t style) = 0;     // the answer
    virtual void BoxNumber(uint32_t id, long number) = 0;
    virtual int NotFound(const OverlaySettings &driver, const OverlaySettings &form) = 0;  // 1 or 2
};

// The confirmation over the library's database, the driver and the search, as the exports run
// it; with a teller, nothing is shown on the screen. 1 go on, 0 back to the settings.
int ConfirmWithLibrary(HWND owner, int16_t code, const ConfirmContext &context, ConfirmTeller *teller);

// The comparison dialog over the driver's settings and the settings the search reported: 1
// (Yes: back to the settings) or 2 (No); -1 when it cannot be shown.
INT_PTR ShowNotFoundDialog(HWND owner, const char *printerName, const char *driverModule,
                           const OverlaySettings *settings, const OverlaySettings *formSettings);
#endif

}  // namespace kx
