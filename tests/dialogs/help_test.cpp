// The decisions of the context help: help id tables, the help file rule, topic texts and the
// HTML Help window types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/help.h"

namespace {

using kx::HelpDialog;

// A table is a run of pairs, control id then help id, ended by a control id of 0. Only the first
// number of each pair is kept, repeats included: 5, 0, 7, 70, 7, 71, 0, 0 gives 5, 7, 7. The table
// must not be null, as its first entry is read at once.
std::vector<uint32_t> Controls(const uint32_t *table) {
    std::vector<uint32_t> ids;
    for (const uint32_t *p = table; p[0]; p += 2) ids.push_back(p[0]);
    return ids;
}

// The list is kept by hand: a dialog added to HelpDialog is covered by the table checks below only
// once it is named here too.
const HelpDialog kAll[] = {
    HelpDialog::DeleteFromStorage, HelpDialog::RegisterToStorage,   HelpDialog::FormSelectionFile,
    HelpDialog::FormSelectionStorage, HelpDialog::FormDetails,      HelpDialog::FormSettings,
    HelpDialog::AddForm,           HelpDialog::FormFileSettings,    HelpDialog::EditForm,
    HelpDialog::ChangeForm,        HelpDialog::DeleteFormData,      HelpDialog::RegisterExistingForm,
    HelpDialog::BrowseStorage};

TEST(HelpIds, BothTablesOfEveryDialogNameTheSameControlsInTheSameOrder) {
    for (HelpDialog d : kAll) {
        const kx::DialogHelpIds &ids = kx::HelpIdsOf(d);
        std::vector<uint32_t> win = Controls(ids.winHelp), html = Controls(ids.htmlHelp);
        // Two empty tables would compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(win.empty());
        EXPECT_EQ(win, html) << "dialog " << static_cast<int>(d);
        // Every dialog's Help button has a topic of one kind or the other (Browse List in
        // Storage has no Help button).
        if (d != HelpDialog::BrowseStorage) {
            // Comparing the two conditions for inequality demands exactly one of them. Form
            // Settings has topic 300003, so its buttonWinHelp must be 0; the storage form
            // selection has button number 12651, so its topic must be 0.
            EXPECT_NE(ids.topic != 0, ids.buttonWinHelp != 0) << "dialog " << static_cast<int>(d);
        }
    }
}

// The HTML number cannot be worked out from the WinHelp one by a fixed offset: 10005 goes with
// 90005, but 12820 with 92810. Both are therefore listed for each control. Several controls may
// share one number, as 2703, 2712 and 2721 do, while 2722 has its own.
TEST(HelpIds, LookUp) {
    struct Case {
        HelpDialog dialog;
        uint32_t control;
        uint32_t win, html;
    } cases[] = {
        {HelpDialog::FormSettings, 2314, 12735, 92715},
        {HelpDialog::FormSettings, 2325, 12775, 92775},
        {HelpDialog::FormSettings, 1, 10005, 90005},
        {HelpDialog::FormSettings, 9, 0, 0},  // the Help button itself has no pair
        {HelpDialog::FormSettings, 0, 0, 0},  // a window that is no control
        {HelpDialog::AddForm, 1, 12820, 92810},
        {HelpDialog::FormDetails, 2400, 12705, 92695},
        {HelpDialog::EditForm, 2, 12890, 92900},
        {HelpDialog::ChangeForm, 1412, 12950, 92950},
        {HelpDialog::RegisterToStorage, 2703, 12635, 92635},
        {HelpDialog::RegisterToStorage, 2712, 12635, 92635},
        {HelpDialog::RegisterToStorage, 2721, 12635, 92635},
        {HelpDialog::RegisterToStorage, 2722, 12640, 92640},
        {HelpDialog::RegisterExistingForm, 1318, 13030, 93035},
        {HelpDialog::RegisterExistingForm, 1019, 13020, 93030},
        {HelpDialog::FormSelectionStorage, 2912, 12624, 92624},
        {HelpDialog::DeleteFromStorage, 2809, 12623, 92623},
        {HelpDialog::BrowseStorage, 3001, 13101, 93101},
    };
    for (const Case &c : cases) {
        const kx::DialogHelpIds &ids = kx::HelpIdsOf(c.dialog);
        EXPECT_EQ(kx::LookUpHelpId(ids.winHelp, c.control), c.win) << c.control;
        EXPECT_EQ(kx::LookUpHelpId(ids.htmlHelp, c.control), c.html) << c.control;
    }
    // Help ids 0 and 0xFFFFFFFF mean no help; the first pair of a control decides.
    const uint32_t table[] = {5, 0, 6, 0xFFFFFFFFu, 7, 70, 7, 71, 0, 0};
    // Control 5 is in the table with help id 0, and 6 with 0xFFFFFFFF. Both come back as 0, the
    // same result as for a control that is not listed, so a caller has one value to test for.
    EXPECT_EQ(kx::LookUpHelpId(table, 5), 0u);
    EXPECT_EQ(kx::LookUpHelpId(table, 6), 0u);
    EXPECT_EQ(kx::LookUpHelpId(table, 7), 70u);
    // A missing table is allowed here and counts as one without the control.
    EXPECT_EQ(kx::LookUpHelpId(nullptr, 7), 0u);
}

TEST(HelpIds, Topics) {
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::FormSettings).topic, 300003u);
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::FormSettings).otherTopic, 300004u);
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::AddForm).topic, 300005u);
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::FormFileSettings).topic, 300006u);
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::DeleteFormData).topic, 300011u);
    // A dialog whose Help button has no topic carries two button numbers instead, one for each
    // kind of help file.
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::FormSelectionStorage).buttonWinHelp, 12651u);
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::FormSelectionStorage).buttonHtmlHelp, 92651u);
    EXPECT_EQ(kx::HelpIdsOf(HelpDialog::DeleteFromStorage).buttonHtmlHelp, 92601u);
}

