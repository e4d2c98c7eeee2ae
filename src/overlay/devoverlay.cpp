#include "overlay/devoverlay.h"

#include <cstdio>
#include <cstring>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/grouplist.h"
#include "formdb/profile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/work.h"
#include "kxform.h"
#include "overlay/search.h"
#include "formdb/transaction.h"

namespace kx {

namespace {

// The buffers of one call, taken as a single block so that one null test covers them all.
struct DeviceWork {
    char location[kPathSize];
    char description[kDescriptionSize];
    char explanation[kPathSize];
    char directory[kPathSize];
    char text[kPathSize];
    char groupList[kPathSize];
    OverlayRegistryRecord registry;
};

// The description cut to 249 characters, or empty.
void CutDescription(const char *text, char *out250) {
    out250[0] = 0;
    if (!text) return;
    size_t n = std::strlen(text);
    // One byte stays free for the end mark: a text of 300 characters copies 249 and gets its zero
    // at index 249.
    if (n > kDescriptionSize - 1) n = kDescriptionSize - 1;
    std::memcpy(out250, text, n);
    out250[n] = 0;
}

// A file that may serve as a device overlay: ".KZP" or ".KZC" when it has an extension, and
// not one of the library's own "_" files unless it is colour data.
bool UsableOverlayFile(const char *path) {
    const char *name = FileNameOf(path);
    if (!*name) return false;
    bool colour = HasExtension(path, ".KZC");
    if (FindChar(name, '.') && !colour && !HasExtension(path, ".KZP")) return false;
    if (name[0] == '_' && !colour) return false;
    return true;
}

}  // namespace

int WriteDeviceOverlayForm(const char *name, const char *description, const char *location,
                           uint8_t side, int32_t *number) {
    if (*number != 0)
        return UpdateFormRecord(*number, name, description, location, side, nullptr, nullptr);
    uint32_t room = 0;
    int32_t n = 0;
    // The leading 1 asks for a device overlay number, where named forms pass 0. A room of zero
    // means the number already has a record, which is then overwritten.
    if (!AllocateFormId(1, name, &n, &room)) return 0;
    int ok = room ? AddFormRecord(n, name, description, location, side)
                  : UpdateFormRecord(n, name, description, location, side, nullptr, nullptr);
    // Set only after the record is written, so a failed call leaves the caller's 0 in place.
    if (ok) *number = n;
    return ok;
}

}  // namespace kx

extern "C" int KXAPI KXGetFormID(const char *formName) {
    kx::DatabaseScope scope;
    if (!formName) return 0;
    int32_t number = 0;
    return kx::FindFormIdByName(formName, &number) ? number : 0;
}

extern "C" int KXAPI KXGetDevFormName(int32_t formNumber, char *name) {
    kx::DatabaseScope scope;
    using namespace kx;
    if (!name) return 0;
    auto w = TakeWork<DeviceWork>();
    if (!w) return 0;
    unsigned char record[kFormRecordSize];
    // A named form answers with its name alone: the group name list is not needed for it.
    if (formNumber > 0) {
        if (!ReadFormGroupText(formNumber, record, nullptr, nullptr)) return 0;
        char formName[kFormNameSize];
        std::memcpy(formName, RecordName(record), kFormNameSize);
        formName[kFormNameSize - 1] = 0;
        std::memcpy(name, formName, std::strlen(formName) + 1);
        return 1;
    }
    if (!ReadFormGroupText(formNumber, record, w->text, w->groupList)) return 0;
    if (!PathBeside(w->groupList, w->text, w->location)) return 0;
    std::memcpy(name, w->location, std::strlen(w->location) + 1);
    return 1;
}

static int DoSetDevOverlay(OverlaySettings *settings, uint16_t capabilityCount,
                                     uint16_t *capabilities, uint16_t mode, uint16_t sourceType,
                                     const char *text, uint16_t printerFormNumber, uint16_t side,
                                     const char *directory, const char *description,
                                     uint32_t *formNumber) {
    using namespace kx;
    if (!formNumber || (mode != 1 && mode != 2)) return 0;
    bool record = mode == 2;
    auto w = TakeWork<DeviceWork>();
    if (!w) return 0;
    if (sourceType == 1) {
        if (!text || !CopyText(w->location, kPathSize, text) || !UsableOverlayFile(text)) return 0;
        if (!record && !FileExists(text)) return 0;
    } else if (sourceType == 2) {
        if (record) return 0;
        std::snprintf(w->location, sizeof w->location, "%u", unsigned{printerFormNumber});
    } else {
        if (!text || !*text) return 0;
        int32_t number = KXGetFormID(text);
        if (number > 0) {
            if (settings) {
                SearchRequest r = PlainSearch(settings, capabilityCount, capabilities, number);
                if (RunOverlaySearch(r)) {
                    *formNumber = static_cast<uint32_t>(number);
                    return 1;
                }
            }
            if (!record) return 0;
            // Recording into an existing form needs room for one more overlay entry.
            uint32_t min = 0, max = 0;
            GetOverlayNumberRange(&min, &max);
            if (GetOverlayEntryCount(number) >= max - min + 1) return 0;
            *formNumber = static_cast<uint32_t>(number);
            return 1;
        }
        if (!record) return 0;
        // Recording under a name that is not registered makes the form.
        char noForm[kFormNameSize + 40];
        LoadMessageText(kMsgNoForm, noForm, sizeof noForm);
        if (std::strcmp(text, noForm) == 0 || std::strlen(text) > kFormNameSize - 1) return 0;
        uint32_t min = 0, max = 0;
        GetFormNumberRange(&min, &max, nullptr);
        if (static_cast<uint32_t>(GetFormCount()) >= max - min + 1) return 0;
        CutDescription(description, w->description);
        if (directory && *directory) {
            if (!CopyText(w->directory, kPathSize, directory)) return 0;
        } else {
            GetCurrentDirSetting(w->directory);
        }
        int32_t created = 0;
        if (!AllocateFormId(0, text, &created, nullptr)) return 0;
        if (!AddFormRecord(created, text, w->description, w->directory, static_cast<uint8_t>(side)))
            return 0;
        *formNumber = static_cast<uint32_t>(created);
        return 1;
    }

    CutDescription(description, w->description);
    if (record && ReadOverlayRegistry(&w->registry, w->explanation) &&
        EqualNoCase(w->registry.file, w->location)) {
        // The file chosen for recording: its own explanation describes it.
        CutDescription(w->explanation, w->description);
    }
    int32_t number = 0;
    if (!WriteDeviceOverlayForm(record ? "C" : "P", w->description, w->location,
                                static_cast<uint8_t>(side), &number))
        return 0;
    *formNumber = static_cast<uint32_t>(number);
    return 1;
}

// One transaction: a failure leaves the database as it was.
extern "C" int KXAPI KXSetDevOverlay(OverlaySettings *settings, uint16_t capabilityCount,
                                     uint16_t *capabilities, uint16_t mode, uint16_t sourceType,
                                     const char *text, uint16_t printerFormNumber, uint16_t side,
                                     const char *directory, const char *description,
                                     uint32_t *formNumber) {
    kx::DatabaseScope scope;
    return scope.Done(DoSetDevOverlay(settings, capabilityCount, capabilities, mode, sourceType, text, printerFormNumber, side, directory, description, formNumber));
}
