// formtool show / check: read-only inspection of the form database files. Every file is
// opened for reading only and nothing is written, not even the database profile.
// formtool repair: a copy of the database files first, then the journal rolled back and what
// can be rebuilt without guessing, each change printed; the library's own transactions.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "formdb/transaction.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "formtool.h"

namespace formtool {
namespace {

// The database paths, without making the profile when there is none.
bool DatabasePaths(char *forms, char *groups) {
    kx::SetModuleHandle(Library());
    char profile[261] = "";
    // Existence is tested before GetDatabasePaths is called, so that call is reached only with a
    // profile in place and the command stays read-only.
    if (!kx::GetProfilePath(profile) || !kx::FileExists(profile)) {
        Fail(std::string("no database profile yet (") + profile + "): nothing to inspect");
        return false;
    }
    if (!kx::GetDatabasePaths(forms, groups)) {
        Fail("the database profile cannot be read: " + PendingText());
        return false;
    }
    return true;
}

// The expected size is 64 bits wide because it is worked out from header counts, which in a
// damaged file can add up to more than a 32-bit file size holds.
std::string SizeReason(uint32_t size, uint64_t expected) {
    return "size mismatch: the file has " + std::to_string(size) + " bytes, its header gives " +
           std::to_string(expected);
}

// Why a file is damaged, or empty when it is whole.
std::string FormListProblem(kx::File *f, kx::FormNameListHeader *h) {
    // The header is decoded before its counts are used, and the size they give must equal the real
    // one exactly: a file too long is as damaged as one cut short. Callers may use h only when the
    // answer is empty.
    uint32_t size = 0;
    unsigned char raw[kx::kFormListHeaderSize];
    if (!kx::GetSize(f, &size)) return "size cannot be read";
    if (!kx::ReadAt(f, 0, raw, sizeof raw) || !kx::DecodeFormListHeader(raw, h)) return "bad magic";
    if (kx::FormListSize(*h) != size) return SizeReason(size, kx::FormListSize(*h));
    return "";
}

std::string GroupListProblem(kx::File *f, kx::GroupNameListHeader *h) {
    uint32_t size = 0;
    if (!kx::GetSize(f, &size)) return "size cannot be read";
    if (!kx::CheckGroupNameListMagic(f, h)) return "bad magic";
    // The text pool is the last part of this file, so the pool's end, worked out from the header,
    // has to be the file's size.
    uint64_t expected = kx::TextPoolEnd(kx::GroupListPool(*h));
    if (expected != size) return SizeReason(size, expected);
    return "";
}

// Same order as for the two lists: size, magic, then the size the header gives. The loops over
// slots and entries in ShowEntry's and CheckGroupInfo's callers start only after this has passed.
std::string GroupInfoProblem(kx::File *f, kx::GroupInfoHeader *h) {
    uint32_t size = 0;
    if (!kx::GetSize(f, &size)) return "size cannot be read";
    if (!kx::CheckGroupInfoMagic(f, h)) return "bad magic";
    if (kx::GroupInfoSize(*h) != size) return SizeReason(size, kx::GroupInfoSize(*h));
    return "";
}

// Returns out261 itself only when the text was read; every other case returns a fixed phrase.
// ShowEntry depends on this to tell a real file name from a phrase. A negative slot means that no
// text is recorded.
const char *SlotText(kx::File *f, const kx::GroupInfoHeader &h, int32_t slot, char *out261) {
    if (slot < 0) return "(none)";
    int got = kx::ReadGroupTextChecked(f, h, slot, out261);
    if (got == 1) return out261;
    return got < 0 ? "(unreadable)" : "(slot out of range)";
}

void ShowEntry(kx::File *f, const kx::GroupInfoHeader &h, const char *groupPath, uint32_t i) {
    unsigned char raw[kx::kOverlayEntrySize];
    if (!kx::ReadOverlayEntryBytes(f, h, i, raw)) {
        std::printf("  entry %u: cannot be read\n", i);
        return;
    }
    kx::OverlayEntry e;
    kx::DecodeOverlayEntry(raw, &e);
    char text[261], path[261] = "";
    const char *name = SlotText(f, h, e.fileIndex, text);
    std::printf("  entry %u: file %s\n", i, name);
    std::printf("    side %u, level %u, specId 0x%04X, paper %dx%d id %u, orientation %u, %u dpi,\n",
                e.side, e.requiredLevel, e.specId, e.paper.width, e.paper.length, e.paper.paperId,
                e.orientation, e.resolution);
    std::printf("    colour %u, mode 0x%02X, layout %u, output %dx%d id %u, zoom %u%%, mark 0x%04X\n",
                e.colour, e.printMode, e.printLayout, e.outputPaper.width, e.outputPaper.length,
                e.outputPaper.paperId, e.zoomRate, e.entryMark);
    // Compares pointers, not characters: name is text only when SlotText read a real name. A
    // phrase such as "(none)" must not be turned into a path. The data file is looked for beside
    // the group information file.
    if (name == text && kx::PathBeside(groupPath, text, path)) {
        kx::FileOwner data(kx::OpenFile(path, kx::FileMode::Read));
        uint32_t size = 0;
        if (!data || !kx::GetSize(data.get(), &size)) {
            std::printf("    %s: missing or unreadable\n", path);
        } else {
            std::printf("    %s: %u bytes, %s\n", path, size,
                        kx::HasOverlayHeader(path) ? "with overlay header" : "page data only");
        }
    }
}

// Follows one form through the database: its number finds the record, the record's groupIndex
// finds the group entry, the entry's text gives the group information file, and that file lists
// the overlay entries. Each file is checked as a whole before anything is read by its counts, and
// the first damaged one ends the command.
int RunShow(const Args &args) {
    long number = 0;
    if (args.size() != 1) return UsageError("show");
    // Zero is no form number, and the range is tested before the value is narrowed to 32 bits
    // below, so a large number cannot wrap round to another form's.
    if (!ParseInt(args[0], &number) || number == 0 || number < INT32_MIN || number > INT32_MAX)
        return UsageError("show", "\"" + args[0] + "\" is not a form number (1 and above, or -1 to -256)");
    char forms[261], groups[261];
    // DatabasePaths has already reported the reason, so only the exit status is left to give.
    if (!DatabasePaths(forms, groups)) return kNotDone;
    kx::FileOwner list(kx::OpenFile(forms, kx::FileMode::Read));
    if (!list) return Fail(std::string("the form name list ") + forms + " cannot be opened");
    kx::FormNameListHeader h;
    std::string problem = FormListProblem(list.get(), &h);
    if (!problem.empty()) return Fail(std::string(forms) + " is damaged: " + problem);
    unsigned char run[kx::kFormRunBytes], raw[kx::kFormRecordSize];
    uint32_t index = 0;
    // Fills raw with the record and index with its position. Any result other than 1 is reported
    // as no such form.
    if (kx::LocateFormRecord(list.get(), h, static_cast<int32_t>(number), run, &index, raw) != 1)
        return Fail("no form " + std::to_string(number));
    // The record is now in raw, so the list need not stay open while the other files are read.
    list.reset();
    kx::FormRecord r;
    kx::DecodeFormRecord(raw, &r);
    std::printf("form %d (record %u of %s)\n", r.number, index, forms);
    std::printf("  name \"%s\", description \"%s\"\n", r.name, r.description);
    std::printf("  side %u, flags 0x%04X, paper source %u, group entry %u\n", r.side, r.formFlags,
                r.paperSource, r.groupIndex);
    kx::FileOwner gl(kx::OpenFile(groups, kx::FileMode::Read));
    kx::GroupNameListHeader gh;
    if (!gl) return Fail(std::string("the group name list ") + groups + " cannot be opened");
    problem = GroupListProblem(gl.get(), &gh);
    if (!problem.empty()) return Fail(std::string(groups) + " is damaged: " + problem);
    char text[261], path[261];
    if (!kx::ReadGroupNameEntry(gl.get(), gh, r.groupIndex, text))
        return Fail("group entry " + std::to_string(r.groupIndex) + " is out of range or unreadable");
    gl.reset();
    std::printf("group entry %u: \"%s\"\n", r.groupIndex, text);
    // Only an entry that leads to an .FGP file has overlay entries to show. The other kinds of
    // entry are valid too, so the command ends as done.
    if (!kx::GroupTextPath(groups, text, path) || !kx::HasExtension(path, ".FGP")) {
        std::printf("  no group information file (the entry names a %s)\n",
                    kx::IsStorageReference(text) ? "form in the printer's storage"
                                                 : "directory or a file");
        return kDone;
    }
    kx::FileOwner gi(kx::OpenFile(path, kx::FileMode::Read));
    // A form can exist before any overlay data is recorded for it, so an absent file is shown as a
    // fact and not as damage.
    if (!gi) {
        std::printf("group information file %s: not there (no overlay data recorded)\n", path);
        return kDone;
    }
    kx::GroupInfoHeader ih;
    problem = GroupInfoProblem(gi.get(), &ih);
    if (!problem.empty()) return Fail(std::string(path) + " is damaged: " + problem);
    // Three buffers, because all three SlotText calls run before printf prints; with a shared one
    // the readable texts would all come out as the last one written.
    char t1[261], t2[261], t3[261];
    std::printf("group information file %s: %u entries, %u texts, %u text bytes\n", path,
                ih.entryCount, ih.slotCount, ih.areaSize);
    std::printf("  driver text %s, editor file %s, preview file %s\n",
                SlotText(gi.get(), ih, ih.driverText, t1), SlotText(gi.get(), ih, ih.editorFile, t2),
                SlotText(gi.get(), ih, ih.previewFile, t3));
    for (uint32_t i = 0; i < ih.entryCount; ++i) ShowEntry(gi.get(), ih, path, i);
    return kDone;
}

struct Checker {
    bool quiet = false;                 // collect only (repair): nothing printed
    int damaged = 0;
    std::vector<std::string> orphans;   // files of the library's kind that no form names
    std::vector<std::pair<std::string, uint32_t>> missing;  // group file, entry naming a missing file
    std::set<std::string> named;        // every file a form names (upper case)
    std::map<std::string, std::string> directories;  // every directory a form keeps files in, by its upper case
    std::set<std::string> unknown;  // directories with a group file that could not be read (upper case)
    void Report(const std::string &file, const std::string &why) {
        if (!quiet) std::printf("DAMAGED %s: %s\n", file.c_str(), why.c_str());
        ++damaged;
    }
    void Note(const std::string &file, const std::string &what) {
        if (!quiet) std::printf("NOTE %s: %s\n", file.c_str(), what.c_str());
    }
};

std::string Upper(const std::string &path) {
    std::string out = path;
    CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

std::string WithoutEndSeparator(const char *path) {
    std::string p = path;
    if (p.size() > 3 && kx::EndsWithSeparator(path)) p.pop_back();
    return p;
}

void NoteNamed(Checker &c, const char *path) {
    c.named.insert(Upper(path));
    char directory[261];
    if (kx::DirectoryOf(directory, path) && directory[0]) c.directories[Upper(directory)] = directory;
}

// The file an entry names: missing is a problem; one that holds only its header is a
// recording whose page data the driver never appended (the driver died, or the job was never
// printed): a state the next recording or undo handles, worth knowing.
void CheckEntryFile(Checker &c, const char *groupPath, uint32_t index, const char *name) {
    char path[261];
    if (!kx::PathBeside(groupPath, name, path)) return;
    NoteNamed(c, path);
    kx::FileOwner data(kx::OpenFile(path, kx::FileMode::Read));
    uint32_t size = 0;
    if (!data) {
        if (kx::FileExists(path)) return;  // there but held by another program
        c.missing.push_back({groupPath, index});
        return c.Report(groupPath, "entry " + std::to_string(index) + " names " + path + ", which is missing");
    }
    if (kx::GetSize(data.get(), &size) && size <= kx::kOverlayHeaderSize)
        c.Note(path, "holds only its overlay header: a recording that did not finish");
}

// Files of the library's own kind in a form's directory that no form names: left over by a
// change that stopped half way in an older version, or by hand.
bool OwnKindOfFile(const char *name) {
    if (name[0] == '~' && name[1] == 'K' && name[2] == 'X') return true;
    if (name[0] != '_') return false;
    for (const char *ext : {".FGP", ".KZP", ".KZC", ".KZI", ".KZF", ".PBF"})
        if (kx::HasExtension(name, ext)) return true;
    return false;
}

std::string BaseOf(const std::string &upperPath) {
    size_t dot = upperPath.rfind('.');
    size_t slash = upperPath.rfind('\\');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? upperPath.substr(0, dot)
                                                                                   : upperPath;
}

void CheckForOrphans(Checker &c) {
    std::set<std::string> bases;
    for (const std::string &n : c.named) bases.insert(BaseOf(n));
    for (const auto &[upperDir, dir] : c.directories) {
        if (c.unknown.count(upperDir)) continue;  // what its unreadable group file names is not known
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!OwnKindOfFile(found.cFileName)) continue;
            std::string path = dir + "\\" + found.cFileName, upper = Upper(path);
            // Companion files (.KZI, .KZF) and previews go with the file of their name.
            if (c.named.count(upper) || bases.count(BaseOf(upper))) continue;
            c.orphans.push_back(path);
            c.Report(path, "no form names this file");
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
}

// A group name that ends in ".FGP" names the form's group information file. The file may be
// missing from its directory: undoing a form's only recording removes it, and the next
// recording makes it again. A file that cannot be opened otherwise, or whose directory is not
// there, keeps every recording of the form from succeeding: that is a problem.
void CheckGroupInfo(Checker &c, const char *path) {
    kx::ClearPlatformError();
    kx::FileOwner f(kx::OpenFile(path, kx::FileMode::Read));
    if (!f && kx::FileExists(path)) {
        char directory[261];
        if (kx::DirectoryOf(directory, path)) c.unknown.insert(Upper(directory));
    }
    if (!f) {
        char why[600], directory[261];
        kx::PlatformError error = kx::LastPlatformError();
        kx::DescribePlatformError(error, why, sizeof why);
        bool inPlace = kx::DirectoryOf(directory, path) && directory[0] && kx::PathExists(directory);
        if (error.failure == kx::PlatformFailure::NotFound && inPlace) return;  // no overlay data now
        if (!inPlace)
            return c.Report(path, std::string("group information file missing: its directory ") + directory +
                                      " does not exist");
        return c.Report(path, std::string("group information file unreadable (") + why + ")");
    }
    NoteNamed(c, path);
    kx::GroupInfoHeader h;
    std::string problem = GroupInfoProblem(f.get(), &h);
    if (!problem.empty()) return c.Report(path, problem);
    char text[261];
    struct {
        const char *name;
        int32_t slot;
    } fields[] = {{"driverText", h.driverText}, {"editorFile", h.editorFile}, {"previewFile", h.previewFile}};
    for (const auto &field : fields) {
        if (field.slot >= 0 && kx::ReadGroupTextChecked(f.get(), h, field.slot, text) != 1)
            c.Report(path, std::string(field.name) + " " + std::to_string(field.slot) +
                               ": index out of range or text outside the text area");
        else if (field.slot >= 0 && field.name[0] != 'd' && text[0]) {
            char named[261];
            if (kx::PathBeside(path, text, named)) NoteNamed(c, named);
        }
    }
    for (uint32_t i = 0; i < h.slotCount; ++i) {
        if (kx::ReadGroupTextChecked(f.get(), h, static_cast<int32_t>(i), text) != 1)
            c.Report(path, "text " + std::to_string(i) +
                               ": slot or length outside the text area, or longer than 260 characters");
    }
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        unsigned char raw[kx::kOverlayEntrySize];
        if (!kx::ReadOverlayEntryBytes(f.get(), h, i, raw)) return c.Report(path, "entries cannot be read");
        int32_t fi = kx::EntryFileIndex(raw);
        if (fi < -1 || (fi >= 0 && static_cast<uint32_t>(fi) >= h.slotCount)) {
            c.Report(path, "entry " + std::to_string(i) + ": fileIndex " + std::to_string(fi) +
                               " out of range (" + std::to_string(h.slotCount) + " texts)");
        } else if (fi >= 0 && kx::ReadGroupTextChecked(f.get(), h, fi, text) == 1 && text[0]) {
            CheckEntryFile(c, path, i, text);
        }
    }
}

// Checks every file of the database into c; the number of form records seen.
uint32_t CheckDatabase(const char *forms, const char *groups, Checker &c, uint32_t *groupEntries) {
    kx::GroupNameListHeader gh{0, 0};
    bool groupsWhole = false;
    kx::FileOwner gl(kx::OpenFile(groups, kx::FileMode::Read));
    if (gl) {
        std::string problem = GroupListProblem(gl.get(), &gh);
        if (!problem.empty()) {
            c.Report(groups, problem);
        } else {
            groupsWhole = true;
            char text[261], path[261];
            for (uint32_t i = 0; i < gh.count; ++i) {
                if (!kx::ReadGroupNameEntry(gl.get(), gh, i, text)) {
                    c.Report(groups, "entry " + std::to_string(i) +
                                         ": slot or length outside the text area, or longer than 260 characters");
                    continue;
                }
                if (kx::GroupTextPath(groups, text, path) && kx::HasExtension(path, ".FGP"))
                    CheckGroupInfo(c, path);
                else if (kx::GroupTextPath(groups, text, path) && !kx::IsStorageReference(text) &&
                         kx::PathExists(path) && !kx::HasExtension(path, ".KZP") && !kx::HasExtension(path, ".KZC"))
                    c.directories[Upper(WithoutEndSeparator(path))] = WithoutEndSeparator(path);
                else if (kx::GroupTextPath(groups, text, path) && !kx::IsStorageReference(text))
                    NoteNamed(c, path);
            }
        }
    }
    kx::FileOwner fl(kx::OpenFile(forms, kx::FileMode::Read));
    uint32_t records = 0;
    if (fl) {
        kx::FormNameListHeader h;
        std::string problem = FormListProblem(fl.get(), &h);
        if (!problem.empty()) {
            c.Report(forms, problem);
        } else {
            records = h.namedCount + h.deviceCount;
            unsigned char run[kx::kFormRunBytes];
            bool ok = kx::WalkFormRecords(fl.get(), kx::kFormListHeaderSize, records, run,
                                          [&](const unsigned char *rec, uint32_t i) {
                                              uint32_t g = kx::RecordGroupIndex(rec);
                                              if (groupsWhole && g >= gh.count)
                                                  c.Report(forms, "record " + std::to_string(i) + " (form " +
                                                                      std::to_string(kx::RecordNumber(rec)) + "): groupIndex " +
                                                                      std::to_string(g) + " out of range (" +
                                                                      std::to_string(gh.count) + " entries)");
                                              return false;
                                          });
            if (!ok) c.Report(forms, "records cannot be read");
        }
    }
    CheckForOrphans(c);
    char journal[261];
    uint32_t pending = 0;
    if (kx::JournalPathFor(forms, journal)) {
        switch (kx::InspectJournal(journal, &pending)) {
            case kx::JournalState::Active:
                c.Report(journal, "holds a change that was not finished (" + std::to_string(pending) +
                                      " steps to undo): the next export rolls it back, formtool repair does it now");
                break;
            case kx::JournalState::Committed:
                c.Report(journal, "holds a finished change whose moved-aside files are still there: "
                                  "the next export removes them, formtool repair does it now");
                break;
            case kx::JournalState::Unreadable: c.Report(journal, "cannot be read"); break;
            default: break;
        }
    }
    *groupEntries = gh.count;
    return records;
}

int RunCheck(const Args &args) {
    if (!args.empty()) return UsageError("check");
    char forms[261], groups[261];
    if (!DatabasePaths(forms, groups)) return kNotDone;
    Checker c;
    uint32_t entries = 0;
    uint32_t records = CheckDatabase(forms, groups, c, &entries);
    std::printf("%u form record(s), %u group entr%s checked: %d problem(s)\n", records, entries,
                entries == 1 ? "y" : "ies", c.damaged);
    return c.damaged ? kNotDone : kDone;
}

// ---- repair ---------------------------------------------------------------------------------

// Copies the database's own files (the profile, the lists, the journal and every group
// information file) into a new directory beside the form name list, with a list of where each
// came from. The directory's path, or empty when the copy could not be made whole.
std::string CopyDatabase(const char *forms, const char *groups) {
    char dir[261], profile[261] = "";
    if (!kx::DirectoryOf(dir, forms)) return "";
    SYSTEMTIME t;
    GetLocalTime(&t);
    char name[64];
    std::snprintf(name, sizeof name, "KXREPAIR.%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    std::string target = std::string(dir) + "\\" + name;
    for (int n = 2; !CreateDirectoryA(target.c_str(), nullptr); ++n) {
        if (GetLastError() != ERROR_ALREADY_EXISTS || n > 99) return "";
        target = std::string(dir) + "\\" + name + "-" + std::to_string(n);
    }
    std::vector<std::string> files;
    kx::GetProfilePath(profile);
    char journal[261] = "";
    kx::JournalPathFor(forms, journal);
    for (const char *p : {static_cast<const char *>(profile), forms, groups, static_cast<const char *>(journal)})
        if (p[0] && kx::FileExists(p)) files.push_back(p);
    kx::FileOwner gl(kx::OpenFile(groups, kx::FileMode::Read));
    kx::GroupNameListHeader gh;
    if (gl && GroupListProblem(gl.get(), &gh).empty()) {
        char text[261], path[261];
        for (uint32_t i = 0; i < gh.count; ++i)
            if (kx::ReadGroupNameEntry(gl.get(), gh, i, text) && kx::GroupTextPath(groups, text, path) &&
                kx::HasExtension(path, ".FGP") && kx::FileExists(path))
                files.push_back(path);
    }
    gl.reset();
    std::string manifest;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string copy = target + "\\" + std::to_string(i) + "-" + kx::FileNameOf(files[i].c_str());
        if (!CopyFileA(files[i].c_str(), copy.c_str(), TRUE)) return "";
        manifest += kx::FileNameOf(copy.c_str()) + std::string(" ") + files[i] + "\r\n";
    }
    HANDLE m = CreateFileA((target + "\\FILES.TXT").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD n = 0;
    bool ok = m != INVALID_HANDLE_VALUE && WriteFile(m, manifest.data(), static_cast<DWORD>(manifest.size()), &n, nullptr);
    if (m != INVALID_HANDLE_VALUE) CloseHandle(m);
    return ok ? target : "";
}

// A form name list whose header and size disagree (an older driver died while adding or
// removing a record): rebuilt from the whole records it holds, when they are plainly named
// forms followed by device overlay forms. 1 rebuilt, 0 nothing to do, -1 not without guessing.
int RebuildFormList(const char *forms) {
    kx::FileOwner f(kx::OpenFile(forms, kx::FileMode::Update));
    if (!f) return kx::FileExists(forms) ? -1 : 0;
    kx::FormNameListHeader h;
    uint32_t size = 0;
    unsigned char raw[kx::kFormListHeaderSize];
    if (!kx::GetSize(f.get(), &size) || size < kx::kFormListHeaderSize || !kx::ReadAt(f.get(), 0, raw, sizeof raw) ||
        !kx::DecodeFormListHeader(raw, &h))
        return -1;
    if (kx::FormListSize(h) == size) return 0;
    uint32_t whole = (size - kx::kFormListHeaderSize) / kx::kFormRecordSize;
    uint32_t named = 0, device = 0;
    unsigned char record[kx::kFormRecordSize];
    for (uint32_t i = 0; i < whole; ++i) {
        if (!kx::ReadAt(f.get(), kx::kFormListHeaderSize + i * kx::kFormRecordSize, record, sizeof record)) return -1;
        int32_t number = kx::RecordNumber(record);
        bool terminated = std::memchr(record + kx::kRecordNameAt, 0, kx::kFormNameSize) != nullptr;
        if (number == 0 || !terminated || (number > 0 && device > 0)) return -1;
        (number > 0 ? named : device) += 1;
    }
    if (device > kx::kMaxDeviceForms) return -1;
    h.namedCount = named;
    h.deviceCount = static_cast<uint16_t>(device);
    kx::EncodeFormListHeader(h, raw);
    uint32_t end = kx::kFormListHeaderSize + whole * kx::kFormRecordSize;
    if (!kx::WriteAt(f.get(), 0, raw, sizeof raw) || !kx::TruncateAt(f.get(), end)) return -1;
    std::printf("repaired %s: %u named and %u device overlay form records kept, %u bytes after them dropped\n",
                forms, named, device, size - end);
    return 1;
}

// A group name list that holds bytes past the end its header gives (an older driver died
// while growing it): the bytes past that end are dropped, when every entry reads whole.
int TrimGroupList(const char *groups) {
    kx::FileOwner f(kx::OpenFile(groups, kx::FileMode::Update));
    if (!f) return kx::FileExists(groups) ? -1 : 0;
    kx::GroupNameListHeader h;
    uint32_t size = 0;
    if (!kx::GetSize(f.get(), &size) || !kx::CheckGroupNameListMagic(f.get(), &h)) return -1;
    uint64_t end = kx::TextPoolEnd(kx::GroupListPool(h));
    if (end == size) return 0;
    if (end > size) return -1;
    char text[261];
    for (uint32_t i = 0; i < h.count; ++i)
        if (!kx::ReadGroupNameEntry(f.get(), h, i, text)) return -1;
    if (!kx::TruncateAt(f.get(), static_cast<uint32_t>(end))) return -1;
    std::printf("repaired %s: %u bytes past the end of its %u entries dropped\n", groups,
                static_cast<unsigned>(size - end), h.count);
    return 1;
}

int RunRepair(const Args &args) {
    bool deleteOrphans = false;
    for (const std::string &a : args) {
        if (a == "--delete-orphans") deleteOrphans = true;
        else return UsageError("repair", "unknown option \"" + a + "\"");
    }
    char forms[261], groups[261];
    if (!DatabasePaths(forms, groups)) return kNotDone;
    std::string copy = CopyDatabase(forms, groups);
    if (copy.empty()) return Fail("the database files cannot be copied first: nothing repaired");
    std::printf("copied the database files to %s\n", copy.c_str());
    int problems = 0;
    char journal[261] = "";
    uint32_t steps = 0;
    kx::JournalPathFor(forms, journal);
    kx::JournalState before = kx::InspectJournal(journal, &steps);
    {
        // Entering the database rolls a journal back that no one is finishing any more.
        kx::DatabaseScope scope;
        char f[261];
        if (!kx::FindDatabasePaths(f, nullptr)) return Fail("the database cannot be entered: " + PendingText());
        if (before == kx::JournalState::Active)
            std::printf("rolled back the unfinished change the journal %s held (%u steps)\n", journal, steps);
        else if (before == kx::JournalState::Committed)
            std::printf("finished the change the journal %s held: removed its moved-aside files\n", journal);
        int rebuilt = RebuildFormList(forms);
        if (rebuilt < 0) {
            std::printf("left %s as it is: it cannot be rebuilt without guessing\n", forms);
            ++problems;
        }
        int trimmed = TrimGroupList(groups);
        if (trimmed < 0) {
            std::printf("left %s as it is: it cannot be rebuilt without guessing\n", groups);
            ++problems;
        }
        scope.Done(rebuilt >= 0 && trimmed >= 0 ? 1 : 0);
    }
    Checker c;
    c.quiet = true;
    uint32_t entries = 0;
    CheckDatabase(forms, groups, c, &entries);
    // Entries naming a file that is gone, from the last of each group on.
    for (size_t i = c.missing.size(); i-- > 0;) {
        kx::DatabaseScope scope;
        const auto &m = c.missing[i];
        kx::FileOwner g(kx::OpenFile(m.first.c_str(), kx::FileMode::Update));
        if (g && kx::RemoveOverlayEntry(g.get(), m.first.c_str(), m.second) == 1) {
            std::printf("removed entry %u of %s: its overlay data file is missing\n", m.second, m.first.c_str());
            scope.Done(1);
        } else {
            std::printf("could not remove entry %u of %s\n", m.second, m.first.c_str());
            scope.Done(0);
            ++problems;
        }
    }
    for (const std::string &o : c.orphans) {
        if (!deleteOrphans) {
            std::printf("left %s: no form names it (--delete-orphans removes such files)\n", o.c_str());
            continue;
        }
        kx::DatabaseScope scope;
        kx::ForceDeleteFile(o.c_str());
        bool gone = !kx::FileExists(o.c_str());
        std::printf(gone ? "deleted %s: no form named it\n" : "could not delete %s\n", o.c_str());
        scope.Done(gone ? 1 : 0);
        if (!gone) ++problems;
    }
    Checker after;
    after.quiet = true;
    uint32_t records = CheckDatabase(forms, groups, after, &entries);
    std::printf("%u form record(s), %u group entr%s: %d problem(s) left\n", records, entries,
                entries == 1 ? "y" : "ies", after.damaged);
    return after.damaged || problems ? kNotDone : kDone;
}

Register show({"show", "<form-number>", "show one form: record, group entry, group file, every overlay entry", RunShow,
               true});
Register repair({"repair", "[--delete-orphans]",
                 "copy the database files, roll back an unfinished change, rebuild what is plain, "
                 "drop entries of missing files",
                 RunRepair, true});
Register check({"check", "", "check the whole database and name every damaged file (changes nothing)", RunCheck,
                true});

}  // namespace
}  // namespace formtool
