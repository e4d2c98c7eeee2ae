// Register Existing Form's OK over a database on the host: a file joins a new form or an
// existing one, and every refusal leaves the files as they were.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/editform.h"
#include "dialogs/registerform.h"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/overlayentry.h"
#include "formdb/overlayfile.h"
#include "formdb/profile.h"
#include "formdb/transaction.h"
#include "frame/bytes.h"
#include "frame/messageids.h"
#include "frame/paths.h"
#include "frame/platform.h"
#include "kxform.h"
#include "support/dbfiles.h"
#include "support/settings.h"

namespace {

using dbtest::Bytes;
using namespace kx;
using dbtest::OverlayFile;
using dbtest::DriveFiles;
using dbtest::Tree;

// The choices for a new form.
RegisterChoice NewForm(const char *name, const char *description = "",
                       const char *directory = "C:\\FORMS", uint8_t side = 1) {
    RegisterChoice choice;
    choice.name = name;
    choice.description = description;
    choice.directory = directory;
    choice.side = side;
    return choice;
}

class RegisterForm : public ::testing::Test {
protected:
    void SetUp() override {
        dbtest::FreshDrive();
        std::system(("mkdir -p '" + dbtest::Root() + "/C/SCANS'").c_str());
        kx::PendingMessageId = 0;
        ASSERT_EQ(kx::EnsureProfile(), 1);
        papers[0] = kxtest::Paper(9, 2100, 2970, "A4 210 x 297 mm");
        papers[1] = kxtest::Paper(1, 2159, 2794, "Letter");
        file.papers = papers;
        file.paperCount = 2;
        file.maxEntries = 256;
    }
    // A form in C:\FORMS with overlay entries recorded as the driver records them.
    int32_t AddForm(const char *name, const char *description, std::vector<uint16_t> resolutions,
                    uint8_t orientation = 1, const char *driverText = "") {
        kx::DatabaseScope scope;
        int32_t n = 0;
        EXPECT_EQ(kx::AllocateFormId(0, name, &n, nullptr), 1);
        EXPECT_EQ(kx::AddFormRecord(n, name, description, "C:\\FORMS", 1), 1);
        for (uint16_t res : resolutions) {
            OverlaySettings s = kxtest::A4Settings(res);
            s.orientation = orientation;
            char path[261] = "";
            EXPECT_EQ(KXGetOverlayForm(&s, driverText, n, path), 1);
        }
        return n;
    }
    // The file at path (C:\SCANS\...), as the Edit Form record knows it: A4 (row 0) when its
    // paper id is 9, Letter (row 1) for 1, unknown otherwise.
    void Offer(const char *path, const Bytes &bytes) {
        dbtest::Write(path, bytes);
        filePath = path;
        file.path = filePath.c_str();
        uint16_t id = kx::GetU16(bytes.data() + kx::kHeaderPaperIdAt);
        file.paper = id == 9 ? 0 : id == 1 ? 1 : kx::kUnknownPaper;
        file.orientation = file.paper == kx::kUnknownPaper ? kx::kUnknownPaper
                                                          : bytes[kx::kHeaderOrientationAt];
    }
    // One OK, inside a transaction as the dialog's message is (it commits what was done).
    uint32_t Ok(const kx::RegisterChoice &choice) {
        kx::DatabaseScope scope;
        kx::PendingMessageId = 0;
        return kx::RegisterFileInForm(file, choice, &result);
    }
    std::string Group(int32_t form) {
        char path[261] = "";
        kx::GetGroupInfoPath(form, path);
        return path;
    }
    // The overlay data file the group's entry with the result's settings names.
    std::string EntryFile(int32_t form) {
        char found[261] = "";
        uint32_t index = 0;
        if (kx::FindOverlayEntry(Group(form).c_str(), result.entry, found, &index) != 1) return "";
        return found;
    }
    // The file the form's first entry names.
    std::string FirstEntryFile(int32_t form) {
        std::string group = Group(form);
        Bytes g = dbtest::Read(group.c_str());
        char found[261] = "";
        uint32_t index = 0;
        if (g.size() < kx::EntryOffset(1) ||
            kx::FindOverlayEntry(group.c_str(), g.data() + kx::EntryOffset(0), found, &index) != 1)
            return "";
        return found;
    }
    std::string DriverText(int32_t form) {
        std::string group = Group(form);
        kx::FileOwner f(kx::OpenFile(group.c_str(), kx::FileMode::Read));
        kx::GroupInfoHeader h;
        char text[261] = "";
        if (!f || kx::ValidateGroupInfo(f.get(), &h) != 1) return "<no group>";
        if (h.driverText < 0) return "";  // the empty text
        if (kx::ReadGroupTextChecked(f.get(), h, h.driverText, text) != 1) return "<unreadable>";
        return text;
    }

