// The decisions of Edit Form and its child dialogs: the file check, new paths, group
// directories, the edit-form lock, the driver's number after the dialog, paper sources and
// papers.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/editform.h"
#include "dialogs/editformlock.h"

namespace {

// The files and folders that "exist" for these tests.
bool Exists(const char *path) {
    // Compared as exact text, case included: "C:\FORMS" exists here but "C:\FORMS\" does not,
    // while the drive root exists only with its backslash.
    for (const char *p : {"C:\\FORMS\\report.KZP", "C:\\FORMS\\old.kzp", "C:\\FORMS", "C:\\"}) {
        if (std::string(p) == path) return true;
    }
    return false;
}

// 411 rejects the text itself, 615 a usable text whose file is not there. The text is judged
// first: "report.TXT" is not among the existing files either, yet it gives 411. A missing
// extension alone is no reason for 411.
TEST(EditFormDecisions, FileCheck) {
    struct Case {
        const char *text;
        uint32_t message;
    } cases[] = {
        {"C:\\FORMS\\report.KZP", 0},
        {"C:\\FORMS\\old.kzp", 0},  // the extension in any case
        {"", 411},
        {" \t ", 411},
        {"C:\\FORMS\\report.TXT", 411},
        {"C:\\FORMS\\rep?rt.KZP", 411},
        {"C:\\FORMS\\_report.KZP", 411},
        {"report.KZP", 615},  // no folder
        {"report", 615},
        {"C:\\FORMS\\missing.KZP", 615},
        {"C:\\FORMS\\report", 615},  // no extension: the file without one does not exist
    };
    for (const Case &c : cases) EXPECT_EQ(kx::CheckEditFileText(c.text, Exists), c.message) << c.text;
}

// A new file need not exist, only its folder: "x" in C:\FORMS gives 0 although no x.KZP is there,
// and C:\NOWHERE gives 611. The extension comes out as ".KZP" however it was typed, and is added
// when absent.
TEST(EditFormDecisions, NewFilePaths) {
    // 3 + 253 = 256 characters. With "\x" that is 258, which would still fit the 261-byte buffer,
    // but ".KZP" makes it 262, more than the 260 that leave room for the terminating null. The
    // string has to outlive the table, which keeps only its c_str pointer.
    static const std::string longDir = "C:\\" + std::string(253, 'd');
    struct Case {
        const char *text;
        const char *currentDir;
        uint32_t message;
        const char *path;
    } cases[] = {
        {"x", "C:\\FORMS", 0, "C:\\FORMS\\x.KZP"},
        {"x", "C:\\", 0, "C:\\x.KZP"},  // exactly one "\" after a drive root
        {"x.kzp", "C:\\FORMS\\", 0, "C:\\FORMS\\x.KZP"},
        {"C:\\FORMS\\new", "", 0, "C:\\FORMS\\new.KZP"},
        {"C:\\new.KzP", "", 0, "C:\\new.KZP"},  // a drive root as the folder
        {"", "C:\\FORMS", 411, ""},
        {"_x", "C:\\FORMS", 411, ""},
        {"C:\\FORMS\\_x.KZP", "", 411, ""},
        {"x.txt", "C:\\FORMS", 411, ""},
        {"C:\\FORMS\\x.txt", "", 411, ""},
        {"C:\\NOWHERE\\x.KZP", "", 611, ""},
        {"x", longDir.c_str(), 411, ""},  // too long with its extension
    };
    for (const Case &c : cases) {
        // Filled beforehand so that the rejected rows prove the function writes an empty path and
        // does not merely leave the buffer alone.
        char out[261] = "junk";
        EXPECT_EQ(kx::NewFilePathFor(c.text, c.currentDir, Exists, out), c.message) << c.text;
        EXPECT_STREQ(out, c.path) << c.text;
    }
}

// Removing a group file's name also removes the backslash before it, except after a drive letter,
// where "C:" alone would not name the root. A path without a group file comes back unchanged,
// trailing backslash included, and an empty one still counts as success.
TEST(EditFormDecisions, GroupDirectoriesAndDirectoryParts) {
    struct Case {
        const char *path;
        const char *directory;
    } cases[] = {
        {"C:\\FORMS\\_Z3001.FGP", "C:\\FORMS"},
        {"C:\\_Z3001.FGP", "C:\\"},
        {"C:\\FORMS", "C:\\FORMS"},  // a form without group file names its directory
        {"C:\\FORMS\\", "C:\\FORMS\\"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char out[261] = "junk";
        EXPECT_TRUE(kx::GroupDirectoryOf(c.path, out)) << c.path;
        EXPECT_STREQ(out, c.directory) << c.path;
    }
    // Unlike GroupDirectoryOf, this cuts off the last part whatever its name, so a bare file name
    // leaves an empty directory.
    char out[261] = "junk";
    kx::DirectoryPartOf("report.KZP", out);
    EXPECT_STREQ(out, "");
    kx::DirectoryPartOf("D:\\a\\b.KZP", out);
    EXPECT_STREQ(out, "D:\\a");
}

// A lock that already existed is judged by its owner first: one known to be gone gives Take, even
// when the value cannot be read. Otherwise the value decides: 2 means Busy, 0 and 1 mean Take, and
// 0x10002 counts as 2 because its upper half is dropped. Without a known owner, an unreadable
// value gives Busy.
TEST(EditFormDecisions, TheLock) {
    using kx::LockDecision;
    using kx::LockState;
    struct Case {
        const char *what;
        LockState state;
        LockDecision decision;
    } cases[] = {
        {"made by this call", {LockState::Created, false, 0, false, false}, LockDecision::Take},
        {"cannot be had", {LockState::Failed, false, 0, false, false}, LockDecision::Fail},
        {"held by a running owner", {LockState::Existed, true, 2, true, true}, LockDecision::Busy},
        {"left by an owner that is gone", {LockState::Existed, true, 2, true, false}, LockDecision::Take},
        {"an owner gone, value unreadable", {LockState::Existed, false, 0, true, false}, LockDecision::Take},
        {"another driver's open dialog", {LockState::Existed, true, 2, false, false}, LockDecision::Busy},
        {"another driver's, only the low 16 bits count", {LockState::Existed, true, 0x10002, false, false}, LockDecision::Busy},
        {"another driver's, unreadable", {LockState::Existed, false, 0, false, false}, LockDecision::Busy},
        {"a key that says no dialog is open", {LockState::Existed, true, 0, false, false}, LockDecision::Take},
        {"a running owner whose value says none", {LockState::Existed, true, 1, true, true}, LockDecision::Take},
    };
    for (const Case &c : cases) EXPECT_EQ(kx::DecideLock(c.state), c.decision) << c.what;
}

// A device form's number (below 0) becomes 0 only if all three hold: not recording, a file shown,
// and that file gone. The first four rows drop one condition at a time. For other numbers, having
// no named form left comes first: 5 with 5 still selected gives 0. After that the selection
// replaces the number only in form name mode.
TEST(EditFormDecisions, TheDriversNumberAfterTheDialog) {
    struct Case {
        const char *what;
        int32_t n;
        bool recording, fileShown, fileGone;
        uint32_t named;
        bool formNameMode;
        int32_t selected;
        int32_t result;
    } cases[] = {
        {"device form whose file is gone", -2, false, true, true, 3, false, 0, 0},
        {"device form whose file is there", -2, false, true, false, 3, true, 1, -2},
        {"recording device form", -2, true, true, true, 3, false, 0, -2},
        {"a printer form number, not a file", -2, false, false, true, 3, false, 0, -2},
        {"named form, none left", 5, false, false, false, 0, true, 5, 0},
        {"no form, none left", 0, false, false, false, 0, false, 0, 0},
        {"named form, another selected", 5, false, false, false, 2, true, 7, 7},
        {"named form, ended in file mode", 5, false, false, false, 2, false, 7, 5},
        {"no form, one selected", 0, false, false, false, 2, true, 7, 7},
    };
    // The description is printed on failure, since the bare numbers would not tell which row
    // broke.
    for (const Case &c : cases) {
        EXPECT_EQ(kx::ClosingFormNumber(c.n, c.recording, c.fileShown, c.fileGone, c.named,
                                        c.formNameMode, c.selected),
                  c.result)
            << c.what;
    }
}

TEST(EditFormDecisions, PaperSourcesPapersRowsAndMarks) {
    // Assigned: bit 0 and the item's value; cleared: bit 0 off and the source kept; not
    // offered: both as they were.
    auto a = kx::ChooseSource(true, true, 7, 0x10, 3);
    // 0x10 becomes 0x11: only bit 0 is set, and the other flag bits must survive.
    EXPECT_EQ(a.flags, 0x11);
    EXPECT_EQ(a.paperSource, 7);
    auto b = kx::ChooseSource(true, false, 7, 0x11, 3);
    EXPECT_EQ(b.flags, 0x10);
    EXPECT_EQ(b.paperSource, 3);
    // Not being offered outweighs the assignment: the second argument is true here, yet neither
    // flags nor source change.
    auto c = kx::ChooseSource(false, true, 7, 0x11, 3);
    EXPECT_EQ(c.flags, 0x11);
    EXPECT_EQ(c.paperSource, 3);

    // The arguments are two pairs, and a difference in either half gives 412. An unknown paper on
    // either side passes whatever the other values are, as there is nothing to compare.
    EXPECT_EQ(kx::PaperCheck(1, 1, 1, 1), 0u);
    EXPECT_EQ(kx::PaperCheck(1, 1, 1, 2), 412u);
    EXPECT_EQ(kx::PaperCheck(1, 1, 2, 1), 412u);
    EXPECT_EQ(kx::PaperCheck(kx::kUnknownPaper, 0, 2, 1), 0u);
    EXPECT_EQ(kx::PaperCheck(1, 1, kx::kUnknownPaper, 0), 0u);

    const uint32_t numbers[] = {4, 9, 4, 2};
    EXPECT_EQ(kx::RowOfForm(numbers, 4, 4), 2u);  // the last one
    // A form that is not found gives row 0, the same as a form in the first row, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(kx::RowOfForm(numbers, 4, 7), 0u);
    // With a count of 0 the array must not be looked at: its 4 in row 2 would otherwise give 2.
    EXPECT_EQ(kx::RowOfForm(numbers, 0, 4), 0u);

    const uint32_t marks[] = {0, 2, 0};
    EXPECT_FALSE(kx::AnyMarked(marks, 3));  // only 1 marks a row
    const uint32_t one[] = {0, 1};
    EXPECT_TRUE(kx::AnyMarked(one, 2));
    EXPECT_EQ(kx::ToggledMark(1), 0u);
    EXPECT_EQ(kx::ToggledMark(0), 1u);
    // Toggling treats 2 as AnyMarked does, as not marked, so it turns into 1 and not 0.
    EXPECT_EQ(kx::ToggledMark(2), 1u);
}

}  // namespace
