// The form database's editing operations on Windows files: the bytes they leave, checked with
// the tests' own reading of the layouts, and two handles on one file at once, as two
// processes of the driver would have them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/deletion.h"
#include "formdb/formfiles.h"
#include "formdb/formpaper.h"
#include "formdb/overlayfile.h"
#include "frame/module.h"
#include "support/wintest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The bytes are stored lowest first. The top byte is widened to unsigned before the shift, because
// a value of 0x80 or more moved up 24 bits would reach the sign bit of an int. The index is not
// checked, so callers assert the file's size before reading fields.
uint32_t U32(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const Bytes &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// A text pool is a table of n 4-byte offsets followed by the text area. Offsets count from the
// start of the area, and each text has a 2-byte length in front and no terminator that is relied
// on. With the table at 36 and n = 3 the area starts at 48, so an offset of 0 gives a length at 48
// and text from 50.
std::string PoolText(const Bytes &b, size_t table, uint32_t n, uint32_t i) {
    size_t area = table + 4ull * n;
    uint32_t o = U32(b, table + 4 * i);
    return std::string(b.begin() + area + o + 2, b.begin() + area + o + 2 + U16(b, area + o));
}
// Builds a 34-byte settings block in which only the resolution varies, so two blocks differ
// exactly when their resolutions do. A resolution of 300 (0x012C) puts 0x2C in byte 17 and 0x01 in
// byte 18.
void Image(unsigned char *b, uint16_t resolution) {
    std::memset(b, 0, 34);
    b[0] = 1;
    b[2] = 1;
    b[3] = 1;
    b[16] = 1;
    b[17] = uint8_t(resolution);
    b[18] = uint8_t(resolution >> 8);
    b[19] = 2;
    b[32] = 100;
}

// Each test starts from two named forms, one device form and a group information file with three
// overlay entries. The three forms are added with different group texts, so the group name list
// holds the group file at index 0, the directory at 1 and "17" at 2. The index checks in the tests
// depend on that order.
class FormDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        dir = kxtest::TempDir();
        group = dir + "\\_Z3001.FGP";
        ASSERT_EQ(kx::AddFormRecord(1, "Invoice", "first", group.c_str(), 1), 1);
        ASSERT_EQ(kx::AddFormRecord(2, "Letter", "", (dir + "\\").c_str(), 2), 1);
        ASSERT_EQ(kx::AddFormRecord(-1, "P", "", "17", 1), 1);
        unsigned char img[34];
        for (int i = 0; i < 3; ++i) {
            // Resolutions 300, 600 and 900 keep the three entries distinct.
            Image(img, uint16_t(300 * (i + 1)));
            std::string name = "_Z30010" + std::to_string(i) + ".KZP";
            // Only the first entry brings a driver text, so the pool ends up with four texts:
            // "drv" at index 0 and the three file names at 1 to 3.
            ASSERT_EQ(kx::AddOverlayEntry(group.c_str(), name.c_str(), img, i ? nullptr : "drv",
                                          nullptr),
                      1);
        }
    }
    void TearDown() override { kxtest::ResetDatabase(); }
    std::string dir, group;
    // These paths are worked out when the fixture is constructed, which is before SetUp resets the
    // database.
    std::string forms = kxtest::SystemDir() + "\\KXZPA3.FLT";
    std::string groups = kxtest::SystemDir() + "\\KXZPA3.GLT";
};

TEST_F(FormDatabase, FilesHoldTheirLayouts) {
    Bytes f = kxtest::ReadBytes(forms), g = kxtest::ReadBytes(groups), i = kxtest::ReadBytes(group);
    // The header is 27 bytes of text, a 4-byte named count, a 2-byte device count and a 2-byte
    // cursor, 35 in all. Three records of 290 bytes make the file 905 bytes long.
    ASSERT_EQ(f.size(), 35u + 3 * 290);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 27), "KAXONFORM FORMNAMEINFO V1.0");
    EXPECT_EQ(U32(f, 27), 2u);
    EXPECT_EQ(U16(f, 31), 1u);
    EXPECT_EQ(U16(f, 33), 1u);
    EXPECT_EQ(U32(f, 35 + 2 * 290), uint32_t(-1));
    // The group name list is a 36-byte header, one offset for each text, and the pool, whose
    // length in bytes stands at 32.
    ASSERT_EQ(g.size(), 36 + 3 * 4 + U32(g, 32));
    EXPECT_EQ(PoolText(g, 36, 3, 0), group);
    EXPECT_EQ(PoolText(g, 36, 3, 2), "17");
    // Here the header is 64 bytes, followed by 38-byte entries, then the offset table and the pool
    // with its length at 60.
    ASSERT_EQ(i.size(), 64 + 3 * 38 + 4 * 4 + U32(i, 60));
    EXPECT_EQ(PoolText(i, 64 + 3 * 38, 4, 0), "drv");
    EXPECT_EQ(PoolText(i, 64 + 3 * 38, 4, 3), "_Z300102.KZP");

    // Shrinking edits cut the Windows file to its new end.
    uint32_t flags[] = {0, 1, 0};
    // A nonzero flag selects the entry at that position, so the middle one goes. Its file name
    // leaves the pool too, which moves "_Z300102.KZP" from text 3 to text 2.
    ASSERT_EQ(kx::DeleteOverlayEntries(1, flags), 1);
    i = kxtest::ReadBytes(group);
    EXPECT_EQ(i.size(), 64 + 2 * 38 + 3 * 4 + U32(i, 60));
    EXPECT_EQ(PoolText(i, 64 + 2 * 38, 3, 2), "_Z300102.KZP");
    // Deleting the form takes its group file and its group name entry with it. The entries behind
    // move down by one, so the indexes stored in the remaining records have to be lowered as well,
    // or they would point at another form's group.
    ASSERT_EQ(kx::DeleteFormRecord(1), 1);
    EXPECT_FALSE(kxtest::Exists(group));
    f = kxtest::ReadBytes(forms);
    g = kxtest::ReadBytes(groups);
    EXPECT_EQ(f.size(), 35u + 2 * 290);
    EXPECT_EQ(U32(f, 35 + 286), 0u);        // Letter's entry is now entry 0
    EXPECT_EQ(U32(f, 35 + 290 + 286), 1u);  // the device form's entry 1
    EXPECT_EQ(g.size(), 36 + 2 * 4 + U32(g, 32));
    EXPECT_EQ(PoolText(g, 36, 2, 1), "17");
}

