// The group name list and the group information files, built through the operations and
// checked byte for byte against their layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "formdb/grouplist.h"
#include "formdb/groupinfo.h"
#include "frame/module.h"
#include "support/hosttest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the group name list and group information operations on files under a host directory, then
// reads the raw bytes back and checks counts, offsets and texts at fixed places. The operations
// take Windows paths while Read and Write take host paths; Host joins the two by dropping the
// first two characters, turning backslashes round and putting the rest under root/C, whatever the
// drive letter. U32, I32 and PoolText decode what was read, and Image fills the 34 bytes that
// describe an overlay. Tests that hold a file open close it before reading it back or calling an
// operation that opens it by path.
std::string Host(const std::string &root, const char *winPath) {
    std::string s = root + "/C";
    for (const char *p = winPath + 2; *p; ++p) s += *p == '\\' ? '/' : *p;
    return s;
}
// A file that cannot be opened gives an empty vector, so it shows up as a wrong size in the
// caller's check.
Bytes Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Write(const std::string &path, const Bytes &b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}
// Nothing checks the bounds: at + 3 must lie inside b. The top byte is cast before its shift
// because a value of 0x80 or more would not fit a signed int.
uint32_t U32(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
int32_t I32(const Bytes &b, size_t at) { return int32_t(U32(b, at)); }
// Reads text i from a table of n four-byte offsets followed by the text area. Offsets count from
// the start of the area, and each text is a two-byte length followed by its bytes, with no closing
// zero. With table 36 and n 3 the area starts at 48, so a wrong n shifts every text.
std::string PoolText(const Bytes &b, size_t table, uint32_t n, uint32_t i) {
    size_t area = table + 4ull * n;
    uint32_t o = U32(b, table + 4 * i);
    size_t l = b[area + o] | b[area + o + 1] << 8;
    return std::string(b.begin() + area + o + 2, b.begin() + area + o + 2 + l);
}

class GroupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = kxtest::MakeHostRoot();
        std::system(("mkdir -p '" + root + "/C/FORMS'").c_str());
    }
    std::string root;
    const char *list = "C:\\FORMS\\KXZPA3.GLT";
    const char *group = "C:\\FORMS\\_Z3001.FGP";
};

TEST_F(GroupFiles, GroupNameListLayout) {
    // The list does not exist yet; the call creates it and returns the new entry's index, here 0.
    EXPECT_EQ(kx::AppendGroupNameEntry(list, "C:\\FORMS"), 0);
    Bytes b = Read(Host(root, list));
    // Header 36, one offset 4, length 2 and the eight characters of "C:\FORMS": 50 bytes.
    ASSERT_EQ(b.size(), 36u + 4 + 2 + 8);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 28), "KAXONFORM GROUPNAMEINFO V1.0");
    EXPECT_EQ(U32(b, 28), 1u);
    EXPECT_EQ(U32(b, 32), 10u);
    // An empty text still gets an entry of its own, with a length of 0 and no characters.
    EXPECT_EQ(kx::AppendGroupNameEntry(list, ""), 1);
    EXPECT_EQ(kx::AppendGroupNameEntry(list, "_Z3001.FGP"), 2);
    b = Read(Host(root, list));
    EXPECT_EQ(PoolText(b, 36, 3, 1), "");
    // Replacing entry 0 with a longer text moves 1 and 2 up by the difference.
    uint32_t before1 = U32(b, 40), before2 = U32(b, 44);
    size_t size = b.size();
    // The new text has 15 characters and the old one 8, hence the 7 in the checks below.
    EXPECT_EQ(kx::SetGroupNameEntry(list, 0, "C:\\FORMS\\LONGER"), 1);
    b = Read(Host(root, list));
    EXPECT_EQ(b.size(), size + 7);
    EXPECT_EQ(U32(b, 40), before1 + 7);
    EXPECT_EQ(U32(b, 44), before2 + 7);
    EXPECT_EQ(PoolText(b, 36, 3, 0), "C:\\FORMS\\LONGER");
    EXPECT_EQ(PoolText(b, 36, 3, 2), "_Z3001.FGP");
    // A group information file keeps its name when the form moves.
    EXPECT_EQ(kx::SetGroupNameEntry(list, 2, "D:\\NEW"), 1);
    // Entry 0 names no group information file, so its text is replaced whole.
    EXPECT_EQ(kx::SetGroupNameEntry(list, 0, "12"), 1);
    b = Read(Host(root, list));
    EXPECT_EQ(PoolText(b, 36, 3, 2), "D:\\NEW\\_Z3001.FGP");
    EXPECT_EQ(PoolText(b, 36, 3, 0), "12");
    // A directory that already ends in a backslash gets no second one.
    EXPECT_EQ(kx::SetGroupNameEntry(list, 2, "E:\\X\\"), 1);
    EXPECT_EQ(PoolText(Read(Host(root, list)), 36, 3, 2), "E:\\X\\_Z3001.FGP");
    // Three entries have indexes 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(kx::SetGroupNameEntry(list, 3, "x"), 0);
    // Removing entry 1 of three.
    {
        kx::FileOwner f(kx::OpenFile(list, kx::FileMode::Update));
        kx::GroupNameListHeader h;
        // Validation also fills h, which RemoveGroupNameText needs to find the slots and texts.
        ASSERT_EQ(kx::ValidateGroupNameList(f.get(), &h), 1);
        b = Read(Host(root, list));
        uint32_t o2 = U32(b, 44);
        size = b.size();
        ASSERT_EQ(kx::RemoveGroupNameText(f.get(), &h, 1), 1);
        // Closed first, so that Read sees everything that was written.
        f.reset();
        b = Read(Host(root, list));
        // The empty text takes its two length bytes and its four-byte slot with it.
        EXPECT_EQ(b.size(), size - 2 - 4);
        // Old entry 2 now sits in slot 1. Its offset drops by the 2 text bytes only; the lost slot
        // does not count, as offsets start at the text area.
        EXPECT_EQ(U32(b, 40), o2 - 2);
        EXPECT_EQ(PoolText(b, 36, 2, 1), "E:\\X\\_Z3001.FGP");
    }
}

