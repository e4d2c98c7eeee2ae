// Group information files and text pools from outside bytes: validation, every text, every
// entry, and the edits on files that validate, all over an in-memory file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/textpool.h"
#include "support/memfile.h"

// Tries the same input as both file kinds in turn, reading and editing only what passes its
// validation. The name list check comes second and sees the file as any group information edit
// left it. Each loop stops at 4096 items, so a huge count in a header can't stall a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    kx::File *f = kxtest::OpenMemoryFile(&bytes);
    if (!f) return 0;
    static unsigned char piece[kx::kMovePiece];
    char text[261];
    kx::GroupInfoHeader h;
    if (kx::ValidateGroupInfo(f, &h)) {
        for (uint32_t i = 0; i < h.slotCount && i < 4096; ++i)
            kx::ReadGroupTextChecked(f, h, static_cast<int32_t>(i), text);
        unsigned char entry[kx::kOverlayEntrySize];
        for (uint32_t i = 0; i < h.entryCount && i < 4096; ++i) kx::ReadOverlayEntryBytes(f, h, i, entry);
        // The edit works on a copy of the header, committed only if both beginning the edit and
        // removing entry 0 succeed.
        kx::GroupInfoHeader edit = h;
        if (h.entryCount && kx::BeginEdit(f, static_cast<uint32_t>(kx::GroupInfoSize(h))) &&
            kx::RemoveEntryInEdit(f, &edit, 0, piece))
            kx::CommitGroupInfo(f, edit);
    }
    kx::GroupNameListHeader g;
    if (kx::ValidateGroupNameList(f, &g)) {
        for (uint32_t i = 0; i < g.count && i < 4096; ++i) kx::ReadGroupNameEntry(f, g, i, text);
        kx::TextPool pool = kx::GroupListPool(g);
        if (g.count) kx::ReplacePoolText(f, &pool, 0, "replacement text", piece);
        // Uses the count as it stands after the replacement; the test for zero keeps count - 1
        // from wrapping around.
        if (pool.count) kx::RemovePoolText(f, &pool, pool.count - 1, piece);
    }
    kx::Close(f);
    return 0;
}
