// The text pool: numbered texts behind a slot table, used by the group name list and the
// group information files.
//
//   slot table   4 x N   slot i: u32 offset of text i from the start of the text area
//   text area    S       texts, each a u16 length L and L bytes, no terminator
//
// The pool starts at tableStart inside its file and ends the file. Its edits move data in
// pieces of at most 5120 bytes and rewrite slots in runs of at most 1280; they update the
// caller's copy of N and S, and the caller writes its header back.
//
// An edit of a database file is made so that the file never validates with half-made
// content: BeginEdit first makes the file one byte longer than its header says (so that every
// reader takes it for damaged until the edit is done), and CommitEdit writes the new header
// and then cuts the file to its new end, the one call that makes it whole again.
#pragma once
#include <cstdint>

#include "frame/platform.h"

namespace kx {

constexpr uint32_t kMovePiece = 5120;      // bytes moved per piece
constexpr uint32_t kSlotRun = 1280;        // slots rewritten per run
constexpr uint32_t kMaxTextLength = 260;   // a pool text is at most a path's length

struct TextPool {
    uint32_t tableStart;  // file offset of slot 0
    uint32_t count;       // N
    uint32_t areaSize;    // S
};

inline uint64_t TextPoolEnd(const TextPool &p) {
    return uint64_t{p.tableStart} + 4ull * p.count + p.areaSize;
}

// Moves length bytes at from by delta bytes inside the file, in pieces of kMovePiece through
// piece: a move up is made from the end backwards, a move down from the front. False when a
// read or write failed.
bool MoveFileBytes(File *f, uint32_t from, uint32_t length, int64_t delta, unsigned char *piece);

// Reads text i into out (size bytes, at least 261), terminated. Its offset and length when
// asked. 0 when i is not below N, the slot or the length point outside the text area, the text
// is longer than 260 characters or a read fails (out is then empty).
int ReadPoolText(File *f, const TextPool &pool, uint32_t index, char *out, uint32_t size,
                 uint32_t *offset = nullptr, uint32_t *length = nullptr);
// The same, telling a missing text (0) from a failed read (-1).
int ReadPoolTextChecked(File *f, const TextPool &pool, uint32_t index, char *out, uint32_t size,
                        uint32_t *offset = nullptr, uint32_t *length = nullptr);

// The edits. piece is a kMovePiece-byte work buffer. 1/0; on 0 the file may have been changed
// and must not be committed.
int AppendPoolText(File *f, TextPool *pool, const char *text, unsigned char *piece);
int ReplacePoolText(File *f, TextPool *pool, uint32_t index, const char *text,
                    unsigned char *piece);
int RemovePoolText(File *f, TextPool *pool, uint32_t index, unsigned char *piece);

// Adds delta to every slot whose offset is greater than above, in runs of kSlotRun.
bool AdjustSlots(File *f, const TextPool &pool, uint32_t above, int64_t delta,
                 unsigned char *piece);

// The edit protocol described above. dataEnd is the end of the file as its header gives it.
bool BeginEdit(File *f, uint32_t dataEnd);
bool CommitEdit(File *f, const unsigned char *header, uint32_t headerSize, uint64_t newEnd);

}  // namespace kx