    PaperEntry papers[2];
    kx::RegisterFile file;
    std::string filePath;
    kx::RegisterResult result;
};

TEST_F(RegisterForm, ANewNameMakesTheFormWithItsGroupFile) {
    Bytes bytes = OverlayFile("scanned pages", 2, 9, 1, 300);
    Offer("C:\\SCANS\\scan.KZP", bytes);
    ASSERT_EQ(Ok(NewForm("Scans", "scanned forms", "C:\\FORMS", 2)), 0u);
    int32_t scans = 0;
    ASSERT_EQ(kx::FindFormIdByName("Scans", &scans), 1);
    EXPECT_TRUE(result.formChosen);
    EXPECT_EQ(result.form, scans);
    EXPECT_STREQ(result.groupDir, "C:\\FORMS");
    char name[25] = "", description[250] = "", group[261] = "";
    EXPECT_EQ(kx::FindFormRecord(scans, name, description, group, nullptr, nullptr), 2);
    EXPECT_STREQ(description, "scanned forms");
    // The record now leads to the group file made in the directory, which names the file where
    // it is; the file itself is left as it was.
    EXPECT_TRUE(kx::HasExtension(group, ".FGP")) << group;
    EXPECT_EQ(std::string(group).rfind("C:\\FORMS\\", 0), 0u) << group;
    EXPECT_TRUE(dbtest::Exists(group));
    EXPECT_EQ(kx::GetOverlayEntryCount(scans), 1u);
    EXPECT_EQ(EntryFile(scans), "C:\\SCANS\\scan.KZP");
    EXPECT_EQ(kx::GetU16(result.entry + 17), 300u);
    EXPECT_EQ(DriverText(scans), "");
    EXPECT_EQ(dbtest::Read("C:\\SCANS\\scan.KZP"), bytes);
}

// A file whose paper the printer's list does not hold goes in as the paper and orientation
// chosen in the dialog; one whose paper it holds keeps its own.
TEST_F(RegisterForm, TheEntryTakesTheFilesPaperElseTheOneChosen) {
    struct Case {
        const char *what;
        uint16_t filePaperId;
        uint8_t fileOrientation;
        uint16_t chosenRow, chosenOrientation;
        uint16_t paperId, width, orientation;
    };
    const Case cases[] = {
        {"the file's own paper", 9, 1, 1, 2, 9, 2100, 1},
        {"an unknown paper: the one chosen", 77, 1, 1, 2, 1, 2159, 2},
    };
    int i = 0;
    for (const Case &c : cases) {
        std::string path = "C:\\SCANS\\scan" + std::to_string(i) + ".KZP";
        Offer(path.c_str(), OverlayFile("", 1, c.filePaperId, c.fileOrientation, 600));
        std::string name = "Form" + std::to_string(i++);
        RegisterChoice choice = NewForm(name.c_str());
        choice.paper = c.chosenRow;
        choice.orientation = c.chosenOrientation;
        ASSERT_EQ(Ok(choice), 0u) << c.what;
        kx::OverlayEntry entry;
        kx::DecodeOverlayEntry(result.entry, &entry);
        EXPECT_EQ(entry.paper.paperId, c.paperId) << c.what;
        EXPECT_EQ(entry.paper.width, c.width) << c.what;
        EXPECT_EQ(entry.orientation, c.orientation) << c.what;
        EXPECT_EQ(EntryFile(result.form), path) << c.what;
    }
}

// An existing form gets one more entry; its record and the driver text of its group stay.
TEST_F(RegisterForm, AnExistingFormGetsTheEntryAndKeepsTheDriverText) {
    int32_t invoice = AddForm("Invoice", "monthly", {600}, 1, "driver's own text");
    Offer("C:\\SCANS\\scan.KZP", OverlayFile("scanned pages", 1, 9, 1, 300));
    // What the dialog holds for a new form does not count for an existing one.
    ASSERT_EQ(Ok(NewForm("Invoice", "not for an existing form", "C:\\SCANS", 2)), 0u);
    EXPECT_EQ(result.form, invoice);
    EXPECT_EQ(result.side, 1);
    EXPECT_STREQ(result.description, "monthly");
    EXPECT_EQ(result.formPaper, 0);
    EXPECT_EQ(result.formOrientation, 1);
    EXPECT_EQ(kx::GetOverlayEntryCount(invoice), 2u);
    EXPECT_EQ(EntryFile(invoice), "C:\\SCANS\\scan.KZP");
    EXPECT_EQ(DriverText(invoice), "driver's own text");
    char description[250] = "", group[261] = "";
    EXPECT_EQ(kx::FindFormRecord(invoice, nullptr, description, group, nullptr, nullptr), 1);
    EXPECT_STREQ(description, "monthly");
    EXPECT_STREQ(group, Group(invoice).c_str());
    EXPECT_EQ(std::string(group).rfind("C:\\FORMS\\", 0), 0u) << group;
}

// Every refusal answers with its message and changes no file.
TEST_F(RegisterForm, RefusalsLeaveTheFilesAsTheyWere) {
    AddForm("Wide", "", {600}, 2);
    AddForm("Invoice", "", {600});
    Offer("C:\\SCANS\\portrait.KZP", OverlayFile("portrait", 1, 9, 1, 300));
    struct Case {
        const char *what;
        const char *name;
        uint32_t maxEntries;
        uint32_t message;
        bool formChosen;
    };
    const Case cases[] = {
        {"an empty name", "", 256, kMsgBadFormName, false},
        {"a name of blanks", " \t ", 256, kMsgBadFormName, false},
        {"a new name with a backslash", "a\\b", 256, kMsgBadFormName, false},
        {"a name longer than 24 characters", "abcdefghijklmnopqrstuvwxyz", 256, kMsgBadFormName, false},
        {"another orientation than the form's", "Wide", 256, kMsgPaperDiffers, true},
        {"the form's room for entries is full", "Invoice", 1, kMsgRoomForOverlays, true},
    };
    Tree before = DriveFiles();
    for (const Case &c : cases) {
        file.maxEntries = c.maxEntries;
        EXPECT_EQ(Ok(NewForm(c.name)), c.message) << c.what;
        EXPECT_EQ(result.formChosen, c.formChosen) << c.what;
        EXPECT_TRUE(DriveFiles() == before) << c.what;
    }
}

// A file with the settings of an entry the form has: a question first, changing nothing; after
// yes the entry names the file, and no entry is added.
TEST_F(RegisterForm, AnEqualEntryIsReplacedOnlyAfterYes) {
    int32_t invoice = AddForm("Invoice", "", {600});
    std::string own = FirstEntryFile(invoice);
    ASSERT_FALSE(own.empty());
    Offer("C:\\SCANS\\copy.KZP", dbtest::Read(own.c_str()));
    Tree before = DriveFiles();
    kx::RegisterChoice choice;
    choice.name = "Invoice";
    EXPECT_EQ(Ok(choice), kMsgReplace);
    EXPECT_TRUE(result.formChosen);
    EXPECT_TRUE(DriveFiles() == before);
    EXPECT_EQ(EntryFile(invoice), own);
    choice.replace = true;
    ASSERT_EQ(Ok(choice), 0u);
    EXPECT_EQ(kx::GetOverlayEntryCount(invoice), 1u);
    EXPECT_EQ(EntryFile(invoice), "C:\\SCANS\\copy.KZP");
    // The library's own file that the entry named goes; the registered file stays where it is.
    EXPECT_FALSE(dbtest::Exists(own.c_str()));
    EXPECT_TRUE(dbtest::Exists("C:\\SCANS\\copy.KZP"));
}

}  // namespace
