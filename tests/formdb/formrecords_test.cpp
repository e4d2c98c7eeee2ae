// Form records and group paths, and the overlay data files, through the operations on a
// fresh host drive; files read back with the tests' own reader.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayfile.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "support/dbfiles.h"

using namespace dbtest;

namespace {

// Each test works on a new drive and compares the bytes on it through the helpers of dbfiles.h, so
// a mistake shared by the library's reader and writer would still show.
class FormRecords : public ::testing::Test {
protected:
    void SetUp() override { FreshDrive(); }
};

TEST_F(FormRecords, AddFindUpdate) {
    // The device forms are added first on purpose: the named forms added afterwards have to be
    // inserted in front of them.
    ASSERT_EQ(kx::AddFormRecord(-1, "P", "", "C:\\X\\A.KZP", 1), 1);
    ASSERT_EQ(kx::AddFormRecord(-2, "C", "", "17", 1), 1);
    ASSERT_EQ(kx::AddFormRecord(1, "Invoice", "first", "C:\\FORMS\\", 1), 1);
    ASSERT_EQ(kx::AddFormRecord(2, "Letter", "second", "_Z3002.FGP", 2), 1);
    Bytes b = Read(kFormList);
    ASSERT_EQ(b.size(), 35u + 4 * 290);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 27), "KAXONFORM FORMNAMEINFO V1.0");
    EXPECT_EQ(U32(b, 27), 2u);
    EXPECT_EQ(U16(b, 31), 2u);
    EXPECT_EQ(U16(b, 33), 2u);  // deviceCursor: the device number written last
    auto recs = Records(b);
    // Named forms before the device forms, each section in the order of adding.
    EXPECT_EQ(recs[0].number, 1);
    // Group texts are stored in the order of adding, whatever section the record goes to. The two
    // device forms took indexes 0 and 1, so Invoice has 2 and Letter 3.
    EXPECT_EQ(recs[0].groupIndex, 2u);
    EXPECT_EQ(recs[1].number, 2);
    EXPECT_EQ(recs[1].side, 2);
    EXPECT_EQ(recs[2].number, -1);
    EXPECT_EQ(recs[2].groupIndex, 0u);
    EXPECT_EQ(recs[3].number, -2);
    EXPECT_EQ(recs[3].description, "");
    // This is the last byte of the first record's 250-byte description field, which begins at
    // offset 29.
    EXPECT_EQ(b[35 + 29 + 249], 0);

    char name[25] = "", desc[250] = "", path[261] = "";
    // Both start at a value that was not stored, so the zero read back below comes from the
    // record.
    uint16_t flags = 9, source = 9;
    EXPECT_EQ(kx::FindFormRecord(2, name, desc, path, &flags, &source), 2);
    EXPECT_STREQ(name, "Letter");
    EXPECT_STREQ(desc, "second");
    // A group stored as a bare file name is looked up in the system directory.
    EXPECT_STREQ(path, "C:\\windows\\system32\\_Z3002.FGP");
    EXPECT_EQ(flags, 0);
    // With number 0 the name buffer is an input and selects the record. The comparison is exact,
    // so "invoice" finds nothing.
    char byName[25] = "Invoice";
    EXPECT_EQ(kx::FindFormRecord(0, byName, nullptr, path, nullptr, nullptr), 1);
    // The trailing backslash is removed here, whereas GetGroupInfoPath below returns the same
    // directory with it. Code that joins paths has to know which of the two it called.
    EXPECT_STREQ(path, "C:\\FORMS");
    char otherCase[25] = "invoice";
    EXPECT_EQ(kx::FindFormRecord(0, otherCase, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(kx::FindFormRecord(3, nullptr, nullptr, nullptr, nullptr, nullptr), -1);

    EXPECT_EQ(kx::GetGroupInfoPath(-2, path), 1);
    // A text that is just a number is handed back as stored and is not turned into a path.
    EXPECT_STREQ(path, "17");
    EXPECT_EQ(kx::GetGroupInfoPath(2, path), 1);
    EXPECT_STREQ(path, "C:\\windows\\system32\\_Z3002.FGP");
    EXPECT_EQ(kx::GetGroupInfoPath(1, path), 1);
    EXPECT_STREQ(path, "C:\\FORMS\\");
    EXPECT_EQ(kx::GetOverlayEntryCount(1), 0u);  // still a directory

    // Side 0 and null texts keep what is stored.
    uint16_t newFlags = 1, newSource = 7;
    ASSERT_EQ(kx::UpdateFormRecord(1, nullptr, nullptr, nullptr, 0, &newFlags, &newSource), 1);
    recs = Records(Read(kFormList));
    EXPECT_EQ(recs[0].name, "Invoice");
    EXPECT_EQ(recs[0].description, "first");
    EXPECT_EQ(recs[0].side, 1);
    EXPECT_EQ(recs[0].flags, 1);
    EXPECT_EQ(recs[0].source, 7);
    ASSERT_EQ(kx::UpdateFormRecord(2, "Letter B", "new", "C:\\NEW", 1, nullptr, nullptr), 1);
    recs = Records(Read(kFormList));
    EXPECT_EQ(recs[1].name, "Letter B");
    EXPECT_EQ(recs[1].description, "new");
    EXPECT_EQ(recs[1].side, 1);
    EXPECT_EQ(recs[1].groupIndex, 3u);
    Bytes g = Read(kGroupList);
    // Only a directory was given, so the form's group file name is added to it before it is
    // stored. The text replaces the one at index 3, and the list still has four entries.
    EXPECT_EQ(PoolText(g, 36, 4, 3), "C:\\NEW\\_Z3002.FGP");
    // A device number moves the cursor, also when no record has it.
    ASSERT_EQ(kx::UpdateFormRecord(-9, nullptr, nullptr, nullptr, 0, nullptr, nullptr), 1);
    EXPECT_EQ(U16(Read(kFormList), 33), 9u);
}

// Covers lists that are refused and lists that are read with care. A wrong size stops every
// operation tried here, while a bad field inside a well-sized record affects only what depends on
// that field.
TEST_F(FormRecords, RefusedAdditionsLeaveBothListsAsTheyWere) {
    ASSERT_EQ(kx::AddFormRecord(1, "A", "", "C:\\FORMS", 1), 1);
    Bytes forms = Read(kFormList), groups = Read(kGroupList);
    Bytes damaged = forms;
    damaged.push_back(0);
    Write(kFormList, damaged);
    EXPECT_EQ(kx::AddFormRecord(2, "B", "", "C:\\FORMS", 1), 0);
    EXPECT_EQ(kx::PendingMessageId, 404u);
    // The extra byte is still there, so a refused addition does not repair or shorten the file.
    EXPECT_EQ(Read(kFormList), damaged);
    EXPECT_EQ(Read(kGroupList), groups);
    EXPECT_EQ(kx::FindFormRecord(1, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(kx::UpdateFormRecord(1, "Z", nullptr, nullptr, 0, nullptr, nullptr), 0);
    // groupIndex out of range: found, group path untouched, count 0.
    Bytes lie = forms;
    // The group list has one text, so the only valid index is 0. An index of 5 must not be
    // followed into the offset table.
    lie[35 + 286] = 5;
    Write(kFormList, lie);
    char path[261] = "keep";
    // The record counts as found although its group cannot be resolved, so the path buffer keeps
    // its old contents. A caller that needs the path has to clear the buffer first or use
    // GetGroupInfoPath, which fails.
    EXPECT_EQ(kx::FindFormRecord(1, nullptr, nullptr, path, nullptr, nullptr), 1);
    EXPECT_STREQ(path, "keep");
    EXPECT_EQ(kx::GetGroupInfoPath(1, path), 0);
    EXPECT_EQ(kx::GetOverlayEntryCount(1), 0u);
    // A name without terminator is cut to 24 characters when read.
    lie = forms;
    std::memset(lie.data() + 35 + 4, 'N', 25);
    Write(kFormList, lie);
    char name[25];
    EXPECT_EQ(kx::FindFormRecord(1, name, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(name), std::string(24, 'N'));
}

TEST_F(FormRecords, OverlayFileHeaders) {
    const char *kzp = "C:\\FORMS\\_Z300100.KZP";
    // A header of 319 bytes followed by 10 bytes of page data.
    Bytes h(319 + 10, 0);
    h[0] = 0x3F;
    // The first two bytes hold the header's length, low byte first: 319 is 0x013F, so they are
    // 0x3F and 0x01.
    h[0] = 319 & 0xFF;
    h[1] = 319 >> 8;
    std::memcpy(h.data() + 29, "Described", 9);
    h[283] = 4;
    // The 34-byte settings block begins at 285 and ends exactly with the header at 319.
    Image(h.data() + 285, 2, 600, 9);
    Write(kzp, h);
    unsigned char entry[38];
    // A group entry is the settings block plus a 4-byte file index. The filler shows that reading
    // a file fills in the settings only and leaves the index to the caller.
    std::memset(entry, 0xEE, sizeof entry);
    kx::ReadOverlayEntryFromFile(kzp, 0, entry);
    EXPECT_EQ(0, std::memcmp(entry, h.data() + 285, 34));
    EXPECT_EQ(entry[34], 0xEE);  // fileIndex untouched
    char desc[257] = "";
    uint16_t source = 0;
    // The result says where the description is kept: 2 for the file's own header, 1 for a colour
    // file and 0 for a name that is neither.
    EXPECT_EQ(kx::ReadOverlayDescription(kzp, desc, &source), 2);
    EXPECT_STREQ(desc, "Described");
    EXPECT_EQ(source, 4);
    uint16_t flags = 1;
    // The 0 and the null source leave those fields alone, so byte 287 stays 2 and the source stays
    // 4. The text and flags are rewritten in place, and the page data behind the header does not
    // move.
    EXPECT_EQ(kx::UpdateOverlayHeader(kzp, 0, "Other", &flags, nullptr), 1);
    Bytes after = Read(kzp);
    EXPECT_EQ(after[287], 2);
    EXPECT_EQ(Text(after, 29, 250), "Other");
    EXPECT_EQ(U16(after, 281), 1);
    EXPECT_EQ(U16(after, 283), 4);
    EXPECT_EQ(after.size(), h.size());

    // Page data without header: made-up settings, resolution from the unit command.
    const char *old = "C:\\FORMS\\OLD.KZP";
    // Without a header the resolution has to come from the page data itself. This command yields
    // 600, and once its third character is spoilt below, the reader falls back to 300.
    Bytes page = {0x1D, '0', ';', '0', '.', '2', '4', 'm', 'u', 'E', 'x'};
    Write(old, page);
    EXPECT_EQ(kx::HasOverlayHeader(old), 0);
    kx::ReadOverlayEntryFromFile(old, 1, entry);
    // The entry is copied into a vector because U16 reads from one.
    EXPECT_EQ(U16(Bytes(entry, entry + 38), 17), 600);
    EXPECT_EQ(entry[19], 2);
    EXPECT_EQ(entry[32], 100);
    EXPECT_EQ(U16(Bytes(entry, entry + 38), 4), 0xFFFF);
    page[3] = 'x';
    Write(old, page);
    kx::ReadOverlayEntryFromFile(old, 1, entry);
    EXPECT_EQ(U16(Bytes(entry, entry + 38), 17), 300);
    // There is no header to change, and writing one in place would run over page data, so the file
    // must come back byte for byte the same.
    EXPECT_EQ(kx::UpdateOverlayHeader(old, 2, "x", nullptr, nullptr), 0);
    EXPECT_EQ(Read(old), page);
    // A colour file never has a header; its description is in the .KZI file.
    const char *kzc = "C:\\FORMS\\COL.KZC";
    Write(kzc, Bytes(400, 'A'));
    EXPECT_EQ(kx::HasOverlayHeader(kzc), 0);
    // A missing file also gives 1, so this result alone does not show that there is a header to
    // read.
    EXPECT_EQ(kx::HasOverlayHeader("C:\\FORMS\\MISSING.KZP"), 1);
    std::strcpy(desc, "untouched");
    // The .KZI file does not exist yet. The call still returns 1 for the colour file but writes no
    // text.
    EXPECT_EQ(kx::ReadOverlayDescription(kzc, desc, &source), 1);
    EXPECT_STREQ(desc, "untouched");
    // The description takes up the 256 bytes from 32 on. Filled completely it has no terminator,
    // which is why the buffer that receives it has 257 bytes.
    Bytes info(288, 0);
    std::memset(info.data() + 32, 'D', 256);  // no terminator: cut at 256
    Write("C:\\FORMS\\COL.KZI", info);
    EXPECT_EQ(kx::ReadOverlayDescription(kzc, desc, &source), 1);
    EXPECT_EQ(std::string(desc), std::string(256, 'D'));
    EXPECT_EQ(kx::ReadOverlayDescription("C:\\FORMS\\A.TXT", desc, &source), 0);
}

// Everything except the resolution and the required level is fixed to agree with the entries the
// tests add through Image, so a test picks a match or a miss by the resolution alone.
OverlaySettings Settings(uint16_t resolution, uint16_t requiredLevel = 1) {
    OverlaySettings s{};
    s.orientation = 1;
    s.paper.width = 2100;
    s.paper.length = 2970;
    s.resolution = resolution;
    s.colour = 2;
    s.zoomRate = 100;
    s.requiredLevel = requiredLevel;
    return s;
}

// MakeOverlayFileName returns 0 for a new name, 1 for an entry it reuses and -1 when it has none
// to give. A new name is the group's base name with the first free two-digit number.
TEST_F(FormRecords, OverlayFileNames) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    char out[261];
    OverlaySettings s = Settings(600);
    EXPECT_EQ(kx::MakeOverlayFileName(&s, group, out), 0);
    EXPECT_STREQ(out, "C:\\FORMS\\_Z300100.KZP");
    unsigned char img[34];
    // Numbers 00, 01 and 03 are taken, and the second name is in lower case. The next free number
    // is 02 only if names are compared without regard to case.
    const char *names[] = {"_Z300100.KZP", "_z300101.kzp", "_Z300103.KZP"};
    uint16_t res[] = {300, 400, 500};
    for (int i = 0; i < 3; ++i) {
        Image(img, 1, res[i], 9);
        ASSERT_EQ(kx::AddOverlayEntry(group, names[i], img, nullptr, nullptr), 1);
    }
    EXPECT_EQ(kx::MakeOverlayFileName(&s, group, out), 0);
    EXPECT_STREQ(out, "C:\\FORMS\\_Z300102.KZP");
    // The colour bit of the required level does not make another recording.
    s = Settings(400, 0x4001);
    EXPECT_EQ(kx::MakeOverlayFileName(&s, group, out), 1);
    // The reused name keeps the spelling stored in the entry.
    EXPECT_STREQ(out, "C:\\FORMS\\_z300101.kzp");
    // A matching entry whose file is kept elsewhere goes.
    Image(img, 1, 700, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "D:\\ELSE\\X.KZP", img, nullptr, nullptr), 1);
    s = Settings(700);
    // Resolution 700 matches the entry on the other drive. A recording must lie beside the group
    // file, so that entry is removed, which brings the count at 52 back to 3, and a new name is
    // given.
    EXPECT_EQ(kx::MakeOverlayFileName(&s, group, out), 0);
    EXPECT_STREQ(out, "C:\\FORMS\\_Z300102.KZP");
    EXPECT_EQ(U32(Read(group), 52), 3u);
    // Replacing an entry's file: the library-made file with a header goes.
    Bytes h(319, 0);
    // These two bytes are 319 again, which makes the file one with a header.
    h[0] = 0x3F;
    h[1] = 0x01;
    Write("C:\\FORMS\\_Z300100.KZP", h);
    ASSERT_EQ(kx::ReplaceOverlayFileName(group, 0, "MINE.KZP"), 1);
    EXPECT_FALSE(Exists("C:\\FORMS\\_Z300100.KZP"));
    Bytes g = Read(group);
    // An entry's file index is at its offset 34 and selects a text in the pool. The number of
    // texts is read from 56, since it can differ from the number of entries.
    EXPECT_EQ(PoolText(g, 64 + 3 * 38, U32(g, 56), uint32_t(I32(g, 64 + 34))), "MINE.KZP");
    // Three entries are left, so index 3 is the first one out of range.
    EXPECT_EQ(kx::ReplaceOverlayFileName(group, 3, "X.KZP"), 0);
    EXPECT_EQ(kx::PendingMessageId, 409u);
}

// The old file is normally deleted when an entry gets another one. Here the old name is relative
// and the new one is a full path to the same file, so the two have to be compared as resolved
// paths, or the file just registered would be lost.
TEST_F(FormRecords, RegisteringTheGroupsOwnFileByItsFullPathKeepsIt) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    unsigned char img[34];
    Image(img, 1, 600, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300100.KZP", img, nullptr, nullptr), 1);
    Bytes h(319, 0);
    h[0] = 0x3F;
    h[1] = 0x01;
    Write("C:\\FORMS\\_Z300100.KZP", h);
    // The file registered in the entry's place is the entry's own file, named in full.
    ASSERT_EQ(kx::ReplaceOverlayFileName(group, 0, "C:\\FORMS\\_Z300100.KZP"), 1);
    EXPECT_TRUE(Exists("C:\\FORMS\\_Z300100.KZP"));
    Bytes g = Read(group);
    EXPECT_EQ(PoolText(g, 64 + 38, U32(g, 56), uint32_t(I32(g, 64 + 34))), "C:\\FORMS\\_Z300100.KZP");
}

TEST_F(FormRecords, AReusedFileEndsTheWalk) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    unsigned char img[34];
    // Same settings three times: a file kept elsewhere, the group's own file, another kept
    // elsewhere. The walk drops the first, reuses the second and never reaches the third.
    Image(img, 1, 800, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "D:\\ELSE\\X.KZP", img, nullptr, nullptr), 1);
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300104.KZP", img, nullptr, nullptr), 1);
    ASSERT_EQ(kx::AddOverlayEntry(group, "D:\\ELSE\\Y.KZP", img, nullptr, nullptr), 1);
    OverlaySettings s = Settings(800);
    char out[261];
    EXPECT_EQ(kx::MakeOverlayFileName(&s, group, out), 1);
    EXPECT_STREQ(out, "C:\\FORMS\\_Z300104.KZP");
    Bytes g = Read(group);
    // One of three entries is gone. The reused one has moved to the front, and the one behind it
    // is still there although its settings match too.
    ASSERT_EQ(U32(g, 52), 2u);
    uint32_t n = U32(g, 56);
    EXPECT_EQ(PoolText(g, 64 + 2 * 38, n, uint32_t(I32(g, 64 + 34))), "_Z300104.KZP");
    EXPECT_EQ(PoolText(g, 64 + 2 * 38, n, uint32_t(I32(g, 64 + 38 + 34))), "D:\\ELSE\\Y.KZP");
}

