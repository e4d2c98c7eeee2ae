// The fault injection over the host's files (under the sanitizers).
#include "support/dbfaults.h"

#include "formdb/profile.h"
#include "formdb/transaction.h"
#include "frame/changes.h"

namespace {

constexpr const char *kJournal = "C:\\windows\\system32\\KXZPA3.JNL";

// What differs from the state wanted. A file that a change deletes may stay as it was when the
// deletion itself failed: the change goes on without it, as it always has.
std::string Differences(const Tree &now, const Tree &want, const Tree *kept = nullptr) {
    std::string out;
    for (const auto &[path, bytes] : now) {
        auto it = want.find(path);
        if (it == want.end() && kept && kept->count(path) && kept->at(path) == bytes) continue;
        if (it == want.end()) out += " extra " + path;
        else if (it->second != bytes) out += " changed " + path;
    }
    for (const auto &[path, bytes] : want)
        if (!now.count(path)) out += " missing " + path;
    return out;
}

// What the next export does first: enter the database, rolling back a journal left behind.
bool NextAccess() {
    kx::DatabaseScope scope;
    char form[261];
    return kx::FindDatabasePaths(form, nullptr) == 1;
}

bool InScope(const Scenario &s) {
    kx::DatabaseScope scope;
    return scope.Done(s.run() ? 1 : 0) == 1;
}

// The standard for every change: whichever call fails (opens, closes, deletes and moves
// counted too), once or for good from then on, after the next access every file of the drive
// holds exactly what it held before (the change failed) or exactly what the change made (it
// succeeded); nothing is left over, nothing is missing, and the journal is empty.
void EveryFailureLeavesTheOldOrTheNewState(kxtest::FaultMode mode, size_t scenarios = SIZE_MAX) {
    int points = 0, old = 0, made = 0;
    std::vector<Scenario> all = Scenarios();
    if (all.size() > scenarios) all.resize(scenarios);
    for (const Scenario &s : all) {
        FreshDrive();
        s.setup();
        ASSERT_TRUE(NextAccess()) << s.name;  // the profile made, as every export would
        Tree before = DriveFiles();
        kxtest::StartFaultLayer(0, mode, kxtest::FaultCalls::Every);
        kx::ResetUnguardedChanges();
        bool ok = InScope(s);
        uint32_t calls = kxtest::StopFaultLayer();
        ASSERT_TRUE(ok) << s.name;
        EXPECT_EQ(kx::UnguardedChanges(), 0u) << s.name;
        Tree after = DriveFiles();
        for (uint32_t n = 1; n <= calls; ++n) {
            FreshDrive();
            s.setup();
            ASSERT_TRUE(NextAccess());
            kxtest::StartFaultLayer(n, mode, kxtest::FaultCalls::Every);
            bool result = InScope(s);
            kxtest::StopFaultLayer();
            ASSERT_TRUE(NextAccess()) << s.name << " call " << n;
            uint32_t records = 0;
            kx::JournalState j = kx::InspectJournal(kJournal, &records);
            EXPECT_TRUE(j == kx::JournalState::Empty || j == kx::JournalState::None)
                << s.name << " call " << n;
            Tree now = DriveFiles();
            EXPECT_EQ(result ? Differences(now, after, &before) : Differences(now, before), "")
                << s.name << " call " << n << (result ? ": reported done" : ": reported failed");
            ++points;
            (result ? made : old) += 1;
        }
    }
    std::printf("%d failing calls: %d left the old state, %d the new one (reported done), 0 other\n",
                points, old, made);
}

TEST(Transactions, EveryFailingCallLeavesTheOldOrTheNewState) {
    EveryFailureLeavesTheOldOrTheNewState(kxtest::FaultMode::Once);
}

TEST(Transactions, EveryCallFailingFromOneOnLeavesTheOldOrTheNewState) {
    EveryFailureLeavesTheOldOrTheNewState(kxtest::FaultMode::FromThenOn);
}

// Another holder of the database's lock (a writer of another process, here a second hold of the
// same lock) makes an access wait; it is refused, as a busy file is, only after the wait, and
// works again once the lock is free. Nothing is changed by the refused one.
TEST(Transactions, ABusyDatabaseIsWaitedForAndThenRefused) {
    FreshDrive();
    BuildDatabase();
    ASSERT_TRUE(NextAccess());
    Tree before = DriveFiles();
    char form[261], journal[261], name[64];
    {
        kx::DatabaseScope scope;
        ASSERT_EQ(kx::FindDatabasePaths(form, nullptr), 1);
        EXPECT_TRUE(kx::HoldsDatabaseLock());
    }
    EXPECT_FALSE(kx::HoldsDatabaseLock());
    ASSERT_TRUE(kx::JournalPathFor(form, journal));
    // The lock's name as the library makes it is its own affair: take every name it could be
    // by taking the one it took (the lock directory holds one file per name).
    DIR *d = opendir((Root() + "/C/.locks").c_str());
    ASSERT_NE(d, nullptr);
    name[0] = 0;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') std::snprintf(name, sizeof name, "%s", e->d_name);
    closedir(d);
    ASSERT_TRUE(name[0]);
    kx::NamedLockOwner other(kx::TakeNamedLock(name, 0));
    ASSERT_TRUE(other);
    kx::SetBusyWaitForTests(200);
    {
        kx::DatabaseScope scope;
        kx::ClearPlatformError();
        EXPECT_EQ(scope.Done(kx::AddFormRecord(3, "Third", "", "C:\\FORMS\\", 1)), 0);
        EXPECT_EQ(kx::LastPlatformError().failure, kx::PlatformFailure::InUse);
    }
    EXPECT_EQ(Differences(DriveFiles(), before), "");
    other.reset();
    {
        kx::DatabaseScope scope;
        EXPECT_EQ(scope.Done(kx::AddFormRecord(3, "Third", "", "C:\\FORMS\\", 1)), 1);
    }
    kx::SetBusyWaitForTests(kx::kBusyWaitMs);
}

// The durable mode ("Journal Flush" = 1) flushes the journal before each change and the files
// before the commit: the same standard holds.
TEST(Transactions, TheDurableModeKeepsTheStandard) {
    FreshDrive();
    ASSERT_TRUE(kx::RegistryWriteDword(kx::RegistryRoot::CurrentUser, "Software\\KAXON\\KAXON Zeppa!3 DLL",
                                       "Journal Flush", 1));
    ASSERT_TRUE(kx::DurableJournal());
    EveryFailureLeavesTheOldOrTheNewState(kxtest::FaultMode::Once, 8);
    kx::RegistryDeleteValue(kx::RegistryRoot::CurrentUser, "Software\\KAXON\\KAXON Zeppa!3 DLL", "Journal Flush");
}

}  // namespace