// The ending is compared without regard to case, must be the last part of the name, and needs at
// least one character before it. So "x.chm" passes, while ".chm" and "x.chm.hlp" do not.
TEST(HelpFile, HtmlHelpByTheChmRule) {
    struct Case {
        const char *name;
        bool html;
    } cases[] = {{"HELP.CHM", true}, {"x.chm", true}, {"C:\\h\\Drv.ChM", true},
                 {".chm", false},    {"x.chm.hlp", false}, {"drv.hlp", false},
                 {"", false},        {"chm", false}};
    for (const Case &c : cases) EXPECT_EQ(kx::IsHtmlHelpFile(c.name), c.html) << c.name;
}

// A name stands as it is only when its second and third characters are ":\". Any other name is
// appended to the folder unchanged, with no separator put in, so the folder must bring its own
// trailing backslash. An empty folder leaves the bare name.
TEST(HelpFile, AbsoluteNamesStandOthersAreBesideTheLibrary) {
    struct Case {
        const char *folder, *name, *file;
    } cases[] = {
        {"C:\\drv\\", "C:\\help\\kx.chm", "C:\\help\\kx.chm"},
        {"C:\\drv\\", "kx.hlp", "C:\\drv\\kx.hlp"},
        {"C:\\drv\\", "help\\kx.chm", "C:\\drv\\help\\kx.chm"},
        {"C:\\drv\\", "C:kx.chm", "C:\\drv\\C:kx.chm"},  // no "\" after the colon
        {"C:\\drv\\", "\\\\srv\\kx.chm", "C:\\drv\\\\\\srv\\kx.chm"},
        {"", "kx.hlp", "kx.hlp"},
    };
    // Room for 260 characters and the terminating zero, the limit that the length checks below
    // probe from both sides.
    char out[261];
    for (const Case &c : cases) {
        ASSERT_TRUE(kx::ResolveHelpFile(c.folder, c.name, out));
        EXPECT_STREQ(out, c.file);
    }
    // A path that would not fit is no help file at all, not a cut one.
    std::string folder = "C:\\" + std::string(251, 'd') + "\\";  // 255 + 6 = 261
    EXPECT_FALSE(kx::ResolveHelpFile(folder.c_str(), "kx.chm", out));
    // The buffer still held the last path of the loop; a failed call empties it, so that an old
    // name cannot be taken for the answer.
    EXPECT_STREQ(out, "");
    // The longest name that fits. The ":\" put into it makes it absolute, so the folder's 7
    // characters are not added; with them it would be 267 long and be refused.
    std::string exact(260, 'n');
    exact[1] = ':';
    exact[2] = '\\';
    EXPECT_TRUE(kx::ResolveHelpFile("C:\\drv\\", exact.c_str(), out));

    // The trailing backslash is kept, so the result can serve directly as the folder of
    // ResolveHelpFile. A module name without a path gives "", which there means the bare file
    // name.
    kx::FolderOfModule("C:\\drv\\KXFORM64.DLL", out);
    EXPECT_STREQ(out, "C:\\drv\\");
    kx::FolderOfModule("KXFORM64.DLL", out);
    EXPECT_STREQ(out, "");
}

