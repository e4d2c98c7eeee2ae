// formtool's read-only inspection, run as the support person runs it, over a database made by
// the operations and then damaged by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/profile.h"
#include "formdb/transaction.h"
#include "kxform.h"
#include "support/wintest.h"

namespace {

using kxtest::Formtool;
using kxtest::ToolRun;

class Inspection : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        dir = kxtest::TempDir();
        group = dir + "\\_Z3001.FGP";
        ASSERT_EQ(kx::AddFormRecord(1, "Invoice", "monthly", group.c_str(), 1), 1);
        ASSERT_EQ(kx::AddFormRecord(-1, "P", "", "17", 1), 1);
        unsigned char img[34] = {1, 0, 1, 1};
        img[16] = 1;
        img[17] = 0x58;  // 600 dpi
        img[18] = 0x02;
        ASSERT_EQ(kx::AddOverlayEntry(group.c_str(), "_Z300100.KZP", img, "drv", nullptr), 1);
        std::vector<unsigned char> data(400, 0);
        data[0] = 0x3F;
        data[1] = 0x01;
        kxtest::WriteBytes(dir + "\\_Z300100.KZP", data);
    }
    void TearDown() override { kxtest::ResetDatabase(); }
    std::string dir, group;
    std::vector<unsigned char> journalAtCrash, listAtCrash;
    std::string forms = kxtest::SystemDir() + "\\KXZPA3.FLT";
    std::string groups = kxtest::SystemDir() + "\\KXZPA3.GLT";
};

