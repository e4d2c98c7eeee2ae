// Edit Form and its child dialogs (Change Form, Register Existing Form, Delete Form data): the
// decisions they make, as plain functions over texts and numbers (host-tested). The
// procedures in editform_win.cpp, changeform_win.cpp, registerform_win.cpp and
// deleteform_win.cpp fill their controls from these and act on the database.
#pragma once
#include <cstdint>

namespace kx {

// ---- texts and paths ---------------------------------------------------------------------

// Empty, or made of blanks and tabs only.
bool IsBlankText(const char *text);

// The check of Edit Form's file field before Change, Delete and Register: 0 when the text
// names an existing overlay data file, else the message (411 a name that cannot be used, 615
// no such file). exists answers for a path.
uint32_t CheckEditFileText(const char *text, bool (*exists)(const char *path));

// The directory of a group path: the path cut before its last "\" (kept after a drive letter
// and colon, "C:\"), when the path holds a "."; otherwise the path as it is (it names the
// directory already). False when it does not fit 261 bytes.
bool GroupDirectoryOf(const char *groupPath, char *out261);
// The directory part of a path as the dialogs test it for existence: up to the last "\",
// keeping that "\" after a drive letter and colon. Empty when there is no "\".
void DirectoryPartOf(const char *path, char *out261);

// Change Form, file mode: the new path of a file from the text typed for it. 0 with the path
// in out261, or the message: 411 (empty, a name beginning with "_", an extension other than
// ".KZP", too long), 611 (its directory does not exist). A text without "\" is placed in the
// current directory with exactly one "\" between them; the extension becomes ".KZP" in
// capitals, and one is appended when there is none.
uint32_t NewFilePathFor(const char *text, const char *currentDir, bool (*exists)(const char *),
                        char *out261);

// ---- lists ---------------------------------------------------------------------------------

// The row to select in a list of form numbers: the last whose number equals selected, else 0.
uint32_t RowOfForm(const uint32_t *numbers, uint32_t count, int32_t selected);

// ---- closing Edit Form -------------------------------------------------------------------

// The driver's form number after the dialog: n as it was passed in; recording tells whether
// the device overlay form was a recording one ("C"); fileShown whether the dialog's file path
// was not empty and not digits only; fileGone whether that file's group path no longer exists
// (only asked for then); namedForms the forms left; formNameMode the mode the dialog ended
// in; selected its selected form.
int32_t ClosingFormNumber(int32_t n, bool recording, bool fileShown, bool fileGone,
                          uint32_t namedForms, bool formNameMode, int32_t selected);

// ---- Change Form ---------------------------------------------------------------------------

// The flags and paper source that OK writes. offered: the dialog offers paper source
// assignment; checked: "Assign to Paper Source" is checked and an item is selected.
struct SourceChoice {
    uint16_t flags;
    uint16_t paperSource;
};
SourceChoice ChooseSource(bool offered, bool checked, uint16_t itemValue, uint16_t flags,
                          uint16_t paperSource);

// ---- Register Existing Form ------------------------------------------------------------------

constexpr uint16_t kUnknownPaper = 0xFFFF;
// The paper check of OK: 0 when the file may join the form, 412 when the paper or the
// orientation differ (both known only).
uint32_t PaperCheck(uint16_t formPaper, uint16_t formOrientation, uint16_t filePaper,
                    uint16_t fileOrientation);

// ---- Delete Form data ----------------------------------------------------------------------

// A mark toggled: 1 becomes 0, anything else 1.
inline uint32_t ToggledMark(uint32_t mark) { return mark == 1 ? 0 : 1; }
bool AnyMarked(const uint32_t *marks, uint32_t count);

}  // namespace kx
