// Group information files (".FGP"): the overlay entries of one form and three group texts.
//
//   header (64 bytes): 0 magic "KAXONFORM GROUPINFO V1.0" (24, no terminator),
//     24 i32 driverText, 28 i32 editorFile (slots, -1 = none), 32 16 reserved bytes (0),
//     48 i32 previewFile, 52 u32 entry count E, 56 u32 slot count N, 60 u32 text area size S
//   E overlay entries of 38 bytes, then a text pool whose slot table starts at 64 + 38 E.
// Valid only with the magic and a size of exactly 64 + 38 E + 4 N + S.
#pragma once
#include <cstdint>

#include "formdb/overlayentry.h"
#include "formdb/textpool.h"
#include "frame/platform.h"

namespace kx {

constexpr uint32_t kGroupInfoHeaderSize = 64;
constexpr uint32_t kEntryRun = 134;  // entries per read
constexpr uint32_t kEntryRunBytes = kEntryRun * kOverlayEntrySize;  // 5092
extern const char kGroupInfoMagic[24];

struct GroupInfoHeader {
    int32_t driverText;
    int32_t editorFile;
    int32_t previewFile;
    uint32_t entryCount;  // E
    uint32_t slotCount;   // N
    uint32_t areaSize;    // S
};

enum class GroupText { Driver, Editor, Preview };

void EncodeGroupInfoHeader(const GroupInfoHeader &h, unsigned char out[kGroupInfoHeaderSize]);
inline uint32_t EntryOffset(uint32_t index) { return kGroupInfoHeaderSize + kOverlayEntrySize * index; }
inline TextPool GroupInfoPool(const GroupInfoHeader &h) {
    return TextPool{EntryOffset(h.entryCount), h.slotCount, h.areaSize};
}
inline uint64_t GroupInfoSize(const GroupInfoHeader &h) {
    return uint64_t{kGroupInfoHeaderSize} + uint64_t{kOverlayEntrySize} * h.entryCount +
           4ull * h.slotCount + h.areaSize;
}

int MakeGroupInfoPath(int32_t number, const char *directory, char *out261);
// The same with the group file name prefix (4 bytes) the caller read from the driver settings.
int MakeGroupInfoPathWith(int32_t number, const char *directory, const char *prefix4,
                          char *out261);
int CheckGroupInfoMagic(File *file, GroupInfoHeader *out);
int ValidateGroupInfo(File *file, GroupInfoHeader *out);
int AddOverlayEntry(const char *path, const char *fileName, const unsigned char *image34,
                    const char *driverText, const char *editorFile);
// The same in a group the caller opened for update and validated (h its header); it stays open.
int AddOverlayEntryTo(File *group, const GroupInfoHeader &h, const char *fileName,
                      const unsigned char *image34, const char *driverText,
                      const char *editorFile);
// The caller opened the file (for update) and closes it.
int RemoveOverlayEntry(File *file, const char *path, uint32_t index);
// The same for a file the caller validated, h its header.
int RemoveOverlayEntryOf(File *file, GroupInfoHeader h, uint32_t index);
int FindOverlayEntry(const char *path, const unsigned char *image34, char *outPath261,
                     uint32_t *outIndex);
// Changes a header text in the pool; the caller writes the header back (inside an edit begun
// with BeginEdit when the file is to stay whole on failure).
int SetGroupInfoText(File *file, GroupInfoHeader *h, GroupText which, const char *text);

// Helpers of the other group operations.
int32_t *GroupTextField(GroupInfoHeader *h, GroupText which);
// Reads entry i (38 bytes); false when it is not inside the file's entries or a read fails.
bool ReadOverlayEntryBytes(File *file, const GroupInfoHeader &h, uint32_t index,
                           unsigned char *entry38);
// The name text of a slot (-1 or out of range: 0, empty).
int ReadGroupText(File *file, const GroupInfoHeader &h, int32_t slot, char *out261);
// The same, telling a missing text (0, empty) from a failed read (-1).
int ReadGroupTextChecked(File *file, const GroupInfoHeader &h, int32_t slot, char *out261);
// Removes entry i, its file name text and its slot inside an edit (no commit). 1/0.
int RemoveEntryInEdit(File *file, GroupInfoHeader *h, uint32_t index, unsigned char *piece);
// Whether a file name of a group names a file in the group's own directory: a name without
// a separator ('\\' or '/'). Only such names are deleted or moved with the group, so that no
// text in a file can send a deletion elsewhere.
bool IsNameInGroup(const char *name);
// Whether a file name of a group is one the library made (it begins with '_'): only those are
// deleted with the group or its entries.
inline bool IsLibraryMadeName(const char *name) { return name[0] == '_'; }
// Writes the header and cuts the file to its size: the end of an edit.
bool CommitGroupInfo(File *file, const GroupInfoHeader &h);

// What a visit during a walk over a group's entries tells the walk.
enum class EntryStep { Next, Stop, Fail };

// Reads the entries of an open group in runs of kEntryRun into run (kEntryRunBytes or more) and
// gives visit each run: its bytes (which it may change and write back), the index of its first
// entry and its number of entries. The walk goes on while visit answers Next. False when a read
// failed or visit answered Fail.
template <typename VisitRun>
bool WalkEntryRuns(File *file, const GroupInfoHeader &h, unsigned char *run, VisitRun visit) {
    for (uint32_t index = 0; index < h.entryCount;) {
        uint32_t n = h.entryCount - index < kEntryRun ? h.entryCount - index : kEntryRun;
        if (!ReadAt(file, EntryOffset(index), run, n * kOverlayEntrySize)) return false;
        EntryStep step = visit(run, index, n);
        if (step == EntryStep::Fail) return false;
        if (step == EntryStep::Stop) return true;
        index += n;
    }
    return true;
}

// The same walk entry by entry: visit gets each entry's 38 bytes (in run) and its index.
template <typename Visit>
bool WalkEntries(File *file, const GroupInfoHeader &h, unsigned char *run, Visit visit) {
    return WalkEntryRuns(file, h, run, [&](unsigned char *entries, uint32_t first, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            EntryStep step = visit(entries + i * kOverlayEntrySize, first + i);
            if (step != EntryStep::Next) return step;
        }
        return EntryStep::Next;
    });
}

}  // namespace kx
