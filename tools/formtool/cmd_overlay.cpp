// formtool record / undo / search / devoverlay / devname / formid / pagecolour / preview /
// service / papers: the driver's overlay road in a console.
//
// Settings are given as key=value words after the fixed arguments:
//   res=600  paper=a4|a3|a5|letter|WIDTHxLENGTH (tenths of a mm; user-defined size)
//   out=<paper as above> (output paper; default: the paper)  orient=portrait|landscape
//   colour=black|colour  mode=0x02 (print mode byte: low 4 bits 1 speed, 2 quality, 3 CRT;
//   high 4 bits 0x10 halftoning, 0x20 Enh.MG)  zoom=100  layout=0  level=1  specid=3
//   caps=1,2 (capability values; 0x4000 marks colour values)  text=<driver text>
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
#include "frame/module.h"
#include "frame/platform.h"
#include "formtool.h"
#include "overlay/driver.h"
#include "overlay/match.h"

namespace formtool {
namespace {

struct Settings {
    OverlaySettings s{};
    std::vector<uint16_t> caps = {1, 2};
    std::string text;
    std::string bad;  // the first word that could not be read
};

bool ParsePaper(const std::string &v, PaperSpec *p) {
    struct Named {
        const char *name;
        int16_t w, l;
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
    size_t x = v.find('x');
    long w = 0, l = 0;
    if (x == std::string::npos || !ParseInt(v.substr(0, x), &w) || !ParseInt(v.substr(x + 1), &l) || w <= 0 ||
        l <= 0 || w > 32767 || l > 32767)
        return false;
    *p = {static_cast<int16_t>(w), static_cast<int16_t>(l), static_cast<uint16_t>(w), static_cast<uint16_t>(l), 256,
          nullptr};
    return true;
}

Settings ParseSettings(const Args &args, size_t from) {
    Settings r;
    OverlaySettings &s = r.s;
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
        size_t eq = a.find('=');
        std::string key = eq == std::string::npos ? a : a.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
        long n = 0;
        bool ok = true;
        auto word = [&](uint16_t *field) {
            ok = ParseInt(value, &n) && n >= 0 && n <= 0xFFFF;
            if (ok) *field = static_cast<uint16_t>(n);
        };
        if (key == "res") word(&s.resolution);
        else if (key == "zoom") word(&s.zoomRate);
        else if (key == "layout") word(&s.printLayout);
        else if (key == "level") word(&s.requiredLevel);
        else if (key == "specid") word(&s.specId);
        else if (key == "mode") word(&s.printMode);
        else if (key == "paper") ok = ParsePaper(value, &s.paper);
        else if (key == "out") ok = outGiven = ParsePaper(value, &s.outputPaper);
        else if (key == "orient") {
            ok = value == "portrait" || value == "landscape";
            s.orientation = value == "portrait" ? 1 : 2;
        } else if (key == "colour" || key == "color") {
            ok = value == "black" || value == "colour" || value == "color";
            s.colour = value == "black" ? 2 : 1;
        } else if (key == "caps") {
            r.caps.clear();
            size_t start = 0;
            while (ok && start <= value.size() && !value.empty()) {
                size_t comma = value.find(',', start);
                std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                ok = ParseInt(part, &n) && n >= 0 && n <= 0xFFFF;
                if (ok) r.caps.push_back(static_cast<uint16_t>(n));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (key == "text") {
            r.text = value;
        } else {
            ok = false;
        }
        if (!ok) r.bad = a;
    }
    if (!outGiven) s.outputPaper = s.paper;
    return r;
}

std::string Describe(SearchResult r) {
    char text[96];
    std::snprintf(text, sizeof text, "0x%08X (side %u, print mode 0x%02X, %u dpi)", r, r & 0xFF, (r >> 8) & 0xFF,
                  r >> 16);
    return text;
}

int RunRecord(const Args &args) {
    if (args.size() < 2) return UsageError("record");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return 1;
    Settings st = ParseSettings(args, 2);
    if (!st.bad.empty()) return Fail("cannot read the setting " + st.bad);
    std::ifstream in(args[1], std::ios::binary);
    if (!in) return Fail("cannot read the page file " + args[1]);
    std::vector<char> page((std::istreambuf_iterator<char>(in)), {});
    char path[261] = "";
    if (!KX_EXPORT(KXGetOverlayForm)(&st.s, st.text.c_str(), number, path))
        return Fail("KXGetOverlayForm refused the recording (another paper or orientation, a full group, "
                    "or no such form)");
    // The driver appends its page output to the file the library chose.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    out.close();
    if (!out) {
        KX_EXPORT(KXErrorForm)(number, path);
        return Fail(std::string("cannot append the page to ") + path + "; the recording was undone");
    }
    std::printf("recorded %zu bytes of page data into %s\n", page.size(), path);
    return 0;
}

int RunUndo(const Args &args) {
    if (args.size() != 2) return UsageError("undo");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return 1;
    int r = KX_EXPORT(KXErrorForm)(number, args[1].c_str());
    std::printf("KXErrorForm: %d (%s)\n", r,
                r ? "the file and its entry are gone, or were never there" : "the form's group cannot be used");
    return r ? 0 : 1;
}

// Every entry of the form's group with its match result, read as the library reads it.
void ExplainEntries(int32_t number, const Settings &st, const char *chosen) {
    kx::SetModuleHandle(Library());
    char group[261] = "";
    if (!kx::GetGroupInfoPath(number, group)) return;
    kx::FileOwner f(kx::OpenFile(group, kx::FileMode::Read));
    kx::GroupInfoHeader h;
    if (!f || !kx::ValidateGroupInfo(f.get(), &h)) {
        std::printf("group information file %s: missing or damaged\n", group);
        return;
    }
    std::printf("group information file %s: %u entr%s\n", group, h.entryCount, h.entryCount == 1 ? "y" : "ies");
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        unsigned char raw[kx::kOverlayEntrySize];
        if (!kx::ReadOverlayEntryBytes(f.get(), h, i, raw)) break;
        kx::OverlayEntry e;
        kx::DecodeOverlayEntry(raw, &e);
        char name[261] = "", path[261] = "";
        kx::ReadGroupText(f.get(), h, e.fileIndex, name);
        kx::GroupFilePath(group, name, path);
        kx::MatchRule rule = kx::FirstFailingRule(e, st.s, static_cast<uint16_t>(st.caps.size()), st.caps.data());
        std::printf("  %c [%u] %-14s %4u dpi mode 0x%02X %s %dx%d %s: %s\n",
                    chosen && kx::EqualNoCase(chosen, path) ? '*' : ' ', i, name, e.resolution, e.printMode,
                    e.colour == 1 ? "colour" : "black", e.paper.width, e.paper.length,
                    e.orientation == 1 ? "portrait" : "landscape", kx::MatchRuleName(rule));
    }
}

int RunSearch(const Args &args) {
    if (args.empty()) return UsageError("search");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return 1;
    Settings st = ParseSettings(args, 1);
    if (!st.bad.empty()) return Fail("cannot read the setting " + st.bad);
    char path[261] = "";
    int16_t device = 0;
    SearchContext c{};
    c.settings = &st.s;
    c.capabilityCount = static_cast<uint16_t>(st.caps.size());
    c.capabilities = st.caps.data();
    c.formNumber = number;
    c.deviceFormNumber = &device;
    c.overlayPath = path;
    SearchResult r = KX_EXPORT(KXSearchFormEx)(141, &c);
    if (r) {
        std::printf("chosen: %s\nresult: %s\n", device != -1 ? ("printer form number " + std::to_string(device)).c_str() : path,
                    Describe(r).c_str());
        bool exact = (r >> 16) == st.s.resolution && ((r >> 8) & 0xF0) == (st.s.printMode & 0xF0u);
        if (number >= 0)
            std::printf("why: %s\n", exact ? "an entry with the driver's graphic mode and resolution"
                                           : "a fallback: no entry has both the driver's graphic mode and resolution");
    } else {
        std::printf("nothing fits (detail %d)\n", c.detail);
    }
    if (number >= 0) ExplainEntries(number, st, r ? path : nullptr);
    return 0;
}

int RunDevOverlay(const Args &args) {
    // devoverlay print|record file|number|form <text> [side=1|2] [dir=D] [desc=T] [settings]
    if (args.size() < 3) return UsageError("devoverlay");
    uint16_t mode = args[0] == "print" ? 1 : args[0] == "record" ? 2 : 0;
    uint16_t type = args[1] == "file" ? 1 : args[1] == "number" ? 2 : args[1] == "form" ? 3 : 0;
    if (!mode || !type) return UsageError("devoverlay");
    std::string directory, description;
    uint16_t side = 1;
    Args rest;
    for (size_t i = 3; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a.rfind("dir=", 0) == 0) directory = a.substr(4);
        else if (a.rfind("desc=", 0) == 0) description = a.substr(5);
        else if (a == "side=2") side = 2;
        else if (a == "side=1") side = 1;
        else rest.push_back(a);
    }
    Settings st = ParseSettings(rest, 0);
    if (!st.bad.empty()) return Fail("cannot read the setting " + st.bad);
    long printerForm = 0;
    if (type == 2 && (!ParseInt(args[2], &printerForm) || printerForm < 0 || printerForm > 0xFFFF))
        return Fail("a printer form number is 0 to 65535");
    uint32_t number = 0;
    int r = KX_EXPORT(KXSetDevOverlay)(&st.s, static_cast<uint16_t>(st.caps.size()), st.caps.data(), mode,
                                              type, args[2].c_str(), static_cast<uint16_t>(printerForm), side,
                                              directory.empty() ? nullptr : directory.c_str(),
                                              description.empty() ? nullptr : description.c_str(), &number);
    if (!r) return Fail("KXSetDevOverlay refused");
    std::printf("form number %d\n", static_cast<int32_t>(number));
    return 0;
}

int RunDevName(const Args &args) {
    long n = 0;
    if (args.size() != 1 || !ParseInt(args[0], &n)) return UsageError("devname");
    char name[261] = "";
    if (!KX_EXPORT(KXGetDevFormName)(static_cast<int32_t>(n), name))
        return Fail("no form has that number");
    std::printf("%s\n", name);
    return 0;
}

int RunFormId(const Args &args) {
    if (args.size() != 1) return UsageError("formid");
    std::printf("%d\n", KX_EXPORT(KXGetFormID)(args[0].c_str()));
    return 0;
}

int RunPageColour(const Args &args) {
    if (args.size() < 2) return UsageError("pagecolour");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return 1;
    Settings st = ParseSettings(args, 2);
    if (!st.bad.empty()) return Fail("cannot read the setting " + st.bad);
    uint16_t count = static_cast<uint16_t>(st.caps.size());
    if (args[1] == "get") {
        uint32_t r = KX_EXPORT(KXGetPageColorForm)(
            number, &st.s, count, st.caps.data());
        std::printf("%s\n", r == 0x8000 ? "set (0x8000)" : r == 0 ? "clear (0)" : "unknown (0xFFFFFFFF)");
        return 0;
    }
    if (args[1] != "set" && args[1] != "clear") return UsageError("pagecolour");
    int r = KX_EXPORT(KXSetPageColorForm)(
        number, &st.s, count, st.caps.data(), args[1] == "set" ? 0x8000 : 0);
    if (!r) return Fail("KXSetPageColorForm failed; nothing was changed");
    std::printf("page colour %s\n", args[1] == "set" ? "set" : "cleared");
    return 0;
}

int RunPreview(const Args &args) {
    if (args.size() != 1) return UsageError("preview");
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return 1;
    char path[261] = "";
    if (!KX_EXPORT(KXPreviewForm)(0, static_cast<uint32_t>(number), path))
        return Fail("the form has no group information file yet");
    std::printf("%s\n", path);
    return 0;
}

int RunService(const Args &args) {
    if (!args.empty()) return UsageError("service");
    int r = KX_EXPORT(KXDriverFormService)();
    std::printf("external form editor %s\n", r ? "configured" : "not configured");
    return 0;
}

int RunPapers(const Args &args) {
    long specId = 0;
    if (args.size() != 2 || !ParseInt(args[1], &specId)) return UsageError("papers");
    kx::SetModuleHandle(Library());
    uint16_t count = 0;
    void *h = kx::BuildPaperList(nullptr, args[0].c_str(), 1, &count, static_cast<uint16_t>(specId));
    if (!h) return Fail("no paper list (message " + std::to_string(kx::PendingMessageId) + ")");
    auto *rows = static_cast<const PaperEntry *>(kx::LockGlobalBlock(h));
    for (uint16_t i = 0; i < count; ++i)
        std::printf("%4u  %5u x %-5u  %s\n", rows[i].paperId, rows[i].width, rows[i].length, rows[i].name);
    kx::UnlockGlobalBlock(h);
    kx::FreeGlobalBlock(h);
    return 0;
}

Register record({"record", "<form> <page-file> [settings]",
                 "record an overlay: KXGetOverlayForm, then append the page file to the file chosen", RunRecord});
Register undo({"undo", "<form> <overlay-path>", "undo a failed recording (KXErrorForm)", RunUndo});
Register search({"search", "<form> [settings]",
                 "search a form under settings (KXSearchFormEx 141): the file chosen and each entry's match",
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
Register papers({"papers", "<driver-module> <specification-id>", "the paper list a driver module gives for a printer specification id",
                 RunPapers});

}  // namespace
}  // namespace formtool
