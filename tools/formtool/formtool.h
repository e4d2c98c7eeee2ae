// formtool: commands register themselves; each lives in a cmd_*.cpp file of its own.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "kxform.h"

namespace formtool {

using Args = std::vector<std::string>;

// Exit codes: the same for the same kind of outcome in every command (the usage lists them).
enum ExitCode : int {
    kDone = 0,       // the command did what was asked
    kNotDone = 1,    // refused input, or the library (or the files) said no: the reason is printed
    kUsage = 2,      // unknown command, or arguments that do not fit the command's usage line
    kNoLibrary = 3,  // the library cannot be loaded or lacks an export
};

struct Command {
    const char *name;
    const char *usage;    // arguments, shown in the usage text
    const char *summary;  // one line
    int (*run)(const Args &args);  // exit status
    // Inspection: the library's own code inside formtool reads the files, the driver module
    // or the printer, instead of the exports a driver calls.
    bool inspects = false;
};

// Registers a command; used through a static object in each command's file.
struct Register {
    explicit Register(const Command &c);
};

// The DLL, loaded as a driver loads it (beside formtool.exe, or KX_DLL names it); exits with
// kNoLibrary when it cannot be loaded.
HMODULE Library();
// An export by name; exits with kNoLibrary when it is missing.
void *ExportOf(const char *name);
// Keeps the thread's last error as the export just called left it (LibraryReason reads it).
void NoteCallError();
// An export that keeps its caller's last error the moment it returns, before anything of
// formtool's own can change it.
template <typename F>
struct ExportCall;
template <typename R, typename... A>
struct ExportCall<R(KXAPI *)(A...)> {
    R(KXAPI *f)(A...);
    R operator()(A... a) const {
        R r = f(a...);
        NoteCallError();
        return r;
    }
};
template <typename F>
ExportCall<F> Export(const char *name) {
    return ExportCall<F>{reinterpret_cast<F>(ExportOf(name))};
}
// An export as the header declares it: KX_EXPORT(KXGetFormList)(...).
#define KX_EXPORT(name) Export<decltype(&name)>(#name)

// Why the library's last call failed, in its own words, from the last error it left (the text
// of its message id, or the platform's reason) and the platform call it failed on; empty when
// it left no reason.
std::string LibraryReason();
// The same for the library's own code that the inspection commands run inside formtool.
std::string PendingText();

int Fail(const std::string &message);  // prints "formtool: message" to stderr, returns kNotDone
// An export said no: prints what failed and, when it left one, the library's reason; returns
// kNotDone.
int LibraryFailed(const std::string &what);
int UsageError(const char *command);   // prints the command's usage, returns kUsage
int UsageError(const char *command, const std::string &problem);  // the problem, then the usage
bool ParseInt(const std::string &text, long *out);
// A form given by number, or by name through KXGetFormID (a message when there is none).
bool FormNumber(const std::string &text, int32_t *number);

// Input checks made before the library is called: empty when the value is usable, else what
// is wrong with it, the allowed values and the default.
std::string FormNameProblem(const std::string &name);
std::string DirectoryProblem(const std::string &directory);
std::string PrinterFormNumberProblem(const std::string &text, long *number);

// The driver's settings from key=value words (res, paper, out, orient, colour, mode, zoom,
// layout, level, specid, caps, text), starting at args[from].
struct Settings {
    OverlaySettings s{};
    std::vector<uint16_t> caps = {1, 2};
    std::string text;
    std::string bad;  // what is wrong with the first word that could not be read
};
Settings ParseSettings(const Args &args, size_t from);

// A file beside formtool.exe (the stand-in driver, say).
std::string BesideTool(const char *name);

// formtool dialog select: the form selection dialogs (cmd_printtime.cpp).
int RunSelectDialog(const Args &args);

// formtool dialog register / remove / browse: the storage dialogs (cmd_storagedialog.cpp).
int RunRegisterDialog(const Args &args);
int RunRemoveDialog(const Args &args);
int RunBrowseDialog(const Args &args);

}  // namespace formtool
