/*
 * Finds the place in a paper list that fits a form or an overlay data file. For a form, the way
 * leads from its record to the group index, through the group name list to the group information
 * file, whose entries are then compared with the list. For an overlay file, the paper id comes
 * from its own header or from the ".KZF" file. PaperIndexById does the look-up by id for both.
 */
#include "formdb/formpaper.h"

#include <cstring>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/work.h"

namespace kx {

namespace {

struct PaperWork {
    char formPath[kPathSize];
    char listPath[kPathSize];
    char groupPath[kPathSize];
    char text[kPathSize];
    char path[kPathSize];
    unsigned char record[kFormRecordSize];
    unsigned char run[kFormRunBytes];
    unsigned char entries[kEntryRunBytes];
};

int PaperIndexById(uint32_t count, const PaperEntry *list, uint16_t paperId) {
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i].paperId == paperId) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int FindFormPaperInList(int32_t number, uint32_t count, const PaperEntry *list,
                        uint16_t *orientation) {
    auto w = TakeWork<PaperWork>();
    if (!w) return -1;
    if (!list || number < 0 || !GetDatabasePaths(w->formPath, w->listPath)) return -1;
    {
        FileOwner f(OpenFile(w->formPath, FileMode::Read));
        FormNameListHeader h;
        if (!f || !ValidateFormNameList(f.get(), &h) ||
            LocateFormRecord(f.get(), h, number, w->run, nullptr, w->record) != 1)
            return -1;
    }
    {
        // Inside this block the name list means the opened file; the walk below uses the paper
        // list again.
        FileOwner list(OpenFile(w->listPath, FileMode::Read));
        GroupNameListHeader gh;
        if (!list || !ValidateGroupNameList(list.get(), &gh) ||
            !ReadGroupNameEntry(list.get(), gh, RecordGroupIndex(w->record), w->text) ||
            !GroupTextPath(w->listPath, w->text, w->groupPath))
            return -1;
    }
    FileOwner f(OpenFile(w->groupPath, FileMode::Read));
    GroupInfoHeader h;
    if (!f || !ValidateGroupInfo(f.get(), &h) || h.entryCount == 0) return -1;
    int result = -1;
    // Each entry is tried by id against the whole list before its size counts. An earlier entry
    // that fits by size therefore wins over a later one whose id matches.
    WalkEntries(f.get(), h, w->entries, [&](const unsigned char *e, uint32_t) {
        int i = PaperIndexById(count, list, GetU16(e + 14));
        for (uint32_t k = 0; i < 0 && k < count; ++k) {
            if (static_cast<int16_t>(list[k].width) == GetI16(e + 6) &&
                static_cast<int16_t>(list[k].length) == GetI16(e + 8))
                i = static_cast<int>(k);
        }
        if (i < 0) return EntryStep::Next;
        result = i;
        if (orientation) *orientation = e[16];
        return EntryStep::Stop;
    });
    return result;
}

int FindOverlayPaperInList(const char *path, uint32_t count, const PaperEntry *list,
                           uint16_t *orientation) {
    if (orientation) *orientation = 0;
    auto w = TakeWork<PaperWork>();
    if (!w) return -1;
    if (!path || !list) return -1;
    // 0xFFFF stands for no paper id, and stays when neither file can be read.
    uint16_t paperId = 0xFFFF;
    uint16_t turn = 0;
    if (!HasOverlayHeader(path)) {
        if (WithExtension(path, ".KZF", w->path)) {
            FileOwner f(OpenFile(w->path, FileMode::Read));
            unsigned char b[54];
            if (f && ReadAt(f.get(), 0, b, sizeof b)) {
                paperId = GetU16(b + 50);
                // Any nonzero word gives 2 and zero gives 1, so that 0 remains for an orientation
                // that was not read.
                turn = GetU16(b + 52) ? 2 : 1;
            }
        }
    } else {
        FileOwner f(OpenFile(path, FileMode::Read));
        unsigned char b[302];
        if (f && ReadAt(f.get(), 0, b, sizeof b)) {
            paperId = GetU16(b + kHeaderPaperIdAt);
            turn = b[kHeaderOrientationAt];
        }
    }
    // Set before the id is looked at, so an orientation can come back together with a result of
    // -1.
    if (orientation) *orientation = turn;
    if (paperId == 0xFFFF) return -1;
    return PaperIndexById(count, list, paperId);
}

}  // namespace kx
