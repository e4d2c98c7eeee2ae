// One change of the form database at a time, and nothing lost when a process dies in the
// middle of one.
//
// The database is several files changed in place (the profile, the form name list, the group
// name list, the group information files and the overlay data files). Every export and dialog
// action that reads or changes them holds a DatabaseScope for its length. The first database
// access inside the outermost scope (GetDatabasePaths, or a first change) takes the database's
// lock, shared by all processes under a name made from the journal's path, waiting at most
// kBusyWaitMs for another holder; it then looks at the rollback journal beside the form name
// list, and when the journal holds a change that no one is making any more (its writer died:
// whoever holds the lock is the only writer), puts the files back as they were before it.
//
// While the scope holds the lock, every change to any file passes the change guard
// (frame/changes.h) first, which appends to the journal what undoes it before the change is
// made: a file's old size and the old bytes of each region about to be overwritten (a small
// file whole, once), a file about to be made (removed on rollback), a file about to be deleted
// (moved aside instead, and removed only after the commit), a file about to be moved or
// replaced. The journal file is kept and reused; committing empties it with one call.
//
// Journal layout (little-endian): a 16-byte header "KXJRNL1", state (1 a change in progress, 2
// committed with files moved aside still to remove) and a salt; then records, each kind, path
// length, two numbers (the second not used yet, 0), data length, the path, the data and a
// checksum seeded with the salt. A record whose checksum does not hold ends the journal: it was
// being written when its process died, and the change it announces was never made.
#pragma once
#include <cstdint>

#include "frame/failure.h"

namespace kx {

constexpr uint32_t kBusyWaitMs = 5000;

struct DatabaseScope {
    DatabaseScope();
    ~DatabaseScope();  // commits what the scope changed, unless Done said otherwise
    DatabaseScope(const DatabaseScope &) = delete;
    DatabaseScope &operator=(const DatabaseScope &) = delete;
    // The result of the scope's operation: a success (non-zero) commits its changes, a failure
    // puts every file back as it was when the scope began. Gives the result back.
    int Done(int result);
    // The same where a result of failureValue is the failure.
    int DoneUnless(int result, int failureValue);
    // The export edge of failure reporting (frame/failure.h): it leaves the call's reason in
    // the caller's last error after the scope has committed or rolled back.
    CallerReport report;
    bool outermost;
};

// Called by GetDatabasePaths with the form name list's path inside a scope: takes the lock and
// rolls back a journal left by a writer that died. False when a journal could not be rolled
// back (the database cannot be read as it stands).
bool EnterDatabase(const char *formPath);
// The database paths found by the first GetDatabasePaths of the scope, when there are any.
bool CachedDatabasePaths(char *formPath, char *groupPath);
void CacheDatabasePaths(const char *formPath, const char *groupPath);

// The journal's path for a form name list path: its extension replaced by ".JNL".
bool JournalPathFor(const char *formPath, char *out261);

// What a journal holds, for the check and repair tools.
enum class JournalState { None, Empty, Active, Committed, Unreadable };
JournalState InspectJournal(const char *journalPath, uint32_t *records);

// Whether the durable mode is on: the journal is flushed before each change it announces, and
// every changed file before the commit ("Journal Flush" = 1 in the library's registry key).
bool DurableJournal();

// Test seams: the lock wait, and whether a scope's lock is held now.
void SetBusyWaitForTests(uint32_t ms);
// For measuring what the transactions cost: Off makes every scope do nothing (no lock, no
// journal, changes straight to the files, as before there were transactions), LockOnly takes
// the lock and looks at the journal but journals nothing; Full is the library's own way.
enum class TransactionMode { Full, LockOnly, Off };
void SetTransactionModeForBenchmarks(TransactionMode mode);
bool HoldsDatabaseLock();

}  // namespace kx
