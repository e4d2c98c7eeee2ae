// The edit-form lock: at most one Edit Form dialog open at a time, across every process and
// every printer driver that uses the library. The decision is a plain function over what the
// registry said (host-tested); taking and letting go of the lock is the Windows edge
// (editformlock_win.cpp).
#pragma once
#include <cstdint>

namespace kx {

// What the registry said when the lock key was asked for, and what the key holds.
struct LockState {
    enum Creation { Failed, Created, Existed } creation;
    bool valueRead;       // "EntryEdit" could be read as a 32-bit number
    uint32_t value;       // its value when read
    bool ownerRecorded;   // the holder recorded its process id and start time beside it
    bool ownerAlive;      // that process is still running (same id and start time)
};
enum class LockDecision {
    Take,      // the lock is the caller's: record its value and owner
    Busy,      // another dialog holds it: message 650
    Fail,      // the key cannot be had: the dialog does not open
};
// A key that this call created is the caller's. A key that existed: held while its value is
// 2 and its owner (when it recorded one) still runs; a key of another driver that records no
// owner is honoured while its value is 2 or cannot be read. A holder that is gone, or a key
// whose value says no dialog is open, is taken over.
LockDecision DecideLock(const LockState &state);

// The lock itself: 1 taken, 2 another Edit Form dialog holds it, 0 it cannot be had.
int EnterEditFormLock();
// Lets go of a lock this process holds (1); 0 when it held none or the key stayed.
int LeaveEditFormLock();

// Takes the lock for the length of a call and lets it go on every way out.
struct EditFormLockHold {
    int state = EnterEditFormLock();
    EditFormLockHold() = default;
    EditFormLockHold(const EditFormLockHold &) = delete;
    EditFormLockHold &operator=(const EditFormLockHold &) = delete;
    ~EditFormLockHold() {
        if (state == 1) LeaveEditFormLock();
    }
};

}  // namespace kx