// The opener is a plain function and cannot capture anything, so the path to refuse is passed
// through this global. Null refuses nothing.
const char *gLockedPath = nullptr;
kx::File *LockingOpener(const char *path, kx::FileMode mode) {
    // Returning null stands for an open that failed. Other paths go on to the platform's own
    // opener.
    if (gLockedPath && std::strcmp(path, gLockedPath) == 0) return nullptr;
    return kx::PlatformFileOpener()(path, mode);
}

TEST_F(FormRecords, AGroupFileHeldByAnotherProcessGivesNoName) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    unsigned char img[34];
    Image(img, 1, 300, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300100.KZP", img, nullptr, nullptr), 1);
    // The group's one entry has resolution 300, so 600 needs a new name. If the unreadable group
    // were taken for an empty one, the answer would be number 00, which is in use.
    OverlaySettings s = Settings(600);
    char out[261] = "unchanged";
    gLockedPath = group;
    kx::SetFileOpener(LockingOpener);
    int result = kx::MakeOverlayFileName(&s, group, out);
    // The opener is shared by the whole process, so it is put back before any check is made and a
    // failing check cannot leave it in place for later tests.
    kx::SetFileOpener(nullptr);
    gLockedPath = nullptr;
    // The first number is in use by the entry the other process still holds.
    EXPECT_EQ(result, -1);
    EXPECT_STREQ(out, "unchanged");
}

