// The form database's transactions: its lock across processes and its rollback journal.
#include "formdb/transaction.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/changes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/platform.h"

namespace kx {

namespace {

constexpr char kMagic[8] = {'K', 'X', 'J', 'R', 'N', 'L', '1', 0};
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kStateActive = 1;
constexpr uint32_t kStateCommitted = 2;
constexpr uint32_t kRecordHead = 20;
constexpr uint32_t kPiece = 5120;
// A file of at most this size is kept whole at its first change, once.
constexpr uint32_t kWholeFileAt = 16384;

enum RecordKind : uint32_t {
    kRegion = 1,   // path, a = offset, data = the bytes there before the change
    kSize = 2,     // path, a = the file's size before the change
    kCreated = 3,  // path: a file that did not exist; removed on rollback
    kAside = 4,    // path, data = the path it was moved aside to; moved back on rollback
    kMoved = 5,    // path = source, data = destination: moved back on rollback
    kKept = 6,     // path: the kCreated just before it made nothing (the file was there)
    kRemoved = 7,  // path, data = the whole file deleted: made again on rollback
};

struct Range {
    uint32_t from, to;
};

// A file changed within the transaction.
struct Touched {
    std::string path;
    bool created = false;   // made by this transaction: nothing of it needs keeping
    bool sized = false;     // its old size is in the journal
    uint32_t oldSize = 0;
    std::vector<Range> kept;  // regions of its old bytes already in the journal
};

struct Transaction {
    int depth = 0;
    bool entered = false;   // the lock is held and the journal was looked at
    bool entering = false;
    int result = 1;         // the outermost operation's result as Done gave it
    NamedLock *lock = nullptr;
    char journalPath[kPathSize] = "";
    char formPath[kPathSize] = "";
    char groupPath[kPathSize] = "";
    bool havePaths = false;
    bool haveGroup = false;
    File *journal = nullptr;  // open from the first change to the end
    uint32_t journalEnd = 0;
    uint32_t salt = 0;
    bool broken = false;      // a record could not be written: no further change is allowed
    bool refused = false;     // the database could not be entered: no change is allowed
    bool durable = false;
    std::vector<Touched> files;
    std::vector<std::string> asidePaths;
    std::vector<File *> open;  // wrapped files still open
    unsigned char buffer[kPiece + kRecordHead + kPathSize + 8];
};

Transaction g;
uint32_t g_busyWait = kBusyWaitMs;
TransactionMode g_mode = TransactionMode::Full;

// How a change inside a scope goes: into the journal, straight to the file (there is no
// database to protect: its profile cannot be read), or not at all (the lock could not be had).
enum class ChangeRoute { Journal, Direct, Refused };
ChangeRoute EnterForChange();

uint32_t Check(uint32_t h, const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// Two names of one file, by the file system's rule.
bool SameName(const std::string &a, const char *b) { return EqualNoCase(a.c_str(), b); }

void LockNameFor(const char *journalPath, char *out, size_t size) {
    // One name for every spelling of the path that the file system takes as the same file
    // (ASCII letters of single-byte characters in either case).
    char upper[kPathSize];
    CopyText(upper, kPathSize, journalPath);
    UpperAsciiLetters(upper);
    uint64_t h = 1469598103934665603ull;
    for (const char *p = upper; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    char digits[17];
    PutHexDigits(digits, h, 16);
    digits[16] = 0;
    CopyText(out, static_cast<int>(size), "KXFORM64.Database.");
    std::strncat(out, digits, size - std::strlen(out) - 1);
}

// ----- Platform operations the journal itself uses, never guarded --------------------------

File *OpenUnguarded(const char *path, FileMode mode) { return OpenOutsideDatabase(path, mode); }

// Moving and removing through the current file-system layer (a test's fault layer too),
// unguarded: the journal's own steps.
// A read-only file refuses to be replaced or deleted: its attributes are cleared and the step
// tried again only when the first try fails, as most names (the aside names always) are not.
bool MoveUnguarded(const char *from, const char *to) {
    if (MoveOutsideGuard(from, to)) return true;
    SetAttributesNormal(to);
    return MoveOutsideGuard(from, to);
}

bool RemoveThroughLayer(const char *path) {
    if (DeleteOutsideGuard(path)) return true;
    SetAttributesNormal(path);
    return DeleteOutsideGuard(path);
}

bool Exists(const char *path) {
    uint32_t size = 0;
    return QueryFileSize(path, &size);
}

// ----- Writing the journal ----------------------------------------------------------------

bool WriteHeader(File *journal, uint32_t state, uint32_t salt) {
    unsigned char h[kHeaderSize];
    std::memcpy(h, kMagic, 8);
    PutU32(h + 8, state);
    PutU32(h + 12, salt);
    return WriteAt(journal, 0, h, kHeaderSize);
}

// Opens the journal for the first change of the transaction and writes its header.
bool StartJournal() {
    if (g.journal) return true;
    if (!g.journalPath[0]) return false;
    g.journal = OpenUnguarded(g.journalPath, FileMode::Shared);
    if (!g.journal) return false;
    g.salt = FreshNumber();
    g.journalEnd = kHeaderSize;
    g.durable = DurableJournal();
    if (!WriteHeader(g.journal, kStateActive, g.salt) || (g.durable && !Flush(g.journal))) {
        Close(g.journal);
        g.journal = nullptr;
        return false;
    }
    return true;
}

// Appends one record; its data (length bytes) comes from source at sourceAt, or from text.
// The record's second number is not used by any kind yet and written as 0.
bool AppendRecord(uint32_t kind, const char *path, uint32_t a, File *source, uint32_t sourceAt,
                  uint32_t length, const char *text = nullptr) {
    if (g.broken || !StartJournal()) {
        g.broken = true;
        return false;
    }
    uint32_t pathLength = static_cast<uint32_t>(std::strlen(path));
    if (pathLength >= kPathSize) return false;
    if (text) length = static_cast<uint32_t>(std::strlen(text));
    unsigned char *b0 = g.buffer;
    PutU32(b0, kind);
    PutU32(b0 + 4, pathLength);
    PutU32(b0 + 8, a);
    PutU32(b0 + 12, 0);
    PutU32(b0 + 16, length);
    std::memcpy(b0 + kRecordHead, path, pathLength);
    uint32_t used = kRecordHead + pathLength;
    uint32_t check = Check(g.salt, b0, used);
    uint32_t at = g.journalEnd;
    bool ok = true;
    if (text) {
        std::memcpy(b0 + used, text, length);
        check = Check(check, b0 + used, length);
        used += length;
    } else {
        // The data in pieces, the first sharing the write of the record's head.
        uint32_t done = 0;
        while (ok && done < length) {
            uint32_t room = static_cast<uint32_t>(sizeof g.buffer) - used - 4;
            uint32_t n = length - done < room ? length - done : room;
            if (n > kPiece) n = kPiece;
            ok = ReadAt(source, sourceAt + done, b0 + used, n);
            if (!ok) break;
            check = Check(check, b0 + used, n);
            used += n;
            done += n;
            if (done < length) {
                ok = WriteAt(g.journal, at, b0, used);
                at += used;
                used = 0;
            }
        }
    }
    if (ok) {
        PutU32(b0 + used, check);
        used += 4;
        ok = WriteAt(g.journal, at, b0, used) && (!g.durable || Flush(g.journal));
        at += used;
    }
    if (!ok) {
        g.broken = true;
        return false;
    }
    g.journalEnd = at;
    return true;
}

// What is kept of a file starts again: after it was made anew, moved away or deleted.
void StartAfresh(Touched *t, bool made) {
    t->created = made;
    t->sized = false;
    t->kept.clear();
}

Touched *TouchedFile(const char *path) {
    for (Touched &t : g.files)
        if (SameName(t.path, path)) return &t;
    g.files.push_back(Touched{});
    g.files.back().path = path;
    return &g.files.back();
}

// Keeps the old bytes of [from, to) of a file that existed before the transaction, leaving
// out what is already kept and what lies past its old end.
bool KeepRegion(Touched *t, File *inner, uint32_t from, uint32_t to) {
    if (t->created) return true;
    if (!t->sized) {
        if (!GetSize(inner, &t->oldSize)) return false;
        if (!AppendRecord(kSize, t->path.c_str(), t->oldSize, nullptr, 0, 0, "")) return false;
        t->sized = true;
        if (t->oldSize <= kWholeFileAt) {
            if (t->oldSize > 0 &&
                !AppendRecord(kRegion, t->path.c_str(), 0, inner, 0, t->oldSize))
                return false;
            t->kept.push_back({0, 0xFFFFFFFFu});
        }
    }
    if (to > t->oldSize) to = t->oldSize;
    // The parts of [from, to) not yet kept, one after the other.
    while (from < to) {
        uint32_t end = to;
        bool covered = false;
        for (const Range &r : t->kept) {
            if (r.from <= from && from < r.to) {
                from = r.to;
                covered = true;
                break;
            }
            if (r.from > from && r.from < end) end = r.from;
        }
        if (covered) continue;
        if (!AppendRecord(kRegion, t->path.c_str(), from, inner, from, end - from)) return false;
        t->kept.push_back({from, end});
        from = end;
    }
    return true;
}

// ----- The wrapped files ------------------------------------------------------------------

struct GuardedFile {
    File base;
    File *inner;  // null once the transaction has ended and closed it
    uint32_t position;
    std::string path;
};

GuardedFile *G(File *f) { return reinterpret_cast<GuardedFile *>(f); }

bool GRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    GuardedFile *g0 = G(f);
    if (!g0->inner) return false;
    bool ok = g0->inner->ops->read(g0->inner, buffer, length, got);
    if (ok) g0->position += *got;
    return ok;
}

// Before a change at the file's position: its undo into the journal, and the position put
// back where the change goes.
bool KeepBefore(GuardedFile *g0, uint32_t from, uint32_t to) {
    ChangeRoute route = EnterForChange();
    if (route != ChangeRoute::Journal) return route == ChangeRoute::Direct;
    Touched *t = TouchedFile(g0->path.c_str());
    if (!KeepRegion(t, g0->inner, from, to)) return false;
    return g0->inner->ops->seek(g0->inner, g0->position);
}

bool GWrite(File *f, const void *buffer, uint32_t length) {
    GuardedFile *g0 = G(f);
    if (!g0->inner) return false;
    if (!KeepBefore(g0, g0->position, g0->position + length)) return false;
    if (!g0->inner->ops->write(g0->inner, buffer, length)) return false;
    g0->position += length;
    return true;
}

bool GSeek(File *f, uint32_t position) {
    GuardedFile *g0 = G(f);
    if (!g0->inner || !g0->inner->ops->seek(g0->inner, position)) return false;
    g0->position = position;
    return true;
}

bool GSize(File *f, uint32_t *size) {
    GuardedFile *g0 = G(f);
    return g0->inner && g0->inner->ops->size(g0->inner, size);
}

bool GTruncate(File *f) {
    GuardedFile *g0 = G(f);
    if (!g0->inner) return false;
    uint32_t size = 0;
    if (!g0->inner->ops->size(g0->inner, &size)) return false;
    if (size > g0->position && !KeepBefore(g0, g0->position, size)) return false;
    return g0->inner->ops->truncate(g0->inner);
}

bool GFlush(File *f) {
    GuardedFile *g0 = G(f);
    return g0->inner && Flush(g0->inner);
}

void Detach(GuardedFile *g0) {
    if (!g0->inner) return;
    if (g.durable) Flush(g0->inner);
    Close(g0->inner);
    g0->inner = nullptr;
}

void GClose(File *f) {
    GuardedFile *g0 = G(f);
    Detach(g0);
    for (size_t i = 0; i < g.open.size(); ++i) {
        if (g.open[i] == f) {
            g.open.erase(g.open.begin() + static_cast<long>(i));
            break;
        }
    }
    delete g0;
}

const FileOps kGuardedOps = {GRead, GWrite, GSeek, GSize, GTruncate, GClose, GFlush};

// ----- The guard --------------------------------------------------------------------------


// The name a file is moved aside to until the commit: beside it, so that the move is a rename.
bool AsidePathFor(const char *path, char *out261) {
    char dir[kPathSize];
    if (!DirectoryOf(dir, path)) dir[0] = 0;
    // The salt and the number of files moved aside so far: a name no other file has (one whose
    // move failed is free again).
    char name[32];
    std::memcpy(name, "~KX", 3);
    PutHexDigits(name + 3, g.salt, 8);
    PutHexDigits(name + 11, g.asidePaths.size() + 1, 4);
    std::memcpy(name + 15, ".TMP", 5);
    return dir[0] ? JoinPath(out261, dir, name) : CopyText(out261, kPathSize, name);
}

// Moves a file that is there aside, announced first.
bool MoveExistingAside(const char *path) {
    char aside[kPathSize];
    if (!StartJournal() || !AsidePathFor(path, aside)) return false;
    if (!AppendRecord(kAside, path, 0, nullptr, 0, 0, aside)) return false;
    if (!MoveUnguarded(path, aside)) return false;
    g.asidePaths.push_back(aside);
    return true;
}

// The same for a file that may be there; none is no failure.
bool MoveAsideIfThere(const char *path) { return !Exists(path) || MoveExistingAside(path); }

// A file about to be made where none is: the rollback removes it.
bool NoteMaking(const char *path) {
    if (!AppendRecord(kCreated, path, 0, nullptr, 0, 0, "")) return false;
    StartAfresh(TouchedFile(path), true);
    return true;
}

// A file about to be made at path: what is there now is moved aside, and the new file noted.
bool BeforeMaking(const char *path) { return MoveAsideIfThere(path) && NoteMaking(path); }

File *Wrap(const char *path, File *opened) {
    if (!opened) return nullptr;
    auto *w = new (std::nothrow) GuardedFile{{&kGuardedOps}, opened, 0, std::string(path)};
    if (!w) {
        Close(opened);
        return nullptr;
    }
    g.open.push_back(&w->base);
    return &w->base;
}

// Opening for change. A file to be made is first tried as a new one, announced before: most
// are new, and no look for the name is needed then. One that is there is moved aside first
// (Create) or left alone (CreateNew, whose open fails as it would).
File *GuardOpen(const char *path, FileMode mode, FileOpener through) {
    ChangeRoute route = EnterForChange();
    if (route == ChangeRoute::Refused) return nullptr;
    if (route == ChangeRoute::Direct) return through(path, mode);
    if (mode != FileMode::Create && mode != FileMode::CreateNew) return Wrap(path, through(path, mode));
    Touched *t = TouchedFile(path);
    if (t->created) return Wrap(path, through(path, mode));  // made earlier in this change
    if (!AppendRecord(kCreated, path, 0, nullptr, 0, 0, "")) return nullptr;
    // The try leaves no platform error behind when the name is there: that is no failure.
    PlatformError before = LastPlatformError();
    File *f = through(path, FileMode::CreateNew);
    if (!f && LastPlatformError().failure == PlatformFailure::Exists) RestorePlatformError(before);
    if (f) {
        StartAfresh(t, true);
        return Wrap(path, f);
    }
    if (!Exists(path)) return nullptr;  // it cannot be made: nothing changed
    if (!AppendRecord(kKept, path, 0, nullptr, 0, 0, "")) return nullptr;
    if (mode == FileMode::CreateNew) return nullptr;
    if (!MoveExistingAside(path) || !NoteMaking(path)) return nullptr;
    return Wrap(path, through(path, mode));
}

bool GuardRemove(const char *path) {
    ChangeRoute route = EnterForChange();
    if (route == ChangeRoute::Direct) return RemoveThroughLayer(path);
    if (route == ChangeRoute::Refused) return false;
    Touched *t = TouchedFile(path);
    if (t->created) {
        // Made by this transaction: nothing of it needs keeping.
        bool ok = RemoveThroughLayer(path);
        if (ok) StartAfresh(t, false);
        return ok;
    }
    // A small file is kept in the journal whole and deleted at once; a larger one is moved
    // aside and deleted after the commit.
    File *f = OpenUnguarded(path, FileMode::Read);
    if (f) {
        uint32_t size = 0;
        bool small = GetSize(f, &size) && size <= kWholeFileAt;
        bool kept = small && AppendRecord(kRemoved, path, 0, f, 0, size);
        Close(f);
        if (small && (!kept || !RemoveThroughLayer(path))) return false;
        if (!small && !MoveExistingAside(path)) return false;
    } else if (!Exists(path) || !MoveExistingAside(path)) {
        return false;  // nothing to delete, or it cannot be moved
    }
    // What was there is gone: a file made there later starts afresh.
    StartAfresh(t, false);
    return true;
}

bool GuardBeforeMove(const char *source, const char *destination) {
    ChangeRoute route = EnterForChange();
    if (route != ChangeRoute::Journal) return route == ChangeRoute::Direct;
    if (!Exists(source)) return true;  // the move will fail and change nothing
    if (!MoveAsideIfThere(destination)) return false;
    if (!AppendRecord(kMoved, source, 0, nullptr, 0, 0, destination)) return false;
    Touched *from = TouchedFile(source);
    bool made = from->created;
    StartAfresh(from, false);
    // At its new name the file's changes are kept afresh; the rollback puts them back there
    // first and then moves the file back.
    StartAfresh(TouchedFile(destination), made);
    return true;
}

bool GuardBeforeCopy(const char *destination) {
    ChangeRoute route = EnterForChange();
    if (route != ChangeRoute::Journal) return route == ChangeRoute::Direct;
    if (Exists(destination)) return true;  // a copy that replaces nothing fails then
    return BeforeMaking(destination);
}

bool GuardBeforeRewrite(const char *path) {
    ChangeRoute route = EnterForChange();
    if (route != ChangeRoute::Journal) return route == ChangeRoute::Direct;
    Touched *t = TouchedFile(path);
    if (t->created || t->sized) return true;
    File *f = OpenUnguarded(path, FileMode::Read);
    if (!f) {
        if (Exists(path)) return false;
        return BeforeMaking(path);
    }
    bool ok = GetSize(f, &t->oldSize) &&
              AppendRecord(kSize, path, t->oldSize, nullptr, 0, 0, "") &&
              (t->oldSize == 0 || AppendRecord(kRegion, path, 0, f, 0, t->oldSize));
    Close(f);
    if (ok) {
        t->sized = true;
        t->kept.push_back({0, 0xFFFFFFFFu});
    }
    return ok;
}

const ChangeGuard kGuard = {GuardOpen, GuardRemove, GuardBeforeMove,
                            GuardBeforeCopy, GuardBeforeRewrite};

// ----- Reading a journal back -------------------------------------------------------------

struct Record {
    uint32_t kind, a;
    uint32_t dataAt, dataLength;
    char path[kPathSize];
    char text[kPathSize];  // the data as a path (Aside, Moved)
};

// Reads the valid records of a journal (after its header); false when it cannot be read.
bool ReadRecords(File *journal, uint32_t size, uint32_t salt, std::vector<Record> *out) {
    uint32_t at = kHeaderSize;
    unsigned char *b0 = g.buffer;
    while (at + kRecordHead + 4 <= size) {
        if (!ReadAt(journal, at, b0, kRecordHead)) return false;
        Record r{};
        r.kind = GetU32(b0);
        uint32_t pathLength = GetU32(b0 + 4);
        r.a = GetU32(b0 + 8);
        r.dataLength = GetU32(b0 + 16);
        if (r.kind < kRegion || r.kind > kRemoved || pathLength == 0 || pathLength >= kPathSize)
            break;
        uint64_t end = uint64_t(at) + kRecordHead + pathLength + r.dataLength + 4;
        if (end > size) break;
        if (!ReadAt(journal, at + kRecordHead, b0 + kRecordHead, pathLength)) return false;
        uint32_t check = Check(salt, b0, kRecordHead + pathLength);
        std::memcpy(r.path, b0 + kRecordHead, pathLength);
        r.path[pathLength] = 0;
        r.dataAt = at + kRecordHead + pathLength;
        if ((r.kind == kAside || r.kind == kMoved) && r.dataLength >= kPathSize) break;
        for (uint32_t done = 0; done < r.dataLength;) {
            uint32_t n = r.dataLength - done < kPiece ? r.dataLength - done : kPiece;
            if (!ReadAt(journal, r.dataAt + done, b0, n)) return false;
            if (r.kind == kAside || r.kind == kMoved) std::memcpy(r.text + done, b0, n);
            check = Check(check, b0, n);
            done += n;
        }
        if (r.kind == kAside || r.kind == kMoved) r.text[r.dataLength] = 0;
        unsigned char stored[4];
        if (!ReadAt(journal, static_cast<uint32_t>(end - 4), stored, 4)) return false;
        if (GetU32(stored) != check) break;
        out->push_back(r);
        at = static_cast<uint32_t>(end);
    }
    return true;
}

// Writes a record's data into f at position, in pieces, and closes f.
bool WriteRecordData(File *journal, const Record &r, File *f, uint32_t position) {
    bool ok = true;
    for (uint32_t done = 0; ok && done < r.dataLength;) {
        uint32_t n = r.dataLength - done < kPiece ? r.dataLength - done : kPiece;
        ok = ReadAt(journal, r.dataAt + done, g.buffer, n) && WriteAt(f, position + done, g.buffer, n);
        done += n;
    }
    Close(f);
    return ok;
}

bool RestoreRegion(File *journal, const Record &r) {
    File *f = OpenUnguarded(r.path, FileMode::Update);
    if (!f) return !Exists(r.path);  // gone meanwhile: nothing to put back into
    return WriteRecordData(journal, r, f, r.a);
}

// A small file deleted, made again from the bytes the journal kept of it.
bool RemakeFile(File *journal, const Record &r) {
    if (Exists(r.path)) return true;  // the deletion never happened
    File *f = OpenUnguarded(r.path, FileMode::Create);
    return f && WriteRecordData(journal, r, f, 0);
}

bool RestoreSize(const Record &r) {
    File *f = OpenUnguarded(r.path, FileMode::Update);
    if (!f) return !Exists(r.path);
    uint32_t size = 0;
    bool ok = GetSize(f, &size) && (size == r.a || TruncateAt(f, r.a));
    Close(f);
    return ok;
}

// Undoes one record. The records are undone from the last to the first, so that each file
// is put back through the states it went through.
bool Undo(File *journal, const Record &r) {
    switch (r.kind) {
        case kRegion: return RestoreRegion(journal, r);
        case kSize: return RestoreSize(r);
        case kCreated: return !Exists(r.path) || RemoveThroughLayer(r.path);
        case kAside:
            return !Exists(r.text) || MoveUnguarded(r.text, r.path);
        case kMoved:
            if (Exists(r.path)) return !Exists(r.text) || RemoveThroughLayer(r.text);
            return !Exists(r.text) || MoveUnguarded(r.text, r.path);
        case kRemoved: return RemakeFile(journal, r);
        case kKept: return true;
    }
    return false;
}

bool ReadHeader(File *journal, uint32_t *state, uint32_t *salt) {
    unsigned char h[kHeaderSize];
    if (!ReadAt(journal, 0, h, kHeaderSize)) return false;
    if (std::memcmp(h, kMagic, 8) != 0) return false;
    *state = GetU32(h + 8);
    *salt = GetU32(h + 12);
    return *state == kStateActive || *state == kStateCommitted;
}

// Rolls the journal back (or finishes its commit) and empties it. The journal is open.
bool Recover(File *journal) {
    uint32_t size = 0, state = 0, salt = 0;
    if (!GetSize(journal, &size)) return false;
    if (size == 0) return true;
    if (size >= kHeaderSize && ReadHeader(journal, &state, &salt)) {
        std::vector<Record> records;
        if (!ReadRecords(journal, size, salt, &records)) return false;
        if (state == kStateActive) {
            // A file that a record says was made and the next says was there before stays.
            std::vector<std::string> kept;
            for (size_t i = records.size(); i-- > 0;) {
                const Record &r = records[i];
                if (r.kind == kKept) {
                    kept.push_back(r.path);
                    continue;
                }
                if (r.kind == kCreated) {
                    auto it = std::find_if(kept.begin(), kept.end(), [&](const std::string &k) { return SameName(k, r.path); });
                    if (it != kept.end()) {
                        kept.erase(it);
                        continue;
                    }
                }
                if (!Undo(journal, r)) return false;
            }
        } else {
            for (const Record &r : records)
                if (r.kind == kAside && Exists(r.text) && !RemoveThroughLayer(r.text)) return false;
        }
    }
    return TruncateAt(journal, 0);
}

// ----- Entering and leaving ---------------------------------------------------------------

// Rolls a journal back (or finishes its commit) and empties it.
bool RecoverJournal(const char *journalPath) {
    File *j = OpenUnguarded(journalPath, FileMode::Shared);
    if (!j) return false;
    bool ok = Recover(j);
    Close(j);
    return ok;
}


bool LookAtJournal() {
    uint32_t size = 0;
    if (!QueryFileSize(g.journalPath, &size)) {
        // No journal yet (a database no change of this library has touched): it is made empty
        // now, where that may be done, so that later calls find it at once (a look for a name
        // that is not there costs far more than one that is).
        PlatformError before = LastPlatformError();
        File *made = OpenUnguarded(g.journalPath, FileMode::Shared);
        if (made) Close(made);
        else RestorePlatformError(before);
        return true;
    }
    return size == 0 || RecoverJournal(g.journalPath);
}

bool Enter(const char *formPath) {
    if (g.entered) return true;
    if (g.entering || g.depth == 0) return true;
    if (g.refused) return false;
    if (!JournalPathFor(formPath, g.journalPath)) return true;
    g.entering = true;
    char name[64];
    LockNameFor(g.journalPath, name, sizeof name);
    g.lock = TakeNamedLock(name, g_busyWait);
    if (!g.lock) {
        g.entering = false;
        g.refused = true;
        SetChangeGuard(&kGuard);
        g.journalPath[0] = 0;
        NotePlatformError(PlatformCall::OpenFile, formPath, nullptr, InUseErrorCode());
        return false;
    }
    bool ok = LookAtJournal();
    g.entering = false;
    SetChangeGuard(&kGuard);
    if (!ok) {
        ReleaseNamedLock(g.lock);
        g.lock = nullptr;
        g.journalPath[0] = 0;
        g.refused = true;
        LeaveReason(kMsgListDamaged);
        return false;
    }
    g.entered = true;
    return true;
}

// A change inside a scope that has not read the database yet: the database is entered first.
ChangeRoute EnterForChange() {
    if (!g.entered && !g.entering && g.depth > 0 && !g.refused) {
        char form[kPathSize];
        FindDatabasePaths(form, nullptr);
    }
    if (g.entered && g_mode == TransactionMode::LockOnly) return ChangeRoute::Direct;
    if (g.entered) return g.broken ? ChangeRoute::Refused : ChangeRoute::Journal;
    if (g.refused || g.entering) return ChangeRoute::Refused;
    return ChangeRoute::Direct;
}

void Forget() {
    g.files.clear();
    g.asidePaths.clear();
}

// Makes the journal's change the database's: one call empties the journal. Files moved aside
// are removed after a first write that marks the change committed; should one of them stay,
// the journal stays with that mark, and the next process to enter removes it.
bool Commit() {
    if (!g.journal) return true;
    if (g.broken) return false;
    if (g.durable)
        for (File *f : g.open)
            if (G(f)->inner && !Flush(G(f)->inner)) return false;
    bool ok;
    if (g.asidePaths.empty()) {
        ok = TruncateAt(g.journal, 0);
    } else {
        ok = WriteHeader(g.journal, kStateCommitted, g.salt) && (!g.durable || Flush(g.journal));
        if (ok) {
            bool removed = true;
            for (const std::string &p : g.asidePaths)
                removed = RemoveThroughLayer(p.c_str()) && removed;
            if (removed) TruncateAt(g.journal, 0);
        }
    }
    if (!ok) return false;
    Close(g.journal);
    g.journal = nullptr;
    Forget();
    return true;
}

void ReleaseLock() {
    ReleaseNamedLock(g.lock);
    g.lock = nullptr;
    g.entered = false;
    g.broken = false;
    g.refused = false;
    g.havePaths = g.haveGroup = false;
    g.journalPath[0] = 0;
}

// Ends the scope's access: commits, or (when told, or when the commit fails) closes what the
// change left open and rolls the journal back. A journal that cannot be rolled back stays for
// the next process.
void Leave(bool commit) {
    SetChangeGuard(nullptr);
    if (!commit || !Commit()) {
        for (File *f : g.open) Detach(G(f));
        if (g.journal) {
            Recover(g.journal);
            Close(g.journal);
            g.journal = nullptr;
        }
        Forget();
    }
    ReleaseLock();
}

}  // namespace

int PauseScope() {
    int saved = g.depth;
    if (saved == 0) return 0;
    // Files the running message has open stay open; their next change enters again.
    if (Commit()) {
        SetChangeGuard(nullptr);
        ReleaseLock();
    } else {
        Leave(false);
    }
    g.depth = 0;
    return saved;
}

void ResumeScope(int saved) {
    if (saved == 0) return;
    g.depth = saved;
    g.result = 1;
    SetChangeGuard(&kGuard);
}

const ModalPauseHooks kPauseHooks = {PauseScope, ResumeScope};

DatabaseScope::DatabaseScope() : outermost(g.depth == 0 && g_mode != TransactionMode::Off) {
    if (g_mode == TransactionMode::Off) return;
    SetModalPauseHooks(&kPauseHooks);
    if (outermost) g.result = 1;
    ++g.depth;
    if (outermost) SetChangeGuard(&kGuard);
}

DatabaseScope::~DatabaseScope() {
    if (g_mode == TransactionMode::Off) return;
    if (--g.depth > 0) return;
    Leave(g.result != 0);
}

int DatabaseScope::Done(int result) { return DoneUnless(result, 0); }

int DatabaseScope::DoneUnless(int result, int failureValue) {
    if (!outermost) return result;
    g.result = result == failureValue ? 0 : 1;
    // A success is committed now, so that a commit that fails is reported as the failure it is.
    if (g.result && !Commit()) {
        g.result = 0;
        return failureValue;
    }
    return result;
}

bool EnterDatabase(const char *formPath) { return Enter(formPath); }

bool CachedDatabasePaths(char *formPath, char *groupPath) {
    if (!g.entered || !g.havePaths || (groupPath && !g.haveGroup)) return false;
    if (formPath) std::memcpy(formPath, g.formPath, kPathSize);
    if (groupPath) std::memcpy(groupPath, g.groupPath, kPathSize);
    return true;
}

void CacheDatabasePaths(const char *formPath, const char *groupPath) {
    if (!g.entered) return;
    if (formPath && formPath[0]) {
        CopyText(g.formPath, kPathSize, formPath);
        g.havePaths = true;
    }
    if (groupPath && groupPath[0]) {
        CopyText(g.groupPath, kPathSize, groupPath);
        g.haveGroup = true;
    }
}

bool JournalPathFor(const char *formPath, char *out261) {
    if (!formPath || !formPath[0]) return false;
    if (!CopyText(out261, kPathSize, formPath)) return false;
    if (const char *dot = ExtensionOf(out261)) out261[dot - out261] = 0;
    size_t n = std::strlen(out261);
    if (n + 5 > static_cast<size_t>(kPathSize) - 1) {
        out261[0] = 0;
        return false;
    }
    std::memcpy(out261 + n, ".JNL", 5);
    return true;
}

JournalState InspectJournal(const char *journalPath, uint32_t *records) {
    *records = 0;
    uint32_t size = 0;
    if (!QueryFileSize(journalPath, &size)) return JournalState::None;
    if (size == 0) return JournalState::Empty;
    File *j = OpenUnguarded(journalPath, FileMode::Read);
    if (!j) j = OpenUnguarded(journalPath, FileMode::Shared);
    if (!j) return JournalState::Unreadable;
    uint32_t state = 0, salt = 0;
    JournalState result = JournalState::Empty;
    if (size >= kHeaderSize && ReadHeader(j, &state, &salt)) {
        std::vector<Record> list;
        if (!ReadRecords(j, size, salt, &list)) {
            result = JournalState::Unreadable;
        } else {
            *records = static_cast<uint32_t>(list.size());
            result = state == kStateActive ? JournalState::Active : JournalState::Committed;
        }
    }
    Close(j);
    return result;
}


bool DurableJournal() {
    uint32_t value = 0;
    return RegistryReadDword(RegistryRoot::CurrentUser, kLibraryKey, "Journal Flush", &value) &&
           value == 1;
}

void SetBusyWaitForTests(uint32_t ms) { g_busyWait = ms; }

void SetTransactionModeForBenchmarks(TransactionMode mode) { g_mode = mode; }

bool HoldsDatabaseLock() { return g.lock != nullptr; }

}  // namespace kx
