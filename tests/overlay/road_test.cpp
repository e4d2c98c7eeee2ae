// The overlay road on the host, under the sanitizers: recording, search, clean-up, page colour
// and preview over real files, with lying files, long locations and failing calls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/profile.h"
#include "support/faultfile.h"
#include "frame/module.h"
#include "frame/work.h"
#include "kxform.h"
#include "support/hosttest.h"
#include "support/settings.h"
#include "support/allocations.h"

namespace {

OverlaySettings A4(uint16_t resolution) { return kxtest::A4Settings(resolution); }
// Monochrome levels 1 and 2. The calls below pass the count as a literal 2, which has to change
// with this list.
uint16_t caps[] = {1, 2};

// A file that cannot be opened gives an empty vector, so a missing file and an empty one look
// alike here.
std::vector<unsigned char> Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
// Replaces the whole file. The stream closes on return, so the bytes are written out before the
// next library call reads them.
void Put(const std::string &path, const std::vector<unsigned char> &b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Each test gets its own root directory with one named form, "Road", whose files go to C:\FORMS.
// The library is given Windows paths, while the tests reach the same files through Host.
class HostRoad : public ::testing::Test {
protected:
    void SetUp() override {
        root = kxtest::MakeHostRoot();
        ::mkdir((root + "/C/FORMS").c_str(), 0755);
        // The message number is a global that outlives a test, so it is cleared before the forms
        // are made.
        kx::PendingMessageId = 0;
        ASSERT_EQ(kx::AllocateFormId(0, "Road", &form, nullptr), 1);
        ASSERT_EQ(kx::AddFormRecord(form, "Road", "A form", "C:\\FORMS", 1), 1);
    }
    // The settings come by value, so one test's record is not altered for its next call. An empty
    // string stands for a refused recording.
    std::string Record(OverlaySettings s) {
        char path[261] = "";
        return KXGetOverlayForm(&s, "", form, path) ? path : "";
    }
    SearchResult Search(OverlaySettings s, int32_t number, char *path) {
        int16_t device = 0;
        return KXSearchForm(&s, 2, caps, number, &device, path);
    }
    // Drops the drive "C:" and turns the backslashes, so C:\FORMS\A.KZP becomes
    // root/C/FORMS/A.KZP. Only paths on drive C are mapped correctly.
    std::string Host(const std::string &windowsPath) {
        std::string out = root + "/C";
        for (char c : windowsPath.substr(2)) out += c == '\\' ? '/' : c;
        return out;
    }
    std::string root;
    int32_t form = 0;
};

TEST_F(HostRoad, RecordSearchUndo) {
    // The declarations run in order, so the 600 dpi recording gets overlay number 00 and the 300
    // dpi one 01.
    std::string p600 = Record(A4(600)), p300 = Record(A4(300));
    ASSERT_EQ(p600, "C:\\FORMS\\_Z300100.KZP");
    ASSERT_EQ(p300, "C:\\FORMS\\_Z300101.KZP");
    char path[261] = "";
    // The result packs 1 for a found file in the low byte, the print mode 2 in the next byte and
    // the resolution in the upper half.
    EXPECT_EQ(Search(A4(300), form, path), 1u | 2u << 8 | 300u << 16);
    EXPECT_STREQ(path, p300.c_str());
    EXPECT_EQ(KXErrorForm(form, p300.c_str()), 1);
    // With the 300 dpi entry gone, the 600 dpi one is still found, since resolution ranks entries
    // but does not exclude them.
    EXPECT_EQ(Search(A4(300), form, path) >> 16, 600u);
    EXPECT_EQ(KXErrorForm(form, p600.c_str()), 1);
    struct stat st;
    // Undoing the last recording also removes the group file; a stat that fails shows it is gone.
    EXPECT_NE(::stat(Host("C:\\FORMS\\_Z3001.FGP").c_str(), &st), 0);
}

TEST_F(HostRoad, AnEntryWhoseNameIsMissingNamesNoFile) {
    ASSERT_FALSE(Record(A4(600)).empty());
    std::string group = Host("C:\\FORMS\\_Z3001.FGP");
    auto bytes = Bytes(group);
    // One slot past the names, one negative, and one so large that computing an offset from it in
    // 32 bits would overflow.
    for (int32_t slot : {99, -1, 0x7FFFFFFF}) {
        auto lying = bytes;
        // Writes the slot number low byte first from offset 98 (64 + 34): 99 becomes 63 00 00 00
        // in hex, and -1 becomes four FF bytes. The cast to unsigned comes before the shift.
        for (int i = 0; i < 4; ++i) lying[64 + 34 + i] = static_cast<unsigned char>(static_cast<uint32_t>(slot) >> (8 * i));
        Put(group, lying);
        char path[261] = "untouched";
        EXPECT_EQ(Search(A4(600), form, path), 0u) << slot;
        EXPECT_STREQ(path, "untouched");
        OverlaySettings s = A4(600);
        // Failure is all ones because 0 is a valid answer: a page without the colour flag.
        EXPECT_EQ(KXGetPageColorForm(form, &s, 2, caps), 0xFFFFFFFFu);
        EXPECT_EQ(KXSetPageColorForm(form, &s, 2, caps, 0x8000), 0);
        // No entry yields this path now, so the clean-up has nothing to remove and still reports
        // 1.
        EXPECT_EQ(KXErrorForm(form, "C:\\FORMS\\_Z300100.KZP"), 1);
    }
}

TEST_F(HostRoad, LongLocationsNeverOverrunTheCallersBuffers) {
    // A location of 260 characters, and a bare name that becomes too long once joined.
    std::string longPath = "C:\\" + std::string(253, 'L') + ".KZP";
    // 260 characters are the longest that fit a 261 byte buffer with the closing zero: 3 + 253 +
    // 4.
    ASSERT_EQ(longPath.size(), 260u);
    std::string bare(250, 'B');
    for (const std::string &location : {longPath, bare}) {
        int32_t number = 0;
        uint32_t room = 0;
        ASSERT_EQ(kx::AllocateFormId(1, "P", &number, &room), 1);
        ASSERT_EQ(kx::AddFormRecord(number, "P", "", location.c_str(), 1), 1);
        // The caller's buffer is 261 bytes; the 64 marks behind it show any write past its end.
        std::vector<char> guarded(261 + 64, '#');
        int got = KXGetDevFormName(number, guarded.data());
        if (location == longPath) {
            EXPECT_EQ(got, 1);
            EXPECT_EQ(std::string(guarded.data()), longPath);
        } else {
            // The bare name of 250 characters would fit by itself, so the refusal comes from the
            // joined length.
            EXPECT_EQ(got, 0);
        }
        for (size_t i = 261; i < guarded.size(); ++i) ASSERT_EQ(guarded[i], '#');
        std::vector<char> path(261 + 64, '#');
        EXPECT_EQ(Search(A4(600), number, path.data()), 0u);
        for (size_t i = 261; i < path.size(); ++i) ASSERT_EQ(path[i], '#');
    }
}

TEST_F(HostRoad, DeviceOverlayFilesTooShortForAHeader) {
    int32_t number = 0;
    uint32_t room = 0;
    ASSERT_EQ(kx::AllocateFormId(1, "P", &number, &room), 1);
    ASSERT_EQ(kx::AddFormRecord(number, "P", "", "C:\\FORMS\\SHORT.KZP", 1), 1);
    // 318 is one byte less than the 319 byte header, the closest a short file can come.
    for (size_t size : {0, 1, 10, 318}) {
        Put(Host("C:\\FORMS\\SHORT.KZP"), std::vector<unsigned char>(size, 0x01));
        char path[261] = "untouched";
        EXPECT_EQ(Search(A4(600), number, path), 0u) << size;
        OverlaySettings s = A4(600);
        EXPECT_EQ(KXGetPageColorForm(number, &s, 2, caps), 0xFFFFFFFFu) << size;
    }
}

// A device overlay whose file has gone names no file to print with, even where the settings a
// colour file without header is given would fit the driver's.
TEST_F(HostRoad, DeviceOverlayFileThatIsGoneGivesZero) {
    int32_t number = 0;
    uint32_t room = 0;
    ASSERT_EQ(kx::AllocateFormId(1, "P", &number, &room), 1);
    ASSERT_EQ(kx::AddFormRecord(number, "P", "", "C:\\FORMS\\GONE.KZC", 1), 1);
    // Mode 0x00 is the telling one: it fits the made-up settings once the file exists, as the last
    // search shows.
    for (uint16_t mode : {0x00, 0x02}) {
        char path[261] = "untouched";
        EXPECT_EQ(Search(kxtest::A4Settings(600, mode), number, path), 0u) << mode;
        EXPECT_STREQ(path, "untouched");
    }
    // The same file once it is there: colour data without header, 300 dpi made up.
    Put(Host("C:\\FORMS\\GONE.KZC"), std::vector<unsigned char>(20, 0x1D));
    char path[261] = "";
    // The print mode byte is 0, and the upper half gives the file's 300 dpi, not the 600 asked
    // for.
    EXPECT_EQ(Search(kxtest::A4Settings(600, 0x00), number, path), 1u | 300u << 16);
    EXPECT_STREQ(path, "C:\\FORMS\\GONE.KZC");
}

// A named form's name comes from its record alone; a device overlay's location needs the group
// name list.
TEST_F(HostRoad, DeviceFormNameWhenTheGroupNameListIsDamaged) {
    int32_t device = 0;
    uint32_t room = 0;
    ASSERT_EQ(kx::AllocateFormId(1, "P", &device, &room), 1);
    ASSERT_EQ(kx::AddFormRecord(device, "P", "", "PLAIN.KZP", 1), 1);
    char formPath[261] = "", groupPath[261] = "";
    ASSERT_EQ(kx::GetDatabasePaths(formPath, groupPath), 1);
    // Three bytes replace the group name list; the form records themselves stay intact.
    Put(Host(groupPath), {0x01, 0x02, 0x03});
    char name[261] = "";
    EXPECT_EQ(KXGetDevFormName(form, name), 1);
    EXPECT_STREQ(name, "Road");
    // Overwrites "Road" from the call before, so that a buffer left alone can be told from one
    // filled again.
    std::strcpy(name, "untouched");
    EXPECT_EQ(KXGetDevFormName(device, name), 0);
    EXPECT_STREQ(name, "untouched");
}

TEST_F(HostRoad, NoMemoryGivesZeroWith401) {
    ASSERT_FALSE(Record(A4(600)).empty());
    char path[261] = "untouched";
    kxtest::FailNextAllocations(1);
    EXPECT_EQ(Search(A4(600), form, path), 0u);
    EXPECT_EQ(kx::PendingMessageId, 401u);
    // Armed again, because each of the two calls needs its own failing allocation.
    kxtest::FailNextAllocations(1);
    OverlaySettings s = A4(300);
    EXPECT_EQ(KXGetOverlayForm(&s, "", form, path), 0);
    EXPECT_EQ(kx::PendingMessageId, 401u);
    EXPECT_STREQ(path, "untouched");
    // Disarms the allocator, so that no failure is carried into a later test.
    kxtest::FailNextAllocations(0);
}

// Whichever file call fails, setting the flag either succeeds or leaves both places as they
// were: the entry and the file's header never disagree.
TEST_F(HostRoad, PageColourFailuresChangeNothing) {
    std::string p600 = Record(A4(600));
    ASSERT_FALSE(p600.empty());
    std::string group = Host("C:\\FORMS\\_Z3001.FGP"), file = Host(p600);
    OverlaySettings s = A4(600);
    // A run with 0 must succeed and counts the file calls; that count is the range of the loop
    // below.
    kxtest::StartFaultLayer(0);
    ASSERT_EQ(KXSetPageColorForm(form, &s, 2, caps, 0x8000), 1);
    uint32_t calls = kxtest::StopFaultLayer();
    // The flag goes back to 0 before the bytes are kept, so the copies show the state every round
    // starts from.
    ASSERT_EQ(KXSetPageColorForm(form, &s, 2, caps, 0), 1);
    auto groupBefore = Bytes(group), fileBefore = Bytes(file);
    int failures = 0;
    for (uint32_t n = 1; n <= calls; ++n) {
        kxtest::StartFaultLayer(n);
        int r = KXSetPageColorForm(form, &s, 2, caps, 0x8000);
        kxtest::StopFaultLayer();
        // Read after the fault layer has stopped, so the check itself meets no failing call.
        uint32_t flag = KXGetPageColorForm(form, &s, 2, caps);
        if (r) {
            EXPECT_EQ(flag, 0x8000u) << n;
            // A failing call need not fail the operation. After a success the flag is cleared
            // again, or the next round would start from another state.
            ASSERT_EQ(KXSetPageColorForm(form, &s, 2, caps, 0), 1);
        } else {
            ++failures;
            EXPECT_EQ(flag, 0u) << "call " << n;
            EXPECT_EQ(Bytes(group), groupBefore) << n;
            EXPECT_EQ(Bytes(file), fileBefore) << n;
        }
    }
    // Without at least one failure the loop would have proved nothing about leaving the files
    // alone.
    EXPECT_GT(failures, 0);
}

// Whichever file call of a recording fails, it either records (and its undo gives the group
// back byte for byte) or leaves no file that no entry names, and a group that is as it was
// or that every reader refuses.
TEST_F(HostRoad, RecordingFailuresLeaveNoStrayFile) {
    ASSERT_FALSE(Record(A4(600)).empty());
    // Overlay 00 is taken by the first recording, so the 300 dpi attempts would leave their file
    // under 01.
    std::string group = Host("C:\\FORMS\\_Z3001.FGP"), stray = Host("C:\\FORMS\\_Z300101.KZP");
    auto before = Bytes(group);
    kxtest::StartFaultLayer(0);
    std::string made = Record(A4(300));
    uint32_t calls = kxtest::StopFaultLayer();
    ASSERT_FALSE(made.empty());
    ASSERT_EQ(KXErrorForm(form, made.c_str()), 1);
    // The trial recording must undo to identical bytes, since every round of the loop compares
    // with this copy.
    ASSERT_EQ(Bytes(group), before);
    struct stat st;
    int failures = 0;
    for (uint32_t n = 1; n <= calls; ++n) {
        kxtest::StartFaultLayer(n);
        std::string path = Record(A4(300));
        kxtest::StopFaultLayer();
        if (!path.empty()) {
            EXPECT_EQ(KXErrorForm(form, path.c_str()), 1) << n;
            EXPECT_EQ(Bytes(group), before) << n;
            continue;
        }
        ++failures;
        EXPECT_NE(::stat(stray.c_str(), &st), 0) << "call " << n;
        auto after = Bytes(group);
        if (after != before) {
            kx::FileOwner f(kx::OpenFile("C:\\FORMS\\_Z3001.FGP", kx::FileMode::Read));
            kx::GroupInfoHeader h;
            // A changed group is accepted only if it cannot be opened or does not validate, so no
            // reader can take half-written entries for real ones.
            EXPECT_FALSE(f && kx::ValidateGroupInfo(f.get(), &h)) << "call " << n;
            // Puts the intact group back, so the next failing call is tried from the same start.
            Put(group, before);
        }
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