TEST_F(FormRecords, FailuresReportTheirOwnMessageOverAnEarlierOne) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    unsigned char img[34];
    Image(img, 1, 300, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300100.KZP", img, nullptr, nullptr), 1);
    // The file exists but its 70 zero bytes are no valid group, so the addition has to fail and
    // not start a new one.
    Write("C:\\FORMS\\BAD.FGP", Bytes(70, 0));
    struct Case {
        const char *what;
        std::function<int()> run;
        uint32_t message;
    } cases[] = {
        {"add to a damaged group", [] { return kx::AddOverlayEntry("C:\\FORMS\\BAD.FGP", "_A.KZP", nullptr, nullptr, nullptr); }, 404},
        {"remove a missing entry", [&] {
             // The removal works on a file the caller has already opened for update. The owner
             // closes it when the lambda returns.
             kx::FileOwner f(kx::OpenFile(group, kx::FileMode::Update));
             return kx::RemoveOverlayEntry(f.get(), group, 5);
         }, 408},
        {"replace a missing entry", [&] { return kx::ReplaceOverlayFileName(group, 5, "X.KZP"); }, 409},
    };
    for (const auto &c : cases) {
        // Set before each run, because a call that failed without setting its message would
        // otherwise pass with the number left by the case before it.
        kx::PendingMessageId = 401;  // left by an earlier, unrelated call
        EXPECT_EQ(c.run(), 0) << c.what;
        EXPECT_EQ(kx::PendingMessageId, c.message) << c.what;
    }
}

