// Whole-form maintenance on a fresh host drive: deleting forms and overlay data, moving a
// form's files, sizes, paper look-ups and the editor file.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <map>

#include "formdb/deletion.h"
#include "formdb/formfiles.h"
#include "formdb/formpaper.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "support/dbfiles.h"
#include "support/hostboxes.h"

using namespace dbtest;

namespace {

// Builds whole forms on a drive renewed for each test, runs one maintenance operation and compares
// both the database bytes and the files left on disk. MakeForm records a form with its group file
// and writes the overlay and editor files the group names; HeaderFile supplies overlay files with
// a header that can be read back. Questions the library asks are answered through HostBoxes, with
// 6 for yes and 7 for no as in Windows. A test that wants a refusal sets the answer before the
// call.
Bytes HeaderFile(uint8_t side, uint16_t paperId, uint8_t orientation) {
    Bytes h(319 + 5, 0);
    h[0] = 0x3F;
    h[1] = 0x01;
    Image(h.data() + 285, side, 600, paperId);
    // 301 is 285 + 16, inside the block Image has just filled, so this must come after it.
    h[301] = orientation;
    return h;
}

class Maintenance : public ::testing::Test {
protected:
    void SetUp() override {
        FreshDrive();
        kxtest::HostBoxes().questionAnswer = 6;
    }
    // A form in C:\FORMS with a group of three library-made files, a preview and an editor file.
    void MakeForm(int32_t number) {
        char group[261];
        ASSERT_EQ(kx::MakeGroupInfoPath(number, "C:\\FORMS", group), 1);
        ASSERT_EQ(kx::AddFormRecord(number, ("F" + std::to_string(number)).c_str(), "", group, 1), 1);
        unsigned char img[34];
        for (int i = 0; i < 3; ++i) {
            char name[32];
            // The name carries the form number in three hex digits and the entry in two: form 1
            // gives _Z300100.KZP to _Z300102.KZP.
            std::snprintf(name, sizeof name, "_Z3%03X%02X.KZP", number, i);
            Image(img, 1, uint16_t(300 * (i + 1)), uint16_t(9 + i));
            ASSERT_EQ(kx::AddOverlayEntry(group, name, img, i == 0 ? "drv" : nullptr,
                                          i == 0 ? "_EDIT.KZ3" : nullptr),
                      1);
            // The file says orientation 2 whatever the group entry says, so a test can tell which
            // of the two was read.
            Write(("C:\\FORMS\\" + std::string(name)).c_str(), HeaderFile(1, uint16_t(9 + i), 2));
        }
        Write("C:\\FORMS\\_EDIT.KZ3", Bytes(10, 1));
    }
};

TEST_F(Maintenance, DeleteFormLowersLaterGroupIndexes) {
    // Each form adds one name entry, so form n has groupIndex n - 1 and form 3 owns entry 2, the
    // text "12".
    for (int32_t n = 1; n <= 5; ++n) ASSERT_EQ(kx::AddFormRecord(n, ("F" + std::to_string(n)).c_str(), "", n == 3 ? "12" : "C:\\FORMS\\", 1), 1);
    Bytes groups = Read(kGroupList);
    ASSERT_EQ(kx::DeleteFormRecord(3), 1);
    auto recs = Records(Read(kFormList));
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[2].number, 4);
    // Form 4 pointed to entry 3, which became entry 2 when form 3's entry went.
    EXPECT_EQ(recs[2].groupIndex, 2u);
    EXPECT_EQ(recs[3].groupIndex, 3u);
    EXPECT_EQ(Read(kFormList).size(), 35u + 4 * 290);
    // A slot of 4 bytes, a length of 2 and the two characters "12".
    EXPECT_EQ(Read(kGroupList).size(), groups.size() - 4 - 2 - 2);
    EXPECT_EQ(kx::DeleteFormRecord(3), 0);
    EXPECT_EQ(kx::PendingMessageId, 407u);
}