TEST_F(GroupFiles, DamagedListsAreRefused) {
    ASSERT_EQ(kx::AppendGroupNameEntry(list, "abc"), 0);
    Bytes good = Read(Host(root, list));
    Bytes longer = good;
    longer.push_back(0);
    Bytes badMagic = good;
    badMagic[3] ^= 1;
    Bytes badCount = good;
    badCount[28] = 2;
    // One byte too many, one changed bit in the magic, and a count of 2 with one entry present.
    // Appending fails with -1 but setting with 0, and neither may touch the file.
    for (const Bytes &b : {longer, badMagic, badCount}) {
        Write(Host(root, list), b);
        EXPECT_EQ(kx::AppendGroupNameEntry(list, "x"), -1);
        EXPECT_EQ(kx::SetGroupNameEntry(list, 0, "x"), 0);
        EXPECT_EQ(Read(Host(root, list)), b);
    }
}

TEST_F(GroupFiles, ATextHoldingAZeroByteIsReplacedByItsStoredLength) {
    // Entry 0 is stored as four bytes "AB", 0, "D"; read as a text it is "AB".
    Bytes b = {'K', 'A', 'X', 'O', 'N', 'F', 'O', 'R', 'M', ' ', 'G', 'R', 'O', 'U',
               'P', 'N', 'A', 'M', 'E', 'I', 'N', 'F', 'O', ' ', 'V', '1', '.', '0',
               2, 0, 0, 0, 11, 0, 0, 0,
               0, 0, 0, 0, 6, 0, 0, 0,
               4, 0, 'A', 'B', 0, 'D', 3, 0, 'X', 'Y', 'Z'};
    Write(Host(root, list), b);
    // The old text takes 2 + 4 bytes and the new one 2 + 2, so the total falls from 11 to 9.
    // Measuring the old text up to its zero byte would give 2 characters, and "XYZ" would end up
    // misplaced.
    ASSERT_EQ(kx::SetGroupNameEntry(list, 0, "QQ"), 1);
    b = Read(Host(root, list));
    ASSERT_EQ(b.size(), 36u + 8 + 4 + 5);
    EXPECT_EQ(U32(b, 28), 2u);
    EXPECT_EQ(U32(b, 32), 9u);
    EXPECT_EQ(PoolText(b, 36, 2, 0), "QQ");
    EXPECT_EQ(PoolText(b, 36, 2, 1), "XYZ");
}

TEST_F(GroupFiles, MakeGroupInfoPathNameRule) {
    struct Case {
        int32_t number;
        const char *dir;
        const char *path;
    } cases[] = {
        {1, "C:\\forms", "C:\\FORMS\\_Z3001.FGP"},   {15, "C:\\forms\\", "C:\\FORMS\\_Z300F.FGP"},
        {300, "C:\\f", "C:\\F\\_Z312C.FGP"},         {5000, "C:\\f", "C:\\F\\_Z3000.FGP"},
        {4095, "C:\\f", "C:\\F\\_Z3FFF.FGP"},        {16, "C:\\f", "C:\\F\\_Z3010.FGP"},
        {-1, "C:\\f", "C:\\F\\_Z300FFFFFFFF.FGP"},
    };
    // The directory is put in capitals and the number in hexadecimal after "_Z3", with at least
    // three digits: 300 is 12C. Numbers above 4095 become 000, so 5000 does not keep its low
    // digits. A negative number prints all eight digits after "00".
    for (const auto &c : cases) {
        char out[261];
        ASSERT_EQ(kx::MakeGroupInfoPath(c.number, c.dir, out), 1);
        EXPECT_STREQ(out, c.path);
    }
}

