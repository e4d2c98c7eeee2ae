// Page colour flag, preview file and the service query.
#include <cstring>

#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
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

// The other answers of KXGetPageColorForm are 0 and kPageColourFlag, so a value with all bits set
// cannot be mistaken for either.
constexpr uint32_t kNoFlag = 0xFFFFFFFFu;

// Buffers for one call, taken with TakeWork so that they stay off the stack. ChooseGroupOverlay
// fills entries, text and file, and OpenWithHeader then reads the data file named in file into
// header.
struct ColourWork {
    char groupInfo[kPathSize];
    char text[kPathSize];
    char file[kPathSize];
    unsigned char entries[kEntryRun * kOverlayEntrySize];
    unsigned char header[kOverlayHeaderSize];
};

// Opens an overlay data file that carries the 319-byte header and reads it. Files without
// one (colour data, the earlier generation's page data) have page data where the flag would
// be, and are never written.
File *OpenWithHeader(const char *path, FileMode mode, unsigned char *header) {
    // Colour data is refused by its extension before it is opened; other files without a header
    // are recognised only by their first byte, once it has been read.
    if (HasExtension(path, ".KZC")) return nullptr;
    File *f = OpenFile(path, mode);
    if (!f) return nullptr;
    // A file too short for the whole header fails the read and is closed here as well, so a
    // returned handle means that header is completely filled. The caller owns that handle.
    if (!ReadAt(f, 0, header, kOverlayHeaderSize) || header[0] == kPageDataLead) {
        Close(f);
        return nullptr;
    }
    return f;
}

}  // namespace

}  // namespace kx

static int DoSetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                                        uint16_t capabilityCount, uint16_t *capabilities,
                                        uint16_t flag) {
    using namespace kx;
    if (formNumber < 0 || !settings) return 0;
    auto w = TakeWork<ColourWork>();
    if (!w) return 0;
    FileOwner group;
    GroupInfoHeader h;
    if (!OpenFormGroup(formNumber, FileMode::Update, w->groupInfo, &group, &h)) return 0;
    uint32_t index = 0;
    OverlayEntry entry;
    if (!ChooseGroupOverlay(group.get(), h, w->groupInfo, *settings, capabilityCount, capabilities,
                            nullptr, w->entries, w->text, w->file, &index, &entry))
        return 0;
    // Both places are opened for writing before either changes, so that a failure leaves them
    // agreeing.
    FileOwner data(OpenWithHeader(w->file, FileMode::Update, w->header));
    if (!data) return 0;
    // Only the flag bit changes; the other bits of the word stay.
    uint16_t bit = flag & kPageColourFlag;
    unsigned char oldEntryWord[2], newEntryWord[2], newFileWord[2];
    PutU16(oldEntryWord, entry.entryMark);
    PutU16(newEntryWord, static_cast<uint16_t>((entry.entryMark & ~kPageColourFlag) | bit));
    PutU16(newFileWord, static_cast<uint16_t>((GetU16(w->header + kHeaderImageAt) & ~kPageColourFlag) | bit));
    if (!WriteAt(group.get(), EntryOffset(index), newEntryWord, 2)) return 0;
    if (!WriteAt(data.get(), kHeaderImageAt, newFileWord, 2)) {
        WriteAt(group.get(), EntryOffset(index), oldEntryWord, 2);
        return 0;
    }
    return 1;
}

// One transaction: a failure leaves the database as it was.
extern "C" int KXAPI KXSetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                                        uint16_t capabilityCount, uint16_t *capabilities,
                                        uint16_t flag) {
    kx::DatabaseScope scope;
    return scope.Done(DoSetPageColorForm(formNumber, settings, capabilityCount, capabilities, flag));
}

extern "C" uint32_t KXAPI KXGetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                                             uint16_t capabilityCount, uint16_t *capabilities) {
    kx::DatabaseScope scope;
    using namespace kx;
    if (!settings) return kNoFlag;
    auto w = TakeWork<ColourWork>();
    if (!w) return kNoFlag;
    if (formNumber < 0) {
        int16_t device = -1;
        SearchRequest r = PlainSearch(settings, capabilityCount, capabilities, formNumber);
        r.deviceFormNumber = &device;
        r.overlayPath = w->file;
        SearchResult result = RunOverlaySearch(r);
        if (result == 0) return kNoFlag;
        if (device != -1) return kPageColourFlag;  // a form held in the printer under a number
        if (result == 1 || result == 2) return kNoFlag;  // a stored form
        FileOwner data(OpenWithHeader(w->file, FileMode::Read, w->header));
        if (!data) return kNoFlag;
        return GetU16(w->header + kHeaderImageAt) & kPageColourFlag;
    }
    FileOwner group;
    GroupInfoHeader h;
    if (!OpenFormGroup(formNumber, FileMode::Read, w->groupInfo, &group, &h)) return kNoFlag;
    uint32_t index = 0;
    OverlayEntry entry;
    if (!ChooseGroupOverlay(group.get(), h, w->groupInfo, *settings, capabilityCount, capabilities,
                            nullptr, w->entries, w->text, w->file, &index, &entry))
        return kNoFlag;
    FileOwner data(OpenWithHeader(w->file, FileMode::Read, w->header));
    if (!data) return kNoFlag;
    uint32_t inEntry = entry.entryMark & kPageColourFlag;
    uint32_t inFile = GetU16(w->header + kHeaderImageAt) & kPageColourFlag;
    return inEntry == inFile ? inEntry : kNoFlag;
}

extern "C" int KXAPI KXPreviewForm(uintptr_t, uint32_t formNumber, char *previewPath) {
    kx::DatabaseScope scope;
    using namespace kx;
    if (!previewPath) return 0;
    auto w = TakeWork<ColourWork>();
    if (!w) return 0;
    FileOwner group;
    GroupInfoHeader h;
    if (!OpenFormGroup(static_cast<int32_t>(formNumber), FileMode::Update, w->groupInfo, &group, &h))
        return 0;
    if (h.previewFile == -1) {
        // The preview file sits beside the group information file, registered by its full path.
        if (!ExtensionOf(w->groupInfo)) return 0;
        if (!WithExtension(w->groupInfo, ".PBF", w->file)) return 0;
        if (!BeginEdit(group.get(), static_cast<uint32_t>(GroupInfoSize(h)))) return 0;
        if (!SetGroupInfoText(group.get(), &h, GroupText::Preview, w->file) ||
            !CommitGroupInfo(group.get(), h))
            return 0;
    } else {
        if (!ReadGroupText(group.get(), h, h.previewFile, w->text) || !w->text[0]) return 0;
        if (!PathBeside(w->groupInfo, w->text, w->file)) return 0;
    }
    std::memcpy(previewPath, w->file, std::strlen(w->file) + 1);
    return 1;
}

extern "C" int KXAPI KXDriverFormService(void) {
    kx::CallerReport report;  // reads the driver settings profile only: no database scope
    using namespace kx;
    char profile[kPathSize], editor[kPathSize] = "";
    if (!FindDriverProfile(profile)) return 0;
    ProfileRead(profile, "ENVIRONMENT", "EDITOR", editor, sizeof editor);
    return editor[0] ? 1 : 0;
}
