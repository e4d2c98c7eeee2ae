#include "formdb/groupinfo.h"

#include <cstdio>
#include <cstring>

#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/work.h"

namespace kx {

const char kGroupInfoMagic[24] = {'K', 'A', 'X', 'O', 'N', 'F', 'O', 'R', 'M', ' ', 'G', 'R',
                                  'O', 'U', 'P', 'I', 'N', 'F', 'O', ' ', 'V', '1', '.', '0'};

// The fields are not contiguous: editorFile ends at byte 32 and previewFile starts at 48. The
// memset gives the 16 bytes between them a defined value of 0.
void EncodeGroupInfoHeader(const GroupInfoHeader &h, unsigned char out[kGroupInfoHeaderSize]) {
    std::memset(out, 0, kGroupInfoHeaderSize);
    std::memcpy(out, kGroupInfoMagic, 24);
    PutI32(out + 24, h.driverText);
    PutI32(out + 28, h.editorFile);
    PutI32(out + 48, h.previewFile);
    PutU32(out + 52, h.entryCount);
    PutU32(out + 56, h.slotCount);
    PutU32(out + 60, h.areaSize);
}

namespace {

// Checks just that 64 bytes can be read and that the magic matches; the counts are taken as they
// stand, and ValidateGroupInfo compares them with the file size. out may be null, and it is left
// untouched on failure.
int ReadHeader(File *file, GroupInfoHeader *out) {
    unsigned char raw[kGroupInfoHeaderSize];
    if (!ReadAt(file, 0, raw, sizeof raw)) return 0;
    if (std::memcmp(raw, kGroupInfoMagic, 24) != 0) return 0;
    if (out) {
        out->driverText = GetI32(raw + 24);
        out->editorFile = GetI32(raw + 28);
        out->previewFile = GetI32(raw + 48);
        out->entryCount = GetU32(raw + 52);
        out->slotCount = GetU32(raw + 56);
        out->areaSize = GetU32(raw + 60);
    }
    return 1;
}

// Scratch buffers for one operation, handed down to the helpers. piece serves both for moving file
// bytes and as the run buffer of an entry walk, so it must hold at least kEntryRunBytes (5092),
// and a visitor must not use it for something else while it still needs the run.
struct GroupWork {
    char text[kPathSize];
    char path[kPathSize];
    unsigned char header[kGroupInfoHeaderSize];
    unsigned char entry[kOverlayEntrySize];
    unsigned char piece[kMovePiece];
};

// The group information file's path for a form number in a directory, with the prefix.
int GroupInfoPathWith(int32_t number, const char *directory, const char *prefix,
                      char *path261, char *out261) {
    char name[32];
    if (number < 0)
        std::snprintf(name, sizeof name, "%s00%08X.FGP", prefix, static_cast<uint32_t>(number));
    else if (number >= 4096)
        std::snprintf(name, sizeof name, "%s000.FGP", prefix);
    else
        std::snprintf(name, sizeof name, "%s%03X.FGP", prefix, static_cast<unsigned>(number));
    if (!JoinPath(path261, directory ? directory : "", name)) return 0;
    UpperAsciiLetters(path261);
    std::memcpy(out261, path261, std::strlen(path261) + 1);
    return 1;
}

}  // namespace

int MakeGroupInfoPath(int32_t number, const char *directory, char *out261) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    uint32_t min = 0, max = 0;
    // This prefix stands unless GetFormNumberRange writes another. The range itself is not used
    // here, so number is not checked against it.
    char prefix[4] = "_Z3";
    GetFormNumberRange(&min, &max, prefix);
    return GroupInfoPathWith(number, directory, prefix, w->path, out261);
}

int MakeGroupInfoPathWith(int32_t number, const char *directory, const char *prefix4,
                          char *out261) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    return GroupInfoPathWith(number, directory, prefix4, w->path, out261);
}

int CheckGroupInfoMagic(File *file, GroupInfoHeader *out) { return ReadHeader(file, out); }

// With 2 entries, 3 slots and 40 text bytes the size must be 64 + 76 + 12 + 40 = 192. The sum is
// made in 64 bits, so huge counts cannot wrap round to a matching size; after success the offsets
// inside the file fit 32 bits, which the later casts to uint32_t rely on. out is filled even when
// the size does not match, so its values count only when the result is 1.
int ValidateGroupInfo(File *file, GroupInfoHeader *out) {
    uint32_t size = 0;
    GroupInfoHeader h;
    if (!GetSize(file, &size) || !ReadHeader(file, &h)) return 0;
    if (out) *out = h;
    return GroupInfoSize(h) == size ? 1 : 0;
}

