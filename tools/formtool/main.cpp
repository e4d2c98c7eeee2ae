// formtool: the driver's road through the form overlay library, in a console.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formtool.h"

namespace formtool {

namespace {
std::vector<Command> &Commands() {
    static std::vector<Command> commands;
    return commands;
}

void PrintUsage(FILE *out) {
    std::fprintf(out, "usage: formtool <command> [arguments]\n\ncommands:\n");
    for (const auto &c : Commands()) {
        std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
    }
    std::fprintf(out, "\nThe library is KXFORM64.DLL beside formtool.exe, or the file that KX_DLL names.\n");
}
}  // namespace

Register::Register(const Command &c) { Commands().push_back(c); }

HMODULE Library() {
    static HMODULE module = [] {
        char path[MAX_PATH] = "";
        const char *env = std::getenv("KX_DLL");
        if (env && *env) {
            std::snprintf(path, sizeof path, "%s", env);
        } else {
            GetModuleFileNameA(nullptr, path, MAX_PATH);
            char *slash = std::strrchr(path, '\\');
            std::snprintf(slash ? slash + 1 : path, MAX_PATH - (slash ? slash + 1 - path : 0),
                          "KXFORM64.DLL");
        }
        HMODULE m = LoadLibraryA(path);
        if (!m) {
            std::fprintf(stderr, "formtool: cannot load %s (error %lu)\n", path, GetLastError());
            std::exit(1);
        }
        return m;
    }();
    return module;
}

void *ExportOf(const char *name) {
    void *p = reinterpret_cast<void *>(GetProcAddress(Library(), name));
    if (!p) {
        std::fprintf(stderr, "formtool: the library has no export %s\n", name);
        std::exit(1);
    }
    return p;
}

int Fail(const std::string &message) {
    std::fprintf(stderr, "formtool: %s\n", message.c_str());
    return 1;
}

int UsageError(const char *command) {
    for (const auto &c : Commands()) {
        if (std::strcmp(c.name, command) == 0) {
            std::fprintf(stderr, "usage: formtool %s %s\n", c.name, c.usage);
            return 2;
        }
    }
    PrintUsage(stderr);
    return 2;
}

bool ParseInt(const std::string &text, long *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (*end) return false;
    *out = v;
    return true;
}

// A form given by number, or by name through KXGetFormID.
bool FormNumber(const std::string &text, int32_t *number) {
    long n = 0;
    if (ParseInt(text, &n)) {
        *number = static_cast<int32_t>(n);
        return true;
    }
    *number = KX_EXPORT(KXGetFormID)(text.c_str());
    if (*number == 0) Fail("no registered form is named \"" + text + "\"");
    return *number != 0;
}

}  // namespace formtool

int main(int argc, char **argv) {
    using namespace formtool;
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") ||
        !std::strcmp(argv[1], "-h")) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto &c : Commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "formtool: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
