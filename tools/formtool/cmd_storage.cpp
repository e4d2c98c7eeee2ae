// formtool storage-list / storage-delete / storage-sample / storage-regdata: the jobs that act
// on the printer's form storage, and the registration data a driver registers a form with.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formtool.h"
#include "driver/driver.h"
#include "frame/module.h"
#include "printercomm/fmi.h"
#include "printercomm/port.h"
#include "storage/jobs.h"
#include "storage/preview.h"

namespace formtool {
namespace {

// Options of the form "--name value" (or the flag "--name") after the positional arguments.
struct Options {
    // Words outside the options, in the order given. The commands take them by position after
    // checking how many there are.
    std::vector<std::string> positional;
    // Flags are kept here as well, with an empty value, so Has answers for both sorts.
    std::vector<std::pair<std::string, std::string>> named;
    bool Has(const char *name) const {
        for (const auto &n : named) {
            if (n.first == name) return true;
        }
        return false;
    }
    // The first match counts, so a repeated option keeps its earliest value. The pointer leads
    // into this object and holds as long as named is not changed.
    const std::string *Value(const char *name) const {
        for (const auto &n : named) {
            if (n.first == name) return &n.second;
        }
        return nullptr;
    }
};

// Flags take no value; every other option takes the next word.
bool ParseOptions(const Args &args, const std::vector<std::string> &flags, const std::vector<std::string> &valued,
                  Options *out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Only a leading "--" makes an option, so a word such as "-5" is positional.
        if (a.rfind("--", 0) != 0) {
            out->positional.push_back(a);
            continue;
        }
        bool flag = false, value = false;
        for (const auto &f : flags) flag = flag || f == a;
        for (const auto &v : valued) value = value || v == a;
        if (flag) {
            out->named.emplace_back(a, "");
        } else if (value && i + 1 < args.size()) {
            // The next word is taken whatever it looks like, which lets "--code -181" work. It
            // also means that an option name standing there is swallowed as the value.
            out->named.emplace_back(a, args[++i]);
        } else {
            // Reached by an unknown option and by a valued one that ends the line. The callers
            // answer both with the usage text.
            return false;
        }
    }
    return true;
}

// False means only that a given value is not a number. An absent option is a success with the
// fallback, so callers can chain several of these calls in one condition.
bool NumberOption(const Options &o, const char *name, long fallback, long *out) {
    const std::string *v = o.Value(name);
    if (!v) {
        *out = fallback;
        return true;
    }
    return ParseInt(*v, out);
}

int RunList(const Args &args) {
    Options o;
    if (!ParseOptions(args, {"--yes"}, {}, &o) || o.positional.size() != 1) return UsageError("storage-list");
    kx::SetModuleHandle(Library());
    const char *printer = o.positional[0].c_str();
    int sent;
    // With --yes the job is built and sent here directly, which leaves out the question that
    // SendFormListJob puts first. Both ways give 0 when nothing was sent.
    if (o.Has("--yes")) {
        kx::JobBytes job = kx::BuildFormListJob();
        sent = kx::SendStorageJob(printer, kx::kListJobDocument, job.data(), static_cast<uint32_t>(job.size()));
    } else {
        sent = kx::SendFormListJob(nullptr, printer);
    }
    if (!sent) return Fail("the list job was not sent (declined, or the spooler refused it)");
    std::printf("list job sent to %s: the printer prints the list of its stored forms\n", printer);
    return 0;
}

int RunDelete(const Args &args) {
    if (args.size() != 2) return UsageError("storage-delete");
    kx::SetModuleHandle(Library());
    const bool all = args[1] == "--all";
    // The length is checked before sending because the job takes a name of 1 to kStoredNameMax
    // characters. "--all" is recognised before this and goes on as a null name, so a form with
    // that very name cannot be deleted singly.
    if (!all && (args[1].empty() || args[1].size() > kx::kStoredNameMax))
        return Fail("a stored form name has 1 to 24 characters");
    if (!kx::SendDeleteJob(args[0].c_str(), all ? nullptr : args[1].c_str()))
        return Fail("the delete job was not sent (the spooler refused it)");
    std::printf("delete job sent to %s: %s\n", args[0].c_str(), all ? "all stored forms" : args[1].c_str());
    return 0;
}

int RunSample(const Args &args) {
    Options o;
    long mode = 0, spec = 0;
    if (!ParseOptions(args, {"--yes", "--first"}, {"--mode", "--specid"}, &o) || o.positional.size() != 3 ||
        !NumberOption(o, "--mode", 0, &mode) || !NumberOption(o, "--specid", 1, &spec))
        return UsageError("storage-sample");
    if (mode < 0 || mode > 2) return Fail("--mode is 0 (both passes), 1 (colour) or 2 (monochrome)");
    kx::SetModuleHandle(Library());
    const char *printer = o.positional[0].c_str();
    const char *name = o.positional[1].c_str();
    const char *driver = o.positional[2].c_str();
    // The pages the printer will print: one per resolution of the driver's list, per pass.
    kx::PrinterSpecFacts facts;
    if (!kx::GetPrinterSpecFacts(printer, driver, static_cast<uint16_t>(spec), &facts))
        return Fail("the driver gives no printer specification " + std::to_string(spec));
    std::string pages, skipped;
    for (int16_t r : facts.resolutions) {
        std::string &to = r >= 300 ? pages : skipped;
        to += (to.empty() ? "" : ",") + std::to_string(r);
    }
    const bool first = o.Has("--first"), ask = !o.Has("--yes");
    if (first && !ask) return Fail("the first generation always asks: leave out --yes");
    int sent = first ? kx::SendSampleJob(nullptr, name, printer, driver, uint16_t(spec), uint8_t(mode))
                     : kx::SendSample2Job(nullptr, name, printer, driver, uint16_t(spec), uint8_t(mode), ask ? 1 : 0);
    if (!sent) return Fail("the sample job was not sent (declined, or the spooler refused it)");
    std::printf("sample job sent to %s for \"%s\" (%s generation, %s): pages at %s dpi\n", printer, name,
                first ? "first" : "second",
                mode == 0 ? "monochrome and colour passes" : mode == 1 ? "colour pass" : "monochrome pass",
                pages.empty() ? "no" : pages.c_str());
    if (!skipped.empty()) std::printf("left out: %s dpi (under 300 dpi there is no page scale)\n", skipped.c_str());
    return 0;
}


int RunRegData(const Args &args) {
    Options o;
    long code = 183, spec = 1, number = 0;
    // The fallbacks are code 183, spec 1 and storage number 0. Each condition runs only if those
    // before it passed, and any failure leads to the same usage text.
    if (!ParseOptions(args, {}, {"--code", "--specid", "--number", "--printer"}, &o) || o.positional.size() != 2 ||
        !NumberOption(o, "--code", 183, &code) || !NumberOption(o, "--specid", 1, &spec) ||
        !NumberOption(o, "--number", 0, &number))
        return UsageError("storage-regdata");
    int32_t form = 0;
    if (!FormNumber(o.positional[0], &form)) return 1;
    const std::string *printer = o.Value("--printer");
    // Cleared first, so that a field the library leaves alone for the chosen code reads as zero or
    // as an empty text.
    StorageRegData d{};
    d.storageNumber = static_cast<uint32_t>(number);
    // Without --printer the library gets a null printer name; the driver is a required positional
    // argument.
    if (!KX_EXPORT(KXGetRegDataHDDFormEx)(printer ? printer->c_str() : nullptr, o.positional[1].c_str(),
                                                  static_cast<uint16_t>(spec), form, static_cast<int16_t>(code), &d))
        return LibraryFailed("KXGetRegDataHDDFormEx gave 0 (code " + std::to_string(code) +
                    "; codes are -181, -182 and 183; the form needs an overlay and the driver a paper list)");
    const unsigned char *t = d.timeStamp;
    std::printf("form name:  %s\npaper text: %s\n", d.formName, d.paperText);
    // The year takes two bytes, high byte first: 7 and 232 give 7 * 256 + 232 = 2024. Month, day,
    // hour, minute and second take one byte each.
    std::printf("time stamp: %04u-%02u-%02u %02u:%02u:%02u", t[0] << 8 | t[1], t[2], t[3], t[4], t[5], t[6]);
    // For code -181 the stamp ends with the seconds. The other codes add a fraction, a sign
    // character and an offset in hours and minutes, so 0, '+', 2, 0 prints ".0 +02:00". A sign
    // byte of 0 shows as '?', because printing it would put a null character in the output.
    if (code != -181) std::printf(".%u %c%02u:%02u", t[7], t[8] ? t[8] : '?', t[9], t[10]);
    std::printf("\n");
    // The FMI bytes are read for code 183 alone; for the two negative codes nothing is printed
    // from them.
    if (code == 183) {
        kx::FMIRecord r;
        kx::ReadFMIRecord(d.fmi, d.fmiLength, &r);
        std::printf("FMI record: %u bytes, storage number %u, side %u, level %u, spec %u, paper %ux%u/%u, "
                    "orientation %u, %u dpi, colour %u, mode 0x%02X, layout %u, output %ux%u/%u, zoom %u, "
                    "paper source %u\n",
                    d.fmiLength, r.storageNumber, r.side, r.requiredLevel, r.specId, r.paper.width, r.paper.length,
                    r.paper.paperId, r.orientation, r.resolution, r.colour, r.printMode, r.printLayout,
                    r.outputPaper.width, r.outputPaper.length, r.outputPaper.paperId, r.zoomRate, r.paperSource);
    }
    return 0;
}

int RunPreviewUrl(const Args &args) {
    Options o;
    if (!ParseOptions(args, {"--open"}, {"--library"}, &o) || o.positional.size() != 2)
        return UsageError("preview-url");
    kx::SetModuleHandle(Library());
    const std::string *library = o.Value("--library");
    const char *printer = o.positional[0].c_str();
    char address[kx::kPreviewUrlSize] = "";
    // Asks for the kind of port and the address together. The address feeds the preview, so a
    // printer of any other kind than network is turned away below.
    int kind = kx::ResolvePrinterPortEx(printer, library ? library->c_str() : "KBAPI.DLL", address, sizeof address);
    if (kind != kx::kPortNetwork)
        return Fail(std::string(printer) + " is not reached over the network: it has no web preview");
    char url[kx::kPreviewUrlSize];
    // One false result covers two causes. The address tells them apart: if it is empty it could
    // not be read, otherwise the finished text would not fit.
    if (!kx::MakeFormPreviewUrl(address, o.positional[1].c_str(), url))
        return Fail(address[0] ? "the preview address would be longer than 260 characters: refused"
                               : "the printer's address cannot be read");
    std::printf("%s\n", url);
    // The address is printed before the shell is asked, so it can still be copied by hand when
    // opening fails.
    if (o.Has("--open") && !kx::OpenUrl(nullptr, url)) return Fail("the shell cannot open the address");
    return 0;
}

Register list({"storage-list", "PRINTER [--yes]",
               "the printer prints the list of its stored forms (--yes: without the question)", RunList});
Register remove({"storage-delete", "PRINTER NAME|--all", "deletes one stored form, or all of them", RunDelete});
Register sample({"storage-sample", "PRINTER NAME DRIVER [--specid ID] [--mode 0|1|2] [--first] [--yes]",
                 "prints a sample of a stored form at each resolution of the driver's printer specification",
                 RunSample});
Register regdata({"storage-regdata", "FORM DRIVER [--code -181|-182|183] [--specid ID] [--number N] [--printer P]",
                  "the registration data a driver registers a form into the storage with", RunRegData});
Register previewUrl({"preview-url", "PRINTER NAME [--library FILE] [--open]",
                     "the printer's web preview address of a stored form (the name percent-encoded)",
                     RunPreviewUrl});

}  // namespace
}  // namespace formtool
