// Every editing operation of the form database with each of its I/O calls failing in turn
// (included by the host and the Windows test programs).
//
// For an operation and a call number N: the database is built afresh, the N-th read, write,
// seek, size query or truncation fails, and afterwards the operation must have failed and
// every file must either hold its old bytes, or fail validation (so that every reader reports
// it damaged). A file may hold its new bytes only when another file of the same operation is
// left damaged: the database as a whole never validates with content it did not have before.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "formdb/deletion.h"
#include "formdb/formfiles.h"
#include "formdb/formlist.h"
#include "formdb/formpaper.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayfile.h"
#include "frame/filehelpers.h"
#include "frame/platform.h"
#include "support/dbfiles.h"
#include "support/faultfile.h"

using namespace dbtest;

namespace {

constexpr const char *kGroup = "C:\\FORMS\\_Z3001.FGP";
constexpr const char *kGroup2 = "C:\\FORMS\\_Z3002.FGP";
constexpr const char *kData = "C:\\FORMS\\_Z300100.KZP";

Bytes DataFile(uint16_t resolution) {
    Bytes h(319 + 20, 0x55);
    std::memset(h.data(), 0, 319);
    h[0] = 0x3F;
    h[1] = 0x01;
    Image(h.data() + 285, 1, resolution, 9);
    return h;
}

OverlaySettings Settings(uint16_t resolution) {
    OverlaySettings s{};
    s.orientation = 1;
    s.paper.width = 2100;
    s.paper.length = 2970;
    s.resolution = resolution;
    s.colour = 2;
    s.zoomRate = 100;
    s.requiredLevel = 1;
    return s;
}

// Form 1 with a group of three entries, a driver text and an editor file; form 2 whose entry
// names its directory; device form -1 naming a file.
void BuildDatabase() {
    ASSERT_EQ(kx::AddFormRecord(1, "Invoice", "first", kGroup, 1), 1);
    ASSERT_EQ(kx::AddFormRecord(2, "Letter", "second", "C:\\FORMS\\", 2), 1);
    ASSERT_EQ(kx::AddFormRecord(-1, "P", "", "C:\\NEW\\X.KZP", 1), 1);
    unsigned char img[34];
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "_Z3001%02X.KZP", i);
        Image(img, 1, uint16_t(300 * (i + 1)), 9);
        ASSERT_EQ(kx::AddOverlayEntry(kGroup, name, img, i ? nullptr : "driver text",
                                      i ? nullptr : "_EDIT.KZ3"),
                  1);
        Write(("C:\\FORMS\\" + std::string(name)).c_str(), DataFile(uint16_t(300 * (i + 1))));
    }
    Write("C:\\FORMS\\_EDIT.KZ3", Bytes(5, 1));
}

struct Scenario {
    const char *name;
    std::function<void()> setup;
    std::function<bool()> run;  // true when the operation reports success
    bool crossFile;             // changes more than one file (database or overlay data)
};

enum Outcome { kOld, kNew, kDamaged, kWrong };

struct State {
    bool exists;
    Bytes bytes;
};

const char *kWatched[] = {kFormList, kGroupList, kGroup, kGroup2, kData};

State Snapshot(const char *path) { return {Exists(path), Exists(path) ? Read(path) : Bytes()}; }

bool Validates(const char *path) {
    kx::FileOwner f(kx::OpenFile(path, kx::FileMode::Read));
    if (!f) return false;
    if (kx::HasExtension(path, ".FLT")) return kx::ValidateFormNameList(f.get(), nullptr) == 1;
    if (kx::HasExtension(path, ".GLT")) return kx::ValidateGroupNameList(f.get(), nullptr) == 1;
    if (kx::HasExtension(path, ".FGP")) return kx::ValidateGroupInfo(f.get(), nullptr) == 1;
    return true;  // overlay data: only its old or new bytes count
}

Outcome Classify(const char *path, const State &before, const State &after) {
    State now = Snapshot(path);
    auto same = [](const State &a, const State &b) {
        return a.exists == b.exists && (!a.exists || a.bytes == b.bytes);
    };
    if (same(now, before)) return kOld;
    if (same(now, after)) return kNew;
    if (now.exists && !Validates(path)) return kDamaged;
    return kWrong;
}