// Returns a pointer into the caller's header, so that one piece of code can read and change
// whichever of the three slots is asked for.
int32_t *GroupTextField(GroupInfoHeader *h, GroupText which) {
    switch (which) {
        case GroupText::Driver: return &h->driverText;
        case GroupText::Editor: return &h->editorFile;
        case GroupText::Preview: return &h->previewFile;
    }
    return &h->driverText;
}

bool ReadOverlayEntryBytes(File *file, const GroupInfoHeader &h, uint32_t index,
                           unsigned char *entry38) {
    // The index is tested first, since an offset past the last entry would land in the text pool
    // and read its bytes as an entry.
    return index < h.entryCount && ReadAt(file, EntryOffset(index), entry38, kOverlayEntrySize);
}

int ReadGroupText(File *file, const GroupInfoHeader &h, int32_t slot, char *out261) {
    // Cleared before the slot test, so that slot -1 gives an empty string and not the buffer's
    // earlier contents.
    out261[0] = 0;
    if (slot < 0) return 0;
    return ReadPoolText(file, GroupInfoPool(h), static_cast<uint32_t>(slot), out261, kPathSize);
}

int ReadGroupTextChecked(File *file, const GroupInfoHeader &h, int32_t slot, char *out261) {
    out261[0] = 0;
    if (slot < 0) return 0;
    return ReadPoolTextChecked(file, GroupInfoPool(h), static_cast<uint32_t>(slot), out261,
                               kPathSize);
}

bool IsNameInGroup(const char *name) {
    return name && *name && !HasSeparator(name) && !FindChar(name, '/');
}

// The final size is computed from h, so h must already describe the finished layout, with entry
// count, slot count and area size all brought up to date.
bool CommitGroupInfo(File *file, const GroupInfoHeader &h) {
    unsigned char raw[kGroupInfoHeaderSize];
    EncodeGroupInfoHeader(h, raw);
    return CommitEdit(file, raw, kGroupInfoHeaderSize, GroupInfoSize(h));
}

namespace {

// Points one header field at the given text, or at none when the text is null or empty. Only the
// pool in the file and h in memory change; the header in the file is old until the caller commits.
int SetTextWith(File *file, GroupInfoHeader *h, GroupText which, const char *text,
                unsigned char *piece) {
    int32_t *field = GroupTextField(h, which);
    bool empty = !text || !*text;
    if (*field < 0 || static_cast<uint32_t>(*field) >= h->slotCount) {
        // No text yet (a slot outside the pool counts as none).
        if (empty) {
            *field = -1;
            return 1;
        }
        TextPool pool = GroupInfoPool(*h);
        if (!AppendPoolText(file, &pool, text, piece)) return 0;
        *field = static_cast<int32_t>(h->slotCount);
        // The field took the old count as its slot just above, so the count may be raised only
        // now: with 3 slots the new text becomes slot 3 and the count 4.
        h->slotCount = pool.count;
        h->areaSize = pool.areaSize;
        return 1;
    }
    // An emptied text is replaced, not removed, because removing its slot would renumber the
    // higher slots and require the entries to be rewritten. The slot count therefore stays, and
    // only the area size is taken over from the pool.
    TextPool pool = GroupInfoPool(*h);
    if (!ReplacePoolText(file, &pool, static_cast<uint32_t>(*field), empty ? "" : text, piece))
        return 0;
    h->areaSize = pool.areaSize;
    if (empty) *field = -1;  // the slot stays, holding an empty text
    return 1;
}

// Lowers every entry's fileIndex above f by 1, in runs of 134 entries.
bool LowerFileIndexes(File *file, const GroupInfoHeader &h, int32_t f, unsigned char *piece) {
    // With f = 3, an index of 4 becomes 3, while 2 and -1 stay as they are. Each run is altered in
    // piece and written back to the offset it was read from.
    return WalkEntryRuns(file, h, piece, [&](unsigned char *run, uint32_t first, uint32_t n) {
        bool changed = false;
        for (uint32_t i = 0; i < n; ++i) {
            unsigned char *e = run + i * kOverlayEntrySize;
            int32_t fi = EntryFileIndex(e);
            if (fi > f) {
                SetEntryFileIndex(e, fi - 1);
                changed = true;
            }
        }
        // Runs without a higher index are not written at all.
        if (changed && !WriteAt(file, EntryOffset(first), run, n * kOverlayEntrySize))
            return EntryStep::Fail;
        return EntryStep::Next;
    });
}

}  // namespace

// A null text clears the field here, whereas for the additions a null driver or editor text leaves
// the existing one alone.
int SetGroupInfoText(File *file, GroupInfoHeader *h, GroupText which, const char *text) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    return SetTextWith(file, h, which, text, w->piece);
}