// Five digits are the least, not the most: 5 is padded to 00005, while 300003 keeps its six. A
// window type that is null or empty leaves out the ">" as well.
TEST(HelpFile, TopicTextsNameFiveDigitPages) {
    struct Case {
        uint32_t topic;
        const char *type;
        const char *text;
    } cases[] = {
        {300003, "KXHelpType1", "C:\\h\\kx.chm::/html/300003.htm>KXHelpType1"},
        {12600, "KXHelpType2", "C:\\h\\kx.chm::/html/12600.htm>KXHelpType2"},
        {5, "KXDUMMY", "C:\\h\\kx.chm::/html/00005.htm>KXDUMMY"},
        {92715, "", "C:\\h\\kx.chm::/html/92715.htm"},
        {0, nullptr, "C:\\h\\kx.chm::/html/00000.htm"},
    };
    char out[600];
    for (const Case &c : cases) {
        ASSERT_TRUE(kx::FormatHelpTopic(out, sizeof out, "C:\\h\\kx.chm", c.topic, c.type));
        EXPECT_STREQ(out, c.text);
    }
    ASSERT_TRUE(kx::FormatWindowTypeName(out, sizeof out, "C:\\h\\kx.chm", "main"));
    EXPECT_STREQ(out, "C:\\h\\kx.chm>main");
    // The whole text needs 36 characters and the terminating zero. As it does not fit in 20, the
    // call fails and leaves an empty string instead of a topic cut short.
    char small[20];
    EXPECT_FALSE(kx::FormatHelpTopic(small, sizeof small, "C:\\h\\kx.chm", 5, "KXDUMMY"));
    EXPECT_STREQ(small, "");
}

// The popup is 256 by 192 on a screen of 1024 by 768. Each direction is decided on its own: at
// 100, 700 the bottom would be 892, so the popup opens upward from 508 to 700, while its left edge
// stays at 100.
TEST(HelpWindows, PopupAtTheCursorStaysOnTheScreen) {
    struct Case {
        int32_t x, y;
        kx::HelpRect r;
    } cases[] = {
        {100, 100, {100, 100, 356, 292}},
        {800, 100, {544, 100, 800, 292}},   // 800 + 256 > 1024: to the left
        {768, 576, {768, 576, 1024, 768}},  // exactly at the edge: still to the right and below
        {769, 577, {513, 385, 769, 577}},
        {100, 700, {100, 508, 356, 700}},
    };
    for (const Case &c : cases) {
        kx::HelpRect r = kx::PopupRectAt(c.x, c.y, 256, 192, 1024, 768);
        EXPECT_EQ(r.left, c.r.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.r.top);
        EXPECT_EQ(r.right, c.r.right);
        EXPECT_EQ(r.bottom, c.r.bottom);
    }
    // The dialog's help takes the right third of the screen, one pixel in from the edge, and half
    // its height starting 10 down: left is 1024 - 341 - 1 = 682 and bottom is 384 + 10 = 394.
    kx::HelpRect d = kx::DialogHelpRect(1024, 768);
    EXPECT_EQ(d.left, 1024 - 341 - 1);
    EXPECT_EQ(d.top, 10);
    EXPECT_EQ(d.right, 1023);
    EXPECT_EQ(d.bottom, 394);
    d = kx::DialogHelpRect(1280, 1025);  // thirds and halves rounded toward zero
    EXPECT_EQ(d.left, 1280 - 426 - 1);
    EXPECT_EQ(d.bottom, 512 + 10);
}

