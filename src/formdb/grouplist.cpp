#include "formdb/grouplist.h"

#include <cstring>

#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/work.h"

namespace kx {

const char kGroupListMagic[28] = {'K', 'A', 'X', 'O', 'N', 'F', 'O', 'R', 'M', ' ',
                                  'G', 'R', 'O', 'U', 'P', 'N', 'A', 'M', 'E', 'I',
                                  'N', 'F', 'O', ' ', 'V', '1', '.', '0'};

// The magic fills bytes 0 to 27 without a terminator, which puts the count at 28 and the area size
// at 32.
void EncodeGroupListHeader(const GroupNameListHeader &h, unsigned char out[kGroupListHeaderSize]) {
    std::memcpy(out, kGroupListMagic, 28);
    PutU32(out + 28, h.count);
    PutU32(out + 32, h.areaSize);
}

namespace {

// size may be null when only the magic matters; the file size is then not asked for.
int ReadHeader(File *file, GroupNameListHeader *out, uint32_t *size) {
    unsigned char raw[kGroupListHeaderSize];
    if (size && !GetSize(file, size)) return 0;
    if (!ReadAt(file, 0, raw, sizeof raw)) return 0;
    if (std::memcmp(raw, kGroupListMagic, 28) != 0) return 0;
    GroupNameListHeader h{GetU32(raw + 28), GetU32(raw + 32)};
    if (out) *out = h;
    return 1;
}

struct ListWork {
    char directory[kPathSize];
    char text[kPathSize];
    char full[kPathSize];
    char newText[kPathSize];
    unsigned char header[kGroupListHeaderSize];
    unsigned char piece[kMovePiece];
};

}  // namespace

// out is filled before the size comparison, so it can hold values even when the result is 0.
int ValidateGroupNameList(File *file, GroupNameListHeader *out) {
    uint32_t size = 0;
    GroupNameListHeader h;
    if (!ReadHeader(file, &h, &size)) return 0;
    if (out) *out = h;
    return TextPoolEnd(GroupListPool(h)) == size ? 1 : 0;
}

int CheckGroupNameListMagic(File *file, GroupNameListHeader *out) {
    return ReadHeader(file, out, nullptr);
}

int ReadGroupNameEntry(File *file, const GroupNameListHeader &h, uint32_t index, char *out261) {
    return ReadPoolText(file, GroupListPool(h), index, out261, kPathSize);
}

// An empty text is not digits only: "12" passes, "" and "1a" do not.
bool IsDigitsOnly(const char *text) {
    if (!*text) return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return false;
    }
    return true;
}

// True for an empty text, one that begins with byte 1 or 2, and one made of digits only, such as
// "00123"; a name like "_Z301A.FGP" gives false.
bool IsStorageReference(const char *text) {
    return !*text || text[0] == 1 || text[0] == 2 || IsDigitsOnly(text);
}

// Returns the new entry's index, counted from 0, or -1 on failure. Null and overlong texts are
// refused before the file is opened, so they neither change a list nor create one.
int AppendGroupNameEntry(const char *listPath, const char *text) {
    auto w = NewWork<ListWork>();
    if (!w || !listPath || !text || std::strlen(text) > kMaxTextLength) return -1;
    GroupNameListHeader h{0, 0};
    bool created = false;
    FileOwner file;
    if (FileExists(listPath)) {
        file.reset(OpenFile(listPath, FileMode::Update));
        if (!file || !ValidateGroupNameList(file.get(), &h)) return -1;
        if (!BeginEdit(file.get(), static_cast<uint32_t>(TextPoolEnd(GroupListPool(h))))) return -1;
    } else {
        // A new list: its header is written last, so that a failure leaves no list that
        // looks whole; the file is removed again then.
        file.reset(OpenFile(listPath, FileMode::Create));
        if (!file) return -1;
        created = true;
    }
    TextPool pool = GroupListPool(h);
    bool ok = AppendPoolText(file.get(), &pool, text, w->piece) != 0;
    if (ok) {
        h.count = pool.count;
        h.areaSize = pool.areaSize;
        EncodeGroupListHeader(h, w->header);
        ok = CommitEdit(file.get(), w->header, kGroupListHeaderSize, TextPoolEnd(pool));
    }
    // Closed before the new file is deleted; a list that existed before is never deleted here.
    file.reset();
    if (!ok) {
        if (created) ForceDeleteFile(listPath);
        return -1;
    }
    // The count already includes the new entry: a list of 5 becomes 6 and the result is 5.
    return static_cast<int>(h.count - 1);
}

int SetGroupNameEntry(const char *listPath, uint32_t index, const char *newPath) {
    auto w = NewWork<ListWork>();
    if (!w || !listPath || !newPath) return 0;
    FileOwner file(OpenFile(listPath, FileMode::Update));
    GroupNameListHeader h;
    if (!file || !ValidateGroupNameList(file.get(), &h)) return 0;
    // The stored length, not the length up to a terminator: a text may hold a 0 byte.
    uint32_t oldLength = 0;
    if (!ReadPoolText(file.get(), GroupListPool(h), index, w->text, kPathSize, nullptr,
                      &oldLength))
        return 0;
    // The old text's full path: texts that are empty, digits only or hold a backslash are
    // taken as they are.
    if (!w->text[0] || IsDigitsOnly(w->text) || HasSeparator(w->text)) {
        CopyText(w->full, kPathSize, w->text);
    } else if (!DirectoryOf(w->directory, listPath) ||
               !JoinPath(w->full, w->directory, w->text)) {
        return 0;
    }
    // A form's group information file keeps its name when the form moves: the new path then
    // names the directory.
    if (newPath[0] && !IsDigitsOnly(newPath) && HasExtension(w->full, ".FGP")) {
        if (!JoinPath(w->newText, newPath, FileNameOf(w->full))) return 0;
    } else if (!CopyText(w->newText, kPathSize, newPath)) {
        return 0;
    }
    TextPool pool = GroupListPool(h);
    if (std::strlen(w->newText) == oldLength) {
        // Same length: one write in place, old text or new, never a mixture.
        return ReplacePoolText(file.get(), &pool, index, w->newText, w->piece);
    }
    if (!BeginEdit(file.get(), static_cast<uint32_t>(TextPoolEnd(pool)))) return 0;
    if (!ReplacePoolText(file.get(), &pool, index, w->newText, w->piece)) return 0;
    h.count = pool.count;
    h.areaSize = pool.areaSize;
    EncodeGroupListHeader(h, w->header);
    return CommitEdit(file.get(), w->header, kGroupListHeaderSize, TextPoolEnd(pool)) ? 1 : 0;
}

// Entries behind index move down by one: after removing 2 from a list of 5, the old 3 and 4 are 2
// and 3. The caller's header is replaced only after the commit, so on failure it keeps the old
// counts.
int RemoveGroupNameText(File *file, GroupNameListHeader *h, uint32_t index) {
    auto w = NewWork<ListWork>();
    if (!w) return 0;
    TextPool pool = GroupListPool(*h);
    if (index >= pool.count) return 0;
    if (!BeginEdit(file, static_cast<uint32_t>(TextPoolEnd(pool)))) return 0;
    if (!RemovePoolText(file, &pool, index, w->piece)) return 0;
    GroupNameListHeader n{pool.count, pool.areaSize};
    EncodeGroupListHeader(n, w->header);
    if (!CommitEdit(file, w->header, kGroupListHeaderSize, TextPoolEnd(pool))) return 0;
    *h = n;
    return 1;
}

}  // namespace kx