// Must run between BeginEdit and CommitGroupInfo. h is updated step by step, so after a failure it
// may describe a half-made change and must not be committed.
int RemoveEntryInEdit(File *file, GroupInfoHeader *h, uint32_t index, unsigned char *piece) {
    if (index >= h->entryCount) return 0;
    unsigned char entry[kOverlayEntrySize];
    // The entry is read before the move overwrites it, because its file index is needed afterwards
    // to find the text to remove.
    if (!ReadAt(file, EntryOffset(index), entry, sizeof entry)) return 0;
    int32_t f = EntryFileIndex(entry);
    // Everything behind the entry, pool included, moves down by 38 bytes. Removing entry 1 moves
    // the bytes from 64 + 2 * 38 = 140 onward to 102; for the last entry that is the pool alone.
    uint32_t end = static_cast<uint32_t>(GroupInfoSize(*h));
    uint32_t from = EntryOffset(index + 1);
    if (!MoveFileBytes(file, from, end - from, -int64_t{kOverlayEntrySize}, piece)) return 0;
    h->entryCount -= 1;
    // A file index outside the pool names no text: the entry goes, the pool stays.
    if (f >= 0 && static_cast<uint32_t>(f) < h->slotCount) {
        // The pool is derived after entryCount was lowered, since its table now starts 38 bytes
        // earlier.
        TextPool pool = GroupInfoPool(*h);
        if (!RemovePoolText(file, &pool, static_cast<uint32_t>(f), piece)) return 0;
        h->slotCount = pool.count;
        h->areaSize = pool.areaSize;
        if (!LowerFileIndexes(file, *h, f, piece)) return 0;
        // The header's slots follow the same renumbering as the entries: with f = 2, a previewFile
        // of 4 becomes 3. A field of -1 is never above f, which is at least 0 here.
        for (GroupText t : {GroupText::Driver, GroupText::Editor, GroupText::Preview}) {
            int32_t *field = GroupTextField(h, t);
            if (*field > f) *field -= 1;
        }
    }
    return 1;
}

namespace {

// Texts that no slot can hold are refused before the file is touched, so that they cannot leave
// a group half edited.
bool TooLong(const char *text) { return text && std::strlen(text) > kMaxTextLength; }

// Adds the entry and texts to an open group with header h: an existing one inside an edit, a
// created one written from its end (its header comes last). 1/0; the caller cleans up.
int AddEntryTo(File *file, GroupInfoHeader h, bool created, const char *fileName,
               const unsigned char *image34, const char *driverText, const char *editorFile,
               GroupWork *w) {
    // h is a copy, so the caller's header keeps its old values whatever happens here.
    if (!created && !BeginEdit(file, static_cast<uint32_t>(GroupInfoSize(h)))) return 0;
    if (created) {
        // Slot 0 for a non-empty driver text, the next for a non-empty editor file name.
        TextPool pool = GroupInfoPool(h);
        if (driverText && *driverText) {
            if (!AppendPoolText(file, &pool, driverText, w->piece)) return 0;
            h.driverText = static_cast<int32_t>(pool.count - 1);
        }
        if (editorFile && *editorFile) {
            if (!AppendPoolText(file, &pool, editorFile, w->piece)) return 0;
            h.editorFile = static_cast<int32_t>(pool.count - 1);
        }
        // The header must take over the pool's counts before the entry is added, because the file
        // name's slot and the pool's extent are computed from h below.
        h.slotCount = pool.count;
        h.areaSize = pool.areaSize;
    } else {
        // A null text leaves the present one alone, while an empty one clears it.
        if (driverText && !SetTextWith(file, &h, GroupText::Driver, driverText, w->piece))
            return 0;
        if (editorFile && !SetTextWith(file, &h, GroupText::Editor, editorFile, w->piece))
            return 0;
    }
    // Without an image no entry is added and fileName is ignored; the call then changes just the
    // group texts.
    if (image34) {
        OverlayEntry e;
        DecodeSettingsImage(image34, &e);
        // The slot is foretold: the file name is appended after the entry is written and gets the
        // next free number, the present slotCount. No other text may be appended in between.
        e.fileIndex = fileName ? static_cast<int32_t>(h.slotCount) : -1;
        EncodeOverlayEntry(e, w->entry);
        std::memcpy(w->entry, image34, kSettingsImageSize);  // the image exactly as given
        TextPool pool = GroupInfoPool(h);
        // The new entry goes where the slot table starts now, so the pool has to move up first or
        // its table would be overwritten. With 2 entries the table moves from 140 to 178 and the
        // entry fills bytes 140 to 177.
        uint32_t poolBytes = static_cast<uint32_t>(TextPoolEnd(pool) - pool.tableStart);
        if (!MoveFileBytes(file, pool.tableStart, poolBytes, kOverlayEntrySize, w->piece))
            return 0;
        if (!WriteAt(file, EntryOffset(h.entryCount), w->entry, kOverlayEntrySize)) return 0;
        h.entryCount += 1;
        if (fileName) {
            // Derived anew, as the raised entryCount has shifted the pool's start.
            pool = GroupInfoPool(h);
            if (!AppendPoolText(file, &pool, fileName, w->piece)) return 0;
            h.slotCount = pool.count;
            h.areaSize = pool.areaSize;
        }
    }
    return CommitGroupInfo(file, h) ? 1 : 0;
}

// Nothing in the additions allocates: their failure is their own, whatever an earlier call
// left behind.
int RegisterFailed() {
    LeaveReason(kMsgRegisterFailed);
    return 0;
}

}  // namespace