// Takes the contents of all three files first, then blocks one file at a time and tries the
// operations that need it. Each blocking handle lives in its own scope, so it is gone before the
// files are compared.
TEST_F(FormDatabase, ASecondUpdateFailsAtOnceAndDamagesNothing) {
    Bytes f = kxtest::ReadBytes(forms), g = kxtest::ReadBytes(groups), i = kxtest::ReadBytes(group);
    auto unchanged = [&] {
        EXPECT_EQ(kxtest::ReadBytes(forms), f);
        EXPECT_EQ(kxtest::ReadBytes(groups), g);
        EXPECT_EQ(kxtest::ReadBytes(group), i);
    };
    unsigned char img[34];
    // No entry in the group has resolution 1200, so the addition would create a new entry if it
    // were let through.
    Image(img, 1200);
    uint32_t flags[] = {1, 1, 1};
    {
        // Another update of the form name list holds it.
        kx::FileOwner other(kx::OpenFile(forms.c_str(), kx::FileMode::Update));
        ASSERT_TRUE(other);
        EXPECT_EQ(kx::AddFormRecord(3, "Third", "", dir.c_str(), 1), 0);
        EXPECT_EQ(kx::PendingMessageId, 404u);
        EXPECT_EQ(kx::UpdateFormRecord(2, "Renamed", nullptr, nullptr, 0, nullptr, nullptr), 0);
        EXPECT_EQ(kx::DeleteFormRecord(2), 0);
        EXPECT_EQ(kx::PendingMessageId, 407u);
        // Readers are refused too while an update holds the list.
        EXPECT_EQ(kx::FindFormRecord(2, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    }
    unchanged();
    {
        // Another update of the group name list: the form name list is left as it was.
        kx::FileOwner other(kx::OpenFile(groups.c_str(), kx::FileMode::Update));
        ASSERT_TRUE(other);
        // This call reports failure as -1, unlike the calls after it, which return 0.
        EXPECT_EQ(kx::AppendGroupNameEntry(groups.c_str(), "x"), -1);
        EXPECT_EQ(kx::SetGroupNameEntry(groups.c_str(), 1, "C:\\ELSE"), 0);
        // The form name list can be opened here, and only the group name list is held. The
        // comparison after the block shows that no half-finished record stays behind in the first
        // list.
        EXPECT_EQ(kx::AddFormRecord(3, "Third", "", dir.c_str(), 1), 0);
        EXPECT_EQ(kx::PendingMessageId, 404u);
        EXPECT_EQ(kx::DeleteFormRecord(2), 0);
        EXPECT_EQ(kx::UpdateFormRecord(2, nullptr, nullptr, "C:\\ELSE", 0, nullptr, nullptr), 0);
    }
    unchanged();
    {
        // A plain reader of the group information file, as another process has it open.
        HANDLE reader = CreateFileA(group.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        EXPECT_EQ(kx::AddOverlayEntry(group.c_str(), "_Z300103.KZP", img, nullptr, nullptr), 0);
        EXPECT_EQ(kx::PendingMessageId, 404u);
        EXPECT_EQ(kx::DeleteOverlayEntries(1, flags), 0);
        EXPECT_EQ(kx::PendingMessageId, 408u);
        EXPECT_EQ(kx::ReplaceOverlayFileName(group.c_str(), 0, "MINE.KZP"), 0);
        EXPECT_EQ(kx::PendingMessageId, 409u);
        // The form's own group file is held, so the deletion is refused as a whole, and both lists
        // keep the form.
        EXPECT_EQ(kx::DeleteFormRecord(1), 0);
        EXPECT_EQ(kx::PendingMessageId, 407u);
        EXPECT_EQ(kx::GetOverlayEntryCount(1), 3u);  // reading alongside is allowed
        CloseHandle(reader);
    }
    unchanged();
    // The same call with the same arguments succeeds once the handle is closed, so the refusal
    // above came from the sharing and not from the input.
    EXPECT_EQ(kx::AddOverlayEntry(group.c_str(), "_Z300103.KZP", img, nullptr, nullptr), 1);
    EXPECT_EQ(kx::GetOverlayEntryCount(1), 4u);
}

}  // namespace