// Each case passes a 300-character text to a different slot. The whole file is compared
// afterwards, so an entry or count written before the length check would be noticed.
TEST_F(FormRecords, TextsTooLongForASlotLeaveTheGroupWhole) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    unsigned char img[34];
    Image(img, 1, 300, 9);
    ASSERT_EQ(kx::AddOverlayEntry(group, "_Z300100.KZP", img, "drv", nullptr), 1);
    Bytes before = Read(group);
    const std::string longName(300, 'N');
    const char *name = longName.c_str();
    struct Case {
        const char *what;
        std::function<int()> run;
        uint32_t message;
    } cases[] = {
        {"entry file name", [&] { Image(img, 1, 600, 9); return kx::AddOverlayEntry(group, name, img, nullptr, nullptr); }, 404},
        {"driver text", [&] { return kx::AddOverlayEntry(group, nullptr, nullptr, name, nullptr); }, 404},
        {"editor file", [&] { return kx::AddOverlayEntry(group, nullptr, nullptr, nullptr, name); }, 404},
        {"replacing file", [&] { return kx::ReplaceOverlayFileName(group, 0, name); }, 409},
    };
    for (const auto &c : cases) {
        kx::PendingMessageId = 0;
        EXPECT_EQ(c.run(), 0) << c.what;
        EXPECT_EQ(kx::PendingMessageId, c.message) << c.what;
        EXPECT_EQ(Read(group), before) << c.what;
    }
    char out[261];
    // The first case left img at resolution 600, so this asks for exactly the entry that was
    // refused. It must not be found, while the original entry at 300 still is.
    EXPECT_EQ(kx::FindOverlayEntry(group, img, out, nullptr), 0);
    Image(img, 1, 300, 9);
    EXPECT_EQ(kx::FindOverlayEntry(group, img, out, nullptr), 1);
    EXPECT_STREQ(out, "C:\\FORMS\\_Z300100.KZP");
}

TEST_F(FormRecords, FullGroupHasNoNewName) {
    const char *group = "C:\\FORMS\\_Z3001.FGP";
    unsigned char img[34];
    // Two hexadecimal digits allow 256 names, 00 to FF, and this takes them all. The resolutions
    // run from 1000 to 1255, so none of the entries matches the 600 asked for below and reuse is
    // ruled out.
    for (int i = 0; i < 256; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "_Z3001%02X.KZP", i);
        Image(img, 1, uint16_t(1000 + i), 9);
        ASSERT_EQ(kx::AddOverlayEntry(group, name, img, nullptr, nullptr), 1);
    }
    OverlaySettings s = Settings(600);
    char out[261];
    EXPECT_EQ(kx::MakeOverlayFileName(&s, group, out), -1);
}

}  // namespace