// Adds to the group at path, creating the file when there is none. An existing file must pass
// validation first and is not deleted on failure.
int AddOverlayEntry(const char *path, const char *fileName, const unsigned char *image34,
                    const char *driverText, const char *editorFile) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    if (!path || TooLong(fileName) || TooLong(driverText) || TooLong(editorFile))
        return RegisterFailed();
    FileOwner file;
    // The header of an empty group: no texts, no entries and an empty pool that starts at byte 64.
    GroupInfoHeader h{-1, -1, -1, 0, 0, 0};
    bool created = false;
    if (FileExists(path)) {
        file.reset(OpenFile(path, FileMode::Update));
        if (!file || !ValidateGroupInfo(file.get(), &h)) return RegisterFailed();
    } else {
        // A new file is written from its end; a failure removes it.
        file.reset(OpenFile(path, FileMode::Create));
        if (!file) return RegisterFailed();
        created = true;
    }
    if (AddEntryTo(file.get(), h, created, fileName, image34, driverText, editorFile, w.get()))
        return 1;
    // Closed before the deletion, which would otherwise meet a file still held open here.
    file.reset();
    if (created) ForceDeleteFile(path);
    return RegisterFailed();
}

// Works on the caller's open file, always as an edit of an existing group. h is not updated, so
// after success the caller must read the header again before using it for another operation.
int AddOverlayEntryTo(File *group, const GroupInfoHeader &h, const char *fileName,
                      const unsigned char *image34, const char *driverText,
                      const char *editorFile) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    if (!group || TooLong(fileName) || TooLong(driverText) || TooLong(editorFile))
        return RegisterFailed();
    if (AddEntryTo(group, h, false, fileName, image34, driverText, editorFile, w.get())) return 1;
    return RegisterFailed();
}

namespace {

int RemoveEntryWith(File *file, GroupInfoHeader *h, bool validate, uint32_t index) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    if (!file || (validate && !ValidateGroupInfo(file, h)) || index >= h->entryCount ||
        !BeginEdit(file, static_cast<uint32_t>(GroupInfoSize(*h))) ||
        !RemoveEntryInEdit(file, h, index, w->piece) || !CommitGroupInfo(file, *h)) {
        LeaveReason(kMsgDeleteOverlayFailed);
        return 0;
    }
    return 1;
}

}  // namespace

int RemoveOverlayEntry(File *file, const char *path, uint32_t index) {
    GroupInfoHeader h;
    return RemoveEntryWith(file, &h, true, index);
}

// h is passed by value, so after success the caller's own header still holds the counts from
// before the removal.
int RemoveOverlayEntryOf(File *file, GroupInfoHeader h, uint32_t index) {
    return RemoveEntryWith(file, &h, false, index);
}

int FindOverlayEntry(const char *path, const unsigned char *image34, char *outPath261,
                     uint32_t *outIndex) {
    auto w = TakeWork<GroupWork>();
    if (!w) return 0;
    if (outPath261) outPath261[0] = 0;
    FileOwner file(path ? OpenFile(path, FileMode::Update) : nullptr);
    GroupInfoHeader h;
    if (!file || !ValidateGroupInfo(file.get(), &h)) {
        LeaveReason(kMsgRegisterFailed);
        return 0;
    }
    bool found = false;
    bool ok = WalkEntries(file.get(), h, w->piece, [&](const unsigned char *e, uint32_t index) {
        if (!SameIdentityImage(e, image34)) return EntryStep::Next;
        if (outIndex) *outIndex = index;
        if (outPath261) {
            int got = ReadGroupTextChecked(file.get(), h, EntryFileIndex(e), w->text);
            if (got < 0) return EntryStep::Fail;
            if (got && !PathBeside(path, w->text, outPath261)) outPath261[0] = 0;
        }
        found = true;
        return EntryStep::Stop;
    });
    return ok && found ? 1 : 0;
}

}  // namespace kx
