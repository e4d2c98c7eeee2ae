#include "formdb/overlayfile.h"

#include <cstdio>
#include <cstring>

#include "formdb/groupinfo.h"
#include "formdb/overlayentry.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "frame/work.h"

namespace kx {

namespace {


struct OverlayWork {
    char text[kPathSize];
    char path[kPathSize];
    unsigned char header[kOverlayHeaderSize];
    unsigned char info[288];
    unsigned char piece[kMovePiece];
    bool used[256];
};

// Reads up to length bytes from the start; what is not read stays as it was.
void ReadStart(File *f, unsigned char *out, uint32_t length) {
    uint32_t got = 0;
    if (Seek(f, 0)) ReadSome(f, out, length, &got);
}

}  // namespace

bool WithExtension(const char *path, const char *ext, char *out261) {
    const char *dot = ExtensionOf(path);
    size_t keep = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
    size_t e = std::strlen(ext);
    if (keep + e >= static_cast<size_t>(kPathSize)) {
        out261[0] = 0;
        return false;
    }
    char joined[kPathSize];
    std::memcpy(joined, path, keep);
    std::memcpy(joined + keep, ext, e + 1);
    std::memcpy(out261, joined, keep + e + 1);
    return true;
}

bool OverlayNameFor(const char *groupPath, uint32_t number, char *out261) {
    if (number > 0xFF) return false;
    char ext[8];
    std::snprintf(ext, sizeof ext, "%02X.KZP", number);
    return WithExtension(groupPath, ext, out261);
}

int ProbeOverlayHeader(const char *path) {
    if (!path || HasExtension(path, ".KZC")) return 0;
    FileOwner f(OpenFile(path, FileMode::Read));
    if (!f) return 1;
    unsigned char first = 0;
    uint32_t got = 0;
    if (!Seek(f.get(), 0) || !ReadSome(f.get(), &first, 1, &got)) return -1;
    return got == 1 && first == kPageDataLead ? 0 : 1;
}

int HasOverlayHeader(const char *path) { return ProbeOverlayHeader(path) == 0 ? 0 : 1; }

void ReadOverlayEntryFromFile(const char *path, uint8_t side, unsigned char *entry38) {
    FileOwner f(path ? OpenFile(path, FileMode::Read) : nullptr);
    ReadOverlayEntryFromOpenFile(f.get(), path, side, entry38);
}

void ReadOverlayEntryFromOpenFile(File *f, const char *path, uint8_t side,
                                  unsigned char *entry38) {
    std::memset(entry38, 0, kSettingsImageSize);
    auto w = NewWork<OverlayWork>();
    if (!w || !path) return;
    if (!HasExtension(path, ".KZC")) {
        if (!f) {
            // Nothing read: the settings stay zero, the side is still the one asked for.
            if (side) entry38[2] = side;
            return;
        }
        ReadStart(f, w->header, 5);
        if (w->header[0] != kPageDataLead) {
            ReadStart(f, w->header, kOverlayHeaderSize);
            std::memcpy(entry38, w->header + kHeaderImageAt, kSettingsImageSize);
            if (side) entry38[2] = side;
            return;
        }
    }
    // No header: the settings are made up, the resolution from the page data's unit command.
    OverlayEntry e{};
    e.entryMark = 1;
    e.side = side;
    e.requiredLevel = 1;
    e.specId = 0xFFFF;
    e.colour = 2;
    e.zoomRate = 100;
    if (f) {
        unsigned char first[10] = {};
        ReadStart(f, first, 10);
        e.resolution = std::memcmp(first + 1, "0;0.24muE", 9) == 0 ? 600 : 300;
    }
    EncodeSettingsImage(e, entry38);
}

int ReadOverlayDescription(const char *path, char *description257, uint16_t *paperSource) {
    auto w = TakeWork<OverlayWork>();
    if (!w) return 0;
    if (!path) return 0;
    if (HasExtension(path, ".KZC")) {
        if (paperSource) *paperSource = 0;
        if (!WithExtension(path, ".KZI", w->path)) return 1;
        FileOwner f(OpenFile(w->path, FileMode::Read));
        if (!f) return 1;
        ReadStart(f.get(), w->info, sizeof w->info);
        CopyField(description257, 257, w->info + 32, 256);
        return 1;
    }
    if (!HasExtension(path, ".KZP")) return 0;
    FileOwner f(OpenFile(path, FileMode::Read));
    if (!f) return 0;
    ReadStart(f.get(), w->header, kOverlayHeaderSize);
    if (w->header[0] == kPageDataLead) {
        // Page data without a header: no description, paper source or side to report.
        description257[0] = 0;
        if (paperSource) *paperSource = 0;
        return 0;
    }
    CopyField(description257, 257, w->header + kHeaderDescriptionAt, 250);
    if (paperSource) *paperSource = GetU16(w->header + kHeaderPaperSourceAt);
    return w->header[kHeaderSideAt];
}

int UpdateOverlayHeader(const char *path, uint8_t side, const char *description,
                        const uint16_t *formFlags, const uint16_t *paperSource) {
    auto w = NewWork<OverlayWork>();
    if (!w || !path) return 0;
    FileOwner f(OpenFile(path, FileMode::Update));
    if (!f || HasExtension(path, ".KZC")) return 0;
    if (!ReadAt(f.get(), 0, w->header, kOverlayHeaderSize)) return 0;
    if (w->header[0] == kPageDataLead) return 0;
    if (side == 1 || side == 2) w->header[kHeaderSideAt] = side;
    if (description) {
        std::memset(w->header + kHeaderDescriptionAt, 0, 250);
        PutText(w->header + kHeaderDescriptionAt, 249, description);
    }
    if (formFlags) PutU16(w->header + kHeaderFormFlagsAt, *formFlags);
    if (paperSource) PutU16(w->header + kHeaderPaperSourceAt, *paperSource);
    return WriteAt(f.get(), 0, w->header, kOverlayHeaderSize) ? 1 : 0;
}

namespace {

bool MatchesSettings(const OverlaySettings &s, const unsigned char *e) {
    OverlayEntry x;
    DecodeSettingsImage(e, &x);
    return s.orientation == x.orientation && s.colour == x.colour && s.printMode == x.printMode &&
           s.printLayout == x.printLayout && s.resolution == x.resolution &&
           s.zoomRate == x.zoomRate && s.paper.width == x.paper.width &&
           s.paper.length == x.paper.length && s.outputPaper.width == x.outputPaper.width &&
           s.outputPaper.length == x.outputPaper.length &&
           (s.requiredLevel & ~0x4000) == x.requiredLevel;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The number in the two characters before the last '.' of a file name; -1 when none. Both
// must be single-byte characters: the second byte of a two-byte character is no digit.
int NumberOfName(const char *name) {
    const char *dot = FindLastChar(name, '.');
    if (!dot) return -1;
    const char *before[2] = {nullptr, nullptr};
    for (const char *p = name; p < dot; p = NextChar(p)) {
        before[0] = before[1];
        before[1] = p;
    }
    if (!before[0] || before[1] - before[0] != 1 || dot - before[1] != 1) return -1;
    int hi = HexDigit(*before[0]), lo = HexDigit(*before[1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

namespace {

// The name choice in a group that is open for update (h its header, kept up to date).
int ChooseNameIn(OverlayWork *w, File *f, GroupInfoHeader *h, uint32_t min, uint32_t max,
                 const OverlaySettings *settings, const char *groupPath, char *out261) {
    // First a walk that changes nothing: the reusable file, the numbers in use, and whether
    // entries with these settings point at files kept elsewhere.
    uint32_t outside = 0;
    bool reuse = false;
    for (uint32_t index = 0; index < h->entryCount; ++index) {
        unsigned char entry[kOverlayEntrySize];
        if (!ReadAt(f, EntryOffset(index), entry, sizeof entry)) return -1;
        if (ReadGroupTextChecked(f, *h, EntryFileIndex(entry), w->text) < 0) return -1;
        if (MatchesSettings(*settings, entry)) {
            if (HasSeparator(w->text)) {
                ++outside;
                continue;
            }
            if (!w->text[0] || !PathBeside(groupPath, w->text, w->path)) return -1;
            reuse = true;
            break;
        }
        int n = NumberOfName(w->text);
        if (n >= 0 && static_cast<uint32_t>(n) >= min && static_cast<uint32_t>(n) <= max)
            w->used[n] = true;
    }
    if (outside) {
        // The same settings recorded into a file kept elsewhere: those entries go (one edit),
        // and the recording gets a file of the group's own.
        if (!BeginEdit(f, static_cast<uint32_t>(GroupInfoSize(*h)))) return -1;
        uint32_t index = 0;
        while (index < h->entryCount) {
            unsigned char entry[kOverlayEntrySize];
            if (!ReadAt(f, EntryOffset(index), entry, sizeof entry)) return -1;
            if (ReadGroupTextChecked(f, *h, EntryFileIndex(entry), w->text) < 0) return -1;
            bool matches = MatchesSettings(*settings, entry);
            // The walk ends at the entry whose file is reused; entries after it stay.
            if (matches && reuse && !HasSeparator(w->text)) break;
            if (matches && HasSeparator(w->text)) {
                if (!RemoveEntryInEdit(f, h, index, w->piece)) return -1;
            } else {
                ++index;
            }
        }
        if (!CommitGroupInfo(f, *h)) return -1;
    }
    if (reuse) {
        std::memcpy(out261, w->path, std::strlen(w->path) + 1);
        return 1;
    }
    if (h->entryCount >= uint64_t{max} - min + 1) return -1;
    for (uint32_t n = min; n <= max && n <= 0xFF; ++n) {
        if (w->used[n]) continue;
        if (!OverlayNameFor(groupPath, n, w->path)) return -1;
        UpperAsciiLetters(w->path);
        std::memcpy(out261, w->path, std::strlen(w->path) + 1);
        return 0;
    }
    return -1;
}

}  // namespace

int MakeOverlayFileName(const OverlaySettings *settings, const char *groupPath, char *out261) {
    auto w = TakeWork<OverlayWork>();
    if (!w) return -1;
    if (!settings || !groupPath) return -1;
    uint32_t min = 0, max = 0;
    GetOverlayNumberRange(&min, &max);
    FileOwner f(OpenFile(groupPath, FileMode::Update));
    if (!f) {
        // A group file that is there but cannot be opened (another process is updating it)
        // has entries of its own: the first number would name a file that one of them uses.
        if (FileExists(groupPath)) return -1;
        return OverlayNameFor(groupPath, min, out261) ? 0 : -1;
    }
    GroupInfoHeader h;
    if (!ValidateGroupInfo(f.get(), &h)) return -1;
    return ChooseNameIn(w.get(), f.get(), &h, min, max, settings, groupPath, out261);
}

int MakeOverlayFileNameIn(File *group, GroupInfoHeader *h, uint32_t min, uint32_t max,
                          const OverlaySettings *settings, const char *groupPath, char *out261) {
    auto w = TakeWork<OverlayWork>();
    if (!w) return -1;
    if (!settings || !groupPath) return -1;
    if (!group) return OverlayNameFor(groupPath, min, out261) ? 0 : -1;
    return ChooseNameIn(w.get(), group, h, min, max, settings, groupPath, out261);
}

int ReplaceOverlayFileName(const char *groupPath, uint32_t index, const char *newName) {
    auto w = TakeWork<OverlayWork>();
    if (!w) return 0;
    auto fail = [] {
        LeaveReason(kMsgRegisterInFile);
        return 0;
    };
    if (!groupPath || !newName || std::strlen(newName) > kMaxTextLength) return fail();
    FileOwner f(OpenFile(groupPath, FileMode::Update));
    GroupInfoHeader h;
    if (!f || !ValidateGroupInfo(f.get(), &h)) return fail();
    unsigned char entry[kOverlayEntrySize];
    if (!ReadOverlayEntryBytes(f.get(), h, index, entry)) return fail();
    int32_t slot = EntryFileIndex(entry);
    int got = ReadGroupTextChecked(f.get(), h, slot, w->text);
    if (got < 0) return fail();
    bool named = got == 1;
    // Whether the entry's old file is the library's own, to be deleted once the entry no
    // longer names it; decided before anything changes.
    // A new name that leads to the same file (by name or by full path, in any letter case)
    // keeps it: it is the file being registered.
    bool dropOld = false;
    char newPath[kPathSize];
    if (named && IsLibraryMadeName(w->text) && IsNameInGroup(w->text) &&
        PathBeside(groupPath, w->text, w->path) &&
        !(PathBeside(groupPath, newName, newPath) && EqualNoCase(newPath, w->path))) {
        int probe = ProbeOverlayHeader(w->path);
        if (probe < 0) return fail();
        dropOld = probe == 1;
    }
    if (!BeginEdit(f.get(), static_cast<uint32_t>(GroupInfoSize(h)))) return fail();
    TextPool pool = GroupInfoPool(h);
    if (named) {
        if (!ReplacePoolText(f.get(), &pool, static_cast<uint32_t>(slot), newName, w->piece))
            return fail();
    } else {
        // An entry without a file name gets one.
        if (!AppendPoolText(f.get(), &pool, newName, w->piece)) return fail();
        SetEntryFileIndex(entry, static_cast<int32_t>(h.slotCount));
        if (!WriteAt(f.get(), EntryOffset(index), entry, sizeof entry)) return fail();
    }
    h.slotCount = pool.count;
    h.areaSize = pool.areaSize;
    if (!CommitGroupInfo(f.get(), h)) return fail();
    f.reset();
    if (dropOld) ForceDeleteFile(w->path);
    return 1;
}

}  // namespace kx
