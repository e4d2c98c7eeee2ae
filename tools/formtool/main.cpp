// formtool: the driver's road through the form overlay library, in a console.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formtool.h"
#include "frame/diagnostics.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/paths.h"

namespace formtool {

namespace {
// Holds the command table, dispatches the command line to it, and gives the commands shared access
// to the library and shared error output. Static Register objects fill the table before main runs;
// it is a local static so that the first registration, from whichever source file, finds it
// constructed. Library loads the DLL once, ExportOf looks up an export and clears the old failure
// reason, and after the call LibraryReason reads the new one through the DLL's diagnostics block.
// A failed load or lookup ends the process, so callers need no null checks.
std::vector<Command> &Commands() {
    static std::vector<Command> commands;
    return commands;
}

// Lists commands in registration order, which across source files follows the order of static
// initialisation.
void PrintCommands(FILE *out, bool inspects) {
    for (const auto &c : Commands()) {
        if (c.inspects == inspects)
            std::fprintf(out, "  %s%s%s\n      %s\n", c.name, *c.usage ? " " : "", c.usage, c.summary);
    }
}

void PrintUsage(FILE *out) {
    std::fprintf(out, "usage: formtool <command> [arguments]\n\n");
    std::fprintf(out, "The driver's road: these commands call the library's exports alone, as a driver does.\n");
    PrintCommands(out, false);
    std::fprintf(out,
                 "\nInspection: these commands run the library's own code inside formtool to read the\n"
                 "database files, a driver module or a printer; they write nothing (except that where\n"
                 "makes the database profile on first use, as the library does).\n");
    PrintCommands(out, true);
    std::fprintf(out,
                 "\nSettings are key=value words (each with its default):\n"
                 "  res=600 (dots per inch)  paper=a4 (a4, a3, a5, letter or WIDTHxLENGTH in tenths of a mm)\n"
                 "  out=<as paper> (output paper; default the paper)  orient=portrait|landscape (portrait)\n"
                 "  colour=black|colour (black)  mode=0x02 (print mode byte)  zoom=100 (percent)\n"
                 "  layout=0 (pages per sheet)  level=1  specid=3  caps=1,2 (capability values)  text= (driver text)\n"
                 "\nExit status, the same in every command:\n"
                 "  0  done\n"
                 "  1  not done: an input was refused before the library was called, or the library or\n"
                 "     the files said no (not found, nothing fits, refused, damaged); the reason is printed\n"
                 "  2  usage: unknown command, or arguments that do not fit the command's usage line\n"
                 "  3  the library cannot be loaded or lacks an export\n"
                 "\nThe library is KXFORM64.DLL beside formtool.exe, or the file that KX_DLL names.\n");
}

// The library's diagnostics block in its section table; null when the loaded library has none
// (another build named by KX_DLL).
const kx::DiagnosticsBlock *Diagnostics() {
    // A module handle is the base address of the mapped image, so the headers are read in place
    // and section addresses are offsets from it.
    auto *base = reinterpret_cast<const unsigned char *>(Library());
    auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // Compared as raw bytes: a section name that fills all eight bytes has no terminating
        // null.
        if (std::memcmp(section->Name, kx::kDiagnosticsSection, sizeof kx::kDiagnosticsSection) != 0) continue;
        // The size is checked before the magic is read, so that a short section is not read past
        // its end.
        if (section->Misc.VirtualSize < sizeof(kx::DiagnosticsBlock)) return nullptr;
        auto *block = reinterpret_cast<const kx::DiagnosticsBlock *>(base + section->VirtualAddress);
        if (std::memcmp(block->magic, kx::kDiagnosticsMagic, sizeof block->magic) != 0) return nullptr;
        return block;
    }
    return nullptr;
}

}  // namespace

// The struct is copied but its strings are not: name, usage and summary must live as long as the
// process, as literals do.
Register::Register(const Command &c) { Commands().push_back(c); }

HMODULE Library() {
    static HMODULE module = [] {
        char path[MAX_PATH] = "";
        const char *env = std::getenv("KX_DLL");
        if (env && *env) {
            std::snprintf(path, sizeof path, "%s", env);
        } else {
            GetModuleFileNameA(nullptr, path, MAX_PATH);
            char *name = path + (kx::FileNameOf(path) - path);
            std::snprintf(name, MAX_PATH - static_cast<size_t>(name - path), "KXFORM64.DLL");
        }
        HMODULE m = LoadLibraryA(path);
        if (!m) {
            std::fprintf(stderr, "formtool: cannot load %s (error %lu)\n", path, GetLastError());
            std::exit(kNoLibrary);
        }
        return m;
    }();
    return module;
}

void *ExportOf(const char *name) {
    void *p = reinterpret_cast<void *>(GetProcAddress(Library(), name));
    if (!p) {
        std::fprintf(stderr, "formtool: the library has no export %s\n", name);
        std::exit(kNoLibrary);
    }
    return p;
}

namespace {
DWORD g_callError = 0;  // the last error the export called last left
}  // namespace

void NoteCallError() { g_callError = GetLastError(); }