TEST_F(Maintenance, DeleteFormTakesOnlyTheLibrarysFiles) {
    MakeForm(1);
    char group[261];
    ASSERT_EQ(kx::GetGroupInfoPath(1, group), 1);
    unsigned char img[34];
    // 1200 dpi is not among the form's 300, 600 and 900, so this becomes a fourth entry.
    Image(img, 1, 1200, 9);
    Write("C:\\NEW\\MINE.KZP", HeaderFile(1, 9, 1));
    ASSERT_EQ(kx::AddOverlayEntry(group, "C:\\NEW\\MINE.KZP", img, nullptr, nullptr), 1);
    Write("C:\\FORMS\\_PREVIEW.PBF", Bytes(3, 0));
    {
        // A group information file that cannot be opened: the form stays.
        kx::FileOwner hold(kx::OpenFile(group, kx::FileMode::Update));
        Bytes forms = Read(kFormList), groups = Read(kGroupList);
        // The open handle makes the group file unavailable; both lists must then be byte for byte
        // as before, not half changed.
        EXPECT_EQ(kx::DeleteFormRecord(1), 0);
        EXPECT_EQ(kx::PendingMessageId, 407u);
        EXPECT_EQ(Read(kFormList), forms);
        EXPECT_EQ(Read(kGroupList), groups);
    }
    ASSERT_EQ(kx::DeleteFormRecord(1), 1);
    EXPECT_FALSE(Exists(group));
    EXPECT_FALSE(Exists("C:\\FORMS\\_Z300100.KZP"));
    EXPECT_FALSE(Exists("C:\\FORMS\\_Z300102.KZP"));
    EXPECT_FALSE(Exists("C:\\FORMS\\_EDIT.KZ3"));
    // The group names this file, but it lies in another directory under a name of the user's kind;
    // the preview below lies in the right directory but no entry names it.
    EXPECT_TRUE(Exists("C:\\NEW\\MINE.KZP"));
    EXPECT_TRUE(Exists("C:\\FORMS\\_PREVIEW.PBF"));
    EXPECT_EQ(U32(Read(kFormList), 27), 0u);
    EXPECT_EQ(U32(Read(kGroupList), 28), 0u);
}

TEST_F(Maintenance, DeleteChosenOverlayEntries) {
    MakeForm(2);
    // One flag per entry in order: entries 0 and 2 go, entry 1 stays.
    uint32_t flags[] = {1, 0, 1};
    ASSERT_EQ(kx::DeleteOverlayEntries(2, flags), 1);
    char group[261];
    ASSERT_EQ(kx::GetGroupInfoPath(2, group), 1);
    Bytes g = Read(group);
    EXPECT_EQ(U32(g, 52), 1u);
    uint32_t n = U32(g, 56);
    // Removals renumber the slots, so the name is looked up through the entry's own fileIndex and
    // the count now in the file.
    EXPECT_EQ(PoolText(g, 64 + 38, n, uint32_t(I32(g, 64 + 34))), "_Z300201.KZP");
    EXPECT_EQ(U16(g, 64 + 17), 600);
    EXPECT_EQ(PoolText(g, 64 + 38, n, uint32_t(I32(g, 24))), "drv");
    EXPECT_EQ(PoolText(g, 64 + 38, n, uint32_t(I32(g, 28))), "_EDIT.KZ3");
    // The header's counts must still add up to the file's size, with nothing left behind.
    EXPECT_EQ(g.size(), 64 + 38 + 4ull * n + U32(g, 60));
    EXPECT_FALSE(Exists("C:\\FORMS\\_Z300200.KZP"));
    EXPECT_TRUE(Exists("C:\\FORMS\\_Z300201.KZP"));
    EXPECT_FALSE(Exists("C:\\FORMS\\_Z300202.KZP"));
    EXPECT_EQ(kx::GetOverlayEntryCount(2), 1u);
}

TEST_F(Maintenance, NamesThatLeaveTheGroupsDirectoryAreNeverDeleted) {
    // A group whose entry names a file through a relative path out of its directory.
    char group[261];
    ASSERT_EQ(kx::MakeGroupInfoPath(4, "C:\\FORMS", group), 1);
    ASSERT_EQ(kx::AddFormRecord(4, "F4", "", group, 1), 1);
    unsigned char img[34];
    Image(img, 1, 600, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "../NEW/_V.KZP", img, nullptr, nullptr), 1);
    Write("C:\\NEW\\_V.KZP", HeaderFile(1, 9, 2));
    uint32_t flags[] = {1};
    // The call succeeds and drops the entry; only deleting the file on disk is held back.
    ASSERT_EQ(kx::DeleteOverlayEntries(4, flags), 1);
    EXPECT_EQ(kx::GetOverlayEntryCount(4), 0u);
    EXPECT_TRUE(Exists("C:\\NEW\\_V.KZP"));
}

