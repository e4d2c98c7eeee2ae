// Recording overlay data: the file the driver records into, and the clean-up after a failed
// or cancelled recording.
#include <cstring>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/work.h"
#include "overlay/match.h"
#include "overlay/search.h"
#include "formdb/transaction.h"

namespace kx {

namespace {

struct CreateWork {
    char groupPath[kPathSize];
    char location[kPathSize];
    char groupInfo[kPathSize];
    char file[kPathSize];
    char text[kPathSize];
    unsigned char record[kFormRecordSize];
    unsigned char header[kOverlayHeaderSize];
    unsigned char entries[kEntryRun * kOverlayEntrySize];
};

// The 319-byte header of a recorded file: the form's name, description and paper source, and
// the settings image with the form's side.
void BuildOverlayHeader(const unsigned char *record, const OverlaySettings &s, unsigned char *out) {
    std::memset(out, 0, kOverlayHeaderSize);
    PutU32(out, kOverlayHeaderSize);
    std::memcpy(out + kHeaderNameAt, RecordName(record), kFormNameSize);
    out[kHeaderNameAt + kFormNameSize - 1] = 0;
    std::memcpy(out + kHeaderDescriptionAt, record + kRecordDescriptionAt, 249);
    std::memcpy(out + kHeaderPaperSourceAt, record + kRecordPaperSourceAt, 2);
    OverlayEntry e;
    EntryFromSettings(s, RecordSide(record), &e);
    e.entryMark = 1;
    EncodeSettingsImage(e, out + kHeaderImageAt);
}

// Creates (or replaces) a file holding just the header. false when it cannot be created or
// written; a file that could not be written is removed when removeOnFailure says so.
bool WriteOverlayFile(const char *path, const unsigned char *header, bool removeOnFailure) {
    FileOwner f(OpenFile(path, FileMode::Create));
    if (!f) return false;
    if (WriteAt(f.get(), 0, header, kOverlayHeaderSize)) return true;
    f.reset();
    if (removeOnFailure) ForceDeleteFile(path);
    return false;
}

// All overlay data of one form share its paper size and orientation: the first entry of an
// existing group must agree with the settings. 1 agrees (or no entries), 0 not, -1 unusable.
int AgreesWithGroup(File *group, const GroupInfoHeader &h, const OverlaySettings &s) {
    if (h.entryCount == 0) return 1;
    unsigned char raw[kOverlayEntrySize];
    if (!ReadOverlayEntryBytes(group, h, 0, raw)) return -1;
    OverlayEntry first;
    DecodeOverlayEntry(raw, &first);
    return first.paper.paperId == s.paper.paperId &&
                   first.orientation == static_cast<uint8_t>(s.orientation)
               ? 1
               : 0;
}

}  // namespace

}  // namespace kx

