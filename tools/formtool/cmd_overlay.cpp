// formtool record / undo / search / devoverlay / devname / formid / pagecolour / preview /
// service / papers: the driver's overlay road in a console.
//
// Settings are given as key=value words after the fixed arguments:
//   res=600  paper=a4|a3|a5|letter|WIDTHxLENGTH (tenths of a mm; user-defined size)
//   out=<paper as above> (output paper; default: the paper)  orient=portrait|landscape
//   colour=black|colour  mode=0x02 (print mode byte: low 4 bits 1 speed, 2 quality, 3 CRT;
//   high 4 bits 0x10 halftoning, 0x20 Enh.MG)  zoom=100  layout=0  level=1  specid=3
//   caps=1,2 (capability values; 0x4000 marks colour values)  text=<driver text>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/overlayentry.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "formtool.h"
#include "driver/driver.h"
#include "overlay/match.h"

namespace formtool {
namespace {

// Tries the named papers first, ignoring case, then WIDTHxLENGTH. *p is written only on success,
// so a refused value leaves the earlier paper in place. "a4" gives 2100 by 2970 with id 9;
// "2100x2970" gives the same size with id 256.
bool ParsePaper(const std::string &v, PaperSpec *p) {
    struct Named {
        const char *name;
        int16_t w, l;
        // The ids follow the Windows DMPAPER numbers, such as 9 for A4 and 8 for A3.
        uint16_t id;
    };
    static const Named kPapers[] = {{"a4", 2100, 2970, 9}, {"a3", 2970, 4200, 8}, {"a5", 1480, 2100, 11},
                                    {"letter", 2159, 2794, 1}};
    for (const Named &n : kPapers) {
        if (kx::EqualNoCase(v.c_str(), n.name)) {
            *p = {n.w, n.l, static_cast<uint16_t>(n.w), static_cast<uint16_t>(n.l), n.id, nullptr};
            return true;
        }
    }
    // Only a lower-case x separates the two sizes, so "2100X2970" is refused although the paper
    // names ignore case.
    size_t x = v.find('x');
    long w = 0, l = 0;
    // The npos test must stay first: x + 1 would wrap to 0 and parse the whole word as the length.
    // The 32767 limit is what the int16_t fields can hold.
    if (x == std::string::npos || !ParseInt(v.substr(0, x), &w) || !ParseInt(v.substr(x + 1), &l) || w <= 0 ||
        l <= 0 || w > 32767 || l > 32767)
        return false;
    *p = {static_cast<int16_t>(w), static_cast<int16_t>(l), static_cast<uint16_t>(w), static_cast<uint16_t>(l), 256,
          nullptr};
    return true;
}

// Each settings word: its key, what its value may be, and its default.
struct SettingWord {
    const char *key;
    // Worded to follow "<key> is" in the message that BadSetting builds.
    const char *allowed;
};
// Used for messages only. The limits that are enforced, and the defaults, are set elsewhere, so a
// change to a range or a key has to be made in ParseSettings as well.
const SettingWord kSettingWords[] = {
    {"res", "dots per inch, 1 to 65535 (default 600)"},
    {"paper", "a4, a3, a5, letter or WIDTHxLENGTH in tenths of a millimetre, each 1 to 32767 (default a4)"},
    {"out", "the output paper, as paper= (default: the paper)"},
    {"orient", "portrait or landscape (default portrait)"},
    {"colour", "black or colour (default black)"},
    {"mode", "the print mode byte, 0 to 0xFF: low 4 bits 1 high speed, 2 high quality, 3 CRT; high 4 bits "
             "0x10 halftoning, 0x20 Enh.MG (default 0x02)"},
    {"zoom", "percent, 0 to 65535 (default 100)"},
    {"layout", "pages per sheet, 0 to 65535, 0 = none (default 0)"},
    {"level", "the required level, 0 to 65535 (default 1)"},
    {"specid", "the printer specification id, 0 to 65535 (default 3)"},
    {"caps", "capability values 0 to 65535 separated by commas, 0x4000 marks colour values (default 1,2)"},
    {"text", "the driver text kept with a recording, any text (default empty)"},
};

// Joins the keys in table order, with a comma before each one but the first.
std::string SettingKeys() {
    std::string keys;
    for (const SettingWord &w : kSettingWords) keys += std::string(keys.empty() ? "" : ", ") + w.key;
    return keys;
}

// Chooses between three messages. "res=0" has a known key and gets that key's allowed values;
// "foo" has no equals sign and is called not a setting; "foo=1" is called an unknown setting. The
// last two list the valid keys.
std::string BadSetting(const std::string &word, const std::string &key) {
    for (const SettingWord &w : kSettingWords) {
        if (key == w.key) return "bad setting \"" + word + "\": " + key + " is " + w.allowed;
    }
    if (word.find('=') == std::string::npos)
        return "\"" + word + "\" is not a setting: settings are key=value words with the keys " + SettingKeys();
    return "unknown setting \"" + word + "\": the keys are " + SettingKeys();
}

}  // namespace

// Fills in defaults, then lets each word overwrite its field, so a repeated key takes its last
// value. Parsing ends at the first bad word, whose message goes into r.bad; callers must test that
// before they use the other fields, which may be half set.
Settings ParseSettings(const Args &args, size_t from) {
    Settings r;
    OverlaySettings &s = r.s;
    // 1 is portrait and 2 landscape. For the colour field below, 2 is black and 1 colour.
    s.orientation = 1;
    ParsePaper("a4", &s.paper);
    bool outGiven = false;
    s.zoomRate = 100;
    s.resolution = 600;
    s.colour = 2;
    s.requiredLevel = 1;
    s.specId = 3;
    s.printMode = 0x02;
    for (size_t i = from; i < args.size() && r.bad.empty(); ++i) {
        const std::string &a = args[i];
        // Splits at the first equals sign, so "text=a=b" keeps "a=b" as its value.
        size_t eq = a.find('=');
        std::string key = eq == std::string::npos ? a : a.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
        long n = 0;
        bool ok = eq != std::string::npos;
        // Shared by the numeric settings. The field changes only when the word had an equals sign
        // and its number lies within the limits, which also keeps the cast to 16 bits from losing
        // anything.
        auto word = [&](uint16_t *field, long min, long max) {
            ok = ok && ParseInt(value, &n) && n >= min && n <= max;
            if (ok) *field = static_cast<uint16_t>(n);
        };
        if (key == "res") word(&s.resolution, 1, 0xFFFF);
        else if (key == "zoom") word(&s.zoomRate, 0, 0xFFFF);
        else if (key == "layout") word(&s.printLayout, 0, 0xFFFF);
        else if (key == "level") word(&s.requiredLevel, 0, 0xFFFF);
        else if (key == "specid") word(&s.specId, 0, 0xFFFF);
        else if (key == "mode") word(&s.printMode, 0, 0xFF);
        else if (key == "paper") ok = ok && ParsePaper(value, &s.paper);
        else if (key == "out") ok = outGiven = ok && ParsePaper(value, &s.outputPaper);
        else if (key == "orient") {
            // A word without an equals sign has an empty value here, so it fails this test with no
            // separate check.
            ok = value == "portrait" || value == "landscape";
            // Any value but portrait stores 2; a wrong one does no harm because ok is already
            // false and the parse ends.
            s.orientation = value == "portrait" ? 1 : 2;
        } else if (key == "colour" || key == "color") {
            // Both spellings are accepted, but the table holds only this one, and BadSetting looks
            // the key up there.
            key = "colour";
            ok = value == "black" || value == "colour" || value == "color";
            s.colour = value == "black" ? 2 : 1;
        } else if (key == "caps") {
            // The list given replaces the capabilities held so far rather than adding to them.
            // "caps=" with nothing after it therefore leaves an empty list.
            r.caps.clear();
            size_t start = 0;
            // For "1,2" the first comma is at 1, so start becomes 2; the next search finds no
            // comma and the loop ends after storing 2. The <= lets a trailing comma hand one last
            // empty part to ParseInt.
            while (ok && start <= value.size() && !value.empty()) {
                size_t comma = value.find(',', start);
                std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                ok = ParseInt(part, &n) && n >= 0 && n <= 0xFFFF;
                if (ok) r.caps.push_back(static_cast<uint16_t>(n));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (key == "text" && ok) {
            r.text = value;
        } else {
            ok = false;
            // An empty key matches no table row, so a bare "text", which lands here without its
            // equals sign, is reported as not a setting.
            key = eq == std::string::npos ? "" : key;
        }
        if (!ok) r.bad = BadSetting(a, key);
    }
    // Copied after the loop so that the order of words does not matter: in "res=300 paper=a3" the
    // output paper is A3, not the A4 default that was in place when the loop began.
    if (!outGiven) s.outputPaper = s.paper;
    return r;
}

namespace {

// Unpacks the three fields of a search result: the low byte is the side, the next byte the print
// mode and the upper 16 bits the resolution. 0x02580201 reads as side 1, mode 0x02, 600 dpi.
std::string Describe(SearchResult r) {
    char text[96];
    std::snprintf(text, sizeof text, "0x%08X (side %u, print mode 0x%02X, %u dpi)", r, r & 0xFF, (r >> 8) & 0xFF,
                  r >> 16);
    return text;
}

// Plays the driver's part in a recording: the library picks the overlay file for the form and
// settings, then the page data is appended to it. If the append fails, the recording is undone
// through KXErrorForm.
int RunRecord(const Args &args) {
    if (args.size() < 2) return UsageError("record");
    Settings st = ParseSettings(args, 2);
    if (!st.bad.empty()) return Fail(st.bad);
    // Opened before the library is asked for anything, so an unreadable page file leaves no
    // recording to undo.
    std::ifstream in(args[1], std::ios::binary);
    if (!in) return Fail("cannot read the page file " + args[1]);
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return kNotDone;
    // The whole page is held in memory, byte for byte. An empty file is accepted and appends
    // nothing.
    std::vector<char> page((std::istreambuf_iterator<char>(in)), {});
    char path[261] = "";
    if (!KX_EXPORT(KXGetOverlayForm)(&st.s, st.text.c_str(), number, path))
        return LibraryFailed("KXGetOverlayForm refused the recording into form " + std::to_string(number) +
                             ": its overlays are recorded on another paper or orientation, its group is full, "
                             "or a file cannot be written");
    // The driver appends its page output to the file the library chose.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    // Closing flushes the buffered bytes, so the test that follows also catches a write that fails
    // only at that point, such as on a full disk.
    out.close();
    if (!out) {
        // Needs the same number and path that KXGetOverlayForm worked with, since the two together
        // tell which recording to undo.
        KX_EXPORT(KXErrorForm)(number, path);
        return Fail(std::string("cannot append the page to ") + path + "; the recording was undone");
    }
    std::printf("recorded %zu bytes of page data into %s\n", page.size(), path);
    return kDone;
}

// Makes by hand the same call that RunRecord makes when its append fails.
int RunUndo(const Args &args) {
    if (args.size() != 2) return UsageError("undo");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return kNotDone;
    // Matches the 261-character path buffers used here, which hold 260 characters and the
    // terminator.
    if (args[1].size() > 260) return Fail("a path has at most 260 characters");
    if (!KX_EXPORT(KXErrorForm)(number, args[1].c_str()))
        return LibraryFailed("KXErrorForm: the group information file of form " + std::to_string(number) +
                             " cannot be used");
    std::printf("KXErrorForm: 1 (the file and its entry are gone, or were never there)\n");
    return kDone;
}

// Every entry of the form's group with its match result, read as the library reads it.
void ExplainEntries(int32_t number, const Settings &st, const char *chosen) {
    // The kx functions below are called directly, not through KX_EXPORT, so they are first given
    // the library's module handle, as in RunWhere.
    kx::SetModuleHandle(Library());
    char group[261] = "";
    if (!kx::GetGroupInfoPath(number, group)) return;
    // The owner keeps the handle for the whole function and covers the early return below.
    kx::FileOwner f(kx::OpenFile(group, kx::FileMode::Read));
    kx::GroupInfoHeader h;
    // The open must have worked before the header is checked, and h is used only once the check
    // has passed.
    if (!f || !kx::ValidateGroupInfo(f.get(), &h)) {
        std::printf("group information file %s: missing or damaged\n", group);
        return;
    }
    std::printf("group information file %s: %u entr%s\n", group, h.entryCount, h.entryCount == 1 ? "y" : "ies");
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        unsigned char raw[kx::kOverlayEntrySize];
        // An entry that cannot be read ends the listing; the rows already printed stay.
        if (!kx::ReadOverlayEntryBytes(f.get(), h, i, raw)) break;
        kx::OverlayEntry e;
        kx::DecodeOverlayEntry(raw, &e);
        // Declared inside the loop so that each entry starts with empty texts and none is carried
        // over from the row before.
        char name[261] = "", path[261] = "";
        // The entry stores only an index, which is looked up among the group file's texts. The
        // name is then placed beside the group file to get a path that can be compared with the
        // chosen one.
        kx::ReadGroupText(f.get(), h, e.fileIndex, name);
        kx::PathBeside(group, name, path);
        kx::MatchRule rule = kx::FirstFailingRule(e, st.s, static_cast<uint16_t>(st.caps.size()), st.caps.data());
        // The star marks the entry whose path equals the chosen one, ignoring case. When the
        // search found nothing, chosen is null and no row is starred.
        std::printf("  %c [%u] %-14s %4u dpi mode 0x%02X %s %dx%d %s: %s\n",
                    chosen && kx::EqualNoCase(chosen, path) ? '*' : ' ', i, name, e.resolution, e.printMode,
                    e.colour == 1 ? "colour" : "black", e.paper.width, e.paper.length,
                    e.orientation == 1 ? "portrait" : "landscape", kx::MatchRuleName(rule));
    }
}

// Runs the library's own search, then lists the form's entries with their match results, so the
// choice can be compared with the alternatives. The exit code follows the search alone.
int RunSearch(const Args &args) {
    if (args.empty()) return UsageError("search");
    Settings st = ParseSettings(args, 1);
    if (!st.bad.empty()) return Fail(st.bad);
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return kNotDone;
    char path[261] = "";
    int16_t device = 0;
    // The context holds pointers to st, device and path, so these must live until the call
    // returns. The library writes its answer into device and path.
    SearchContext c{};
    c.settings = &st.s;
    c.capabilityCount = static_cast<uint16_t>(st.caps.size());
    c.capabilities = st.caps.data();
    c.formNumber = number;
    c.deviceFormNumber = &device;
    c.overlayPath = path;
    SearchResult r = KX_EXPORT(KXSearchFormEx)(141, &c);
    if (r) {
        // A device value other than -1 is a printer form number and is shown in place of the path.
        std::printf("chosen: %s\nresult: %s\n", device != -1 ? ("printer form number " + std::to_string(device)).c_str() : path,
                    Describe(r).c_str());
        // Compares the resolution and only the high four mode bits; speed and quality do not
        // count. With res=600 and mode=0x12, a result of 0x02581101 is exact, because both modes
        // have 0x10 in the high bits.
        bool exact = (r >> 16) == st.s.resolution && ((r >> 8) & 0xF0) == (st.s.printMode & 0xF0u);
        if (number >= 0)
            std::printf("why: %s\n", exact ? "an entry with the driver's graphic mode and resolution"
                                           : "a fallback: no entry has both the driver's graphic mode and resolution");
    } else {
        std::printf("nothing fits (detail %d)\n", c.detail);
        std::string reason = LibraryReason();
        if (!reason.empty()) std::printf("the library says: %s\n", reason.c_str());
    }
    // Skipped for negative numbers, as the "why" line is. The path is passed only after a hit, so
    // a failed search stars nothing.
    if (number >= 0) ExplainEntries(number, st, r ? path : nullptr);
    return r ? kDone : kNotDone;
}

// A file that can serve as a device overlay: ".KZP" or ".KZC" when it has an extension, not one
// of the library's own "_" files of a form unless it is colour data, and there when printing.
std::string OverlayFileProblem(const std::string &path, bool printing) {
    if (path.empty()) return "an overlay data file path cannot be empty";
    if (path.size() > 260) return "a path has at most 260 characters";
    const char *name = kx::FileNameOf(path.c_str());
    bool colour = kx::HasExtension(path.c_str(), ".KZC");
    if (!*name) return path + " names no file";
    if (kx::FindChar(name, '.') && !colour && !kx::HasExtension(path.c_str(), ".KZP"))
        return path + ": a device overlay is a .KZP file (or a colour .KZC file)";
    if (name[0] == '_' && !colour)
        return path + ": names beginning with \"_\" are the library's own files of a form; of those only a "
                      ".KZC file can be a device overlay";
    if (printing && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return path + " does not exist: printing with a device overlay needs its file";
    return "";
}

// Turns the two leading words into numbers, picks out the words only this command knows, leaves
// the others to ParseSettings and checks the text by its type. Only then is the library called.
int RunDevOverlay(const Args &args) {
    // devoverlay print|record file|number|form <text> [side=1|2] [dir=D] [desc=T] [settings]
    if (args.size() < 3) return UsageError("devoverlay");
    // Zero marks a word that was not recognised, here and for type, and each gets its own usage
    // message below.
    uint16_t mode = args[0] == "print" ? 1 : args[0] == "record" ? 2 : 0;
    uint16_t type = args[1] == "file" ? 1 : args[1] == "number" ? 2 : args[1] == "form" ? 3 : 0;
    if (!mode) return UsageError("devoverlay", "\"" + args[0] + "\": the first word is print or record");
    if (!type) return UsageError("devoverlay", "\"" + args[1] + "\": the second word is file, number or form");
    const std::string &text = args[2];
    std::string directory, description;
    uint16_t side = 1;
    // dir=, desc= and side= have to be taken out first, because ParseSettings would refuse them as
    // unknown settings.
    Args rest;
    for (size_t i = 3; i < args.size(); ++i) {
        const std::string &a = args[i];
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (a.rfind("dir=", 0) == 0) directory = a.substr(4);
        else if (a.rfind("desc=", 0) == 0) description = a.substr(5);
        else if (a.rfind("side=", 0) == 0) {
            if (a != "side=1" && a != "side=2")
                return Fail("bad setting \"" + a + "\": side is 1 (front) or 2 (back) (default 1)");
            side = a == "side=2" ? 2 : 1;
        } else rest.push_back(a);
    }
    Settings st = ParseSettings(rest, 0);
    if (!st.bad.empty()) return Fail(st.bad);
    long printerForm = 0;
    // Each type has its own rule for the text. printerForm is filled only for a number and stays 0
    // for a file or a form.
    if (type == 1) {
        std::string problem = OverlayFileProblem(text, mode == 1);
        if (!problem.empty()) return Fail(problem);
    } else if (type == 2) {
        std::string problem = PrinterFormNumberProblem(text, &printerForm);
        if (!problem.empty()) return Fail(problem);
        // Comes after the number check, so a malformed number is reported as such even when
        // recording.
        if (mode == 2) return Fail("a printer form number is for printing only: devoverlay print number N");
    } else {
        std::string problem = FormNameProblem(text);
        if (!problem.empty()) return Fail(problem);
    }
    if (!directory.empty()) {
        std::string problem = DirectoryProblem(directory);
        if (!problem.empty()) return Fail(problem);
    }
    uint32_t number = 0;
    // A directory or description that was not given, or was given empty, is passed as null rather
    // than as an empty string.
    int r = KX_EXPORT(KXSetDevOverlay)(&st.s, static_cast<uint16_t>(st.caps.size()), st.caps.data(), mode,
                                              type, text.c_str(), static_cast<uint16_t>(printerForm), side,
                                              directory.empty() ? nullptr : directory.c_str(),
                                              description.empty() ? nullptr : description.c_str(), &number);
    if (!r) {
        // The return value says only that the call failed, so the likely cause is chosen from type
        // and mode.
        const char *why = type != 3   ? "the device overlay form cannot be written"
                          : mode == 1 ? "no overlay of the form fits these settings, or no form has that name"
                                      : "the form has no room for another overlay, or it cannot be made";
        return LibraryFailed(std::string("KXSetDevOverlay refused: ") + why);
    }
    std::printf("form number %d\n", static_cast<int32_t>(number));
    return kDone;
}

// Takes any 32-bit number, negative ones included, since device overlay forms have numbers from -1
// to -256.
int RunDevName(const Args &args) {
    long n = 0;
    if (args.size() != 1) return UsageError("devname");
    if (!ParseInt(args[0], &n) || n < INT32_MIN || n > INT32_MAX)
        return UsageError("devname", "\"" + args[0] + "\" is not a form number");
    char name[261] = "";
    if (!KX_EXPORT(KXGetDevFormName)(static_cast<int32_t>(n), name))
        return LibraryFailed("no form has the number " + args[0]);
    std::printf("%s\n", name);
    return kDone;
}

// The name is checked before the lookup, so a malformed name and an unregistered one give
// different messages.
int RunFormId(const Args &args) {
    if (args.size() != 1) return UsageError("formid");
    std::string problem = FormNameProblem(args[0]);
    if (!problem.empty()) return Fail(problem);
    // 0 means that the name was not found, so it is never printed as a form number.
    int number = KX_EXPORT(KXGetFormID)(args[0].c_str());
    if (number == 0) return LibraryFailed("no registered form is named \"" + args[0] + "\"");
    std::printf("%d\n", number);
    return kDone;
}

// The flag belongs to one overlay, not to the form as a whole, so the settings are needed to pick
// the overlay it is read from or written to.
int RunPageColour(const Args &args) {
    if (args.size() < 2) return UsageError("pagecolour");
    // Settled before anything else is parsed; further down, a word that is neither get nor set can
    // only be clear.
    if (args[1] != "set" && args[1] != "clear" && args[1] != "get")
        return UsageError("pagecolour", "\"" + args[1] + "\": the second word is set, clear or get");
    Settings st = ParseSettings(args, 2);
    if (!st.bad.empty()) return Fail(st.bad);
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return kNotDone;
    uint16_t count = static_cast<uint16_t>(st.caps.size());
    if (args[1] == "get") {
        uint32_t r = KX_EXPORT(KXGetPageColorForm)(
            number, &st.s, count, st.caps.data());
        // All bits set means failure and must be tested first, or it would be printed as clear.
        if (r == 0xFFFFFFFFu)
            return LibraryFailed("unknown (0xFFFFFFFF): no overlay fits, or its entry and its file disagree");
        std::printf("%s\n", r == 0x8000 ? "set (0x8000)" : "clear (0)");
        return kDone;
    }
    int r = KX_EXPORT(KXSetPageColorForm)(
        number, &st.s, count, st.caps.data(), args[1] == "set" ? 0x8000 : 0);
    if (!r) return LibraryFailed("KXSetPageColorForm failed: no overlay of the form fits, or a file cannot be written; "
                                 "nothing was changed");
    std::printf("page colour %s\n", args[1] == "set" ? "set" : "cleared");
    return kDone;
}

// The form number may be negative; the cast to unsigned keeps its bits unchanged.
int RunPreview(const Args &args) {
    if (args.size() != 1) return UsageError("preview");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return kNotDone;
    char path[261] = "";
    if (!KX_EXPORT(KXPreviewForm)(0, static_cast<uint32_t>(number), path))
        return LibraryFailed("KXPreviewForm: form " + std::to_string(number) +
                             " has no group information file (no overlay recorded yet)");
    std::printf("%s\n", path);
    return kDone;
}

// Finishes with kDone either way; the answer is in the printed text, not in the exit code.
int RunService(const Args &args) {
    if (!args.empty()) return UsageError("service");
    int r = KX_EXPORT(KXDriverFormService)();
    std::printf("external form editor %s\n", r ? "configured" : "not configured");
    return kDone;
}

// Loads the paper list through the kx code directly, so it reports causes from two places: the
// pending message and the last platform error.
int RunPapers(const Args &args) {
    long specId = 0;
    if (args.size() != 2) return UsageError("papers");
    if (!ParseInt(args[1], &specId) || specId < 0 || specId > 0xFFFF)
        return Fail("specification id " + args[1] + ": a printer specification id is 0 to 65535");
    kx::SetModuleHandle(Library());
    // Both error records are cleared first, so whatever is found after a failure comes from this
    // call and not from an earlier one.
    kx::PendingMessageId = 0;
    kx::ClearPlatformError();
    uint16_t count = 0;
    void *h = kx::BuildPaperList(nullptr, args[0].c_str(), 1, &count, static_cast<uint16_t>(specId));
    if (!h) {
        // The paper list reports every failure, a driver module without its callbacks too, as
        // the memory message.
        char text[256] = "";
        kx::LoadMessageText(kx::PendingMessageId, text, sizeof text);
        std::string why = "the module cannot be loaded, lacks its callbacks or fails them";
        char platform[600] = "";
        // The general reason stands unless a platform failure was recorded and could be put into
        // words.
        if (kx::LastPlatformError().failure != kx::PlatformFailure::None &&
            kx::DescribePlatformError(kx::LastPlatformError(), platform, sizeof platform) > 0)
            why = platform;
        return Fail("no paper list from " + args[0] + ": " + why + " (the library says: " + text + ")");
    }
    // The handle must be locked to get a pointer to the rows. They are valid only until the
    // unlock, so all printing comes before it, and the block is freed last.
    auto *rows = static_cast<const PaperEntry *>(kx::LockGlobalBlock(h));
    for (uint16_t i = 0; i < count; ++i)
        std::printf("%4u  %5u x %-5u  %s\n", rows[i].paperId, rows[i].width, rows[i].length, rows[i].name);
    kx::UnlockGlobalBlock(h);
    kx::FreeGlobalBlock(h);
    return kDone;
}

// Each object ties a command word to its argument pattern, help text and handler. A change to the
// words a handler accepts should be made in its pattern here too.
Register record({"record", "<form> <page-file> [settings]",
                 "record an overlay: KXGetOverlayForm, then append the page file to the file chosen", RunRecord});
Register undo({"undo", "<form> <overlay-path>", "undo a failed recording (KXErrorForm)", RunUndo});
Register search({"search", "<form> [settings]",
                 "search a form under settings: the file KXSearchFormEx 141 chooses, then each entry's "
                 "match as the group file shows it",
                 RunSearch});
Register devoverlay({"devoverlay", "print|record file|number|form <text> [side=N] [dir=D] [desc=T] [settings]",
                     "set a device overlay or select a form by name (KXSetDevOverlay)", RunDevOverlay});
Register devname({"devname", "<form-number>", "a form's name or a device overlay's location (KXGetDevFormName)",
                  RunDevName});
Register formid({"formid", "<name>", "the number of a registered form (KXGetFormID)", RunFormId});
Register pagecolour({"pagecolour", "<form> set|clear|get [settings]",
                     "the page colour flag of the overlay that fits (KXSetPageColorForm, KXGetPageColorForm)",
                     RunPageColour});
Register preview({"preview", "<form>", "the form's preview file name (KXPreviewForm)", RunPreview});
Register service({"service", "", "whether an external form editor is configured (KXDriverFormService)", RunService});
Register papers({"papers", "<driver-module> <specification-id>",
                 "the paper list a driver module gives for a printer specification id", RunPapers, true});

}  // namespace
}  // namespace formtool
