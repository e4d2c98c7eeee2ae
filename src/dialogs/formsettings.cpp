#include "dialogs/formsettings.h"

#include <cstring>

#include "formdb/formrecords.h"
#include "formdb/formpaper.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/module.h"
#include "frame/work.h"
#include "driver/driver.h"

namespace kx {

namespace {


// A null name gives an empty text; 66 is the size of the paperName buffers in the views.
void CopyPaperName(char *out66, const char *name) {
    out66[0] = 0;
    if (name) CopyCut(out66, 66, name);
}

}  // namespace

// For example, 7 selects form 7, 0 with no named forms starts in form-name mode, and both 0 with
// three named forms and -4 start in file mode.
StartMode ChooseStartMode(int32_t driverNumber, uint32_t namedCount) {
    if (driverNumber > 0) return {kModeFormName, driverNumber};
    if (driverNumber == 0 && namedCount == 0) return {kModeFormName, 0};
    return {kModeFile, 0};
}

int32_t FileFormFromSpecial(int32_t driverNumber, uint32_t foundNumber, const char *foundName) {
    // The found number is unsigned, so -4 arrives as 0xFFFFFFFC and has to be cast back before it
    // can equal the driver's number.
    if (driverNumber >= 0 || static_cast<int32_t>(foundNumber) != driverNumber) return 0;
    return std::strcmp(foundName, "P") == 0 ? 0 : driverNumber;
}

uint32_t SelectedFormRow(const uint32_t *numbers, uint32_t count, int32_t selected) {
    uint32_t row = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (static_cast<int32_t>(numbers[i]) == selected) row = i;
    }
    return row;
}

// The two functions differ for values other than 1 and 2: a lookup that failed with -1 reads as
// Back for a named form but as Front for a file.
uint32_t NamedSideText(int side) { return side == 1 ? kTextFront : kTextBack; }
uint32_t FileSideText(int side) { return side == 2 ? kTextBack : kTextFront; }

ModeView ViewOfMode(uint8_t mode) {
    if (mode == kModeFile) return {kTextFileLabel, kTextSettingFile, false, false, false};
    return {kTextFormNameLabel, kTextAddFormName, true, true, true};
}

uint32_t AddFormRefusal(uint32_t maxForms, uint32_t formCount) {
    return maxForms > formCount ? 0 : kMsgRoomForForms;
}

// A result of 0 means that no entry was found, and only then does the entry count matter.
// Otherwise the high 16 bits hold the resolution of the entry found: 0x02580001 gives 0x0258,
// which is 600, and asks 604 if the driver also records at 600.
OkStep DecideOk(SearchResult result, uint16_t resolution, uint32_t entryCount, uint32_t rangeSize) {
    if (result == 0) return entryCount >= rangeSize ? OkStep::Refuse414 : OkStep::Proceed;
    return (result >> 16) == resolution ? OkStep::Ask604 : OkStep::Proceed;
}

SourceAssignment AssignPaperSource(bool checked, uint16_t selectedValue, uint16_t flags) {
    if (!checked || selectedValue == 0) return {false, flags, 0};
    // Only bit 0 is added and the other flags are kept, so flags of 4 become 5.
    return {true, static_cast<uint16_t>(flags | 1u), selectedValue};
}