// The files of form 1 and where they lie: the bytes of each that is there.
std::map<std::string, Bytes> FilesOfForm1(const char *dir) {
    std::map<std::string, Bytes> files;
    for (const char *name : {"_Z300100.KZP", "_Z300101.KZP", "_Z300102.KZP", "_EDIT.KZ3", "_Z3001.FGP"}) {
        std::string path = std::string(dir) + "\\" + name;
        // Missing names are left out, so comparing two maps checks presence and content together.
        // Directories are skipped because the failing moves put one in place of a file.
        if (Exists(path.c_str()) && !std::filesystem::is_directory(Host(path.c_str())))
            files[name] = Read(path.c_str());
    }
    return files;
}

TEST_F(Maintenance, MoveFormFilesAsksForExistingTargetsAndNoMovesNothing) {
    MakeForm(1);
    Write("C:\\NEW\\_Z300101.KZP", Bytes(7, 7));
    auto before = FilesOfForm1("C:\\FORMS");
    kxtest::HostBoxes().questionAnswer = 7;
    int shown = kxtest::HostBoxes().shown;
    uint32_t size = kx::GetFormFilesSize(1);
    char group[261];
    ASSERT_EQ(kx::GetGroupInfoPath(1, group), 1);
    // The group file and the three overlay files of 324 bytes count; the ten bytes of _EDIT.KZ3 do
    // not.
    EXPECT_EQ(size, Read(group).size() + 3 * 324);
    // No: the move is refused whole, as moving the rest would leave the group naming the
    // other file of the same name.
    EXPECT_EQ(kx::MoveFormFiles(nullptr, 1, "C:\\NEW"), 0);
    // Exactly one question, for the one file in the way.
    EXPECT_EQ(kxtest::HostBoxes().shown, shown + 1);
    EXPECT_EQ(FilesOfForm1("C:\\FORMS"), before);
    EXPECT_EQ(Read("C:\\NEW\\_Z300101.KZP"), Bytes(7, 7));
    EXPECT_FALSE(Exists("C:\\NEW\\_Z300100.KZP"));

    // Yes: every file moves, the one in the way is replaced.
    kxtest::HostBoxes().questionAnswer = 6;
    ASSERT_EQ(kx::MoveFormFiles(nullptr, 1, "C:\\NEW"), 1);
    EXPECT_EQ(FilesOfForm1("C:\\NEW"), before);
    EXPECT_TRUE(FilesOfForm1("C:\\FORMS").empty());
    // This call puts the new directory in the group name list and keeps the file's own name, so
    // the path below becomes C:\NEW\_Z3001.FGP.
    ASSERT_EQ(kx::UpdateFormRecord(1, nullptr, nullptr, "C:\\NEW", 0, nullptr, nullptr), 1);
    ASSERT_EQ(kx::GetGroupInfoPath(1, group), 1);
    EXPECT_STREQ(group, "C:\\NEW\\_Z3001.FGP");
    EXPECT_EQ(kx::GetOverlayEntryCount(1), 3u);
}