std::vector<Scenario> Scenarios() {
    auto none = [] {};
    unsigned char img[34] = {};
    return {
        {"AppendGroupNameEntry", BuildDatabase,
         [] { return kx::AppendGroupNameEntry(kGroupList, "C:\\FORMS\\NEXT") == 3; }, false},
        {"AppendGroupNameEntry (new list)", none,
         [] { return kx::AppendGroupNameEntry(kGroupList, "C:\\FORMS") == 0; }, false},
        {"SetGroupNameEntry (longer)", BuildDatabase,
         [] { return kx::SetGroupNameEntry(kGroupList, 1, "C:\\FORMS\\LONGER\\DIR") == 1; }, false},
        {"SetGroupNameEntry (shorter)", BuildDatabase,
         [] { return kx::SetGroupNameEntry(kGroupList, 0, "D:") == 1; }, false},
        {"SetGroupNameEntry (same length)", BuildDatabase,
         [] { return kx::SetGroupNameEntry(kGroupList, 2, "C:\\NEW\\Y.KZP") == 1; }, false},
        {"RemoveGroupNameEntry", BuildDatabase,
         [] { return kx::RemoveGroupNameEntry(kGroupList, 2) == 1; }, false},
        {"AddOverlayEntry (with texts)", BuildDatabase,
         [img]() mutable {
             Image(img, 2, 1200, 9);
             return kx::AddOverlayEntry(kGroup, "_Z300103.KZP", img, "another driver text",
                                        "_EDIT2.KZ3") == 1;
         },
         false},
        {"AddOverlayEntry (new file)", BuildDatabase,
         [img]() mutable {
             Image(img, 1, 600, 9);
             return kx::AddOverlayEntry(kGroup2, "_Z300200.KZP", img, "drv", "_E.KZ3") == 1;
         },
         false},
        {"RemoveOverlayEntry", BuildDatabase,
         [] {
             kx::FileOwner f(kx::OpenFile(kGroup, kx::FileMode::Update));
             return f && kx::RemoveOverlayEntry(f.get(), kGroup, 1) == 1;
         },
         false},
        {"SetGroupInfoText (shorter driver text)", BuildDatabase,
         [] { return kx::AddOverlayEntry(kGroup, nullptr, nullptr, "d", nullptr) == 1; }, false},
        {"ReplaceOverlayFileName", BuildDatabase,
         [] { return kx::ReplaceOverlayFileName(kGroup, 0, "REGISTERED.KZP") == 1; }, true},
        {"UpdateOverlayHeader", BuildDatabase,
         [] {
             uint16_t flags = 1, source = 3;
             return kx::UpdateOverlayHeader(kData, 2, "described", &flags, &source) == 1;
         },
         false},
        {"MakeOverlayFileName (drops an outside entry)",
         [img]() mutable {
             BuildDatabase();
             Image(img, 1, 2400, 9);
             ASSERT_EQ(kx::AddOverlayEntry(kGroup, "D:\\ELSE\\A.KZP", img, nullptr, nullptr), 1);
         },
         [] {
             OverlaySettings s = Settings(2400);
             char out[261];
             return kx::MakeOverlayFileName(&s, kGroup, out) == 0;
         },
         false},
        {"AddFormRecord (named)", BuildDatabase,
         [] { return kx::AddFormRecord(3, "Third", "d", "C:\\FORMS\\", 1) == 1; }, true},
        {"AddFormRecord (device)", BuildDatabase,
         [] { return kx::AddFormRecord(-2, "C", "", "17", 1) == 1; }, true},
        {"AddFormRecord (new lists)", none,
         [] { return kx::AddFormRecord(1, "First", "", "C:\\FORMS\\", 1) == 1; }, true},
        {"UpdateFormRecord (with group path)", BuildDatabase,
         [] {
             uint16_t flags = 1, source = 4;
             return kx::UpdateFormRecord(1, "Renamed", "new", "C:\\NEW", 2, &flags, &source) == 1;
         },
         true},
        {"UpdateFormRecord (device)", BuildDatabase,
         [] { return kx::UpdateFormRecord(-1, "P", "again", nullptr, 2, nullptr, nullptr) == 1; },
         false},
        {"DeleteFormRecord (with group)", BuildDatabase, [] { return kx::DeleteFormRecord(1) == 1; },
         true},
        {"DeleteFormRecord (directory entry)", BuildDatabase,
         [] { return kx::DeleteFormRecord(2) == 1; }, true},
        {"DeleteOverlayEntries", BuildDatabase,
         [] {
             uint32_t flags[] = {1, 0, 1};
             return kx::DeleteOverlayEntries(1, flags) == 1;
         },
         true},
        {"DeleteGroupInfoFile", BuildDatabase, [] { return kx::DeleteGroupInfoFile(kGroup) == 1; },
         true},
    };
}