static int DoGetOverlayForm(OverlaySettings *settings, const char *driverText,
                                      int32_t formNumber, char *overlayPath) {
    using namespace kx;
    if (!settings || !overlayPath) return 0;
    auto w = TakeWork<CreateWork>();
    if (!w) return 0;
    if (!ReadFormLocation(formNumber, "C", w->location, w->record, w->groupPath)) return 0;
    BuildOverlayHeader(w->record, *settings, w->header);

    if (formNumber < 0) {
        // The device overlay for recording: one file, recorded in monochrome only.
        if (!w->location[0] || IsStorageReference(w->location)) return 0;
        if (HasExtension(w->location, ".KZC")) return 0;
        if (!WriteOverlayFile(w->location, w->header, true)) return 0;
        std::memcpy(overlayPath, w->location, std::strlen(w->location) + 1);
        return 1;
    }

    if (!w->location[0] || IsStorageReference(w->location)) return 0;
    bool hasGroup = HasExtension(w->location, ".FGP");
    // The driver settings are looked for and read once for the recording: the overlay number
    // range, and for a first recording the group file name prefix.
    DriverSettings driver;
    ReadDriverSettings(!hasGroup, &driver);
    if (!hasGroup) {
        // The form has no overlay data yet: its entry names the directory for its files.
        if (!MakeGroupInfoPathWith(formNumber, w->location, driver.prefix, w->groupInfo))
            return 0;
        if (!SetGroupNameEntry(w->groupPath, RecordGroupIndex(w->record), w->groupInfo)) return 0;
    } else {
        std::memcpy(w->groupInfo, w->location, std::strlen(w->location) + 1);
    }
    // The group information file is opened once for the whole recording. One that is there
    // but cannot be opened for update (another process is updating it) has entries of its own
    // that no name may be chosen over.
    FileOwner group(OpenFile(w->groupInfo, FileMode::Update));
    GroupInfoHeader h;
    if (group) {
        if (!ValidateGroupInfo(group.get(), &h)) return 0;
        if (hasGroup && AgreesWithGroup(group.get(), h, *settings) != 1) return 0;
    } else if (FileExists(w->groupInfo)) {
        return 0;
    }

    int chosen = MakeOverlayFileNameIn(group.get(), &h, driver.overlays.min, driver.overlays.max,
                                       settings, w->groupInfo, w->file);
    if (chosen < 0) return 0;
    bool isNew = chosen == 0;
    // A new file that cannot be written is removed again: nothing refers to it.
    if (!WriteOverlayFile(w->file, w->header, isNew)) return 0;
    if (isNew) {
        // An empty driver text records nothing, and keeps the text the group already holds.
        const char *text = driverText && driverText[0] ? driverText : nullptr;
        const char *name = FileNameOf(w->file);
        const unsigned char *image = w->header + kHeaderImageAt;
        int added = group ? AddOverlayEntryTo(group.get(), h, name, image, text, nullptr)
                          : AddOverlayEntry(w->groupInfo, name, image, text, nullptr);
        if (!added) {
            ForceDeleteFile(w->file);
            return 0;
        }
    }
    std::memcpy(overlayPath, w->file, std::strlen(w->file) + 1);
    return 1;
}

// One transaction: a failure leaves the database as it was.
extern "C" int KXAPI KXGetOverlayForm(OverlaySettings *settings, const char *driverText,
                                      int32_t formNumber, char *overlayPath) {
    kx::DatabaseScope scope;
    return scope.Done(DoGetOverlayForm(settings, driverText, formNumber, overlayPath));
}

static int DoErrorForm(int32_t formNumber, const char *overlayPath) {
    using namespace kx;
    if (!overlayPath) return 0;
    if (formNumber < 0) {
        ForceDeleteFile(overlayPath);
        return 1;
    }
    auto w = TakeWork<CreateWork>();
    if (!w) return 0;
    FileOwner f;
    GroupInfoHeader h;
    if (!OpenFormGroup(formNumber, FileMode::Update, w->groupInfo, &f, &h)) return 0;
    int64_t found = -1;
    bool read = WalkEntries(f.get(), h, w->entries, [&](const unsigned char *e, uint32_t index) {
        if (!ReadGroupText(f.get(), h, EntryFileIndex(e), w->text) || !w->text[0])
            return EntryStep::Next;
        if (!PathBeside(w->groupInfo, w->text, w->file) || !EqualNoCase(w->file, overlayPath))
            return EntryStep::Next;
        found = index;
        return EntryStep::Stop;
    });
    if (!read) return 0;
    if (found < 0) return 1;
    ForceDeleteFile(w->file);
    if (h.entryCount == 1 && h.editorFile == -1 && h.previewFile == -1) {
        // The last entry takes the group information file with it.
        f.reset();
        ForceDeleteFile(w->groupInfo);
        return 1;
    }
    return RemoveOverlayEntryOf(f.get(), h, static_cast<uint32_t>(found));
}

// One transaction: a failure leaves the database as it was.
extern "C" int KXAPI KXErrorForm(int32_t formNumber, const char *overlayPath) {
    kx::DatabaseScope scope;
    return scope.Done(DoErrorForm(formNumber, overlayPath));
}
