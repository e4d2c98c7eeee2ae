#include "overlay/search.h"

#include <cstdlib>
#include <cstring>

#include "formdb/formlist.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/callcodes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/work.h"
#include "overlay/match.h"
#include "overlay/storedform.h"
#include "formdb/transaction.h"

namespace kx {

namespace {

// Buffers of one search. text is used twice: first for the group name entry, later for the chosen
// overlay's file name. The resolved location therefore has a buffer of its own, since it is still
// needed when text is overwritten.
struct SearchWork {
    char formPath[kPathSize];
    char groupPath[kPathSize];
    char text[kPathSize];
    char location[kPathSize];
    char path[kPathSize];
    unsigned char record[kFormRecordSize];
    unsigned char run[kFormRunBytes];
    unsigned char entries[kEntryRun * kOverlayEntrySize];
};

// Side in bits 0-7, print mode in bits 8-15, resolution from bit 16. Side 2, mode 0x10 and
// resolution 600 (0x258) give 0x02581002. Side is never 0 in a found result, which keeps 0 free
// for "not found".
SearchResult Packed(uint8_t side, uint8_t printMode, uint16_t resolution) {
    return uint32_t{side} | uint32_t{printMode} << 8 | uint32_t{resolution} << 16;
}

// The form's record and (unless recordOnly) its group name entry text, as stored.
int FindRecordText(SearchWork *w, int32_t formNumber, const char *deviceName,
                   bool recordOnly = false) {
    if (!GetDatabasePaths(w->formPath, w->groupPath)) return 0;
    {
        // The inner block closes the form name list before the group name list is opened. The
        // record stays behind in the work buffer.
        FileOwner list(OpenFile(w->formPath, FileMode::Read));
        FormNameListHeader h;
        if (!list || !ValidateFormNameList(list.get(), &h)) return 0;
        if (LocateFormRecord(list.get(), h, formNumber, w->run, nullptr, w->record) != 1) return 0;
    }
    // A device overlay form counts only under its own name: "P" for printing, "C" for recording.
    if (formNumber < 0 && deviceName && !FieldEquals(RecordName(w->record), kFormNameSize, deviceName))
        return 0;
    if (recordOnly) return 1;
    FileOwner groups(OpenFile(w->groupPath, FileMode::Read));
    GroupNameListHeader gh;
    if (!groups || !ValidateGroupNameList(groups.get(), &gh)) return 0;
    return ReadGroupNameEntry(groups.get(), gh, RecordGroupIndex(w->record), w->text);
}

// A storage reference is copied unchanged, because SearchDeviceOverlay needs its lead byte; other
// text is resolved against the group name list's path.
int FindLocation(SearchWork *w, int32_t formNumber, const char *deviceName) {
    if (!FindRecordText(w, formNumber, deviceName)) return 0;
    if (IsStorageReference(w->text)) return CopyText(w->location, kPathSize, w->text) ? 1 : 0;
    return PathBeside(w->groupPath, w->text, w->location) ? 1 : 0;
}

// The side comes from the form's record, the mode and resolution from the chosen entry. The
// request is passed on as the report, so a 141 search learns about entries that did not fit.
// overlayPath is written only when an overlay is found.
SearchResult SearchGroup(SearchWork *w, const SearchRequest &r, uint8_t side) {
    FileOwner file(OpenFile(w->location, FileMode::Read));
    GroupInfoHeader h;
    if (!file || !ValidateGroupInfo(file.get(), &h)) return 0;
    uint32_t index = 0;
    OverlayEntry chosen;
    if (!ChooseGroupOverlay(file.get(), h, w->location, *r.settings, r.capabilityCount,
                            r.capabilities, &r, w->entries, w->text, w->path, &index, &chosen))
        return 0;
    if (r.overlayPath) std::memcpy(r.overlayPath, w->path, std::strlen(w->path) + 1);
    return Packed(side, chosen.printMode, chosen.resolution);
}

SearchResult SearchDeviceOverlay(SearchWork *w, const SearchRequest &r, uint8_t side) {
    const char *location = w->location;
    if (location[0] == 1 || location[0] == 2) {
        // A form in the printer's storage; the lead byte is its side.
        if (r.code == kSearchPrinterCode && r.printerName && r.printerName[0]) {
            OverlayEntry e{};
            int asked = MatchStoredForm(r.code, r.owner, r.printerName, r.channelLibrary,
                                        location, *r.settings, &e);
            if (asked != 0) {
                if (r.detail) *r.detail = static_cast<int16_t>(asked);
                return 0;
            }
            if (!MatchOverlaySettings(e, *r.settings, r.capabilityCount, r.capabilities) ||
                e.resolution != r.settings->resolution) {
                if (r.detail) *r.detail = -3;
                if (r.formSettings) CopyOverlaySettings(e, r.formSettings);
                return 0;
            }
            if (r.detail) *r.detail = 0;
        }
        if (r.overlayPath && !CopyText(r.overlayPath, kPathSize, location + 1)) return 0;
        return static_cast<uint8_t>(location[0]);
    }
    if (IsDigitsOnly(location)) {
        // A form held in the printer under a number.
        unsigned long value = std::strtoul(location, nullptr, 10);
        if (r.deviceFormNumber) *r.deviceFormNumber = static_cast<int16_t>(value);
        return side;
    }
    if (!location[0]) return 0;
    // A file that cannot be opened names nothing to print with, whatever settings a file
    // without header would be given.
    FileOwner file(OpenFile(location, FileMode::Read));
    if (!file) return 0;
    unsigned char raw[kOverlayEntrySize] = {};
    ReadOverlayEntryFromOpenFile(file.get(), location, 0, raw);
    file.reset();
    OverlayEntry e;
    DecodeSettingsImage(raw, &e);
    // The file was chosen for its content: its paper and orientation are taken as the driver's.
    e.orientation = static_cast<uint8_t>(r.settings->orientation);
    CopyPaper(r.settings->paper, &e.paper);
    CopyPaper(r.settings->outputPaper, &e.outputPaper);
    if (!MatchOverlaySettings(e, *r.settings, r.capabilityCount, r.capabilities)) {
        if (r.code == kSearchPrinterCode) {
            if (r.detail) *r.detail = -3;
            if (r.formSettings) CopyOverlaySettings(e, r.formSettings);
        }
        return 0;
    }
    if (r.overlayPath) std::memcpy(r.overlayPath, location, std::strlen(location) + 1);
    // A file without header carries no side of its own: the form's side stands for it.
    return Packed(e.side ? e.side : side, e.printMode, e.resolution);
}

}  // namespace

int ChooseGroupOverlay(File *file, const GroupInfoHeader &h, const char *groupPath,
                       const OverlaySettings &settings, uint16_t capabilityCount,
                       const uint16_t *capabilities, const SearchRequest *report,
                       unsigned char *run, char *text261, char *path261, uint32_t *index,
                       OverlayEntry *chosen) {
    OverlayChooser chooser(settings);
    bool read = WalkEntries(file, h, run, [&](const unsigned char *raw, uint32_t index) {
        OverlayEntry e;
        DecodeOverlayEntry(raw, &e);
        if (MatchOverlaySettings(e, settings, capabilityCount, capabilities))
            return chooser.Offer(index, e) ? EntryStep::Stop : EntryStep::Next;
        if (report && report->code == kSearchPrinterCode) {
            if (report->detail) *report->detail = -3;
            if (report->formSettings) CopyOverlaySettings(e, report->formSettings);
        }
        return EntryStep::Next;
    });
    if (!read || !chooser.HasChoice()) return 0;
    unsigned char raw[kOverlayEntrySize];
    if (!ReadOverlayEntryBytes(file, h, chooser.Choice(), raw)) return 0;
    DecodeOverlayEntry(raw, chosen);
    *index = chooser.Choice();
    // An entry whose file name cannot be read names no file to print with.
    if (!ReadGroupText(file, h, chosen->fileIndex, text261) || !text261[0]) return 0;
    return PathBeside(groupPath, text261, path261) ? 1 : 0;
}

// The outputs are filled only after the whole lookup has succeeded, so a result of 0 leaves them
// unchanged. Each of them may be null.
int ReadFormLocation(int32_t formNumber, const char *deviceName, char *location261,
                     unsigned char *record290, char *groupListPath261) {
    auto w = TakeWork<SearchWork>();
    if (!w) return 0;
    if (!FindLocation(w.get(), formNumber, deviceName)) return 0;
    if (location261) std::memcpy(location261, w->location, std::strlen(w->location) + 1);
    if (record290) std::memcpy(record290, w->record, kFormRecordSize);
    if (groupListPath261)
        std::memcpy(groupListPath261, w->groupPath, std::strlen(w->groupPath) + 1);
    return 1;
}

int ReadFormGroupText(int32_t formNumber, unsigned char *record290, char *text261,
                      char *groupListPath261) {
    auto w = TakeWork<SearchWork>();
    if (!w) return 0;
    // A null device name accepts a device form of any name. If neither text nor path is wanted,
    // the group name list is not opened, so a damaged or missing list does not keep the record
    // from being read.
    if (!FindRecordText(w.get(), formNumber, nullptr, !text261 && !groupListPath261)) return 0;
    if (record290) std::memcpy(record290, w->record, kFormRecordSize);
    if (text261) std::memcpy(text261, w->text, std::strlen(w->text) + 1);
    if (groupListPath261) std::memcpy(groupListPath261, w->groupPath, std::strlen(w->groupPath) + 1);
    return 1;
}

SearchRequest PlainSearch(const OverlaySettings *settings, uint16_t capabilityCount,
                          const uint16_t *capabilities, int32_t formNumber) {
    SearchRequest r{};
    r.code = kSearchCode;
    r.settings = settings;
    r.capabilityCount = capabilityCount;
    r.capabilities = capabilities;
    r.formNumber = formNumber;
    return r;
}

SearchResult RunOverlaySearch(const SearchRequest &r) {
    if (!r.settings) return 0;
    auto w = TakeWork<SearchWork>();
    if (!w) return 0;
    if (!FindLocation(w.get(), r.formNumber, "P")) return 0;
    uint8_t side = RecordSide(w->record) == 1 ? 1 : 2;
    if (r.code == kSearchSourceCode && r.paperSource) *r.paperSource = RecordPaperSource(w->record);
    if (r.deviceFormNumber) *r.deviceFormNumber = -1;
    if (r.formNumber >= 0) return SearchGroup(w.get(), r, side);
    return SearchDeviceOverlay(w.get(), r, side);
}

}  // namespace kx