int PrepareFormSettings(FormSettingsContext *c, int16_t callCode, const FormSettingsRequest *r,
                        HelpWindowState *help, const char **templateName, uint32_t *messageId) {
    *messageId = 0;
    *templateName = nullptr;
    // The driver's records are checked before anything else happens: without them there is
    // nothing to show and nowhere to give the choice back.
    if (!help || !r || !r->formNumber || !r->settings) return 0;
    if (!EnsureProfile()) {
        *messageId = PendingReason();
        return 0;
    }
    if (!c) {
        *messageId = kMsgMemory;
        return 0;
    }
    if (callCode == kFormSettingsCode) {
        *templateName = "FORMINFO";
    } else if (callCode == kFormSettingsSourcesCode) {
        *templateName = "FORMINFO1";
    } else {
        return 0;
    }
    c->callCode = callCode;
    c->printerName = r->printerName;
    c->driverModule = r->driverModule;
    c->settings = r->settings;
    c->help = help;
    c->browse.help = help;
    c->browse.printerName = r->printerName;
    c->browse.driverModule = r->driverModule;
    if (callCode == kFormSettingsSourcesCode && r->paperSources) {
        c->sourceCount = r->paperSourceCount;
        c->sources = r->paperSources;
    }

    // Paper list and capabilities: the dialog runs with empty lists when the driver has none.
    c->paperBlock = BuildPaperList(r->printerName, r->driverModule, 1, &c->paperCount,
                                   r->settings->specId);
    c->papers = c->paperBlock ? static_cast<PaperEntry *>(LockGlobalBlock(c->paperBlock)) : nullptr;
    if (!c->papers) c->paperCount = 0;
    uint16_t countA = 0, countB = 0;
    c->capabilityBlock = GetDriverCapabilities(r->printerName, r->driverModule, &countA, &countB);
    auto *lists = c->capabilityBlock ? static_cast<uint16_t *>(LockGlobalBlock(c->capabilityBlock))
                                     : nullptr;
    if (lists) {
        c->capabilities = lists + countA;
        c->capabilityCount = countB;
    }

    int32_t n = *r->formNumber;
    StartMode start = ChooseStartMode(n, static_cast<uint32_t>(GetFormCount()));
    c->mode = start.mode;
    c->selectedForm = start.selectedForm;
    if (c->mode == kModeFile) {
        uint32_t found = 0;
        char name[kFormNameSize] = "";
        c->fileForm = n < 0 && GetSpecialFormName(n, &found, name) ? FileFormFromSpecial(n, found, name) : 0;
    }
    uint32_t min = 0, max = 0;
    GetFormNumberRange(&min, &max, nullptr);
    c->maxForms = max - min + 1;
    return 1;
}

// The list pointers show whether a block was locked, so they are tested before the unlock and
// cleared afterwards. A second call then finds nothing to free. The paper sources came with the
// driver's request and are not released here.
void ReleaseFormSettings(FormSettingsContext *c) {
    ReleaseFormNames(c);
    if (c->paperBlock) {
        if (c->papers) UnlockGlobalBlock(c->paperBlock);
        FreeGlobalBlock(c->paperBlock);
    }
    if (c->capabilityBlock) {
        if (c->capabilities) UnlockGlobalBlock(c->capabilityBlock);
        FreeGlobalBlock(c->capabilityBlock);
    }
    c->paperBlock = c->capabilityBlock = nullptr;
    c->papers = nullptr;
    c->capabilities = nullptr;
    c->paperCount = c->capabilityCount = 0;
}

int32_t ChosenFormNumber(const FormSettingsContext *c) {
    // In file mode this is negative, or 0 while no file has been set.
    return c->mode == kModeFile ? c->fileForm : c->selectedForm;
}

void ReleaseFormNames(FormSettingsContext *c) {
    if (c->formBlock) {
        // formNumbers is set only while the block is locked. formNames points into the same block
        // and has nothing of its own to free.
        if (c->formNumbers) UnlockGlobalBlock(c->formBlock);
        FreeGlobalBlock(c->formBlock);
    }
    c->formBlock = nullptr;
    c->formNumbers = nullptr;
    c->formNames = nullptr;
    c->formCount = 0;
}

uint32_t LoadFormNames(FormSettingsContext *c) {
    ReleaseFormNames(c);
    int n = GetFormCount();
    if (n <= 0) {
        // No named forms, or a list that could not be read: the count is 0 either way, the
        // reason tells them apart (a missing list is an empty database and leaves none).
        uint32_t reason = PendingReason();
        return reason == kMsgMemory || reason == kMsgNoListPath || reason == kMsgListDamaged ? reason : 0;
    }
    size_t size = static_cast<size_t>(n) * (sizeof(uint32_t) + kFormNameSize);
    void *block = AllocationShouldFail() ? nullptr : AllocGlobalBlock(size);
    auto *bytes = block ? static_cast<unsigned char *>(LockGlobalBlock(block)) : nullptr;
    if (!bytes) {
        if (block) FreeGlobalBlock(block);
        return kMsgMemory;
    }
    c->formBlock = block;
    c->formNumbers = reinterpret_cast<uint32_t *>(bytes);
    c->formNames = reinterpret_cast<char *>(bytes + sizeof(uint32_t) * static_cast<size_t>(n));
    if (!ReadFormNames(0, static_cast<uint32_t>(n - 1), c->formNumbers, c->formNames)) {
        uint32_t id = ReasonOr(kMsgListDamaged);
        ReleaseFormNames(c);
        return id;
    }
    c->formCount = static_cast<uint32_t>(n);
    return 0;
}