TEST_F(Inspection, ShowsOneFormWithItsFiles) {
    ToolRun r = Formtool("show 1");
    EXPECT_EQ(r.status, 0u) << r.out;
    for (const char *part : {"name \"Invoice\", description \"monthly\"", "group entry 0:",
                             "1 entries, 2 texts", "driver text drv", "file _Z300100.KZP",
                             "600 dpi", "400 bytes, with overlay header"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    r = Formtool("show -1");
    EXPECT_NE(r.out.find("form in the printer's storage"), std::string::npos) << r.out;
    // No form 7 was recorded, so the tool must fail by status, not just print nothing.
    EXPECT_NE(Formtool("show 7").status, 0u);
}

TEST_F(Inspection, CheckNamesEveryDamagedFileAndChangesNothing) {
    ToolRun r = Formtool("check");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("0 problem(s)"), std::string::npos) << r.out;

    auto f = kxtest::ReadBytes(forms), g = kxtest::ReadBytes(groups), i = kxtest::ReadBytes(group);
    // The list has a 35-byte header and groupIndex is at 286 in the record; changing the low byte
    // turns 0 into 9.
    f[35 + 286] = 9;                    // form 1's groupIndex out of range
    // The first entry follows the 64-byte header, and its fileIndex follows the 34 image bytes.
    i[64 + 34] = 5;                     // the entry's fileIndex out of range
    g.push_back(0);                     // one byte more than the header gives
    kxtest::WriteBytes(forms, f);
    kxtest::WriteBytes(group, i);
    r = Formtool("check");
    EXPECT_EQ(r.status, 1u);
    EXPECT_NE(r.out.find("groupIndex 9 out of range"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("fileIndex 5 out of range"), std::string::npos) << r.out;
    // The longer list is written only now, so the check before it followed both bad indexes
    // through a sound list.
    kxtest::WriteBytes(groups, g);
    r = Formtool("check");
    EXPECT_NE(r.out.find("KXZPA3.GLT: size mismatch"), std::string::npos) << r.out;
    f[0] = 'X';
    kxtest::WriteBytes(forms, f);
    r = Formtool("check");
    EXPECT_NE(r.out.find("KXZPA3.FLT: bad magic"), std::string::npos) << r.out;
    // The files are compared with their damaged copies, so a check that repaired anything would
    // fail here.
    EXPECT_EQ(kxtest::ReadBytes(forms), f);
    EXPECT_EQ(kxtest::ReadBytes(groups), g);
    EXPECT_EQ(kxtest::ReadBytes(group), i);
}

TEST_F(Inspection, CheckNamesAMissingGroupInformationFile) {
    // A form whose group name is a directory has no overlay data yet: nothing to report.
    ASSERT_EQ(kx::AddFormRecord(2, "Memo", "", dir.c_str(), 1), 1);
    ToolRun r = Formtool("check");
    EXPECT_EQ(r.status, 0u) << r.out;
    // Nor one whose group file is not there beside the others (its only recording undone).
    ASSERT_EQ(kx::AddFormRecord(3, "Memo2", "", (dir + "\\_Z3003.FGP").c_str(), 1), 1);
    r = Formtool("check");
    EXPECT_EQ(r.status, 0u) << r.out;
    // A group information file in a directory that is not there can never be recorded into.
    std::string lost = dir + "\\lost\\_Z3004.FGP";
    ASSERT_EQ(kx::AddFormRecord(4, "Letter", "", lost.c_str(), 1), 1);
    r = Formtool("check");
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("DAMAGED " + lost + ": group information file missing: its directory " + dir +
                         "\\lost does not exist"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 problem(s)"), std::string::npos) << r.out;
    // One that is there but cannot be read (held by another program without sharing).
    HANDLE held = CreateFileA(group.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    r = Formtool("check");
    CloseHandle(held);
    EXPECT_NE(r.out.find("DAMAGED " + group + ": group information file unreadable ("), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 problem(s)"), std::string::npos) << r.out;
}

// What a change that stopped half way can leave: an entry whose file is gone, a recording
// whose page data never came (only a note), a file of the library's kind no form names, and a
// journal no one rolled back.
TEST_F(Inspection, CheckNamesWhatAnUnfinishedChangeLeft) {
    std::vector<unsigned char> header(319, 0);
    header[0] = 0x3F;
    header[1] = 0x01;
    kxtest::WriteBytes(dir + "\\_Z300100.KZP", header);
    ToolRun r = Formtool("check");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("NOTE " + dir + "\\_Z300100.KZP: holds only its overlay header: a recording that did not finish"),
              std::string::npos) << r.out;
    DeleteFileA((dir + "\\_Z300100.KZP").c_str());
    kxtest::WriteBytes(dir + "\\_Z3001FF.KZP", header);
    kxtest::WriteBytes(dir + "\\notes.txt", header);  // not of the library's kind: not looked at
    std::vector<unsigned char> journal = {'K', 'X', 'J', 'R', 'N', 'L', '1', 0, 1, 0, 0, 0, 7, 0, 0, 0};
    std::string jnl = kxtest::SystemDir() + "\\KXZPA3.JNL";
    kxtest::WriteBytes(jnl, journal);
    r = Formtool("check");
    EXPECT_EQ(r.status, 1u) << r.out;
    for (const std::string &part :
         {"DAMAGED " + group + ": entry 0 names " + dir + "\\_Z300100.KZP, which is missing",
          "DAMAGED " + dir + "\\_Z3001FF.KZP: no form names this file",
          "DAMAGED " + jnl + ": holds a change that was not finished (0 steps to undo)", std::string("3 problem(s)")})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    EXPECT_EQ(r.out.find("notes.txt"), std::string::npos) << r.out;
    EXPECT_EQ(kxtest::ReadBytes(jnl), journal);  // check changes nothing
}

// repair: a copy first, then a journal left by a process that died rolled back, a form list
// and a group name list grown by an older driver's crash rebuilt, entries of missing files
// dropped, and files no form names left unless asked.
TEST_F(Inspection, RepairRollsBackAndRebuildsWhatIsPlain) {
    std::string jnl = kxtest::SystemDir() + "\\KXZPA3.JNL";
    auto before = kxtest::ReadBytes(forms);
    {
        // A rename in progress, seen as a process that died would leave it: the journal and the
        // changed list, taken before the change commits.
        kx::DatabaseScope scope;
        uint16_t flags = 0, source = 0;
        ASSERT_EQ(kx::UpdateFormRecord(1, "Renamed", "monthly", nullptr, 1, &flags, &source), 1);
        auto hot = kxtest::ReadBytes(jnl), changed = kxtest::ReadBytes(forms);
        ASSERT_GT(hot.size(), 16u);
        scope.Done(1);
        // (the scope commits here; the files are put back as they were at the crash below)
        journalAtCrash = hot;
        listAtCrash = changed;
    }
    kxtest::WriteBytes(jnl, journalAtCrash);
    listAtCrash.push_back(0);  // and the list one byte longer than its header says
    kxtest::WriteBytes(forms, listAtCrash);
    auto g = kxtest::ReadBytes(groups);
    g.push_back(0);
    kxtest::WriteBytes(groups, g);
    kxtest::WriteBytes(dir + "\\_Z3001FF.KZP", std::vector<unsigned char>(400, 0));
    ASSERT_EQ(Formtool("check").status, 1u);

    ToolRun r = Formtool("repair");
    EXPECT_EQ(r.status, 1u) << r.out;  // the file no form names is left
    for (const char *part : {"copied the database files to ", "rolled back the unfinished change the journal ",
                             "KXZPA3.GLT: 1 bytes past the end of its 2 entries dropped",
                             "_Z3001FF.KZP: no form names it (--delete-orphans removes such files)",
                             "1 problem(s) left"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    EXPECT_EQ(kxtest::ReadBytes(forms), before) << r.out;  // the rename undone, the byte gone with it
    size_t at = r.out.find("copied the database files to ");
    std::string copy = r.out.substr(at + 29, r.out.find('\n', at) - at - 29);
    if (!copy.empty() && copy.back() == '\r') copy.pop_back();
    EXPECT_TRUE(kxtest::Exists(copy + "\\FILES.TXT")) << copy;

    // An older driver's crash while adding a record (no journal): the whole records stay.
    // An entry whose file is gone is dropped; with --delete-orphans the stray file goes too.
    auto grown = before;
    grown.push_back(0);
    kxtest::WriteBytes(forms, grown);
    DeleteFileA((dir + "\\_Z300100.KZP").c_str());
    r = Formtool("repair --delete-orphans");
    EXPECT_NE(r.out.find("KXZPA3.FLT: 1 named and 1 device overlay form records kept, 1 bytes after them dropped"),
              std::string::npos) << r.out;
    EXPECT_EQ(kxtest::ReadBytes(forms), before);
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("removed entry 0 of " + group + ": its overlay data file is missing"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("deleted " + dir + "\\_Z3001FF.KZP: no form named it"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 problem(s) left"), std::string::npos) << r.out;
    EXPECT_EQ(Formtool("check").status, 0u);
}

TEST_F(Inspection, NoProfileIsNotMade) {
    kxtest::ResetDatabase();
    EXPECT_NE(Formtool("check").status, 0u);
    EXPECT_FALSE(kxtest::Exists(kxtest::SystemDir() + "\\KXZPA3.DAT"));
}

}  // namespace
