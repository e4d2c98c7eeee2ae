#include "dialogs/help.h"

#include <cstdio>
#include <cstring>

#include "frame/paths.h"

namespace kx {

// ---- help ids of every dialog ------------------------------------------------------------
// Each table is (control id, help id) pairs ending with 0, 0. The WinHelp and HTML tables of a
// dialog list the same controls in the same order.
namespace {

// Controls that belong together share a help id, as 2801 to 2803 do with 12605. Control 2 is the
// standard Cancel id.
const uint32_t kDeleteFromStorageWin[] = {2800, 12600, 2801, 12605, 2802, 12605, 2803, 12605,
                                          2804, 12610, 2806, 12619, 2805, 12615, 2807, 12622,
                                          2809, 12623, 2,    12620, 0,    0};
const uint32_t kDeleteFromStorageHtml[] = {2800, 92600, 2801, 92605, 2802, 92605, 2803, 92605,
                                           2804, 92610, 2806, 92619, 2805, 92615, 2807, 92622,
                                           2809, 92623, 2,    92620, 0,    0};

// The details frame and its 18 texts (2703 to 2721) share one id.
#define KX_STORAGE_DETAILS(id)                                                                \
    2703, id, 2704, id, 2705, id, 2706, id, 2707, id, 2708, id, 2709, id, 2710, id, 2711, id, \
        2712, id, 2713, id, 2714, id, 2715, id, 2716, id, 2717, id, 2718, id, 2719, id,       \
        2720, id, 2721, id
// The macro expands to 19 pairs, so every control from 2703 to 2721 gives 12635 here and 92635 in
// the HTML table.
const uint32_t kRegisterToStorageWin[] = {2700, 12625, 2701, 12625, 2724, 12625, 2702, 12630,
                                          KX_STORAGE_DETAILS(12635),
                                          2722, 12640, 2723, 12645, 2, 12620, 0, 0};
const uint32_t kRegisterToStorageHtml[] = {2700, 92625, 2701, 92625, 2724, 92625, 2702, 92630,
                                           KX_STORAGE_DETAILS(92635),
                                           2722, 92640, 2723, 92645, 2, 92620, 0, 0};
#undef KX_STORAGE_DETAILS

const uint32_t kFormSelectionFileWin[] = {2501, 12650, 2503, 12650, 2504, 12655, 2507, 12680,
                                          2506, 12680, 1,    10005, 2,    10010, 0,    0};
const uint32_t kFormSelectionFileHtml[] = {2501, 92650, 2503, 92650, 2504, 92655, 2507, 92680,
                                           2506, 92680, 1,    90005, 2,    90010, 0,    0};

// 1001 and 1002, the sides of the sheet, occur in several dialogs with different help ids: 12670
// and 12675 here, 12800 and 12805 in Add Form. A control id therefore means something only
// together with its dialog's table.
const uint32_t kFormSelectionStorageWin[] = {
    2901, 12650, 2907, 12660, 2903, 12650, 2904, 12655, 2908, 12660, 2911, 12681, 2905, 12665,
    1001, 12670, 1002, 12675, 2910, 12680, 2906, 12680, 2912, 12624, 1,    10005, 2,    10010,
    0,    0};
const uint32_t kFormSelectionStorageHtml[] = {
    2901, 92650, 2907, 92660, 2903, 92650, 2904, 92655, 2908, 92660, 2911, 92681, 2905, 92665,
    1001, 92670, 1002, 92675, 2910, 92680, 2906, 92680, 2912, 92624, 1,    90005, 2,    90010,
    0,    0};

const uint32_t kFormDetailsWin[] = {2404, 12705, 2400, 12705, 2405, 12710, 2401, 12710,
                                    1,    10005, 2,    10010, 0,    0};
// The HTML ids cannot be computed from the WinHelp ones. Here 12705 goes with 92695, a difference
// of 79990, while in the form selection tables 12650 goes with 92650, a difference of 80000. A new
// control needs its id looked up for both tables.
const uint32_t kFormDetailsHtml[] = {2404, 92695, 2400, 92695, 2405, 92700, 2401, 92700,
                                     1,    90005, 2,    90010, 0,    0};

// Serves both "FORMINFO" and "FORMINFO1". The entries for the paper source controls, 2323 to 2325,
// are simply not asked for in the template without them.
const uint32_t kFormSettingsWin[] = {
    2314, 12735, 2303, 12740, 2312, 12740, 2318, 12745, 2304, 12745, 2313, 12750, 2319, 12755,
    2305, 12755, 2320, 12760, 2306, 12760, 2321, 12765, 2308, 12765, 2322, 12770, 2316, 12770,
    2317, 12770, 2307, 12770, 2323, 12775, 2324, 12775, 2325, 12775, 1,    10005, 2,    10010,
    0,    0};
const uint32_t kFormSettingsHtml[] = {
    2314, 92715, 2303, 92720, 2312, 92720, 2318, 92725, 2304, 92725, 2313, 92730, 2319, 92735,
    2305, 92735, 2320, 92740, 2306, 92740, 2321, 92745, 2308, 92745, 2322, 92750, 2316, 92750,
    2317, 92750, 2307, 92750, 2323, 92775, 2324, 92775, 2325, 92775, 1,    90005, 2,    90010,
    0,    0};

// OK has a help id of its own here, 12820, where other tables use the general 10005. Cancel keeps
// the general 10010.
const uint32_t kAddFormWin[] = {2105, 12785, 2100, 12785, 2104, 12795, 2108, 12785, 2106, 12790,
                                2101, 12790, 1001, 12800, 1002, 12805, 2107, 12810, 2103, 12810,
                                2102, 12815, 1,    12820, 2,    10010, 0,    0};
const uint32_t kAddFormHtml[] = {2105, 92775, 2100, 92775, 2104, 92785, 2108, 92775, 2106, 92780,
                                 2101, 92780, 1001, 92790, 1002, 92795, 2107, 92800, 2103, 92800,
                                 2102, 92805, 1,    92810, 2,    90010, 0,    0};

const uint32_t kFormFileSettingsWin[] = {2203, 12835, 2200, 12835, 2201, 12845, 2204, 12840,
                                         2202, 12840, 1001, 12850, 1002, 12855, 1,    10005,
                                         2,    10010, 0,    0};
const uint32_t kFormFileSettingsHtml[] = {2203, 92835, 2200, 92835, 2201, 92845, 2204, 92840,
                                          2202, 92840, 1001, 92850, 1002, 92855, 1,    90005,
                                          2,    90010, 0,    0};

// Has an entry for control 2 but none for control 1. A control that is not listed looks up as 0.
const uint32_t kEditFormWin[] = {1101, 12865, 1102, 12870, 1108, 12870, 1111, 12875, 1109, 12875,
                                 1105, 12880, 1106, 12885, 1107, 12900, 2,    12890, 1103, 12870,
                                 1104, 12870, 1110, 12895, 0,    0};
const uint32_t kEditFormHtml[] = {1101, 92875, 1102, 92880, 1108, 92880, 1111, 92885, 1109, 92885,
                                  1105, 92890, 1106, 92895, 1107, 92910, 2,    92900, 1103, 92880,
                                  1104, 92880, 1110, 92905, 0,    0};

const uint32_t kChangeFormWin[] = {1403, 12915, 1401, 12915, 1409, 12915, 1408, 12920, 1404, 12920,
                                   1001, 12925, 1002, 12930, 1402, 12935, 1405, 12935, 1406, 12940,
                                   1407, 12945, 1410, 12950, 1411, 12950, 1412, 12950, 1,    10005,
                                   2,    10010, 0,    0};
const uint32_t kChangeFormHtml[] = {1403, 92935, 1401, 92935, 1409, 92935, 1408, 92940, 1404, 92940,
                                    1001, 92945, 1002, 92950, 1402, 92955, 1405, 92955, 1406, 92960,
                                    1407, 92965, 1410, 92950, 1411, 92950, 1412, 92950, 1,    90005,
                                    2,    90010, 0,    0};

// 2316 and 2317 are also column controls of Form Settings, where they lead to 12770 and not to
// 12975.
const uint32_t kDeleteFormDataWin[] = {1202, 12965, 1203, 12970, 1204, 12975, 2316, 12975,
                                       2317, 12975, 1,    10005, 2,    10010, 0,    0};
const uint32_t kDeleteFormDataHtml[] = {1202, 92975, 1203, 92980, 1204, 92985, 2316, 92985,
                                        2317, 92985, 1,    90005, 2,    90010, 0,    0};

// The order of the pairs does not affect the lookup, so 1306, 1305 and 1019 can stand near the end
// although they share ids with controls further up.
const uint32_t kRegisterExistingFormWin[] = {
    1315, 13005, 1303, 13005, 1302, 13010, 1324, 13005, 1316, 13015, 1311, 13015, 1020, 13020,
    1304, 13020, 1317, 13025, 1313, 13025, 1314, 13025, 1318, 13030, 1001, 13030, 1002, 13030,
    1023, 13035, 1021, 13035, 1022, 13040, 1319, 12985, 1307, 12985, 1320, 12990, 1312, 12990,
    1321, 12990, 1301, 13030, 1322, 12995, 1308, 12995, 1323, 13000, 1310, 13000, 1306, 13020,
    1305, 13025, 1019, 13020, 1,    10005, 2,    10010, 0,    0};
const uint32_t kRegisterExistingFormHtml[] = {
    1315, 93015, 1303, 93015, 1302, 93020, 1324, 93015, 1316, 93025, 1311, 93025, 1020, 93030,
    1304, 93030, 1317, 93035, 1313, 93035, 1314, 93035, 1318, 93035, 1001, 93040, 1002, 93040,
    1023, 93045, 1021, 93045, 1022, 93050, 1319, 92995, 1307, 92995, 1320, 93000, 1312, 93000,
    1321, 93000, 1301, 93040, 1322, 93005, 1308, 93005, 1323, 93010, 1310, 93010, 1306, 93030,
    1305, 93035, 1019, 93030, 1,    90005, 2,    90010, 0,    0};

const uint32_t kBrowseStorageWin[] = {3000, 13101, 3001, 13101, 0, 0};
const uint32_t kBrowseStorageHtml[] = {3000, 93101, 3001, 93101, 0, 0};

// In the order of HelpDialog.
const DialogHelpIds kDialogHelp[] = {
    {kDeleteFromStorageWin, kDeleteFromStorageHtml, 0, 0, 12601, 92601},
    {kRegisterToStorageWin, kRegisterToStorageHtml, 0, 0, 12621, 92621},
    {kFormSelectionFileWin, kFormSelectionFileHtml, 300002, 0, 0, 0},
    {kFormSelectionStorageWin, kFormSelectionStorageHtml, 0, 0, 12651, 92651},
    {kFormDetailsWin, kFormDetailsHtml, 300001, 0, 0, 0},
    // The second topic of these three is the file mode's; the first the form name mode's.
    {kFormSettingsWin, kFormSettingsHtml, 300003, 300004, 0, 0},
    {kAddFormWin, kAddFormHtml, 300005, 0, 0, 0},
    {kFormFileSettingsWin, kFormFileSettingsHtml, 300006, 0, 0, 0},
    {kEditFormWin, kEditFormHtml, 300007, 300008, 0, 0},  // file mode: 300008
    {kChangeFormWin, kChangeFormHtml, 300009, 300010, 0, 0},  // file mode: 300010
    {kDeleteFormDataWin, kDeleteFormDataHtml, 300011, 0, 0, 0},
    {kRegisterExistingFormWin, kRegisterExistingFormHtml, 300012, 0, 0, 0},
    {kBrowseStorageWin, kBrowseStorageHtml, 0, 0, 0, 0},
};

}  // namespace

// The enumerator is the index and its range is not checked, so a new HelpDialog value needs its
// row at the same position in kDialogHelp.
const DialogHelpIds &HelpIdsOf(HelpDialog dialog) {
    return kDialogHelp[static_cast<int>(dialog)];
}

// Walks the pairs until the closing 0 and returns the first match, or 0 for no help. In
// kFormSettingsWin, control 2305 gives 12755. An entry of 0xFFFFFFFF also comes back as 0, which
// lets a table list a control as having no help.
uint32_t LookUpHelpId(const uint32_t *table, uint32_t controlId) {
    // Control id 0 marks the end of a table, so it can never be an entry.
    if (!table || controlId == 0) return 0;
    // Only the closing pair stops the loop. A table without it would be read past its end.
    for (const uint32_t *p = table; p[0] != 0; p += 2) {
        if (p[0] == controlId) return p[1] == 0xFFFFFFFFu ? 0 : p[1];
    }
    return 0;
}

// ---- the help file -----------------------------------------------------------------------

bool IsHtmlHelpFile(const char *name) {
    if (!name) return false;
    return std::strlen(name) > 4 && HasExtension(name, ".chm");
}

// The folder is put before the name with nothing in between, so it has to end with a backslash, as
// FolderOfModule's result does. A null name gives the folder alone. On failure the output is an
// empty string.
bool ResolveHelpFile(const char *libraryFolder, const char *name, char *out261) {
    out261[0] = 0;
    if (!name) name = "";
    // Only the form "C:\" counts as absolute; other names get the folder in front. The tests run
    // from left to right and stop at the terminator, so a shorter name is not read past its end.
    const bool absolute = name[0] && name[1] == ':' && name[2] == '\\';
    const char *folder = absolute || !libraryFolder ? "" : libraryFolder;
    size_t a = std::strlen(folder), b = std::strlen(name);
    // 260 characters and the terminating zero fill the 261 bytes exactly. A longer path is
    // refused, not cut.
    if (a + b > 260) return false;
    std::memcpy(out261, folder, a);
    // The one byte more brings the terminator along.
    std::memcpy(out261 + a, name, b + 1);
    return true;
}

void FolderOfModule(const char *modulePath, char *out261) {
    out261[0] = 0;
    if (!modulePath) return;
    const char *slash = FindLastChar(modulePath, '\\');
    if (!slash) return;
    size_t n = static_cast<size_t>(slash - modulePath) + 1;
    if (n > 260) return;
    std::memcpy(out261, modulePath, n);
    out261[n] = 0;
}

// Builds a link such as "kx.chm::/html/92601.htm>KXHelpType1"; without a window type the part from
// ">" on is left out. Five digits is a minimum width, so a topic like 300003 is printed in full.
bool FormatHelpTopic(char *out, size_t size, const char *helpFile, uint32_t topic,
                     const char *windowType) {
    int n = windowType && windowType[0]
                ? std::snprintf(out, size, "%s::/html/%05u.htm>%s", helpFile, topic, windowType)
                : std::snprintf(out, size, "%s::/html/%05u.htm", helpFile, topic);
    // snprintf returns the length the whole text needs, without its zero. A length equal to size
    // has thus already lost its last character, and the output is emptied so that no cut link is
    // used.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    return true;
}

// Gives, for example, "kx.chm>KXHelpType2", with the same rule for a buffer that is too small.
bool FormatWindowTypeName(char *out, size_t size, const char *helpFile, const char *type) {
    int n = std::snprintf(out, size, "%s>%s", helpFile, type);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    return true;
}

// ---- HTML Help window types ----------------------------------------------------------------

HelpRect PopupRectAt(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sw, int32_t sh) {
    HelpRect r;
    // A popup that would cross the right edge is placed to the left of the point instead. With x =
    // 900, w = 200 and sw = 1024 it spans 700 to 900. One that ends exactly at the edge stays
    // where it is, and the vertical direction works alike.
    if (x + w > sw) {
        r.left = x - w;
        r.right = x;
    } else {
        r.left = x;
        r.right = x + w;
    }
    if (y + h > sh) {
        r.top = y - h;
        r.bottom = y;
    } else {
        r.top = y;
        r.bottom = y + h;
    }
    return r;
}

// Takes the right third of the screen and half its height, 10 pixels from the top. A screen of
// 1920 by 1080 gives left 1279, top 10, right 1919 and bottom 550.
HelpRect DialogHelpRect(int32_t sw, int32_t sh) {
    return HelpRect{sw - sw / 3 - 1, 10, sw - 1, sh / 2 + 10};
}

const char *WinTypeName(WinTypeKind kind) {
    switch (kind) {
    case WinTypeKind::Dialog: return "KXHelpType1";
    case WinTypeKind::Control: return "KXHelpType2";
    case WinTypeKind::Dummy: return "KXDUMMY";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Member and property bits of the HTML Help window type record.
namespace {
// The kParam bits say which members of the record are to be heeded. A member whose bit is missing
// from validMembers has no effect, even if it is filled in.
constexpr uint32_t kParamProperties = 0x0002;
constexpr uint32_t kParamExStyles = 0x0008;
constexpr uint32_t kParamRect = 0x0010;
constexpr uint32_t kParamShowState = 0x0040;
constexpr uint32_t kParamTbFlags = 0x0100;
constexpr uint32_t kParamExpansion = 0x0200;
constexpr uint32_t kParamTabPos = 0x0400;
constexpr uint32_t kParamTabOrder = 0x0800;
constexpr uint32_t kPropTriPane = 0x0020;
constexpr uint32_t kPropAutoSync = 0x0100;
constexpr uint32_t kPropTabSearch = 0x0400;
constexpr uint32_t kPropTabFavorites = 0x1000;
constexpr uint32_t kPropChangeTitle = 0x2000;
constexpr uint32_t kButtonExpand = 0x0002;
constexpr uint32_t kButtonBack = 0x0004;
constexpr uint32_t kButtonPrint = 0x2000;
constexpr uint32_t kExToolWindow = 0x0080;
// The value of SW_RESTORE in the Windows API.
constexpr int32_t kShowRestore = 9;
}  // namespace

// Control gets a bare popup at the given rectangle, while Dialog and Dummy share the full layout
// with navigation pane and toolbar. The popup argument matters only for Control, and the screen
// size only for the other two.
void FillWinType(WinTypeKind kind, const char *caption, HelpRect popup, int32_t sw, int32_t sh,
                 WinTypeFields *out) {
    *out = WinTypeFields{};
    out->typeName = WinTypeName(kind);
    out->caption = kind == WinTypeKind::Dummy ? nullptr : caption;
    // Dummy's 0 is SW_HIDE, and since kParamShowState is among its valid members, that window is
    // kept hidden.
    out->showState = kind == WinTypeKind::Dummy ? 0 : kShowRestore;
    for (int i = 0; i < kHelpTabCount; ++i) {
        // Positions 5 to 10 get 255 and the others their own index, so 4 stays 4 and 11 stays 11.
        out->tabOrder[i] = static_cast<uint8_t>(i >= 5 && i <= 10 ? 255 : i);
    }
    out->tabPosition = 0;
    if (kind == WinTypeKind::Control) {
        out->validMembers = kParamExStyles | kParamRect | kParamShowState | kParamTbFlags |
                            kParamTabPos | kParamTabOrder;
        out->exStyles = kExToolWindow;
        // The zero counts because kParamTbFlags is set: it asks for no toolbar buttons, where
        // leaving the bit out would leave the choice to HTML Help.
        out->toolbarFlags = 0;
        out->rect = popup;
    } else {
        out->validMembers = kParamProperties | kParamRect | kParamShowState | kParamTbFlags |
                            kParamExpansion | kParamTabPos | kParamTabOrder;
        out->properties = kPropTriPane | kPropAutoSync | kPropTabSearch | kPropTabFavorites |
                          kPropChangeTitle;
        out->toolbarFlags = kButtonExpand | kButtonBack | kButtonPrint;
        // The window opens with its navigation pane closed, and kButtonExpand gives the user the
        // button to open it.
        out->notExpanded = 1;
        out->rect = DialogHelpRect(sw, sh);
    }
}

}  // namespace kx
