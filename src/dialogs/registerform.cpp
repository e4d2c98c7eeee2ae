#include "dialogs/registerform.h"

#include <cstring>

#include "dialogs/editform.h"
#include "formdb/formlist.h"
#include "formdb/formpaper.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "frame/failure.h"
#include "frame/filehelpers.h"
#include "frame/messageids.h"
#include "frame/paths.h"

namespace kx {

namespace {

bool Known(uint16_t row, const RegisterFile &f) { return row != kUnknownPaper && row < f.paperCount; }

// The form of the name: the existing one, or a new one made from the choices. 0 with the form
// in r (and its entry count in *entries), or the message.
uint32_t ChooseForm(const RegisterFile &f, const RegisterChoice &choice, RegisterResult *r,
                    uint32_t *entries, char *group261) {
    char name[25] = "", description[250] = "";
    if (!choice.name || IsBlankText(choice.name) || !CopyText(name, sizeof name, choice.name))
        return kMsgBadFormName;
    int32_t form = 0;
    uint16_t side;
    uint16_t formPaper = kUnknownPaper, formOrientation = kUnknownPaper;
    ClearReason();
    if (FindFormIdByName(name, &form) == 1 && form > 0) {
        *entries = GetOverlayEntryCount(form);
        int found = FindFormRecord(form, name, description, group261, nullptr, nullptr);
        side = static_cast<uint16_t>(found < 0 ? 1 : found);
        uint16_t orientation = 0;
        int paper = FindFormPaperInList(form, f.paperCount, f.papers, &orientation);
        if (paper >= 0) {
            formPaper = static_cast<uint16_t>(paper);
            formOrientation = orientation;
        }
    } else {
        if (!IsValidFormName(name)) return kMsgBadFormName;
        side = choice.side == 2 ? 2 : 1;
        if (!CopyText(description, sizeof description, choice.description ? choice.description : "") ||
            !CopyText(group261, kPathSize, choice.directory ? choice.directory : ""))
            return kMsgRegisterFailed;
        *entries = 0;
        ClearReason();
        if (!AllocateFormId(0, name, &form, nullptr) ||
            !AddFormRecord(form, name, description, group261, static_cast<uint8_t>(side)))
            return ReasonOr(kMsgRegisterFailed);
    }
    r->formChosen = true;
    r->form = form;
    r->side = side;
    CopyText(r->name, sizeof r->name, name);
    CopyText(r->description, sizeof r->description, description);
    GroupDirectoryOf(group261, r->groupDir);
    r->formPaper = formPaper;
    r->formOrientation = formOrientation;
    return 0;
}

// The file's entry with the paper it goes in as: the file's own, else the form's, else the
// one chosen in the dialog.
void SetEntryPaper(const RegisterFile &f, const RegisterChoice &choice, RegisterResult *r) {
    uint16_t paper = f.paper, orientation = f.orientation;
    if (!Known(paper, f)) {
        if (Known(r->formPaper, f)) {
            paper = r->formPaper;
            orientation = r->formOrientation;
        } else {
            paper = choice.paper;
            orientation = choice.orientation == 1 ? 1 : 2;
        }
    }
    OverlayEntry entry;
    DecodeOverlayEntry(r->entry, &entry);
    entry.orientation = static_cast<uint8_t>(orientation);
    if (Known(paper, f)) {
        const PaperEntry &p = f.papers[paper];
        entry.paper.width = static_cast<int16_t>(p.width);
        entry.paper.length = static_cast<int16_t>(p.length);
        entry.paper.dimension3 = p.dimension3;
        entry.paper.dimension4 = p.dimension4;
        entry.paper.paperId = p.paperId;
    }
    EncodeSettingsImage(entry, r->entry);
}

}  // namespace

uint32_t RegisterFileInForm(const RegisterFile &f, const RegisterChoice &choice,
                            RegisterResult *r) {
    *r = RegisterResult{};
    if (!f.path) return kMsgRegisterInFile;
    uint32_t entries = 0;
    char group[kPathSize] = "";
    if (uint32_t message = ChooseForm(f, choice, r, &entries, group)) return message;

    ReadOverlayEntryFromFile(f.path, static_cast<uint8_t>(r->side), r->entry);
    if (uint32_t check = PaperCheck(r->formPaper, r->formOrientation, f.paper, f.orientation))
        return check;
    SetEntryPaper(f, choice, r);

    char groupPath[kPathSize] = "";
    ClearReason();
    if (!GetGroupInfoPath(r->form, groupPath)) return MemoryOr(kMsgRegisterInFile);
    char existingFile[kPathSize] = "";
    uint32_t index = 0;
    if (FindOverlayEntry(groupPath, r->entry, existingFile, &index) == 1) {
        if (!choice.replace) return kMsgReplace;
        return ReplaceOverlayFileName(groupPath, index, f.path) ? 0 : MemoryOr(kMsgRegisterInFile);
    }
    if (entries >= f.maxEntries) return kMsgRoomForOverlays;
    if (!HasExtension(groupPath, ".FGP")) {
        char made[kPathSize] = "";
        if (!MakeGroupInfoPath(r->form, groupPath, made) ||
            !UpdateFormRecord(r->form, r->name, r->description, made,
                              static_cast<uint8_t>(r->side), nullptr, nullptr))
            return MemoryOr(kMsgRegisterInFile);
        std::memcpy(groupPath, made, sizeof groupPath);
    }
    // The printer text is empty here: it keeps the driver text a group already holds (a new
    // group starts with the empty text).
    const char *driverText = FileExists(groupPath) ? nullptr : "";
    if (!AddOverlayEntry(groupPath, f.path, r->entry, driverText, nullptr))
        return MemoryOr(kMsgRegisterInFile);
    return 0;
}

}  // namespace kx
