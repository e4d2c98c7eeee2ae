// formtool dialog: opens the library's dialogs as a driver opens them and prints what the
// driver gets back.
//
//   formtool dialog formsettings [settings] [--form N] [--code 111 --sources 1:Tray 1,4:Cassette]
//                                [--driver PATH] [--printer NAME] [--add-form NAME [--description TEXT]]
//   formtool dialog editform     [settings] [--form N] [--code 121 --sources 1:Tray 1,4:Cassette]
//                                [--driver PATH] [--printer NAME] [--rename NAME] [--delete]
//
// --rename and --delete take the Change Form and Delete Form data roads on the driver's form
// the same way, then press "Back".
//
// --add-form lets a scripted person (a thread of formtool) take the Add Form road: it switches to
// the form names, clicks "Add Form Name...", types the name (and description), registers it and
// presses OK, printing what it sees; without it the dialog waits for the person at the screen.
//
// The driver module is sampledrv.dll beside formtool.exe unless --driver names another; its
// .ini gives the paper lists and the help file.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "formtool.h"
#include "frame/paths.h"
#include "person.h"

namespace formtool {

std::string BesideTool(const char *name) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, static_cast<size_t>(kx::FileNameOf(path) - path)) + name;
}

namespace {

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

// ---- the scripted person -----------------------------------------------------------------


void AddFormRoad(const std::string &name, const std::string &description) {
    constexpr int kUseFormName = 2314, kAdd = 2313, kName = 2100, kDescription = 2101;
    HWND d = Await("Form Settings");
    if (!d) return;
    if (SendMessageA(GetDlgItem(d, kUseFormName), BM_GETCHECK, 0, 0) != BST_CHECKED) {
        std::printf("person: checks \"Use Form Name\"\n");
        Click(d, kUseFormName);
        for (int i = 0; i < 250 && SendMessageA(GetDlgItem(d, kUseFormName), BM_GETCHECK, 0, 0) != BST_CHECKED; ++i)
            Sleep(20);
    }
    std::printf("person: clicks \"Add Form Name...\"\n");
    Click(d, kAdd);
    HWND a = Await("Add Form");
    if (!a) {
        std::printf("person: no Add Form dialog; the library said: %s\n", AnswerBox().c_str());
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    std::printf("person: types \"%s\" and registers it\n", name.c_str());
    SetWindowTextA(GetDlgItem(a, kName), name.c_str());
    SetWindowTextA(GetDlgItem(a, kDescription), description.c_str());
    Click(a, IDOK);
    for (int i = 0; i < 250 && IsWindow(a) && IsWindowVisible(a); ++i) {
        if (!FindOwn("Form Overlay")) {
            Sleep(20);
            continue;
        }
        std::printf("person: the library said: %s\n", AnswerBox().c_str());
        PostMessageA(a, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        Await("Add Form", true);
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    for (int i = 0; i < 250 && !IsWindowEnabled(GetDlgItem(d, IDOK)); ++i) Sleep(20);
    std::printf("person: presses OK\n");
    std::fflush(stdout);
    Click(d, IDOK);
}

// The Edit Form roads: the driver's form (selected in the list) renamed through Change Form,
// or deleted with its overlay data through Delete Form data; then "Back".
void EditFormRoad(const std::string &rename, bool remove) {
    constexpr int kChange = 1105, kDelete = 1106, kName = 1401;
    HWND d = Await("Edit Form");
    if (!d) return;
    if (!rename.empty()) {
        std::printf("person: clicks \"Change...\", types \"%s\" and presses OK\n", rename.c_str());
        Click(d, kChange);
        if (HWND c = Await("Change Form")) {
            SetWindowTextA(GetDlgItem(c, kName), rename.c_str());
            Click(c, IDOK);
            for (int i = 0; i < 250 && IsWindow(c) && IsWindowVisible(c); ++i) {
                if (FindOwn("Form Overlay")) {
                    std::printf("person: the library said: %s\n", AnswerBox().c_str());
                    PostMessageA(c, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    break;
                }
                Sleep(20);
            }
            Await("Change Form", true);
        }
    }
    if (remove) {
        std::printf("person: clicks \"Delete...\", keeps \"Delete Form Name and Overlay Data\", presses OK\n");
        Click(d, kDelete);
        if (HWND x = Await("Delete Form data")) {
            Click(x, IDOK);
            std::string asked = AnswerBox(IDYES);
            std::printf("person: answers Yes to: %s\n", asked.c_str());
            for (int i = 0; i < 250 && IsWindow(x) && IsWindowVisible(x); ++i) {
                if (FindOwn("Form Overlay")) {
                    std::printf("person: the library said: %s\n", AnswerBox().c_str());
                    PostMessageA(x, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    break;
                }
                Sleep(20);
            }
            Await("Delete Form data", true);
        }
    }
    std::printf("person: presses Back\n");
    std::fflush(stdout);
    Click(d, IDCANCEL);
}

// What the dialog commands share: the call code, the driver's form, the paper sources, the
// driver module, the printer, the settings words and (Form Settings) the Add Form road.
struct DialogArgs {
    long code = 0, form = 0;
    std::string driver = BesideTool("sampledrv.dll"), printer = "KX Printer";
    std::vector<PaperSourceEntry> sources;
    std::string addForm, description;
    std::string rename;   // editform: the new name of the driver's form
    bool remove = false;  // editform: delete the driver's form
    Settings st;
};

// 0 when the words could be read, else the command's exit status (the problem printed).
int ParseDialogArgs(const Args &args, long code, bool editFormRoads, DialogArgs *d) {
    const bool addFormRoad = !editFormRoads;
    d->code = code;
    Args settingsWords;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--code" && hasValue) {
            if (!ParseInt(args[++i], &d->code) || d->code < -32768 || d->code > 32767)
                return UsageError("dialog", "the call code is a number from -32768 to 32767");
        } else if (a == "--form" && hasValue) {
            if (!ParseInt(args[++i], &d->form)) return UsageError("dialog", "the form number is a number");
        } else if (a == "--sources" && hasValue) {
            if (!ParseSources(args[++i], &d->sources)) return Fail("cannot read the paper sources \"" + args[i] + "\"");
        } else if (a == "--driver" && hasValue) {
            d->driver = args[++i];
        } else if (a == "--printer" && hasValue) {
            d->printer = args[++i];
        } else if (addFormRoad && a == "--add-form" && hasValue) {
            d->addForm = args[++i];
        } else if (addFormRoad && a == "--description" && hasValue) {
            d->description = args[++i];
        } else if (editFormRoads && a == "--rename" && hasValue) {
            d->rename = args[++i];
        } else if (editFormRoads && a == "--delete") {
            d->remove = true;
        } else {
            settingsWords.push_back(a);
        }
    }
    d->st = ParseSettings(settingsWords, 0);
    if (!d->st.bad.empty()) return Fail(d->st.bad);
    return 0;
}

// What the driver gets back from a dialog export.
int ReportDialog(const char *exportName, const DialogArgs &d, int result, int32_t number) {
    std::printf("%s(%ld) = %d\n", exportName, d.code, result);
    std::printf("form number %ld -> %d\n", d.form, number);
    if (result && number != 0) {
        char text[261] = "";
        if (KX_EXPORT(KXGetDevFormName)(number, text))
            std::printf("%s %s\n", number > 0 ? "form" : "file", text);
    }
    // Cancelled, or refused before any window: the driver keeps its form number.
    return result ? kDone : kNotDone;
}

// The request of Form Settings or Edit Form as a driver fills it, from the command line.
template <typename Request>
Request DialogRequest(DialogArgs &d, int32_t *number) {
    Request request{};
    request.printerName = d.printer.c_str();
    request.driverModule = d.driver.c_str();
    request.settings = &d.st.s;
    request.formNumber = number;
    request.paperSourceCount = static_cast<uint32_t>(d.sources.size());
    request.paperSources = d.sources.empty() ? nullptr : d.sources.data();
    return request;
}

int RunFormSettings(const Args &args) {
    DialogArgs d;
    if (int status = ParseDialogArgs(args, -111, false, &d)) return status;
    // The driver keeps its help state between calls; it starts zeroed.
    HelpWindowState helpState{};
    int32_t number = static_cast<int32_t>(d.form);
    auto request = DialogRequest<FormSettingsRequest>(d, &number);
    std::thread person;
    if (!d.addForm.empty()) person = std::thread(AddFormRoad, d.addForm, d.description);
    int result = KX_EXPORT(KXCreateFormDlgEx)(nullptr, static_cast<int16_t>(d.code), &request,
                                              &helpState);
    if (person.joinable()) person.join();
    return ReportDialog("KXCreateFormDlgEx", d, result, number);
}

int RunEditForm(const Args &args) {
    DialogArgs d;
    if (int status = ParseDialogArgs(args, -121, true, &d)) return status;
    HelpWindowState helpState{};
    int32_t number = static_cast<int32_t>(d.form);
    auto request = DialogRequest<EditFormRequest>(d, &number);
    std::thread person;
    if (!d.rename.empty() || d.remove) person = std::thread(EditFormRoad, d.rename, d.remove);
    int result = KX_EXPORT(KXEntryFormEditDlgEx)(nullptr, static_cast<int16_t>(d.code), &request,
                                                 &helpState);
    if (person.joinable()) person.join();
    return ReportDialog("KXEntryFormEditDlgEx", d, result, number);
}

int RunDialog(const Args &args) {
    if (args.empty())
        return UsageError("dialog", "which dialog: formsettings, editform, select, register, remove or browse");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "formsettings") return RunFormSettings(rest);
    if (args[0] == "editform") return RunEditForm(rest);
    if (args[0] == "select") return RunSelectDialog(rest);
    if (args[0] == "register") return RunRegisterDialog(rest);
    if (args[0] == "remove") return RunRemoveDialog(rest);
    if (args[0] == "browse") return RunBrowseDialog(rest);
    return Fail("unknown dialog \"" + args[0] + "\" (formsettings, editform, select, register, remove, browse)");
}

Register dialog({"dialog",
                 "formsettings|editform [settings] [--form N] [--code 111|121 --sources V:NAME,...] [--driver PATH] "
                 "[--printer NAME] [--add-form NAME [--description TEXT]] [--rename NAME] [--delete]"
                 " | select [settings] [--variant 1|2|3|ex] [--form N] [--mode 1|2] [--printer NAME | --no-printer]"
                 " [--channel LIB] [--driver PATH]"
                 " | register PRINTER [--driver PATH] [--library LIB] [--specid N] [--filter 0|1|2] [--code -151|-152|151]"
                 " [--register all|NAME,...] [--close]"
                 " | remove PRINTER [--driver PATH] [--library LIB] [--specid N] [--mode 0|1|2] [--code -161|-162|161]"
                 " [--delete NAMES | --delete-all] [--close]"
                 " | browse PRINTER [--library LIB] [--several] [--select TEXT] [--choose NAME,... | --cancel]",
                 "opens Form Settings (and from it Add Form, Form/File Settings), Edit Form (and from it "
                 "Change Form, Delete Form data, Register Existing Form), the form selection (Form Details, "
                 "or the device overlay file or source), Register to Storage, Delete from Storage or the "
                 "storage browser as a driver does and prints what the driver gets back; --add-form, "
                 "--rename, --delete (editform), --register, --delete (remove), --choose and --close let a "
                 "scripted person act instead of the one at the screen",
                 RunDialog});

}  // namespace
}  // namespace formtool
