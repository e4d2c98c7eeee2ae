/*
 * Edits a pool of numbered texts inside a file: bytes are shifted to open or close a gap, the slot
 * or text is written, and offsets behind a text whose size changed are corrected. FindText checks
 * the index, the slot and the length before a read or edit relies on them. Callers put BeginEdit
 * before the edits and CommitEdit after them. The edits update the caller's TextPool as they go,
 * so after a failure its numbers may be half changed too.
 */
#include "formdb/textpool.h"

#include <cstring>

#include "frame/bytes.h"

namespace kx {

// The direction matters because source and target overlap: a piece must not land on bytes that are
// still to be read. Moving 6000 bytes up by 4 copies the 5120 bytes at from + 880 first, then the
// 880 at from.
bool MoveFileBytes(File *f, uint32_t from, uint32_t length, int64_t delta, unsigned char *piece) {
    if (length == 0 || delta == 0) return true;
    if (delta > 0) {
        if (uint64_t{from} + length + static_cast<uint64_t>(delta) > 0xFFFFFFFFull) return false;
        uint32_t left = length;
        while (left > 0) {
            uint32_t n = left < kMovePiece ? left : kMovePiece;
            uint32_t at = from + left - n;
            if (!ReadAt(f, at, piece, n)) return false;
            if (!WriteAt(f, static_cast<uint32_t>(at + delta), piece, n)) return false;
            left -= n;
        }
    } else {
        // A move past the start of the file would wrap to a huge offset in the cast below.
        if (static_cast<uint64_t>(-delta) > from) return false;
        uint32_t done = 0;
        while (done < length) {
            uint32_t n = length - done < kMovePiece ? length - done : kMovePiece;
            if (!ReadAt(f, from + done, piece, n)) return false;
            if (!WriteAt(f, static_cast<uint32_t>(from + done + delta), piece, n)) return false;
            done += n;
        }
    }
    return true;
}

namespace {

// The start depends on the slot count, so adding or removing a slot shifts the whole text area by
// 4 bytes.
uint32_t AreaStart(const TextPool &p) { return p.tableStart + 4 * p.count; }

bool ReadSlot(File *f, const TextPool &p, uint32_t index, uint32_t *offset) {
    unsigned char b[4];
    if (!ReadAt(f, p.tableStart + 4 * index, b, 4)) return false;
    *offset = GetU32(b);
    return true;
}

// Offset and length of text i, checked against the text area: 1 found, 0 missing (index or
// bounds outside the pool), -1 a read failed.
int FindText(File *f, const TextPool &p, uint32_t index, uint32_t *offset, uint32_t *length) {
    // With the pool's end within 32 bits, the offset sums made from checked values below cannot
    // wrap.
    if (index >= p.count || TextPoolEnd(p) > 0xFFFFFFFFull) return 0;
    uint32_t o = 0;
    if (!ReadSlot(f, p, index, &o)) return -1;
    // The sum is 64-bit so that a damaged offset near the top of the range cannot wrap and pass.
    // In an area of 10 bytes, offset 8 leaves room for an empty text and offset 9 is refused.
    if (uint64_t{o} + 2 > p.areaSize) return 0;
    unsigned char b[2];
    if (!ReadAt(f, AreaStart(p) + o, b, 2)) return -1;
    uint32_t l = GetU16(b);
    if (uint64_t{o} + 2 + l > p.areaSize) return 0;
    *offset = o;
    *length = l;
    return 1;
}

bool LocateText(File *f, const TextPool &p, uint32_t index, uint32_t *offset, uint32_t *length) {
    return FindText(f, p, index, offset, length) == 1;
}

// A null text counts as an empty one.
bool TextFits(const char *text, uint32_t *length) {
    size_t n = text ? std::strlen(text) : 0;
    if (n > kMaxTextLength) return false;
    *length = static_cast<uint32_t>(n);
    return true;
}

// Writes a text as its u16 length and its bytes, in one call.
bool WriteText(File *f, uint32_t at, const char *text, uint32_t length) {
    unsigned char b[2 + kMaxTextLength];
    PutU16(b, static_cast<uint16_t>(length));
    if (length) std::memcpy(b + 2, text, length);
    return WriteAt(f, at, b, 2 + length);
}

}  // namespace

int ReadPoolTextChecked(File *f, const TextPool &pool, uint32_t index, char *out, uint32_t size,
                        uint32_t *offset, uint32_t *length) {
    if (size) out[0] = 0;
    uint32_t o = 0, l = 0;
    int found = FindText(f, pool, index, &o, &l);
    if (found <= 0) return found;
    // The terminator needs its own byte: 260 characters fit only when size is at least 261.
    if (l > kMaxTextLength || l + 1 > size) return 0;
    if (l && !ReadAt(f, AreaStart(pool) + o + 2, out, l)) {
        out[0] = 0;
        return -1;
    }
    out[l] = 0;
    if (offset) *offset = o;
    if (length) *length = l;
    return 1;
}

int ReadPoolText(File *f, const TextPool &pool, uint32_t index, char *out, uint32_t size,
                 uint32_t *offset, uint32_t *length) {
    return ReadPoolTextChecked(f, pool, index, out, size, offset, length) == 1 ? 1 : 0;
}

// A full run of 1280 slots takes 5120 bytes, exactly the size of the work buffer.
bool AdjustSlots(File *f, const TextPool &pool, uint32_t above, int64_t delta,
                 unsigned char *piece) {
    if (delta == 0) return true;
    uint32_t index = 0;
    while (index < pool.count) {
        uint32_t n = pool.count - index < kSlotRun ? pool.count - index : kSlotRun;
        uint32_t at = pool.tableStart + 4 * index;
        if (!ReadAt(f, at, piece, 4 * n)) return false;
        bool changed = false;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t o = GetU32(piece + 4 * i);
            // Slots are picked by offset, not by index, so texts may lie in any order. The strict
            // comparison leaves the edited text's own slot alone.
            if (o > above) {
                PutU32(piece + 4 * i, static_cast<uint32_t>(o + delta));
                changed = true;
            }
        }
        if (changed && !WriteAt(f, at, piece, 4 * n)) return false;
        index += n;
    }
    return true;
}

