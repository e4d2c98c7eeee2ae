#include "formdb/formrecords.h"

#include <cstring>

#include "formdb/formlist.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/profile.h"
#include "formdb/textpool.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/work.h"

namespace kx {

namespace {

struct RecordWork {
    char formPath[kPathSize];
    char groupPath[kPathSize];
    char text[kPathSize];
    unsigned char header[kFormListHeaderSize];
    unsigned char record[kFormRecordSize];
    unsigned char run[kFormRunBytes];
    unsigned char piece[kMovePiece];
};

// Reads entry index of the group name list; 0 when the list or the entry cannot be read.
int ReadEntryOfList(const char *listPath, uint32_t index, char *out261) {
    FileOwner list(OpenFile(listPath, FileMode::Read));
    GroupNameListHeader gh;
    if (!list || !ValidateGroupNameList(list.get(), &gh)) return 0;
    return ReadGroupNameEntry(list.get(), gh, index, out261);
}

}  // namespace

// A storage reference is complete and is copied as it stands; other text has a meaning only
// together with the place of the list.
bool GroupTextPath(const char *listPath, const char *text, char *out261) {
    if (IsStorageReference(text)) return CopyText(out261, kPathSize, text);
    return PathBeside(listPath, text, out261);
}

int FindFormRecord(int32_t number, char *name25, char *description250, char *groupPath261,
                   uint16_t *formFlags, uint16_t *paperSource) {
    auto w = TakeWork<RecordWork>();
    if (!w) return -1;
    if (number == 0 && !name25) return -1;
    if (!GetDatabasePaths(w->formPath, w->groupPath)) return -1;
    FileOwner file(OpenFile(w->formPath, FileMode::Read));
    FormNameListHeader h;
    if (!file || !ValidateFormNameList(file.get(), &h)) return -1;
    bool found = false;
    bool ok = WalkFormRecords(file.get(), kFormListHeaderSize, h.namedCount + h.deviceCount,
                              w->run, [&](const unsigned char *rec, uint32_t) {
                                  bool match = number != 0 ? RecordNumber(rec) == number
                                                           : FieldEquals(RecordName(rec), 25, name25);
                                  if (!match) return false;
                                  std::memcpy(w->record, rec, kFormRecordSize);
                                  found = true;
                                  return true;
                              });
    if (!ok || !found) return -1;
    FormRecord r{};
    DecodeFormRecord(w->record, &r);
    if (number != 0 && name25) std::memcpy(name25, r.name, kFormNameSize);
    if (description250) std::memcpy(description250, r.description, kDescriptionSize);
    if (formFlags) *formFlags = r.formFlags;
    if (paperSource) *paperSource = r.paperSource;
    if (groupPath261 && r.groupIndex != 0xFFFFFFFFu &&
        ReadEntryOfList(w->groupPath, r.groupIndex, w->text)) {
        char path[kPathSize];
        if (GroupTextPath(w->groupPath, w->text, path)) {
            // Anything but a group information file stands for the directory it is in.
            if (!IsStorageReference(w->text) && !HasExtension(path, ".FGP")) {
                if (const char *slash = FindLastChar(path, '\\')) path[slash - path] = 0;
            }
            std::memcpy(groupPath261, path, std::strlen(path) + 1);
        }
    }
    return r.side;
}

int GetGroupInfoPath(int32_t number, char *out261) {
    out261[0] = 0;
    auto w = TakeWork<RecordWork>();
    if (!w) return 0;
    if (!GetDatabasePaths(w->formPath, w->groupPath)) return 0;
    FileOwner file(OpenFile(w->formPath, FileMode::Read));
    FormNameListHeader h;
    if (!file || !ValidateFormNameList(file.get(), &h)) return 0;
    if (LocateFormRecord(file.get(), h, number, w->run, nullptr, w->record) != 1) return 0;
    // The record is already in the work block, so the form name list need not stay open while the
    // group name list is read.
    file.reset();
    if (!ReadEntryOfList(w->groupPath, RecordGroupIndex(w->record), w->text)) return 0;
    return GroupTextPath(w->groupPath, w->text, out261) ? 1 : 0;
}

int AddFormRecord(int32_t number, const char *name, const char *description,
                  const char *groupPath, uint8_t side) {
    auto w = TakeWork<RecordWork>();
    if (!w) return 0;
    auto fail = [] {
        LeaveReasonKeepingMemory(kMsgRegisterFailed);
        return 0;
    };
    if (!name || !GetDatabasePaths(w->formPath, w->groupPath)) return fail();
    // The form name list is opened and checked before the group name entry is made, so that
    // a list that refuses the record leaves the group name list as it was.
    FormNameListHeader h{0, 0, 0};
    FileOwner file;
    bool created = false;
    if (FileExists(w->formPath)) {
        file.reset(OpenFile(w->formPath, FileMode::Update));
        if (!file || !ValidateFormNameList(file.get(), &h)) return fail();
        if (number > 0) {
            uint32_t min = 0, max = 0;
            GetFormNumberRange(&min, &max, nullptr);
            if (h.namedCount >= uint64_t{max} - min + 1) return fail();
        }
        if (number < 0 && h.deviceCount >= 0xFFFF) return fail();
    } else {
        file.reset(OpenFile(w->formPath, FileMode::CreateNew));
        if (!file) return fail();
        created = true;
    }
    bool listExisted = FileExists(w->groupPath) != 0;
    auto undo = [&](int index) {
        file.reset();
        if (created) ForceDeleteFile(w->formPath);
        if (index >= 0 && !listExisted) {
            ForceDeleteFile(w->groupPath);
        } else if (index >= 0) {
            // The entry made for the record goes again: entries are not shared.
            FileOwner list(OpenFile(w->groupPath, FileMode::Update));
            GroupNameListHeader gh;
            if (list && ValidateGroupNameList(list.get(), &gh) &&
                gh.count == static_cast<uint32_t>(index) + 1)
                RemoveGroupNameText(list.get(), &gh, static_cast<uint32_t>(index));
        }
        return fail();
    };
    // The list is marked as being edited before the group name list changes, so that no
    // failure on the way leaves two lists that are each whole but do not fit together.
    uint32_t end = static_cast<uint32_t>(FormListSize(h));
    if (!created && !BeginEdit(file.get(), end)) return undo(-1);
    int index = AppendGroupNameEntry(w->groupPath, groupPath ? groupPath : "");
    if (index < 0) {
        if (!created) TruncateAt(file.get(), end);
        return undo(-1);
    }
    FormRecord r{};
    r.number = number;
    CopyCut(r.name, kFormNameSize, name);
    if (description) CopyCut(r.description, kDescriptionSize, description);
    r.side = side;
    r.groupIndex = static_cast<uint32_t>(index);
    EncodeFormRecord(r, w->record);
    uint32_t at = end;
    if (number >= 0) {
        at = DeviceSectionOffset(h);
        if (!MoveFileBytes(file.get(), at, end - at, kFormRecordSize, w->piece)) return undo(index);
    }
    if (!WriteAt(file.get(), at, w->record, kFormRecordSize)) return undo(index);
    if (number < 0) {
        h.deviceCount += 1;
        h.deviceCursor = static_cast<uint16_t>(-static_cast<int64_t>(number));
    } else {
        h.namedCount += 1;
    }
    EncodeFormListHeader(h, w->header);
    if (!CommitEdit(file.get(), w->header, kFormListHeaderSize, FormListSize(h))) return undo(index);
    return 1;
}

int UpdateFormRecord(int32_t number, const char *name, const char *description,
                     const char *groupPath, uint8_t side, const uint16_t *formFlags,
                     const uint16_t *paperSource) {
    auto w = TakeWork<RecordWork>();
    if (!w) return 0;
    if (!GetDatabasePaths(w->formPath, w->groupPath)) {
        LeaveReasonKeepingMemory(kMsgMemory);
        return 0;
    }
    FileOwner file(OpenFile(w->formPath, FileMode::Update));
    FormNameListHeader h;
    if (!file || !ValidateFormNameList(file.get(), &h)) return 0;
    if (number < 0) h.deviceCursor = static_cast<uint16_t>(-static_cast<int64_t>(number));
    EncodeFormListHeader(h, w->header);
    uint32_t recordIndex = 0;
    int found = LocateFormRecord(file.get(), h, number, w->run, &recordIndex, w->record);
    if (found < 0) return 0;
    if (found == 0) {
        // The device cursor moves also when no record has the number.
        if (number < 0 && !WriteAt(file.get(), 0, w->header, kFormListHeaderSize)) return 0;
        return 1;
    }
    FormRecord r;
    DecodeFormRecord(w->record, &r);
    uint32_t end = static_cast<uint32_t>(FormListSize(h));
    bool editing = groupPath || number < 0;
    if (editing && !BeginEdit(file.get(), end)) return 0;
    // The group name entry first: when it cannot be changed, the record stays as it was.
    if (groupPath && !SetGroupNameEntry(w->groupPath, r.groupIndex, groupPath)) {
        TruncateAt(file.get(), end);
        return 0;
    }
    if (name) CopyCut(r.name, kFormNameSize, name);
    if (description) CopyCut(r.description, kDescriptionSize, description);
    if (formFlags) r.formFlags = *formFlags;
    if (paperSource) r.paperSource = *paperSource;
    if (side == 1 || side == 2) r.side = side;
    unsigned char out[kFormRecordSize];
    EncodeFormRecord(r, out);
    uint32_t at = kFormListHeaderSize + recordIndex * kFormRecordSize;
    if (!editing) return WriteAt(file.get(), at, out, kFormRecordSize) ? 1 : 0;
    // Record, cursor and group name entry change together: one edit of the list.
    if (!WriteAt(file.get(), at, out, kFormRecordSize) ||
        !CommitEdit(file.get(), w->header, kFormListHeaderSize, end))
        return 0;
    return 1;
}

// The opened file is handed to the caller's owner. It may be held there even when the result is
// false, if the file opened but did not validate.
bool OpenFormGroup(int32_t number, FileMode mode, char *path261, FileOwner *file,
                   GroupInfoHeader *h) {
    if (!GetGroupInfoPath(number, path261)) return false;
    file->reset(OpenFile(path261, mode));
    return *file && ValidateGroupInfo(file->get(), h);
}

// 0 stands for a group without entries as well as for one that cannot be found or read.
uint32_t GetOverlayEntryCount(int32_t number) {
    char path[kPathSize];
    FileOwner file;
    GroupInfoHeader h;
    if (!OpenFormGroup(number, FileMode::Read, path, &file, &h)) return 0;
    return h.entryCount;
}

}  // namespace kx
