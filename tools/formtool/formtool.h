// formtool: commands register themselves; each lives in a cmd_*.cpp file of its own.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "kxform.h"

namespace formtool {

using Args = std::vector<std::string>;

struct Command {
    const char *name;
    const char *usage;    // arguments, shown in the usage text
    const char *summary;  // one line
    int (*run)(const Args &args);  // exit status
};

// Registers a command; used through a static object in each command's file.
struct Register {
    explicit Register(const Command &c);
};

// The DLL, loaded as a driver loads it (beside formtool.exe, or KX_DLL names it).
HMODULE Library();
void *ExportOf(const char *name);  // exits with a message when missing
template <typename F>
F Export(const char *name) {
    return reinterpret_cast<F>(ExportOf(name));
}
// An export as the header declares it: KX_EXPORT(KXGetFormList)(...).
#define KX_EXPORT(name) Export<decltype(&name)>(#name)

int Fail(const std::string &message);  // prints "formtool: message" to stderr, returns 1
int UsageError(const char *command);   // prints the command's usage, returns 2
bool ParseInt(const std::string &text, long *out);
// A form given by number, or by name through KXGetFormID (a message when there is none).
bool FormNumber(const std::string &text, int32_t *number);

}  // namespace formtool
