// formtool list / trays / where: the form name list as the driver sees it.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "formdb/profile.h"
#include "frame/filehelpers.h"
#include "frame/module.h"
#include "formtool.h"

namespace formtool {
namespace {

// Asks the library for the row count first, sizes two parallel buffers from it, then fetches the
// rows in one call. The total printed at the end is the count from the second call, not the first.
int RunList(const Args &args) {
    long device = 0;
    if (args.size() > 1) return UsageError("list");
    // The size test comes first, so args[0] is parsed only when it exists. -256 to 0 passes; -257
    // and 5 are refused, and 0 has the same effect as leaving the word out.
    if (args.size() == 1 && (!ParseInt(args[0], &device) || device < -256 || device > 0))
        return Fail("device form number " + args[0] +
                    ": the closing row carries a device overlay form number, -1 to -256 (default 0: none)");
    int rows = KX_EXPORT(KXGetFormListNum)();
    // This return also keeps rows - 1 below from becoming -1 and the buffers from being empty.
    if (rows == 0) return LibraryFailed("the database profile cannot be found or made (KXGetFormListNum gave 0)");
    std::vector<uint32_t> numbers(rows);
    // Each name has a fixed slot of 25 characters, so row 2 starts at offset 50. The cast makes
    // the product a size_t rather than an int.
    std::vector<char> names(static_cast<size_t>(rows) * 25);
    uint32_t count = 0;
    if (!KX_EXPORT(KXGetFormList)(nullptr, 0, rows - 1, static_cast<int>(device), &count,
                                        numbers.data(), names.data()))
        return LibraryFailed("KXGetFormList failed");
    std::printf("%-8s %s\n", "number", "name");
    // Numbers arrive unsigned and are printed signed, so 0xFFFFFFFF shows as -1.
    for (uint32_t i = 0; i < count; ++i)
        std::printf("%-8d %s\n", static_cast<int32_t>(numbers[i]), &names[i * 25]);
    std::printf("%u row(s)\n", count);
    return kDone;
}

// Calls the same export twice: with null buffers for the count, then with real ones for the rows.
int RunTrays(const Args &args) {
    if (!args.empty()) return UsageError("trays");
    auto trays = KX_EXPORT(KXGetVirtualTrayPCList);
    // The export takes no row limit: room for every named form the list holds now, and some
    // to spare for forms another process adds between the two calls.
    int rows = trays(nullptr, nullptr, nullptr);
    int named = KX_EXPORT(KXGetFormListNum)();
    // With 10 assigned forms and 40 named ones, room is 296.
    size_t room = static_cast<size_t>(std::max(rows, named)) + 256;
    std::vector<uint32_t> numbers(room);
    std::vector<char> names(room * 25);
    if (rows > 0) rows = trays(nullptr, numbers.data(), names.data());
    if (rows > static_cast<int>(room)) return Fail("the list grew while it was read");
    std::printf("%-8s %s\n", "number", "name");
    for (int i = 0; i < rows; ++i)
        std::printf("%-8d %s\n", static_cast<int32_t>(numbers[i]), &names[i * 25]);
    std::printf("%d form(s) assigned to paper sources\n", rows);
    return kDone;
}

// Prints each finding as it is made, so a failure part way still leaves the earlier lines on
// screen.
int RunWhere(const Args &args) {
    if (!args.empty()) return UsageError("where");
    kx::SetModuleHandle(Library());  // paths and texts as the library itself sees them
    char profile[261] = "", forms[261] = "", groups[261] = "";
    kx::GetProfilePath(profile);
    // Must be read before GetDatabasePaths, which can create the profile; tested afterwards, a new
    // profile would look like an old one.
    bool made = !kx::FileExists(profile);
    int ok = kx::GetDatabasePaths(forms, groups);  // makes the profile on first use
    // Printed before ok is tested, so the user sees which profile path failed.
    std::printf("database profile:  %s%s\n", profile, made && ok ? " (made now)" : "");
    if (!ok) return Fail("the database profile cannot be read: " + PendingText());
    std::printf("form name list:    %s%s\n", forms, kx::FileExists(forms) ? "" : " (no forms yet)");
    std::printf("group name list:   %s%s\n", groups, kx::FileExists(groups) ? "" : " (no forms yet)");
    char settings[261] = "";
    std::printf("driver settings:   %s\n",
                kx::FindDriverProfile(settings) ? settings : "(none; defaults in use)");
    uint32_t min = 0, max = 0, omin = 0, omax = 0;
    char prefix[4] = "";
    kx::GetFormNumberRange(&min, &max, prefix);
    kx::GetOverlayNumberRange(&omin, &omax);
    std::printf("form numbers:      %u to %u, group file prefix %s\n", min, max, prefix);
    std::printf("overlay numbers:   %u to %u\n", omin, omax);
    return kDone;
}

// These objects are constructed during static initialisation, before any handler runs.
Register list({"list", "[device-form-number]", "list the forms (KXGetFormListNum, KXGetFormList)", RunList});
Register trays({"trays", "", "list the forms assigned to paper sources (KXGetVirtualTrayPCList)", RunTrays});
Register where({"where", "", "show where the database lives and the configured number ranges", RunWhere, true});

}  // namespace
}  // namespace formtool