// Fills b, which must hold 34 bytes, and returns it so that a call can stand as an argument.
// Two-byte values are stored low byte first, one byte at a time, since the resolution starts at
// the odd offset 17.
unsigned char *Image(unsigned char *b, uint8_t side, uint16_t resolution, uint16_t paperId) {
    std::memset(b, 0, 34);
    b[0] = 1;
    b[2] = side;
    b[3] = 1;
    b[6] = 0x34;  // width 2100
    b[7] = 0x08;
    b[14] = uint8_t(paperId);
    b[15] = uint8_t(paperId >> 8);
    b[16] = 1;
    b[17] = uint8_t(resolution);
    b[18] = uint8_t(resolution >> 8);
    b[19] = 2;
    b[32] = 100;
    return b;
}

TEST_F(GroupFiles, GroupInformationLayout) {
    unsigned char img[34];
    // An empty driver text on a new file takes no slot: the field at 24 stays -1 and the file name
    // is the only text.
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300100.KZP", Image(img, 1, 600, 9), "", nullptr), 1);
    Bytes b = Read(Host(root, group));
    // Header 64, one entry 38, one slot 4, and a text of 2 + 12 bytes; the 14 returns as the text
    // byte count at 60.
    ASSERT_EQ(b.size(), 64u + 38 + 4 + 2 + 12);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 24), "KAXONFORM GROUPINFO V1.0");
    EXPECT_EQ(I32(b, 24), -1);
    EXPECT_EQ(I32(b, 28), -1);
    EXPECT_EQ(I32(b, 48), -1);
    for (int i = 32; i < 48; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(U32(b, 52), 1u);
    EXPECT_EQ(U32(b, 56), 1u);
    EXPECT_EQ(U32(b, 60), 14u);
    EXPECT_EQ(0, std::memcmp(b.data() + 64, img, 34));
    EXPECT_EQ(I32(b, 64 + 34), 0);
    EXPECT_EQ(PoolText(b, 64 + 38, 1, 0), "_Z300100.KZP");

    // A driver text on a new file is slot 0; the second entry's file is the third text.
    const char *g2 = "C:\\FORMS\\_Z3002.FGP";
    ASSERT_EQ(kx::AddOverlayEntry(g2, "_Z300200.KZP", Image(img, 1, 600, 9), "drv", nullptr), 1);
    // A null driver text leaves the stored one alone, so driverText still points to slot 0 after
    // three entries.
    ASSERT_EQ(kx::AddOverlayEntry(g2, "_Z300201.KZP", Image(img, 1, 300, 9), nullptr, nullptr), 1);
    ASSERT_EQ(kx::AddOverlayEntry(g2, "_Z300202.KZP", Image(img, 2, 1200, 9), nullptr, nullptr), 1);
    b = Read(Host(root, g2));
    EXPECT_EQ(I32(b, 24), 0);
    EXPECT_EQ(U32(b, 52), 3u);
    EXPECT_EQ(I32(b, 64 + 38 + 34), 2);
    EXPECT_EQ(PoolText(b, 64 + 3 * 38, 4, 2), "_Z300201.KZP");
    // Found by identity, whatever the side or paper id.
    char path[261];
    uint32_t index = 9;
    // The image differs from the second entry in side and paper id, yet 300 dpi finds it; 400 dpi
    // below finds nothing.
    EXPECT_EQ(kx::FindOverlayEntry(g2, Image(img, 2, 300, 256), path, &index), 1);
    EXPECT_EQ(index, 1u);
    // The entry stores a bare name; the directory comes from the group file's own path.
    EXPECT_STREQ(path, "C:\\FORMS\\_Z300201.KZP");
    EXPECT_EQ(kx::FindOverlayEntry(g2, Image(img, 1, 400, 9), path, &index), 0);
    // Removing the first of three: the others point to slots 1 and 2, driverText stays 0.
    size_t size = b.size();
    {
        kx::FileOwner f(kx::OpenFile(g2, kx::FileMode::Update));
        ASSERT_EQ(kx::RemoveOverlayEntry(f.get(), g2, 0), 1);
        // Only two entries are left, so index 2 is out of range now.
        EXPECT_EQ(kx::RemoveOverlayEntry(f.get(), g2, 2), 0);
        EXPECT_EQ(kx::PendingMessageId, 408u);
    }
    b = Read(Host(root, g2));
    // One entry of 38 bytes, one slot of 4 and one text of 2 + 12 bytes are gone.
    EXPECT_EQ(b.size(), size - 38 - 4 - 2 - 12);
    EXPECT_EQ(U32(b, 52), 2u);
    // Slot 1 was removed, so indexes above it drop by one, 2 to 1 and 3 to 2, while driverText at
    // 0 is below it and stays.
    EXPECT_EQ(I32(b, 64 + 34), 1);
    EXPECT_EQ(I32(b, 64 + 38 + 34), 2);
    EXPECT_EQ(I32(b, 24), 0);
    EXPECT_EQ(PoolText(b, 64 + 2 * 38, 3, 0), "drv");
    EXPECT_EQ(PoolText(b, 64 + 2 * 38, 3, 2), "_Z300202.KZP");
    // Header texts: an empty editor text on a file without one changes nothing; set, then
    // cleared, the field becomes -1 and the slot stays.
    Bytes before = b;
    // With no file name and no image the call adds no entry and deals with the header texts only.
    ASSERT_EQ(kx::AddOverlayEntry(g2, nullptr, nullptr, nullptr, ""), 1);
    EXPECT_EQ(Read(Host(root, g2)), before);
    // The driver text is replaced in its own slot 0, while the editor text has no slot yet and
    // gets number 3 at the end.
    ASSERT_EQ(kx::AddOverlayEntry(g2, nullptr, nullptr, "driver text 2", "_Z3002.KZ3"), 1);
    b = Read(Host(root, g2));
    EXPECT_EQ(I32(b, 28), 3);
    EXPECT_EQ(PoolText(b, 64 + 2 * 38, 4, 0), "driver text 2");
    ASSERT_EQ(kx::AddOverlayEntry(g2, nullptr, nullptr, nullptr, ""), 1);
    b = Read(Host(root, g2));
    EXPECT_EQ(I32(b, 28), -1);
    // Keeping the emptied slot means that no other index has to change.
    EXPECT_EQ(U32(b, 56), 4u);
    EXPECT_EQ(PoolText(b, 64 + 2 * 38, 4, 3), "");
}

