// formtool dialog: opens the library's dialogs as a driver opens them.
#include "formtool.h"

namespace formtool {
namespace {

int RunDialog(const Args &args) {
    if (args.empty()) return UsageError("dialog", "which dialog: register, remove or browse");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "register") return RunRegisterDialog(rest);
    if (args[0] == "remove") return RunRemoveDialog(rest);
    if (args[0] == "browse") return RunBrowseDialog(rest);
    return Fail("unknown dialog \"" + args[0] + "\" (register, remove, browse)");
}

Register dialog({"dialog",
                 "register PRINTER [--driver PATH] [--library LIB] [--spec N] [--filter 0|1|2] [--code -151|-152|151]"
                 " [--register all|NAME,...] [--close]"
                 " | remove PRINTER [--driver PATH] [--library LIB] [--spec N] [--mode 0|1|2] [--code -161|-162|161]"
                 " [--delete NAMES | --delete-all] [--close]"
                 " | browse PRINTER [--library LIB] [--several] [--select TEXT] [--choose NAME,... | --cancel]",
                 "opens Register to Storage, Delete from Storage or the storage browser as a driver does and "
                 "prints what the driver gets back; --register, --delete, --choose (and --close) let a scripted "
                 "person act instead of the one at the screen",
                 RunDialog});

}  // namespace
}  // namespace formtool