void SelectFormRow(FormSettingsContext *c, uint32_t row) {
    if (row >= c->formCount) return;
    CopyField(c->formName, kFormNameSize, reinterpret_cast<const unsigned char *>(c->formNames) + row * kFormNameSize,
              kFormNameSize);
    int32_t number = 0;
    // The number looked up by name takes precedence; the one stored with the list is used only if
    // that lookup fails.
    c->selectedForm = FindFormIdByName(c->formName, &number) ? number
                                                             : static_cast<int32_t>(c->formNumbers[row]);
}

// Fills the view and also updates the description, orientation and paper index in the record. A
// form that is not found gives -1 as its side and is never shown as assigned.
void ReadFormView(FormSettingsContext *c, FormView *v) {
    std::memset(v, 0, sizeof *v);
    int side = FindFormRecord(c->selectedForm, nullptr, v->description, nullptr, &v->flags, &v->paperSource);
    v->sideText = NamedSideText(side);
    v->assigned = side != -1 && (v->flags & 1u);
    CopyCut(c->description, sizeof c->description, v->description);
    uint16_t orientation = 0;
    int index = c->paperCount ? FindFormPaperInList(c->selectedForm, c->paperCount, c->papers, &orientation) : -1;
    c->orientation = orientation;
    // An index of 0 can mean the first paper or none at all; only paperFound in the view tells
    // them apart.
    c->paperIndex = index < 0 ? 0 : static_cast<uint16_t>(index);
    if (index >= 0 && index < c->paperCount) {
        v->paperFound = true;
        v->orientationText = orientation == 1 ? kTextPortrait : kTextLandscape;
        CopyField(v->paperName, sizeof v->paperName,
                  reinterpret_cast<const unsigned char *>(c->papers[index].name), sizeof c->papers[index].name);
    }
}

void ReadFileView(FormSettingsContext *c, FileView *v) {
    std::memset(v, 0, sizeof *v);
    // Front is the default both without a file and when the file's form record is not found.
    int side = 1;
    if (c->fileForm < 0) {
        GetGroupInfoPath(c->fileForm, v->path);
        char description[kDescriptionSize] = "";
        int found = FindFormRecord(c->fileForm, nullptr, description, nullptr, nullptr, nullptr);
        if (found != -1) side = found;
        CopyCut(v->description, sizeof v->description, description);
        v->hasFile = true;
        // Orientation and paper come from the driver's current settings, not from the stored form.
        v->orientationText = c->settings->orientation == 1 ? kTextPortrait : kTextLandscape;
        CopyPaperName(v->paperName, c->settings->paper.name);
    }
    v->sideText = FileSideText(side);
    // The record is filled even without a file, so the Form/File Settings dialog then opens with
    // empty fields and To Front checked.
    c->fileSide = side == 2 ? 2 : 1;
    CopyCut(c->filePath, sizeof c->filePath, v->path);
    CopyCut(c->fileDescription, sizeof c->fileDescription, v->description);
}

OkStep CheckOkForForm(FormSettingsContext *c, uint32_t *rangeSize) {
    char path[kPathSize] = "";
    int16_t device = 0;
    SearchResult result = KXSearchForm(c->settings, c->capabilityCount, c->capabilities, c->selectedForm,
                                       &device, path);
    uint32_t min = 0, max = 0;
    GetOverlayNumberRange(&min, &max);
    *rangeSize = max - min + 1;
    // Entries are counted only when the search found nothing, since DecideOk ignores the count in
    // the other case.
    uint32_t entries = result ? 0 : GetOverlayEntryCount(c->selectedForm);
    return DecideOk(result, c->settings->resolution, entries, *rangeSize);
}

int StorePaperSource(FormSettingsContext *c, bool checked, uint16_t selectedValue) {
    SourceAssignment a = AssignPaperSource(checked, selectedValue, 0);
    if (!a.write) return 1;
    char description[kDescriptionSize] = "";
    uint16_t flags = 0;
    if (FindFormRecord(c->selectedForm, nullptr, description, nullptr, &flags, nullptr) == -1) {
        LeaveReasonKeepingMemory(kMsgRegisterFailed);
        return 0;
    }
    a = AssignPaperSource(checked, selectedValue, flags);
    return UpdateFormRecord(c->selectedForm, nullptr, description, nullptr, 0, &a.flags, &a.source);
}

}  // namespace kx