int AppendPoolText(File *f, TextPool *pool, const char *text, unsigned char *piece) {
    uint32_t l = 0;
    if (!TextFits(text, &l)) return 0;
    if (TextPoolEnd(*pool) + 4 + 2 + l > 0xFFFFFFFFull || pool->areaSize + 2ull + l > 0xFFFFFFFFull)
        return 0;
    uint32_t area = AreaStart(*pool);
    // Offsets count from the start of the area, so the existing slots stay right after this move.
    if (!MoveFileBytes(f, area, pool->areaSize, 4, piece)) return 0;
    unsigned char slot[4];
    // The new text goes at the old end of the area. With the table at 100, 2 slots and 10 bytes of
    // text, the slot goes to 108 and the text to 122.
    PutU32(slot, pool->areaSize);
    if (!WriteAt(f, area, slot, 4)) return 0;
    if (!WriteText(f, area + 4 + pool->areaSize, text, l)) return 0;
    pool->count += 1;
    pool->areaSize += 2 + l;
    return 1;
}

int ReplacePoolText(File *f, TextPool *pool, uint32_t index, const char *text,
                    unsigned char *piece) {
    uint32_t l1 = 0, o = 0, l0 = 0;
    if (!TextFits(text, &l1) || !LocateText(f, *pool, index, &o, &l0)) return 0;
    uint32_t area = AreaStart(*pool);
    if (l1 != l0) {
        int64_t d = int64_t{l1} - l0;
        if (TextPoolEnd(*pool) + d > 0xFFFFFFFFull) return 0;
        uint32_t after = pool->areaSize - o - l0 - 2;
        // The tail moves before the text is written, since a longer text would overwrite the one
        // behind it.
        if (!MoveFileBytes(f, area + o + 2 + l0, after, d, piece)) return 0;
        pool->areaSize = static_cast<uint32_t>(pool->areaSize + d);
        if (!WriteText(f, area + o, text, l1)) return 0;
        if (!AdjustSlots(f, *pool, o, d, piece)) return 0;
        return 1;
    }
    return WriteText(f, area + o, text, l1) ? 1 : 0;
}

int RemovePoolText(File *f, TextPool *pool, uint32_t index, unsigned char *piece) {
    uint32_t o = 0, l = 0;
    if (!LocateText(f, *pool, index, &o, &l)) return 0;
    uint32_t slotAt = pool->tableStart + 4 * index;
    uint32_t end = static_cast<uint32_t>(TextPoolEnd(*pool));
    // The later slots and the whole text area come down over slot i.
    if (!MoveFileBytes(f, slotAt + 4, end - slotAt - 4, -4, piece)) return 0;
    // The count must drop before AreaStart is asked again, because the area already lies 4 bytes
    // lower.
    pool->count -= 1;
    uint32_t area = AreaStart(*pool);
    // The texts after the removed one close the gap.
    uint32_t after = pool->areaSize - o - l - 2;
    if (!MoveFileBytes(f, area + o + l + 2, after, -(int64_t{l} + 2), piece)) return 0;
    pool->areaSize -= l + 2;
    // Removing 3 characters at offset 5 frees 5 bytes, so a slot holding 10 now holds 5.
    if (!AdjustSlots(f, *pool, o, -(int64_t{l} + 2), piece)) return 0;
    return 1;
}

bool BeginEdit(File *f, uint32_t dataEnd) {
    unsigned char guard = 0;
    return WriteAt(f, dataEnd, &guard, 1);
}

bool CommitEdit(File *f, const unsigned char *header, uint32_t headerSize, uint64_t newEnd) {
    if (newEnd > 0xFFFFFFFFull) return false;
    uint32_t size = 0;
    if (!GetSize(f, &size)) return false;
    // Everything after the header has been written by now; only an empty new file is shorter.
    if (size < newEnd && newEnd > headerSize) return false;
    // The header goes in only after the size check. If the file grew to exactly newEnd, this write
    // completes the edit; otherwise the cut below does.
    if (!WriteAt(f, 0, header, headerSize)) return false;
    if (size > newEnd && !TruncateAt(f, static_cast<uint32_t>(newEnd))) return false;
    return true;
}

}  // namespace kx
