#include "formdb/deletion.h"

#include <cstring>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "formdb/textpool.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/work.h"

namespace kx {

namespace {

struct DeletionWork {
    char formPath[kPathSize];
    char listPath[kPathSize];
    char groupPath[kPathSize];
    char text[kPathSize];
    char path[kPathSize];
    unsigned char header[kFormListHeaderSize];
    unsigned char record[kFormRecordSize];
    unsigned char entry[kOverlayEntrySize];
    unsigned char run[kFormRunBytes];
    unsigned char piece[kMovePiece];
};

// The library-made file that an entry names in the group's directory: 1 with its path, 0 when
// it names none, -1 when its name cannot be read.
int OwnFileOf(File *f, const GroupInfoHeader &h, const unsigned char *entry,
              const char *groupPath, char *text261, char *out261) {
    int got = ReadGroupTextChecked(f, h, EntryFileIndex(entry), text261);
    if (got <= 0) return got;
    if (!IsLibraryMadeName(text261) || !IsNameInGroup(text261)) return 0;
    return PathBeside(groupPath, text261, out261) ? 1 : 0;
}

}  // namespace

int DeleteGroupInfoFile(const char *path) {
    if (!path || !HasExtension(path, ".FGP")) return 1;
    // A group whose file is gone has nothing left to delete.
    if (!FileExists(path)) return 1;
    auto w = TakeWork<DeletionWork>();
    if (!w) return 0;
    {
        FileOwner f(OpenFile(path, FileMode::Update));
        GroupInfoHeader h;
        if (!f || !ValidateGroupInfo(f.get(), &h)) return 0;
        // From here the group's files go one by one: the file is marked as being edited
        // first, so that if it cannot be deleted in the end every reader takes it for damaged
        // rather than for a group whose files are still there.
        if (!BeginEdit(f.get(), static_cast<uint32_t>(GroupInfoSize(h)))) return 0;
        int editor = ReadGroupTextChecked(f.get(), h, h.editorFile, w->text);
        if (editor < 0) return 0;
        if (editor && IsLibraryMadeName(w->text) && IsNameInGroup(w->text) &&
            PathBeside(path, w->text, w->path))
            ForceDeleteFile(w->path);
        bool ok = WalkEntries(f.get(), h, w->piece, [&](const unsigned char *e, uint32_t) {
            int own = OwnFileOf(f.get(), h, e, path, w->text, w->path);
            if (own < 0) return EntryStep::Fail;
            if (own) {
                int probe = ProbeOverlayHeader(w->path);
                if (probe < 0) return EntryStep::Fail;
                if (probe) ForceDeleteFile(w->path);
            }
            return EntryStep::Next;
        });
        if (!ok) return 0;
    }
    ForceDeleteFile(path);
    return FileExists(path) ? 0 : 1;
}

int RemoveGroupNameEntry(const char *listPath, uint32_t index) {
    auto w = TakeWork<DeletionWork>();
    if (!w) return 0;
    if (!listPath) return 0;
    FileOwner f(OpenFile(listPath, FileMode::Update));
    GroupNameListHeader h;
    if (!f || !ValidateGroupNameList(f.get(), &h)) return 0;
    if (!ReadGroupNameEntry(f.get(), h, index, w->text)) return 0;
    if (!PathBeside(listPath, w->text, w->path)) return 0;
    // The list is marked as being edited before the form's files go: if the entry cannot be
    // removed afterwards, readers find a damaged list rather than an entry whose files are gone.
    TextPool pool = GroupListPool(h);
    uint32_t end = static_cast<uint32_t>(TextPoolEnd(pool));
    if (!BeginEdit(f.get(), end)) return 0;
    if (!DeleteGroupInfoFile(w->path)) {
        TruncateAt(f.get(), end);
        return 0;
    }
    if (!RemovePoolText(f.get(), &pool, index, w->piece)) return 0;
    GroupNameListHeader n{pool.count, pool.areaSize};
    unsigned char raw[kGroupListHeaderSize];
    EncodeGroupListHeader(n, raw);
    return CommitEdit(f.get(), raw, kGroupListHeaderSize, TextPoolEnd(pool)) ? 1 : 0;
}

int DeleteFormRecord(int32_t number) {
    auto w = TakeWork<DeletionWork>();
    if (!w) return 0;
    auto fail = [] {
        LeaveReasonKeepingMemory(kMsgDeleteFormFailed);
        return 0;
    };
    if (!GetDatabasePaths(w->formPath, w->listPath)) return fail();
    FileOwner f(OpenFile(w->formPath, FileMode::Update));
    FormNameListHeader h;
    if (!f || !ValidateFormNameList(f.get(), &h)) return fail();
    uint32_t recordIndex = 0;
    if (LocateFormRecord(f.get(), h, number, w->run, &recordIndex, w->record) != 1) return fail();
    uint32_t groupIndex = RecordGroupIndex(w->record);
    uint32_t end = static_cast<uint32_t>(FormListSize(h));
    uint32_t at = kFormListHeaderSize + recordIndex * kFormRecordSize;
    // The list is marked as being edited before the group name entry goes, so that a failure
    // after that leaves a list that every reader takes for damaged, never one that points at
    // the wrong entries.
    if (!BeginEdit(f.get(), end)) return fail();
    if (!RemoveGroupNameEntry(w->listPath, groupIndex)) {
        TruncateAt(f.get(), end);
        return fail();
    }
    if (!MoveFileBytes(f.get(), at + kFormRecordSize, end - at - kFormRecordSize,
                       -int64_t{kFormRecordSize}, w->piece))
        return fail();
    if (number >= 0)
        h.namedCount -= 1;
    else
        h.deviceCount -= 1;
    // The entries after the removed one are one lower now.
    uint32_t total = h.namedCount + h.deviceCount;
    for (uint32_t index = 0; index < total; index += kFormRecordRun) {
        uint32_t n = total - index < kFormRecordRun ? total - index : kFormRecordRun;
        uint32_t runAt = kFormListHeaderSize + index * kFormRecordSize;
        if (!ReadAt(f.get(), runAt, w->run, n * kFormRecordSize)) return fail();
        bool changed = false;
        for (uint32_t i = 0; i < n; ++i) {
            unsigned char *rec = w->run + i * kFormRecordSize;
            uint32_t g = RecordGroupIndex(rec);
            if (g > groupIndex && g != 0xFFFFFFFFu) {
                SetRecordGroupIndex(rec, g - 1);
                changed = true;
            }
        }
        if (changed && !WriteAt(f.get(), runAt, w->run, n * kFormRecordSize)) return fail();
    }
    EncodeFormListHeader(h, w->header);
    if (!CommitEdit(f.get(), w->header, kFormListHeaderSize, FormListSize(h))) return fail();
    return 1;
}

int DeleteOverlayEntries(int32_t number, const uint32_t *flags) {
    auto w = TakeWork<DeletionWork>();
    if (!w) return 0;
    auto fail = [] {
        LeaveReasonKeepingMemory(kMsgDeleteOverlayFailed);
        return 0;
    };
    if (!flags) return fail();
    FileOwner f;
    GroupInfoHeader h;
    if (!OpenFormGroup(number, FileMode::Update, w->groupPath, &f, &h)) return fail();
    if (h.entryCount == 0) return 1;
    bool any = false;
    for (uint32_t k = 0; k < h.entryCount; ++k) any = any || flags[k] != 0;
    if (!any) return 1;
    // All the removals are one edit: the group is whole before it and after it.
    if (!BeginEdit(f.get(), static_cast<uint32_t>(GroupInfoSize(h)))) return fail();
    uint32_t original = h.entryCount;
    uint32_t current = 0;
    for (uint32_t k = 0; k < original; ++k) {
        if (!flags[k]) {
            ++current;
            continue;
        }
        if (!ReadOverlayEntryBytes(f.get(), h, current, w->entry)) return fail();
        int got = ReadGroupTextChecked(f.get(), h, EntryFileIndex(w->entry), w->text);
        if (got < 0) return fail();
        if (got && IsNameInGroup(w->text) && PathBeside(w->groupPath, w->text, w->path)) {
            int probe = ProbeOverlayHeader(w->path);
            if (probe < 0) return fail();
            if (probe) ForceDeleteFile(w->path);
        }
        if (!RemoveEntryInEdit(f.get(), &h, current, w->piece)) return fail();
    }
    if (!CommitGroupInfo(f.get(), h)) return fail();
    return 1;
}

}  // namespace kx
