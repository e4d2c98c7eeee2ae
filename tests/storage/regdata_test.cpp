// Registration data and the first overlay information, over a database on the host, with a
// driver the host stand-in holds and overlay files whose times the test sets.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/overlayentry.h"
#include "frame/module.h"
#include "printercomm/fmi.h"
#include "storage/regdata.h"
#include "support/hostdriver.h"
#include "support/hosttest.h"

namespace {

// Sizes are in tenths of a millimetre, so 2100 is 210 mm.
struct Paper {
    uint16_t id;
    int16_t width, length;
    const char *name;
};
// Global because the driver callbacks are plain functions with no argument for test data. SetUp
// fills it anew for each test.
std::vector<Paper> papers;

// Mode 0 answers 1 and 1. Other modes answer 3 and 1, the 3 being the one specification id that
// Spec accepts.
int KXAPI Capabilities(const char *, uint16_t mode, void *first, void *second) {
    if (mode == 0) {
        *static_cast<uint16_t *>(first) = 1;
        *static_cast<uint16_t *>(second) = 1;
    } else {
        *static_cast<uint16_t *>(first) = 3;
        *static_cast<uint16_t *>(second) = 1;
    }
    return 1;
}

// Works in two steps: mode 0 gives the number of papers and the size of a name, and the later call
// fills records in memory the caller made from those figures. An unknown id gives 0.
int KXAPI Spec(const char *, uint16_t mode, uint16_t specId, void *p) {
    if (specId != 3) return 0;
    if (mode == 0) {
        PrinterSpecHeader h{};
        h.paper1Count = static_cast<int16_t>(papers.size());
        // Room for each name with its closing zero; a longer name in papers would overrun the
        // caller's buffer at the strcpy below.
        h.paper1NameSize = 66;
        std::memcpy(p, &h, sizeof h);
        return 1;
    }
    unsigned char *records;
    // The array's address is the second pointer-sized value in the caller's block, at offset 8 in
    // a 64-bit build. Copying the bytes makes no demand on alignment.
    std::memcpy(&records, static_cast<unsigned char *>(p) + sizeof(void *), sizeof records);
    for (size_t i = 0; i < papers.size(); ++i) {
        PaperSpec s;
        // The record is read before it is changed, because the caller has already put the address
        // of its name buffer there. Writing a fresh one back would lose it.
        std::memcpy(&s, records + i * sizeof s, sizeof s);
        s.width = papers[i].width;
        s.length = papers[i].length;
        s.paperId = papers[i].id;
        std::strcpy(const_cast<char *>(s.name), papers[i].name);
        std::memcpy(records + i * sizeof s, &s, sizeof s);
    }
    return 1;
}

// An A4 original on A3 output paper. The sizes stay A4 whatever paperId is given, and ThreeCodes
// expects these exact values back from the FMI record.
kx::OverlayEntry Entry(uint16_t paperId, uint16_t resolution) {
    kx::OverlayEntry e{};
    e.entryMark = 1;
    e.side = 2;
    e.requiredLevel = 4;
    e.specId = 3;
    e.paper = {2100, 2970, 2100, 2970, paperId};
    e.orientation = 1;
    e.resolution = resolution;
    e.colour = 1;
    e.printMode = 0x21;
    e.printLayout = 0;
    e.outputPaper = {2970, 4200, 2970, 4200, 8};
    e.zoomRate = 100;
    return e;
}

// Every test gets a host directory standing for drive C, one form named Invoice, and a driver with
// two papers. The time zone is fixed so that expected times do not depend on the machine; in the
// TZ value a minus sign means east of UTC.
class RegData : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = kxtest::MakeHostRoot();
        ::mkdir((root_ + "/C/FORMS").c_str(), 0755);
        // Local time is half past five hours ahead of UTC.
        const char *tz = std::getenv("TZ");
        // Copied into a string because the setenv below may invalidate the pointer. hadTz_ tells
        // an unset variable from an empty one, so TearDown can restore either.
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        ::setenv("TZ", "KXT-5:30", 1);
        ::tzset();
        papers = {{9, 2100, 2970, "A4 210 x 297 mm"}, {8, 2970, 4200, "A3 297 x 420 mm"}};
        kxtest::HostDriver d{Capabilities, Spec, nullptr, nullptr, nullptr};
        kxtest::RegisterHostDriver("drv.dll", &d);
        // The number this call puts in form_ is needed by the next two, and the last of them
        // stores source_, which tests read back as the paper source.
        ASSERT_EQ(kx::AllocateFormId(0, "Invoice", &form_, nullptr), 1);
        ASSERT_EQ(kx::AddFormRecord(form_, "Invoice", "", "C:\\FORMS", 1), 1);
        ASSERT_EQ(kx::UpdateFormRecord(form_, "Invoice", "", "C:\\FORMS", 1, nullptr, &source_), 1);
    }
    // The driver table and TZ belong to the whole process, so both are put back for the tests that
    // follow.
    void TearDown() override {
        kxtest::RegisterHostDriver("drv.dll", nullptr);
        if (hadTz_) {
            ::setenv("TZ", savedTz_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Adds an overlay entry whose file is fileName, made with the given time (if any).
    void AddEntry(const kx::OverlayEntry &e, const char *fileName, const std::string &hostFile, time_t when,
                  long nanoseconds = 0) {
        // The library makes the form's group information file with a first recording; the
        // test then puts in its place one that holds exactly the entry and file name given.
        OverlaySettings settings{};
        settings.orientation = 1;
        settings.paper = {2100, 2970, 0, 0, 9, nullptr};
        settings.outputPaper = settings.paper;
        settings.resolution = 600;
        settings.colour = 2;
        settings.specId = 3;
        char recorded[261] = "";
        // These settings only serve to get the group file made; their values go when the file is
        // deleted below.
        ASSERT_EQ(KXGetOverlayForm(&settings, "", form_, recorded), 1);
        char group[261];
        ASSERT_EQ(kx::GetGroupInfoPath(form_, group), 1);
        // With the old file gone, the entry added next is the first one, which is the one the
        // library reads.
        ASSERT_TRUE(kx::DeletePath(group));
        unsigned char image[kx::kSettingsImageSize];
        kx::EncodeSettingsImage(e, image);
        ASSERT_EQ(kx::AddOverlayEntry(group, fileName, image, "", ""), 1);
        // An empty host name leaves an entry that points to a file that does not exist.
        if (hostFile.empty()) return;
        // The temporary stream closes at the end of this statement. Were it still open, its late
        // write would replace the time set below.
        std::ofstream(root_ + "/C/" + hostFile) << "page";
        timespec times[2] = {{when, nanoseconds}, {when, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root_ + "/C/" + hostFile).c_str(), times, 0), 0);
    }
    // Form 0 stands for the fixture's own form; another number tests a form that is not there.
    int Get(int16_t code, StorageRegData *d, int32_t form = 0) {
        return kx::GetStorageRegData("P", "drv.dll", 3, form ? form : form_, code, d);
    }
    std::string root_, savedTz_;
    bool hadTz_ = false;
    int32_t form_ = 0;
    // Not 0, so a paper source that was never filled in cannot pass for it.
    uint16_t source_ = 7;
};

// 1700000000 is 2023-11-14 22:13:20 UTC: 2023-11-15 03:43:20 here.
constexpr time_t kWhen = 1700000000;

TEST_F(RegData, ThreeCodes) {
    AddEntry(Entry(9, 600), "_Z300100.KZP", "FORMS/_Z300100.KZP", kWhen, 456000000);
    StorageRegData d;
    // The 0xAB fill shows which fields a call leaves alone: an untouched 32-bit field still reads
    // 0xABABABAB.
    std::memset(&d, 0xAB, sizeof d);
    ASSERT_EQ(Get(-181, &d), 1);
    EXPECT_STREQ(d.formName, "Invoice");
    EXPECT_STREQ(d.paperText, "A4 Portrait 600dpi");
    // The year has its high byte first: 0x07E7 is 7 * 256 + 231 = 2023. Code -181 leaves the
    // tenths and the offset at 0, though the file's time has 456 ms.
    const unsigned char plain[11] = {0x07, 0xE7, 11, 15, 3, 43, 20, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(d.timeStamp, plain, 11));
    EXPECT_EQ(d.storageNumber, 0xABABABABu);  // only code 183 uses it
    EXPECT_EQ(d.fmiLength, 0xABABABABu);

    std::memset(&d, 0xAB, sizeof d);
    ASSERT_EQ(Get(-182, &d), 1);
    // The eighth byte is tenths of a second, 456 ms giving 4, and the last three are the offset
    // from UTC, +5:30.
    const unsigned char snmp[11] = {0x07, 0xE7, 11, 15, 3, 43, 20, 4, '+', 5, 30};
    EXPECT_EQ(0, std::memcmp(d.timeStamp, snmp, 11));
    EXPECT_EQ(d.fmi[0], 0xAB);

    std::memset(&d, 0xAB, sizeof d);
    // For code 183 this field is input, so it must be set after the fill; the 17 comes back inside
    // the FMI record.
    d.storageNumber = 17;
    ASSERT_EQ(Get(183, &d), 1);
    EXPECT_EQ(0, std::memcmp(d.timeStamp, snmp, 11));
    EXPECT_EQ(d.fmiLength, 71u);
    ASSERT_EQ(kx::IsFMIRecord(d.fmi, d.fmiLength), 1);
    kx::FMIRecord r;
    kx::ReadFMIRecord(d.fmi, d.fmiLength, &r);
    EXPECT_EQ(r.storageNumber, 17u);
    EXPECT_STREQ(r.name, "Invoice");
    EXPECT_EQ(r.constant0201, 0x0201);
    EXPECT_EQ(r.side, 2);
    EXPECT_EQ(r.requiredLevel, 4);
    EXPECT_EQ(r.specId, 3);
    EXPECT_EQ(r.paper.paperId, 9);
    EXPECT_EQ(r.paper.width, 2100);
    EXPECT_EQ(r.orientation, 1);
    EXPECT_EQ(r.resolution, 600);
    EXPECT_EQ(r.colour, 1);
    EXPECT_EQ(r.printMode, 0x21);
    EXPECT_EQ(r.outputPaper.length, 4200);
    EXPECT_EQ(r.zoomRate, 100);
    EXPECT_EQ(r.paperSource, 7);
    // The area after the record keeps what the caller had there.
    for (size_t i = 71; i < sizeof d.fmi; ++i) ASSERT_EQ(d.fmi[i], 0xAB) << i;
}

// The text is the paper's name up to the first space or tab, then orientation and resolution. Ids
// 256 and 1000 give "User Paper" whatever the name says.
TEST_F(RegData, PaperTexts) {
    struct Row {
        uint16_t paperId;
        const char *paperName;
        const char *text;
    } rows[] = {
        {256, "User size", "User Paper Portrait 600dpi"},
        {1000, "Custom", "User Paper Portrait 600dpi"},
        {0xFFFF, "Minus one\tpaper", "Minus Portrait 600dpi"},  // below 1000 when signed
        {9, "A4", "A4 Portrait 600dpi"},
        {9, "A4\t210 x 297", "A4 Portrait 600dpi"},
        {9, "AVeryLongPaperNameWithoutAnySpaceInIt", "AVeryLongPaperNameWithoutAnySpaceInIt Po"},
    };
    for (const Row &row : rows) {
        std::vector<PaperEntry> list(1);
        list[0].paperId = row.paperId;
        std::strcpy(list[0].name, row.paperName);
        char text[41];
        // Filled with x so that a missing closing zero would show. The buffer takes 40 characters
        // and the zero: in the last row the 37-character name leaves room for just " Po".
        std::memset(text, 'x', sizeof text);
        kx::MakeRegPaperText(list.data(), 1, Entry(row.paperId, 600), text);
        EXPECT_STREQ(text, row.text) << row.paperName;
    }
}

// The first call must come before AddEntry, as it tests a form with no entry. The later failures
// run with an entry present, so each fails for its own reason.
TEST_F(RegData, MissingPiecesAndBadCalls) {
    StorageRegData d{};
    // No entry yet, an unknown form, a null record, another code, a driver without papers.
    EXPECT_EQ(Get(-181, &d), 0);
    AddEntry(Entry(9, 300), "_NOFILE.KZP", "", 0);  // its file is never written
    EXPECT_EQ(Get(-181, &d, form_ + 1), 0);
    EXPECT_EQ(Get(-181, nullptr), 0);
    EXPECT_EQ(Get(181, &d), 0);
    EXPECT_EQ(Get(0, &d), 0);
    EXPECT_EQ(kx::GetStorageRegData("P", "missing.dll", 3, form_, -181, &d), 0);
    // An overlay data file that cannot be read: the record is filled, its date bytes are 0.
    std::memset(&d, 0xAB, sizeof d);
    ASSERT_EQ(Get(-182, &d), 1);
    EXPECT_STREQ(d.paperText, "A4 Portrait 300dpi");
    // The offset is filled in even though there is no file time to go with it.
    const unsigned char none[11] = {0, 0, 0, 0, 0, 0, 0, 0, '+', 5, 30};
    EXPECT_EQ(0, std::memcmp(d.timeStamp, none, 11));

    kx::StoredFormSource s;
    // With no file to date, the call still succeeds: the path is joined from the form's directory
    // and the entry's name, and the date text is a dash.
    ASSERT_EQ(kx::ReadFirstOverlayInfo(form_, kx::kDateOnly, &s), 1);
    EXPECT_STREQ(s.overlayPath, "C:\\FORMS\\_NOFILE.KZP");
    EXPECT_STREQ(s.dateText, "-");
    EXPECT_FALSE(s.hasTime);
    EXPECT_EQ(s.paperSource, 7);
}

// The form's directory is C:\FORMS, but an entry that already holds a full path is used as it
// stands, not joined to it.
TEST_F(RegData, AFullPathInTheGroupIgnoresItsDirectory) {
    ::mkdir((root_ + "/C/OTHER").c_str(), 0755);
    AddEntry(Entry(9, 600), "C:\\OTHER\\PAGE.KZP", "OTHER/PAGE.KZP", kWhen);
    kx::StoredFormSource s;
    ASSERT_EQ(kx::ReadFirstOverlayInfo(form_, kx::kDateOnly, &s), 1);
    EXPECT_STREQ(s.overlayPath, "C:\\OTHER\\PAGE.KZP");
    EXPECT_STREQ(s.dateText, "2023/11/15");
    ASSERT_EQ(kx::ReadFirstOverlayInfo(form_, kx::kDateTimeAndMillis, &s), 1);
    // Milliseconds are written without padding, so a whole second ends in a single 0.
    EXPECT_STREQ(s.dateText, "2023/11/15 03:43:20 0");
}

// Both times are given, so no time zone is needed. The first row crosses midnight: from 23:00 to
// 4:30 the next day is 1 + 4:30 hours, or +5:30. Other rows cross the end of a month or year,
// where comparing day numbers alone would give the wrong sign.
TEST(UtcOffset, DaysAndMinutes) {
    struct Row {
        kx::CalendarTime utc, local;
        char direction;
        int hours, minutes;
    } rows[] = {
        {{2024, 3, 10, 23, 0}, {2024, 3, 11, 4, 30}, '+', 5, 30},
        {{2024, 1, 1, 2, 0}, {2023, 12, 31, 19, 0}, '-', 7, 0},
        {{2024, 6, 1, 12, 0}, {2024, 6, 1, 12, 0}, '+', 0, 0},
        {{2024, 6, 1, 12, 0}, {2024, 6, 1, 8, 15}, '-', 3, 45},
        {{2024, 2, 29, 23, 30}, {2024, 3, 1, 0, 30}, '+', 1, 0},
        {{2023, 2, 28, 23, 30}, {2023, 3, 1, 0, 30}, '+', 1, 0},
        {{2023, 12, 31, 22, 0}, {2024, 1, 1, 9, 0}, '+', 11, 0},
        {{2100, 3, 1, 1, 0}, {2100, 2, 28, 22, 0}, '-', 3, 0},  // 2100 is not a leap year
    };
    for (const Row &r : rows) {
        kx::UtcOffset o = kx::GetUtcOffset(r.utc, r.local);
        EXPECT_EQ(o.direction, r.direction) << r.local.day << "/" << r.local.month;
        EXPECT_EQ(o.hours, r.hours) << r.local.day << "/" << r.local.month;
        EXPECT_EQ(o.minutes, r.minutes) << r.local.day << "/" << r.local.month;
    }
}

}  // namespace