// Runs every scenario with each of its calls failing in turn, in the mode given.
void EveryFailingCallLeavesOldOrDamagedFiles(kxtest::FaultMode mode) {
    int operations = 0, points = 0;
    std::map<std::string, int> totals;
    std::printf("%-46s %6s %6s %8s %10s\n", "operation", "calls", "old", "damaged", "new+damaged");
    for (const Scenario &s : Scenarios()) {
        FreshDrive();
        s.setup();
        std::vector<State> before;
        for (const char *p : kWatched) before.push_back(Snapshot(p));
        kxtest::StartFaultLayer(0);
        bool ok = s.run();
        uint32_t calls = kxtest::StopFaultLayer();
        ASSERT_TRUE(ok) << s.name;
        EXPECT_LE(kxtest::LargestTransfer(), 5120u) << s.name;
        std::vector<State> after;
        for (const char *p : kWatched) after.push_back(Snapshot(p));
        ++operations;
        int old = 0, damaged = 0, mixed = 0;
        for (uint32_t n = 1; n <= calls; ++n) {
            FreshDrive();
            s.setup();
            kxtest::StartFaultLayer(n, mode);
            bool result = s.run();
            kxtest::StopFaultLayer();
            ASSERT_TRUE(kxtest::FaultFired()) << s.name << " call " << n;
            EXPECT_FALSE(result) << s.name << ": success reported with call " << n << " failed";
            bool anyDamaged = false, anyNew = false;
            for (size_t i = 0; i < std::size(kWatched); ++i) {
                Outcome o = Classify(kWatched[i], before[i], after[i]);
                EXPECT_NE(o, kWrong) << s.name << " call " << n << ": " << kWatched[i]
                                     << " validates with other content";
                anyDamaged = anyDamaged || o == kDamaged;
                anyNew = anyNew || o == kNew;
            }
            if (anyNew) {
                std::string detail;
                for (size_t i = 0; i < std::size(kWatched); ++i)
                    detail += std::string(" ") + kWatched[i] + "=" +
                              "ONDW"[Classify(kWatched[i], before[i], after[i])];
                EXPECT_TRUE(s.crossFile && anyDamaged)
                    << s.name << " call " << n << ": new content left without damage beside it:"
                    << detail;
            }
            ++points;
            if (anyNew)
                ++mixed;
            else if (anyDamaged)
                ++damaged;
            else
                ++old;
        }
        std::printf("%-46s %6u %6d %8d %10d\n", s.name, calls, old, damaged, mixed);
        totals["old"] += old;
        totals["damaged"] += damaged;
        totals["mixed"] += mixed;
    }
    std::printf("%d operations, %d injection points: %d left the old files, %d left a damaged "
                "file, %d left new files beside a damaged one, 0 wrong\n",
                operations, points, totals["old"], totals["damaged"], totals["mixed"]);
}

TEST(FaultInjection, EveryFailingCallLeavesOldOrDamagedFiles) {
    EveryFailingCallLeavesOldOrDamagedFiles(kxtest::FaultMode::Once);
}

// The disk lost for good at each call: what an operation does to undo its first steps fails
// as well, and still no file validates with content it did not have.
TEST(FaultInjection, EveryCallFailingFromOneOnLeavesOldOrDamagedFiles) {
    EveryFailingCallLeavesOldOrDamagedFiles(kxtest::FaultMode::FromThenOn);
}

// The undo of a form record's addition: when the record cannot be written after its group
// name entry was made, the entry is removed again. Failing once, that undo leaves the group
// name list as it was; with every call failing from the same point on, the undo fails too,
// and the entry it could not remove is left beside a damaged form list, never in a database
// that validates.
TEST(FaultInjection, TheUndoOfAnAdditionRemovesTheGroupNameEntryItMade) {
    const Scenario *add = nullptr;
    std::vector<Scenario> scenarios = Scenarios();
    for (const Scenario &s : scenarios) {
        if (std::string(s.name) == "AddFormRecord (named)") add = &s;
    }
    ASSERT_NE(add, nullptr);
    FreshDrive();
    add->setup();
    std::vector<State> before;
    for (const char *p : kWatched) before.push_back(Snapshot(p));
    kxtest::StartFaultLayer(0);
    ASSERT_TRUE(add->run());
    uint32_t calls = kxtest::StopFaultLayer();
    std::vector<State> after;
    for (const char *p : kWatched) after.push_back(Snapshot(p));

    auto outcomes = [&](uint32_t n, kxtest::FaultMode mode) {
        FreshDrive();
        add->setup();
        kxtest::StartFaultLayer(n, mode);
        EXPECT_FALSE(add->run()) << n;
        kxtest::StopFaultLayer();
        std::vector<Outcome> o;
        for (size_t i = 0; i < std::size(kWatched); ++i) o.push_back(Classify(kWatched[i], before[i], after[i]));
        return o;
    };
    const size_t formList = 0, groupList = 1;
    ASSERT_STREQ(kWatched[formList], kFormList);
    ASSERT_STREQ(kWatched[groupList], kGroupList);
    int undone = 0;
    for (uint32_t n = 1; n <= calls; ++n) {
        std::vector<Outcome> once = outcomes(n, kxtest::FaultMode::Once);
        std::vector<Outcome> lost = outcomes(n, kxtest::FaultMode::FromThenOn);
        for (size_t i = 0; i < lost.size(); ++i) {
            EXPECT_NE(lost[i], kWrong) << "call " << n << ": " << kWatched[i];
        }
        if (lost[groupList] != kNew) continue;
        // The entry was made before call n failed: failing once, the undo removed it.
        ++undone;
        EXPECT_EQ(once[groupList], kOld) << "call " << n;
        EXPECT_EQ(lost[formList], kDamaged) << "call " << n;
    }
    EXPECT_GE(undone, 1);
}

