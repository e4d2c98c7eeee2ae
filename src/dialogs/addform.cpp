#include "dialogs/addform.h"

#include <cstring>

#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/module.h"

namespace kx {

uint32_t NewFormNameRefusal(const char *name) {
    if (!IsValidFormName(name) || std::strlen(name) > kFormNameSize - 1) return kMsgBadFormName;
    return 0;
}

uint32_t RegisterNewForm(FormSettingsContext *c, const char *name, const char *description,
                         const char *directory, uint8_t side) {
    if (uint32_t refusal = NewFormNameRefusal(name)) return refusal;
    int32_t number = 0;
    if (!AllocateFormId(0, name, &number, nullptr) ||
        !AddFormRecord(number, name, description, directory, side))
        return ReasonOr(kMsgRegisterFailed);
    CopyCut(c->formName, sizeof c->formName, name);
    CopyCut(c->description, sizeof c->description, description);
    CopyCut(c->directory, sizeof c->directory, directory);
    c->selectedForm = number;
    SetCurrentDirSetting(directory);
    return 0;
}

void PrepareNameBrowse(FormSettingsContext *c, const char *typedName) {
    FormNameBrowse &b = c->browse;
    b.count = c->formCount;
    b.numbers = c->formNumbers;
    b.names = c->formNames;
    // Clearing the number and description keeps an earlier pick from standing beside the newly
    // typed name.
    b.number = 0;
    CopyCut(b.name, sizeof b.name, typedName);
    b.description[0] = 0;
}

}  // namespace kx