namespace {
// The fields both context records carry.
template <typename Context>
void TakeSearchFields(const Context &c, kx::SearchRequest *r) {
    // The fields are matched by name, so the two context types need no common base.
    r->settings = c.settings;
    r->capabilityCount = c.capabilityCount;
    r->capabilities = c.capabilities;
    r->formNumber = c.formNumber;
    r->deviceFormNumber = c.deviceFormNumber;
    r->overlayPath = c.overlayPath;
}
}  // namespace

extern "C" SearchResult KXAPI KXSearchFormEx(int16_t callCode, void *context) {
    kx::DatabaseScope scope;
    using namespace kx;
    if (!context) return 0;
    SearchRequest r{};
    r.code = callCode;
    if (callCode == kx::kSearchCode || callCode == kx::kSearchPrinterCode) {
        auto *c = static_cast<SearchContext *>(context);
        TakeSearchFields(*c, &r);
        if (callCode == kSearchPrinterCode) {
            r.printerName = c->printerName;
            r.owner = c->owner;
            r.channelLibrary = c->channelLibrary;
            r.detail = &c->detail;
            r.formSettings = &c->formSettings;
        }
        return RunOverlaySearch(r);
    }
    if (callCode == kSearchSourceCode) {
        auto *c = static_cast<SourceSearchContext *>(context);
        TakeSearchFields(*c, &r);
        r.paperSource = &c->paperSource;
        return RunOverlaySearch(r);
    }
    if (callCode == kStoredFormQueryCode) {
        auto *q = static_cast<StoredFormQuery *>(context);
        return static_cast<SearchResult>(FindStoredFormByNumber(
            q->printerName, q->channelLibrary, q->storageNumber, q->formName, &q->paperSource));
    }
    return 0;
}

extern "C" SearchResult KXAPI KXSearchForm(OverlaySettings *settings, uint16_t capabilityCount,
                                           uint16_t *capabilities, int32_t formNumber,
                                           int16_t *deviceFormNumber, char *overlayPath) {
    kx::DatabaseScope scope;
    SearchContext context;
    std::memset(&context, 0, sizeof context);
    context.settings = settings;
    context.capabilityCount = capabilityCount;
    context.capabilities = capabilities;
    context.formNumber = formNumber;
    context.deviceFormNumber = deviceFormNumber;
    context.overlayPath = overlayPath;
    return KXSearchFormEx(kx::kSearchCode, &context);
}