// Large files: a group name list of 2,000 entries (slot table and texts far past one piece
// and one slot run) and a group of 300 entries (more than two entry runs). Every edit keeps to
// pieces of at most 5,120 bytes per call and leaves files that validate and hold what they
// should.
TEST(BoundedWork, LargeFilesAreEditedInPieces) {
    FreshDrive();
    std::string text(40, 'a');
    for (int i = 0; i < 2000; ++i) {
        text[0] = char('a' + i % 26);
        ASSERT_EQ(kx::AppendGroupNameEntry(kGroupList, text.c_str()), i);
    }
    unsigned char img[34];
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "_LONGER_FILE_NAME_%03d.KZP", i);
        Image(img, 1, uint16_t(100 + i), 9);
        ASSERT_EQ(kx::AddOverlayEntry(kGroup, name, img, i ? nullptr : "driver", nullptr), 1);
    }
    struct Edit {
        const char *name;
        std::function<bool()> run;
    } edits[] = {
        {"append", [] { return kx::AppendGroupNameEntry(kGroupList, "C:\\LAST") == 2000; }},
        {"replace longer", [] { return kx::SetGroupNameEntry(kGroupList, 0, "C:\\A\\MUCH\\LONGER\\DIRECTORY\\THAN\\BEFORE") == 1; }},
        {"replace shorter", [] { return kx::SetGroupNameEntry(kGroupList, 1, "C:") == 1; }},
        {"remove first", [] { return kx::RemoveGroupNameEntry(kGroupList, 0) == 1; }},
        {"add entry", [img]() mutable {
             Image(img, 2, 9999, 9);
             return kx::AddOverlayEntry(kGroup, "_NEW.KZP", img, "a longer driver text now", nullptr) == 1;
         }},
        {"remove entry", [] {
             kx::FileOwner f(kx::OpenFile(kGroup, kx::FileMode::Update));
             return f && kx::RemoveOverlayEntry(f.get(), kGroup, 0) == 1;
         }},
        {"replace file name", [] { return kx::ReplaceOverlayFileName(kGroup, 150, "X.KZP") == 1; }},
    };
    for (const Edit &e : edits) {
        kxtest::StartFaultLayer(0);
        bool ok = e.run();
        kxtest::StopFaultLayer();
        EXPECT_TRUE(ok) << e.name;
        EXPECT_LE(kxtest::LargestTransfer(), 5120u) << e.name;
        EXPECT_TRUE(Validates(kGroupList)) << e.name;
        EXPECT_TRUE(Validates(kGroup)) << e.name;
    }
    Bytes g = Read(kGroupList);
    ASSERT_EQ(U32(g, 28), 2000u);
    EXPECT_EQ(PoolText(g, 36, 2000, 0), "C:");
    EXPECT_EQ(PoolText(g, 36, 2000, 1999), "C:\\LAST");
    Bytes i = Read(kGroup);
    uint32_t e = U32(i, 52), n = U32(i, 56);
    ASSERT_EQ(e, 300u);
    EXPECT_EQ(PoolText(i, 64 + 38 * e, n, uint32_t(I32(i, 64 + 38 * 299 + 34))), "_NEW.KZP");
    EXPECT_EQ(PoolText(i, 64 + 38 * e, n, uint32_t(I32(i, 64 + 38 * 150 + 34))), "X.KZP");
    EXPECT_EQ(PoolText(i, 64 + 38 * e, n, uint32_t(I32(i, 24))), "a longer driver text now");
    std::vector<uint32_t> flags(300);
    for (size_t k = 0; k < flags.size(); k += 2) flags[k] = 1;
    // The form that owns the group, so that the whole-form operation finds it.
    ASSERT_EQ(kx::AddFormRecord(1, "Big", "", kGroup, 1), 1);
    kxtest::StartFaultLayer(0);
    EXPECT_EQ(kx::DeleteOverlayEntries(1, flags.data()), 1);
    kxtest::StopFaultLayer();
    EXPECT_LE(kxtest::LargestTransfer(), 5120u);
    EXPECT_EQ(kx::GetOverlayEntryCount(1), 150u);
}

}  // namespace