namespace {
// A failure reason in words: the text of a message id of the library's string table, or the
// reason the last overlay entry compared did not fit (1 to 3); empty for 0.
std::string ReasonText(uint32_t id) {
    switch (id) {
        case 0: return "";
        case kx::kReasonOrientation: return "the last overlay entry compared was recorded in another orientation";
        case kx::kReasonPaperSize: return "the last overlay entry compared was recorded on another paper size";
        case kx::kReasonOutputPaper: return "the last overlay entry compared was recorded for another output paper";
        default: break;
    }
    char text[256] = "";
    if (LoadStringA(Library(), id, text, sizeof text) <= 0) text[0] = 0;  // the library's own string table
    std::string number = "(message " + std::to_string(id) + ")";
    return text[0] ? std::string(text) + " " + number : number;
}
}  // namespace

// Why the library's last call failed, as a driver learns it: the last error the call left is
// the library's message id with the application bit (its text is the library's string of that
// id), or the platform's own error code. When a platform call failed in it, the diagnostics
// block names that call and the name it failed on ("C:\forms does not exist").
std::string LibraryReason() {
    std::string reason;
    char platform[600] = "";
    const kx::DiagnosticsBlock *block = Diagnostics();
    if (block) block->describePlatformError(platform, sizeof platform);
    if (g_callError & kx::kErrorMessageFlag) {
        reason = ReasonText(g_callError & 0xFFFFu);
    } else if (g_callError != 0 && !platform[0]) {
        char text[256] = "";
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, g_callError, 0,
                                 text, sizeof text, nullptr);
        while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = 0;
        reason = (n ? std::string(text) + " " : std::string()) + "(error " + std::to_string(g_callError) + ")";
    }
    if (platform[0]) reason += (reason.empty() ? "" : "; ") + std::string(platform);
    return reason;
}

// Reads the variable of the library code linked into formtool, not the DLL's copy, which
// LibraryReason reaches through the block.
std::string PendingText() {
    std::string text = ReasonText(kx::PendingMessageId);
    return text.empty() ? "no reason given" : text;
}

int Fail(const std::string &message) {
    std::fprintf(stderr, "formtool: %s\n", message.c_str());
    return kNotDone;
}

// Call this before looking up another export, since ExportOf wipes the reason.
int LibraryFailed(const std::string &what) {
    std::string reason = LibraryReason();
    Fail(what);
    if (!reason.empty()) std::fprintf(stderr, "formtool: the library says: %s\n", reason.c_str());
    return kNotDone;
}

// A name that is not registered gets the whole usage text instead of one line.
int UsageError(const char *command) {
    for (const auto &c : Commands()) {
        if (std::strcmp(c.name, command) == 0) {
            std::fprintf(stderr, "usage: formtool %s %s\n", c.name, c.usage);
            return kUsage;
        }
    }
    PrintUsage(stderr);
    return kUsage;
}

int UsageError(const char *command, const std::string &problem) {
    std::fprintf(stderr, "formtool: %s\n", problem.c_str());
    return UsageError(command);
}

// Base 0 takes the C prefixes: "0x10" gives 16 and "010" gives 8. The whole text must be a number,
// so "12a" is refused, and out is left untouched on failure.
bool ParseInt(const std::string &text, long *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (*end) return false;
    *out = v;
    return true;
}

// The length is counted in bytes: 24 pass, 25 are refused.
std::string FormNameProblem(const std::string &name) {
    if (name.empty()) return "a form name cannot be empty";
    if (name.size() > 24)
        return "the form name \"" + name + "\" has " + std::to_string(name.size()) +
               " characters: a form name has at most 24";
    return "";
}

std::string DirectoryProblem(const std::string &directory) {
    DWORD attributes = GetFileAttributesA(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "the directory " + directory + " does not exist: dir= names an existing directory "
               "for a new form's files (default: the directory last used)";
    // A bit test, because a directory can carry other attributes too, such as hidden or read-only.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return directory + " is not a directory: dir= names an existing directory for a new form's "
               "files (default: the directory last used)";
    return "";
}

// number is also written when the value is out of range, so use it only when the returned text is
// empty.
std::string PrinterFormNumberProblem(const std::string &text, long *number) {
    if (!ParseInt(text, number) || *number < 1 || *number > 200)
        return "printer form number " + text + ": the printer numbers its stored forms 1 to 200";
    return "";
}

// A form given by number, or by name through KXGetFormID. Refuses a name that cannot be a
// form's before the library is asked; false with the reason printed.
bool FormNumber(const std::string &text, int32_t *number) {
    // Text that reads as a number is never tried as a name, and the number is passed on without
    // asking whether such a form exists.
    long n = 0;
    if (ParseInt(text, &n)) {
        *number = static_cast<int32_t>(n);
        return true;
    }
    std::string problem = FormNameProblem(text);
    if (!problem.empty()) {
        Fail(problem);
        return false;
    }
    *number = KX_EXPORT(KXGetFormID)(text.c_str());
    // 0 is the export's answer for no such form, so it cannot stand for a form found by name.
    if (*number == 0) LibraryFailed("no registered form is named \"" + text + "\"");
    return *number != 0;
}

}  // namespace formtool

int main(int argc, char **argv) {
    using namespace formtool;
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") ||
        !std::strcmp(argv[1], "-h")) {
        // Requested help is normal output with status 0; a missing command is a usage error on
        // stderr with status 2.
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? kUsage : kDone;
    }
    for (const auto &c : Commands()) {
        // The command gets only the words after its name: "formtool dialog select" passes one
        // argument, "select".
        if (std::strcmp(c.name, argv[1]) == 0) return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "formtool: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return kUsage;
}