TEST_F(GroupFiles, GroupInformationThatLies) {
    unsigned char img[34];
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300100.KZP", Image(img, 1, 600, 9), nullptr, nullptr), 1);
    Bytes good = Read(Host(root, group));
    // fileIndex out of range: found, but no path; removal takes the entry and no text.
    Bytes b = good;
    b[64 + 34] = 7;
    Write(Host(root, group), b);
    // Filled beforehand, so that an empty path proves the call cleared it.
    char path[261] = "x";
    EXPECT_EQ(kx::FindOverlayEntry(group, img, path, nullptr), 1);
    EXPECT_STREQ(path, "");
    {
        kx::FileOwner f(kx::OpenFile(group, kx::FileMode::Update));
        EXPECT_EQ(kx::RemoveOverlayEntry(f.get(), group, 0), 1);
    }
    b = Read(Host(root, group));
    // The entry's 38 bytes are gone; the slot and the 14-byte text stay, as no valid index led to
    // them.
    EXPECT_EQ(b.size(), 64u + 4 + 2 + 12);
    // Counts that do not match the size.
    for (size_t at : {52u, 56u, 60u}) {
        // Each of the three counts is raised by one in turn, so the size they imply no longer
        // matches the real one.
        b = good;
        b[at] += 1;
        Write(Host(root, group), b);
        kx::FileOwner f(kx::OpenFile(group, kx::FileMode::Update));
        EXPECT_EQ(kx::ValidateGroupInfo(f.get(), nullptr), 0);
        // The magic alone still passes, so the refusals here come from the counts.
        EXPECT_EQ(kx::CheckGroupInfoMagic(f.get(), nullptr), 1);
        EXPECT_EQ(kx::RemoveOverlayEntry(f.get(), group, 0), 0);
        // AddOverlayEntry opens the file by its path, so this handle must go first.
        f.reset();
        EXPECT_EQ(kx::AddOverlayEntry(group, "a", img, nullptr, nullptr), 0);
        EXPECT_EQ(kx::PendingMessageId, 404u);
        EXPECT_EQ(kx::FindOverlayEntry(group, img, path, nullptr), 0);
        EXPECT_EQ(Read(Host(root, group)), b);
    }
}

}  // namespace
