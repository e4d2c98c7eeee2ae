// formtool printer-resolve / printer-forms / printer-number: how a printer is reached and
// what its storage holds.
#include <cstdio>
#include <string>

#include "frame/module.h"
#include "formtool.h"
#include "printercomm/fmi.h"
#include "printercomm/forminfo.h"
#include "printercomm/port.h"

namespace formtool {
namespace {

// Any kind without a case of its own, kPortUndetermined included, ends in the default text.
const char *KindText(int kind) {
    switch (kind) {
    case kx::kPortNoPrinter: return "no printer (file or null port)";
    case kx::kPortLocal: return "local";
    case kx::kPortNetwork: return "network";
    default: return "undetermined";
    }
}

// The channel library: the optional last argument (default KBAPI.DLL).
const char *LibraryArg(const Args &args, size_t at) {
    // Gives null when the argument is left out. The pointer belongs to args, so it must not be
    // kept longer than args lives.
    return args.size() > at ? args[at].c_str() : nullptr;
}

int RunResolve(const Args &args) {
    if (args.empty() || args.size() > 2) return UsageError("printer-resolve");
    const char *printer = args[0].c_str();
    const char *library = LibraryArg(args, 1);
    char port[kx::kFirstStagePortBuffer] = "";
    // A failure here does not end the command: the port name is only shown, and both tests below
    // start again from the printer's name.
    if (kx::GetPrinterPortName(printer, port, sizeof port)) {
        std::printf("port name:     %s\n", port);
    } else {
        std::printf("port name:     (the spooler has none that fits)\n");
    }
    char address[80] = "";
    int first = kx::ClassifyPrinterPort(printer, address, sizeof address);
    std::printf("port name and monitor tests: %s%s%s\n", KindText(first), address[0] ? ", address " : "",
                address);
    int final = first;
    const char *stage = "port name";
    // The probe runs for each first result that is neither local nor network, so "no printer" is
    // probed too, and the probe's answer then replaces the first one.
    if (first != kx::kPortLocal && first != kx::kPortNetwork) {
        // Clears what the first stage may have written, so that the address printed at the end
        // belongs to the same stage as the kind.
        address[0] = 0;
        // The default library name is filled in here, while the other two commands hand the null
        // from LibraryArg on.
        final = kx::ResolvePrinterPortEx(printer, library ? library : "KBAPI.DLL", address, sizeof address);
        stage = "channel probe";
    }
    std::printf("attached:      %s (by the %s)\n", KindText(final), stage);
    if (final == kx::kPortNetwork) std::printf("address:       %s\n", address[0] ? address : "(not read)");
    // Only an undetermined port counts as not done. A file or null port is a definite answer and
    // gives kDone.
    return final == kx::kPortUndetermined ? kNotDone : kDone;
}

int RunForms(const Args &args) {
    if (args.empty() || args.size() > 2) return UsageError("printer-forms");
    // The kx functions are called directly in this command, so the module handle is set before the
    // first of them runs.
    kx::SetModuleHandle(Library());
    void *block = nullptr;
    uint32_t count = 0;
    if (!kx::GetPrinterFormInfo(nullptr, args[0].c_str(), LibraryArg(args, 1), kx::kStoredFormRecords,
                                &block, &count))
        return Fail("the printer's stored form list cannot be read");
    // The cast holds because kStoredFormRecords was the kind of list asked for; another kind would
    // need another record type here.
    auto *records = static_cast<kx::StoredFormRecord *>(block);
    std::printf("%-24s %-5s %-4s %-6s %-12s %-12s %-4s %-5s %-6s %-6s %-4s %-5s %s\n", "name", "store",
                "side", "source", "paper", "output", "ori", "dpi", "colour", "layout", "zoom", "mode",
                "FMI");
    for (uint32_t i = 0; i < count; ++i) {
        const kx::StoredFormRecord &r = records[i];
        // ReadFMIRecord runs only on records that pass this test. One that fails still gets a row
        // with its name and size, and is still part of the total below.
        if (!kx::IsFMIRecord(r.fmi, r.fmiLength)) {
            std::printf("%-24s (no valid FMI record, %u bytes)\n", r.name, r.fmiLength);
            continue;
        }
        kx::FMIRecord f;
        kx::ReadFMIRecord(r.fmi, r.fmiLength, &f);
        char paper[32], output[32];
        // Paper is shown as width x length / paper id: width 2100, length 2970 and id 9 give
        // "2100x2970/9".
        std::snprintf(paper, sizeof paper, "%ux%u/%u", f.paper.width, f.paper.length, f.paper.paperId);
        std::snprintf(output, sizeof output, "%ux%u/%u", f.outputPaper.width, f.outputPaper.length,
                      f.outputPaper.paperId);
        std::printf("%-24s %-5u %-4u %-6u %-12s %-12s %-4u %-5u %-6u %-6u %-4u 0x%02X  %u bytes\n",
                    r.name, f.storageNumber, f.side, f.paperSource, paper, output, f.orientation,
                    f.resolution, f.colour, f.printLayout, f.zoomRate, f.printMode, r.fmiLength);
    }
    // The rows are read straight from the block, so it is released only after the last one is
    // printed.
    kx::FreeStoredForms(block);
    std::printf("%u stored form(s)\n", count);
    return kDone;
}

int RunNumber(const Args &args) {
    long number = 0;
    if (args.size() < 2 || args.size() > 3) return UsageError("printer-number");
    // Checks and converts in one call: an empty text means the argument is good and number is set.
    std::string problem = PrinterFormNumberProblem(args[1], &number);
    if (!problem.empty()) return Fail(problem);
    char name[25] = "";
    // The query is also the answer: it carries the pointer to the name buffer, and its last field,
    // 0 at the start, is printed as the paper source after the call.
    StoredFormQuery q{args[0].c_str(), LibraryArg(args, 2), static_cast<uint32_t>(number), name, 0};
    // The result doubles as the side of the form found, which is why 0 can stand for failure.
    SearchResult side = KX_EXPORT(KXSearchFormEx)(143, &q);
    if (side == 0)
        return LibraryFailed("no stored form with valid form data has the number " + args[1] +
                             ", or the printer cannot be asked");
    std::printf("storage number %ld: \"%s\", side %u, paper source %u\n", number, name, side, q.paperSource);
    return kDone;
}

// Register's constructor runs during static initialisation and receives the command's name, usage,
// help text and function, so the command needs no call from elsewhere in this file.
Register resolve({"printer-resolve", "PRINTER [channel-library]",
                  "how a printer is attached: port name tests, monitor tables, channel probe", RunResolve, true});
Register forms({"printer-forms", "PRINTER [channel-library]",
                "the forms stored in the printer with their FMI fields", RunForms, true});
Register number({"printer-number", "PRINTER NUMBER [channel-library]",
                 "which stored form carries a storage number (KXSearchFormEx 143)", RunNumber});

}  // namespace
}  // namespace formtool
