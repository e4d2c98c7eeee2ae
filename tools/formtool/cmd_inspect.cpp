// formtool show / check: read-only inspection of the form database files. Every file is
// opened for reading only and nothing is written, not even the database profile.
#include <cstdio>
#include <string>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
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

std::string SizeReason(uint32_t size, uint64_t expected) {
    return "size mismatch: the file has " + std::to_string(size) + " bytes, its header gives " +
           std::to_string(expected);
}

// Why a file is damaged, or empty when it is whole.
std::string FormListProblem(kx::File *f, kx::FormNameListHeader *h) {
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
    uint64_t expected = kx::TextPoolEnd(kx::GroupListPool(*h));
    if (expected != size) return SizeReason(size, expected);
    return "";
}

std::string GroupInfoProblem(kx::File *f, kx::GroupInfoHeader *h) {
    uint32_t size = 0;
    if (!kx::GetSize(f, &size)) return "size cannot be read";
    if (!kx::CheckGroupInfoMagic(f, h)) return "bad magic";
    if (kx::GroupInfoSize(*h) != size) return SizeReason(size, kx::GroupInfoSize(*h));
    return "";
}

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

int RunShow(const Args &args) {
    long number = 0;
    if (args.size() != 1) return UsageError("show");
    if (!ParseInt(args[0], &number) || number == 0 || number < INT32_MIN || number > INT32_MAX)
        return UsageError("show", "\"" + args[0] + "\" is not a form number (1 and above, or -1 to -256)");
    char forms[261], groups[261];
    if (!DatabasePaths(forms, groups)) return kNotDone;
    kx::FileOwner list(kx::OpenFile(forms, kx::FileMode::Read));
    if (!list) return Fail(std::string("the form name list ") + forms + " cannot be opened");
    kx::FormNameListHeader h;
    std::string problem = FormListProblem(list.get(), &h);
    if (!problem.empty()) return Fail(std::string(forms) + " is damaged: " + problem);
    unsigned char run[kx::kFormRunBytes], raw[kx::kFormRecordSize];
    uint32_t index = 0;
    if (kx::LocateFormRecord(list.get(), h, static_cast<int32_t>(number), run, &index, raw) != 1)
        return Fail("no form " + std::to_string(number));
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
    if (!kx::GroupTextPath(groups, text, path) || !kx::HasExtension(path, ".FGP")) {
        std::printf("  no group information file (the entry names a %s)\n",
                    kx::IsStorageReference(text) ? "form in the printer's storage"
                                                 : "directory or a file");
        return kDone;
    }
    kx::FileOwner gi(kx::OpenFile(path, kx::FileMode::Read));
    if (!gi) {
        std::printf("group information file %s: not there (no overlay data recorded)\n", path);
        return kDone;
    }
    kx::GroupInfoHeader ih;
    problem = GroupInfoProblem(gi.get(), &ih);
    if (!problem.empty()) return Fail(std::string(path) + " is damaged: " + problem);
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
    int damaged = 0;
    void Report(const std::string &file, const std::string &why) {
        std::printf("DAMAGED %s: %s\n", file.c_str(), why.c_str());
        ++damaged;
    }
};

// A group name that ends in ".FGP" names the form's group information file. The file may be
// missing from its directory: undoing a form's only recording removes it, and the next
// recording makes it again. A file that cannot be opened otherwise, or whose directory is not
// there, keeps every recording of the form from succeeding: that is a problem.
void CheckGroupInfo(Checker &c, const char *path) {
    kx::ClearPlatformError();
    kx::FileOwner f(kx::OpenFile(path, kx::FileMode::Read));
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
        if (fi < -1 || (fi >= 0 && static_cast<uint32_t>(fi) >= h.slotCount))
            c.Report(path, "entry " + std::to_string(i) + ": fileIndex " + std::to_string(fi) +
                               " out of range (" + std::to_string(h.slotCount) + " texts)");
    }
}

int RunCheck(const Args &args) {
    if (!args.empty()) return UsageError("check");
    char forms[261], groups[261];
    if (!DatabasePaths(forms, groups)) return kNotDone;
    Checker c;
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
    std::printf("%u form record(s), %u group entr%s checked: %d problem(s)\n", records, gh.count,
                gh.count == 1 ? "y" : "ies", c.damaged);
    return c.damaged ? kNotDone : kDone;
}

Register show({"show", "<form-number>", "show one form: record, group entry, group file, every overlay entry", RunShow,
               true});
Register check({"check", "", "check the whole database and name every damaged file (changes nothing)", RunCheck,
                true});

}  // namespace
}  // namespace formtool