TEST_F(Maintenance, MoveFormFilesThatFailsInTheMiddleMovesBackWhatItMoved) {
    MakeForm(1);
    auto before = FilesOfForm1("C:\\FORMS");
    struct Case {
        const char *what;
        const char *target;
        std::string blocker;  // a directory in the way of one file, or none
    } cases[] = {
        {"the second entry's file cannot be replaced", "C:\\NEW", "_Z300101.KZP"},
        {"the group information file cannot be replaced", "C:\\NEW", "_Z3001.FGP"},
        {"the target folder is missing", "C:\\MISSING", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string blocker = "C:\\NEW\\" + c.blocker;
        // A directory under the file's name cannot be replaced by a file, so the move fails even
        // though the answer is yes. In the first case entry 0 comes before the blocked file and
        // has to be brought back.
        if (!c.blocker.empty()) std::system(("mkdir -p '" + Host(blocker.c_str()) + "'").c_str());
        EXPECT_EQ(kx::MoveFormFiles(nullptr, 1, c.target), 0);
        EXPECT_EQ(FilesOfForm1("C:\\FORMS"), before);
        EXPECT_TRUE(FilesOfForm1("C:\\NEW").empty());
        // The blocker must go before the next case, which uses the same target folder.
        if (!c.blocker.empty()) std::system(("rmdir '" + Host(blocker.c_str()) + "'").c_str());
        EXPECT_EQ(kx::GetOverlayEntryCount(1), 3u);
    }
}

#ifndef _WIN32
TEST_F(Maintenance, FilesSizeFromFourGibibytesOnIsTheLargestNumber) {
    MakeForm(1);
    // Two library-made files of 2.5 GiB each (sparse on the host's disk).
    for (const char *name : {"C:\\FORMS\\_Z300100.KZP", "C:\\FORMS\\_Z300101.KZP"})
        ASSERT_EQ(truncate(Host(name).c_str(), 2560ll * 1024 * 1024), 0);
    // Two files of 2.5 GiB make 5 GiB, which in 32 bits would wrap to little more than 1 GiB; the
    // result stops at the maximum instead.
    EXPECT_EQ(kx::GetFormFilesSize(1), 0xFFFFFFFFu);
    Remove("C:\\FORMS\\_Z300100.KZP");
    Remove("C:\\FORMS\\_Z300101.KZP");
}
#endif

TEST_F(Maintenance, PapersAndEditorFile) {
    MakeForm(1);
    PaperEntry list[3] = {};
    list[0] = {1, 2970, 4200, 0, 0, 8, "A3"};
    list[1] = {1, 2100, 2970, 0, 0, 256, "user"};
    list[2] = {1, 2100, 2970, 0, 0, 9, "A4"};
    uint16_t orientation = 0;
    // The form's paper id is 9. Entry 1 has the same size and comes earlier, yet the id match at
    // entry 2 wins.
    EXPECT_EQ(kx::FindFormPaperInList(1, 3, list, &orientation), 2);  // by id first
    EXPECT_EQ(orientation, 1);
    // With no entry left holding id 9, the size decides, and the first of the two 2100-wide
    // entries is returned.
    list[2].paperId = 11;
    EXPECT_EQ(kx::FindFormPaperInList(1, 3, list, &orientation), 1);  // then by size
    EXPECT_EQ(kx::FindFormPaperInList(7, 3, list, &orientation), -1);
    // The third overlay file was written with paper id 9 + 2 = 11, the id entry 2 has just been
    // given; orientation 2 comes from its header.
    EXPECT_EQ(kx::FindOverlayPaperInList("C:\\FORMS\\_Z300102.KZP", 3, list, &orientation), 2);
    EXPECT_EQ(orientation, 2);
    Write("C:\\FORMS\\OLD.KZP", Bytes{0x1D, 1, 2});
    EXPECT_EQ(kx::FindOverlayPaperInList("C:\\FORMS\\OLD.KZP", 3, list, &orientation), -1);
    // The failed look-up also clears orientation, which still held 2 from the call before.
    EXPECT_EQ(orientation, 0);
    Bytes kzf(54, 0);
    kzf[50] = 8;
    kzf[52] = 1;
    Write("C:\\FORMS\\OLD.KZF", kzf);
    // OLD.KZP has no header to read, so the paper comes from the KZF file of the same name: byte
    // 50 gives id 8, which is entry 0, and the 1 at byte 52 comes back as orientation 2.
    EXPECT_EQ(kx::FindOverlayPaperInList("C:\\FORMS\\OLD.KZP", 3, list, &orientation), 0);
    EXPECT_EQ(orientation, 2);

    char editor[261];
    EXPECT_EQ(kx::GetFormEditorFile(1, editor), 0);
    EXPECT_STREQ(editor, "C:\\FORMS\\_EDIT.KZ3");
    ASSERT_EQ(kx::AddFormRecord(2, "Plain", "", "C:\\FORMS\\", 1), 1);
    // A form recorded with only a directory and a form that does not exist give the same -3.
    EXPECT_EQ(kx::GetFormEditorFile(2, editor), -3);
    EXPECT_EQ(kx::GetFormEditorFile(9, editor), -3);
    Bytes forms = Read(kFormList);
    forms.push_back(0);
    Write(kFormList, forms);
    // One extra byte makes the form list invalid, which has its own result, -6, apart from a form
    // that is not found.
    EXPECT_EQ(kx::GetFormEditorFile(1, editor), -6);
    EXPECT_EQ(kx::PendingMessageId, 403u);
}

TEST_F(Maintenance, MissingGroupFileDoesNotBlockDeletion) {
    MakeForm(1);
    Remove("C:\\FORMS\\_Z3001.FGP");
    EXPECT_EQ(kx::GetFormFilesSize(1), 0u);
    // A missing group file lets the form go, unlike one that exists but cannot be opened, which
    // keeps it.
    EXPECT_EQ(kx::DeleteFormRecord(1), 1);
}

}  // namespace