// One structure is filled three times without being cleared in between. Each kind must therefore
// set even its zero and null fields, or the values of the kind before it would show through.
TEST(HelpWindows, WindowTypeFields) {
    const uint8_t tabs[kx::kHelpTabCount] = {0,   1,   2,   3,   4,  255, 255, 255, 255, 255,
                                             255, 11, 12, 13, 14, 15, 16,  17,  18,  19};
    kx::WinTypeFields f;
    // Only the control's popup uses the rectangle passed in; the screen size does not change it.
    kx::FillWinType(kx::WinTypeKind::Control, "Main", kx::HelpRect{1, 2, 3, 4}, 1024, 768, &f);
    EXPECT_STREQ(f.typeName, "KXHelpType2");
    EXPECT_STREQ(f.caption, "Main");
    EXPECT_EQ(f.validMembers, 0x0D58u);
    // 0x80 is WS_EX_TOOLWINDOW, the small frame of the popup for a single control.
    EXPECT_EQ(f.exStyles, 0x80u);
    EXPECT_EQ(f.properties, 0u);
    EXPECT_EQ(f.toolbarFlags, 0u);
    // 9 is SW_RESTORE.
    EXPECT_EQ(f.showState, 9);
    EXPECT_EQ(f.rect.left, 1);
    EXPECT_EQ(f.rect.bottom, 4);
    EXPECT_EQ(f.tabPosition, 0);
    EXPECT_EQ(std::memcmp(f.tabOrder, tabs, sizeof tabs), 0);

    // The same rectangle is passed again but not used: this kind takes its place from the screen
    // size, 682, 10, 1023, 394, as DialogHelpRect gives it.
    kx::FillWinType(kx::WinTypeKind::Dialog, "Main", kx::HelpRect{1, 2, 3, 4}, 1024, 768, &f);
    EXPECT_STREQ(f.typeName, "KXHelpType1");
    EXPECT_EQ(f.validMembers, 0x0F52u);
    EXPECT_EQ(f.properties, 0x3520u);
    EXPECT_EQ(f.toolbarFlags, 0x2006u);
    EXPECT_EQ(f.notExpanded, 1);
    EXPECT_EQ(f.exStyles, 0u);
    EXPECT_EQ(f.showState, 9);
    EXPECT_EQ(f.rect.left, 682);
    EXPECT_EQ(f.rect.top, 10);
    EXPECT_EQ(f.rect.right, 1023);
    EXPECT_EQ(f.rect.bottom, 394);
    EXPECT_EQ(std::memcmp(f.tabOrder, tabs, sizeof tabs), 0);

    // The hidden type that opens the file: no caption, not shown.
    kx::FillWinType(kx::WinTypeKind::Dummy, "Main", kx::HelpRect{}, 1024, 768, &f);
    EXPECT_STREQ(f.typeName, "KXDUMMY");
    // The caption is a null pointer, not an empty string, although "Main" was passed in.
    EXPECT_EQ(f.caption, nullptr);
    EXPECT_EQ(f.showState, 0);
    EXPECT_EQ(f.validMembers, 0x0F52u);
    EXPECT_EQ(f.properties, 0x3520u);
    // An empty rectangle was passed, yet the place is the one the visible dialog help has; apart
    // from its name, caption and show state, the hidden type matches that kind in the fields
    // checked here.
    EXPECT_EQ(f.rect.left, 682);
}

}  // namespace
