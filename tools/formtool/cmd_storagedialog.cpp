// formtool dialog register / remove / browse: the printer storage dialogs, opened as a driver
// opens them.
//
//   formtool dialog register KXLocal --library C:\kb\kbapi.dll --code 151 --register all
//   formtool dialog remove KXLocal --code -161 --delete "Alpha Gamma"
//   formtool dialog browse KXLocal --library C:\kb\kbapi.dll --several --choose Alpha,Beta
//
// The scripted person (a thread of formtool) prints what it sees and acts: --register selects
// the forms ("all" through "Select All") and registers them, --delete types the names and
// deletes them, --delete-all deletes every stored form, --choose picks names in the browser,
// --cancel cancels it, --close only looks and closes. Each question is answered Yes. Without
// these the dialog waits for the person at the screen.
//
// The driver module is sampledrv.dll beside formtool.exe unless --driver names another.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "formtool.h"
#include "person.h"

namespace formtool {
namespace {

// "--name value" options and flags after the printer name.
struct Options {
    std::string printer;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;
    // Returns the first match as a pointer into this object, or null. The storage dialogs keep
    // such pointers through the whole library call, so the Options object must outlive it.
    const std::string *Value(const char *name) const {
        for (const auto &v : values)
            if (v.first == name) return &v.second;
        return nullptr;
    }
    bool Flag(const char *name) const {
        for (const auto &f : flags)
            if (f == name) return true;
        return false;
    }
};

bool ParseOptions(const Args &args, const std::vector<std::string> &withValue,
                  const std::vector<std::string> &flags, Options *o, std::string *problem) {
    // The printer has no option name of its own, so a first word that begins with "--" is read as
    // a missing printer.
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        *problem = "the printer name comes first";
        return false;
    }
    o->printer = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Each word must match a name from one of the two lists. The reference a still names the
        // option after i has moved on to the value, so the second loop does not compare the value
        // with the flags.
        bool known = false;
        for (const auto &w : withValue) {
            if (a == w) {
                if (i + 1 >= args.size()) {
                    *problem = a + " needs a value";
                    return false;
                }
                o->values.emplace_back(a, args[++i]);
                known = true;
            }
        }
        for (const auto &f : flags) {
            if (a == f) {
                o->flags.push_back(a);
                known = true;
            }
        }
        if (!known) {
            *problem = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// An absent option leaves *out alone, so the default is whatever the caller stored there before.
// The limits come from the type the number is later cast to, or from the values the dialog knows.
// On failure *out may already hold the refused number.
bool NumberOption(const Options &o, const char *name, long low, long high, long *out, std::string *problem) {
    const std::string *v = o.Value(name);
    if (!v) return true;
    if (!ParseInt(*v, out) || *out < low || *out > high) {
        *problem = std::string(name) + " is a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    return true;
}

// Empty pieces are dropped, so "Alpha,,Beta," gives Alpha and Beta. The loop ends because the last
// piece sets start to the size plus one: for "A,B" start goes 0, 2, 4, and 4 is past the size of
// 3.
std::vector<std::string> SplitList(const std::string &text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// ---- the scripted person -----------------------------------------------------------------

// The library's question, answered and told on the console.
std::string AnswerAndTell(int button) {
    // An empty text means that no question was met. Nothing is printed then, and the script goes
    // on.
    std::string text = AnswerBox(button);
    if (!text.empty())
        std::printf("person: the library asked \"%s\": %s\n", text.c_str(), button == IDYES ? "Yes" : "OK");
    return text;
}


bool AwaitEnabled(HWND dialog, int id) {
    // Looks up to 500 times with 20 ms between, about ten seconds in all. A control that does not
    // exist counts as disabled, so it costs the full wait before false.
    for (int i = 0; i < 500; ++i) {
        if (IsWindowEnabled(GetDlgItem(dialog, id))) return true;
        Sleep(20);
    }
    return false;
}

std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    // If the window is not a list box or is gone, the count is not positive, the loop does not run
    // and the result is empty.
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[64] = "";
        // Only texts of up to 63 characters fit with their terminator. A longer one is entered as
        // an empty string, so that positions in the vector stay equal to the row numbers of the
        // list.
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

std::string Joined(const std::vector<std::string> &words) {
    std::string out;
    for (const auto &w : words) out += (out.empty() ? "" : ", ") + w;
    return out.empty() ? "(none)" : out;
}

// Selects the named rows of an extended-selection list (only those), with the notification.
void SelectNamed(HWND dialog, int id, const std::vector<std::string> &names) {
    HWND list = GetDlgItem(dialog, id);
    // Index -1 addresses all rows, so this clears the old selection before the named rows are set.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    std::vector<std::string> rows = Rows(list);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const auto &n : names) {
            // Names must match exactly, and rows that share a name are all selected. A name that
            // is not in the list is passed over silently.
            if (rows[i] == n) SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
        }
    }
    // LB_SETSEL does not notify the parent, so the notification is sent by hand to let the dialog
    // react to the new selection. It is posted, not sent: the dialog may handle it only after this
    // function has returned.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// ---- Register to Storage -------------------------------------------------------------------

void RegisterRoad(const std::string &which, bool close) {
    // Runs on its own thread, since the library call that shows the dialog holds the main one
    // until it closes. If the dialog is not found the thread simply ends.
    HWND d = Await("Register to Storage");
    if (!d) return;
    std::printf("person: the forms offered: %s\n", Joined(Rows(GetDlgItem(d, 2701))).c_str());
    if (!which.empty()) {
        if (which == "all") {
            std::printf("person: clicks \"Select All\"\n");
            Click(d, 2722);
        } else {
            SelectNamed(d, 2701, SplitList(which, ','));
        }
        // The button is waited for because the dialog reacts to the selection in its own time. If
        // no name matched it may stay disabled, and the script then says so after the full wait.
        if (AwaitEnabled(d, 2723)) {
            std::printf("person: clicks \"Register\"\n");
            Click(d, 2723);
            AnswerAndTell(IDYES);
            // Holds the script until "Back" can be used, so the click below does not come while
            // the button is disabled.
            AwaitEnabled(d, IDCANCEL);
        } else {
            std::printf("person: nothing to register\n");
        }
    }
    // With neither a choice nor --close the dialog is left open, and the thread ends while the
    // user goes on by hand.
    if (!which.empty() || close) {
        std::printf("person: clicks \"Back\"\n");
        std::fflush(stdout);
        Click(d, IDCANCEL);
    }
}

// ---- Delete from Storage ------------------------------------------------------------------

void RemoveRoad(const std::string *names, bool all, bool close) {
    HWND d = Await("Delete from Storage");
    if (!d) return;
    if (names || all) {
        // --delete-all wins when --delete is given as well; the typed names are then ignored.
        if (all) {
            std::printf("person: chooses \"All\"\n");
            Click(d, 2800);
        } else {
            std::printf("person: types \"%s\"\n", names->c_str());
            SetWindowTextA(GetDlgItem(d, 2803), names->c_str());
        }
        if (AwaitEnabled(d, 2804)) {
            std::printf("person: clicks \"Delete\"\n");
            Click(d, 2804);
            AnswerAndTell(IDYES);
            // Waits for control 2805 before leaving. The result is not looked at, so "Back" is
            // clicked even after a timeout.
            AwaitEnabled(d, 2805);
        }
    }
    if (names || all || close) {
        std::printf("person: clicks \"Back\"\n");
        std::fflush(stdout);
        Click(d, IDCANCEL);
    }
}

// ---- the storage browser ------------------------------------------------------------------

void BrowseRoad(bool several, const std::string *choose, bool cancel) {
    HWND d = Await("Browse List in Storage");
    if (!d) return;
    // The browser uses a different list control for each way of choosing, so the id must follow
    // the same flag that sets the mode in BrowseParams.
    const int id = several ? 3001 : 3000;
    std::printf("person: the stored forms: %s\n", Joined(Rows(GetDlgItem(d, id))).c_str());
    // Cancelling comes before choosing, so --cancel makes --choose idle. With neither of them the
    // dialog stays open for the user.
    if (cancel) {
        std::printf("person: clicks \"Cancel\"\n");
        Click(d, IDCANCEL);
        return;
    }
    if (!choose) return;
    std::vector<std::string> names = SplitList(*choose, ',');
    if (several) {
        SelectNamed(d, id, names);
    } else {
        std::vector<std::string> rows = Rows(GetDlgItem(d, id));
        for (size_t i = 0; i < rows.size(); ++i) {
            // A single-selection list takes LB_SETCURSEL instead of LB_SETSEL. Only the first name
            // counts here: "Alpha,Beta" picks Alpha.
            if (!names.empty() && rows[i] == names[0]) SendDlgItemMessageA(d, id, LB_SETCURSEL, i, 0);
        }
    }
    std::printf("person: chooses %s and clicks \"OK\"\n", Joined(names).c_str());
    std::fflush(stdout);
    // SelectNamed only posts its notification, so this leaves the dialog 50 ms to handle it before
    // "OK" is clicked.
    Sleep(50);
    Click(d, IDOK);
}

// The values shared by the register and remove dialogs. driver is a copy of its own, while library
// points into the Options it was read from and must not outlive them.
struct Common {
    std::string driver;
    const std::string *library = nullptr;
    long spec = 3;
    long code = 0;
};

bool ReadCommon(const Options &o, long defaultCode, Common *c, std::string *problem) {
    c->driver = o.Value("--driver") ? *o.Value("--driver") : BesideTool("sampledrv.dll");
    c->library = o.Value("--library");
    // Has to be set before NumberOption runs, which leaves the value alone when --code is absent.
    // The spec gets its default of 3 from Common in the same way.
    c->code = defaultCode;
    return NumberOption(o, "--specid", 0, 65535, &c->spec, problem) &&
           NumberOption(o, "--code", -32768, 32767, &c->code, problem);
}

}  // namespace

int RunRegisterDialog(const Args &args) {
    Options o;
    std::string problem;
    Common c;
    long filter = 0;
    if (!ParseOptions(args, {"--driver", "--library", "--specid", "--filter", "--code", "--register"}, {"--close"}, &o,
                      &problem) ||
        !ReadCommon(o, -151, &c, &problem) || !NumberOption(o, "--filter", 0, 255, &filter, &problem))
        return UsageError("dialog", problem);
    // A channel library switches the default from -151 to 151, but a code given by the user
    // stands: "--library X" runs 151, and "--library X --code -151" runs -151.
    if (!o.Value("--code") && c.library) c.code = 151;
    HelpWindowState help{};
    RegisterParams params{};
    // The parameters borrow their texts from o and c, both of which live until the end of this
    // function.
    params.printerName = o.printer.c_str();
    params.driverModule = c.driver.c_str();
    params.channelLibrary = c.library ? c.library->c_str() : nullptr;
    params.specId = static_cast<uint16_t>(c.spec);
    params.colourFilter = static_cast<uint8_t>(filter);
    const std::string which = o.Value("--register") ? *o.Value("--register") : "";
    // Started before the library call, because that call returns only when the dialog is closed.
    // The thread gets copies of the text and the flag.
    std::thread person(RegisterRoad, which, o.Flag("--close"));
    int result = KX_EXPORT(KXRegisterHDDFormEx)(nullptr, static_cast<int16_t>(c.code), &params, &help);
    // A joinable thread must be joined before its object is destroyed, or the program ends.
    // Joining first also puts the script's lines ahead of the result.
    person.join();
    std::printf("KXRegisterHDDFormEx(%ld) = %d\n", c.code, result);
    return result ? kDone : LibraryFailed("KXRegisterHDDFormEx");
}

int RunRemoveDialog(const Args &args) {
    Options o;
    std::string problem;
    Common c;
    long mode = 0;
    if (!ParseOptions(args, {"--driver", "--library", "--specid", "--mode", "--code", "--delete"},
                      {"--delete-all", "--close"}, &o, &problem) ||
        !ReadCommon(o, -161, &c, &problem) || !NumberOption(o, "--mode", 0, 2, &mode, &problem))
        return UsageError("dialog", problem);
    if (!o.Value("--code") && c.library) c.code = 161;
    // Checked before the thread starts, so this return cannot leave a running thread behind.
    if (c.code != 161 && c.code != -161 && c.code != -162) return UsageError("dialog", "--code is -161, -162 or 161");
    HelpWindowState help{};
    // The names go over as a pointer into o, which is valid because join comes before this
    // function returns.
    std::thread person(RemoveRoad, o.Value("--delete"), o.Flag("--delete-all"), o.Flag("--close"));
    int result;
    // Each code has its own entry in the library. Only 161 can carry the channel library, in its
    // parameter block; with the two negative codes a given --library is not passed on.
    if (c.code == 161) {
        RemoveParams params{};
        params.printerName = o.printer.c_str();
        params.driverModule = c.driver.c_str();
        params.channelLibrary = c.library ? c.library->c_str() : nullptr;
        params.specId = static_cast<uint16_t>(c.spec);
        params.sampleColourMode = static_cast<uint8_t>(mode);
        result = KX_EXPORT(KXRemoveHDDFormEx)(nullptr, 161, &params, &help);
    } else if (c.code == -162) {
        result = KX_EXPORT(KXRemoveHDD2Form)(nullptr, o.printer.c_str(), c.driver.c_str(),
                                             static_cast<uint16_t>(c.spec), static_cast<uint8_t>(mode), &help);
    } else {
        result = KX_EXPORT(KXRemoveHDDForm)(nullptr, o.printer.c_str(), c.driver.c_str(),
                                            static_cast<uint16_t>(c.spec), static_cast<uint8_t>(mode), &help);
    }
    person.join();
    std::printf("Delete from Storage (%ld) = %d\n", c.code, result);
    return result ? kDone : LibraryFailed("Delete from Storage");
}

int RunBrowseDialog(const Args &args) {
    Options o;
    std::string problem;
    if (!ParseOptions(args, {"--driver", "--library", "--select", "--choose"}, {"--several", "--cancel"}, &o, &problem))
        return UsageError("dialog", problem);
    const std::string driver = o.Value("--driver") ? *o.Value("--driver") : BesideTool("sampledrv.dll");
    const bool several = o.Flag("--several");
    const std::string text = o.Value("--select") ? *o.Value("--select") : "";
    // One byte more than the text, so that the terminator fits and an empty selection still gets a
    // block of size 1. A moveable block is named by a handle, which has to be locked around each
    // access.
    HGLOBAL selection = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!selection) return Fail("no memory for the selection");
    std::memcpy(GlobalLock(selection), text.c_str(), text.size() + 1);
    GlobalUnlock(selection);
    HelpWindowState help{};
    // The library gets the address of the handle, not the handle itself, so it can put another
    // block in its place or clear it. The number 2 asks for several forms and 1 for a single one.
    BrowseParams params{o.printer.c_str(), driver.c_str(), o.Value("--library") ? o.Value("--library")->c_str() : nullptr,
                        several ? 2u : 1u, reinterpret_cast<void **>(&selection)};
    std::thread person(BrowseRoad, several, o.Value("--choose"), o.Flag("--cancel"));
    int result = KX_EXPORT(KXBrowseHDDForm)(nullptr, 171, &params, &help);
    person.join();
    std::printf("KXBrowseHDDForm = %d\n", result);
    // The variable is read anew after the call, since it may no longer hold the handle allocated
    // above.
    if (!selection) {
        std::printf("selection: none (null handle)\n");
    } else {
        const char *p = static_cast<const char *>(GlobalLock(selection));
        // The length is limited by the size of the block, so printing stops at its end even if the
        // text has no terminator.
        std::printf("selection: \"%.*s\"\n", static_cast<int>(strnlen(p, GlobalSize(selection))), p);
        GlobalUnlock(selection);
        // Whatever handle is left after the call belongs to this function and is freed here.
        GlobalFree(selection);
    }
    // A result of 0 gives kNotDone without the library error that the register and remove dialogs
    // report.
    return result ? kDone : kNotDone;
}

}  // namespace formtool
