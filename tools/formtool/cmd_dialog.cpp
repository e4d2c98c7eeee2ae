// formtool dialog: opens the library's dialogs as a driver opens them and prints what the
// driver gets back.
//
//   formtool dialog formsettings [settings] [--form N] [--code 111 --sources 1:Tray 1,4:Cassette]
//                                [--driver PATH] [--printer NAME]
//
// The driver module is sampledrv.dll beside formtool.exe unless --driver names another; its
// .ini gives the paper lists and the help file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formtool.h"

namespace formtool {
namespace {

std::string BesideTool(const char *name) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char *slash = std::strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return std::string(path) + name;
}

// "1:Tray 1,4:Cassette": value and name of each paper source.
bool ParseSources(const std::string &text, std::vector<PaperSourceEntry> *out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t colon = part.find(':');
        long value = 0;
        if (colon == std::string::npos || !ParseInt(part.substr(0, colon), &value) || value < 0 || value > 0xFFFF)
            return false;
        PaperSourceEntry e{};
        e.value = static_cast<uint16_t>(value);
        std::snprintf(e.name, sizeof e.name, "%s", part.substr(colon + 1).c_str());
        out->push_back(e);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

int RunFormSettings(const Args &args) {
    long code = -111, form = 0;
    std::string driver = BesideTool("sampledrv.dll"), printer = "KX Printer";
    std::vector<PaperSourceEntry> sources;
    Args settingsWords;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--code" && hasValue) {
            if (!ParseInt(args[++i], &code) || code < -32768 || code > 32767) return UsageError("dialog");
        } else if (a == "--form" && hasValue) {
            if (!ParseInt(args[++i], &form)) return UsageError("dialog");
        } else if (a == "--sources" && hasValue) {
            if (!ParseSources(args[++i], &sources)) return Fail("cannot read the paper sources \"" + args[i] + "\"");
        } else if (a == "--driver" && hasValue) {
            driver = args[++i];
        } else if (a == "--printer" && hasValue) {
            printer = args[++i];
        } else {
            settingsWords.push_back(a);
        }
    }
    Settings st = ParseSettings(settingsWords, 0);
    if (!st.bad.empty()) return Fail("cannot read the setting \"" + st.bad + "\"");

    // The driver keeps its help state between calls; it starts zeroed.
    HelpWindowState helpState{};
    int32_t number = static_cast<int32_t>(form);
    FormSettingsRequest request{};
    request.printerName = printer.c_str();
    request.driverModule = driver.c_str();
    request.settings = &st.s;
    request.formNumber = &number;
    request.paperSourceCount = static_cast<uint32_t>(sources.size());
    request.paperSources = sources.empty() ? nullptr : sources.data();
    using CreateEx = int(KXAPI *)(HWND, int16_t, FormSettingsRequest *, HelpWindowState *);
    int result = Export<CreateEx>("KXCreateFormDlgEx")(nullptr, static_cast<int16_t>(code), &request,
                                                       &helpState);
    std::printf("KXCreateFormDlgEx(%ld) = %d\n", code, result);
    std::printf("form number %ld -> %d\n", form, number);
    if (result && number != 0) {
        char text[261] = "";
        using DevName = int(KXAPI *)(int32_t, char *);
        if (Export<DevName>("KXGetDevFormName")(number, text))
            std::printf("%s %s\n", number > 0 ? "form" : "file", text);
    }
    return result ? 0 : 3;
}

int RunDialog(const Args &args) {
    if (args.empty()) return UsageError("dialog");
    if (args[0] == "formsettings") return RunFormSettings(Args(args.begin() + 1, args.end()));
    if (args[0] == "select") return RunSelectDialog(Args(args.begin() + 1, args.end()));
    return Fail("unknown dialog \"" + args[0] + "\" (formsettings, select)");
}

Register dialog({"dialog",
                 "formsettings [settings] [--form N] [--code 111 --sources V:NAME,...] [--driver PATH] [--printer NAME]"
                 " | select [settings] [--variant 1|2|3|ex] [--form N] [--mode 1|2] [--printer NAME | --no-printer]"
                 " [--channel LIB] [--driver PATH]",
                 "opens Form Settings (and from it Add Form, Form/File Settings), or the form selection "
                 "(Form Details, or the device overlay file or source), as a driver does; prints the result "
                 "and the form number the driver gets back",
                 RunDialog});

}  // namespace
}  // namespace formtool
