// The edit-form lock on Windows.
//
// One key of the current user says that an Edit Form dialog is open, for every printer driver
// that uses the library: "EntryEdit" = 2 while it is. The key is made by one registry call
// that says whether it made it, so two callers at the same moment cannot both have it. Beside
// the value the holder records its process id and the start time of that process, so that a
// key left behind by a process that ended with its dialog open is taken over by the next
// caller instead of blocking every later Edit Form. A key without them comes from a driver
// that records no owner: it is honoured while it says a dialog is open.
//
// Within this library the steps of taking the lock are also serialised by a named mutex of
// the session, which the system releases when its holder ends: a second caller never sees a
// key that is made but not yet written, nor takes over a holder that was just taken over.
#include <windows.h>

#include <cstdint>

#include "dialogs/editformlock.h"
#include "frame/platform.h"

namespace kx {

namespace {

constexpr char kLockKey[] = "Software\\KAXON\\KAXON Zeppa!3 DLL\\EntryEdit";
constexpr char kLockValue[] = "EntryEdit";
constexpr char kOwnerValue[] = "OwnerProcess";
constexpr char kStartValue[] = "OwnerStarted";
constexpr char kLockMutex[] = "KXFORM64.EntryEditLock";
constexpr DWORD kLockWaitMs = 10000;

// Whether this process holds the lock (it deletes the key when it lets go).
bool g_lockHeld = false;

bool StartTimeOf(HANDLE process, uint64_t *start) {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
    *start = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return true;
}

// Whether the process with that id and start time still runs. A process that cannot be asked
// for another reason than its absence counts as running.
bool OwnerRuns(uint32_t pid, uint64_t start) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    bool runs = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    uint64_t actual = 0;
    if (runs && StartTimeOf(h, &actual)) runs = actual == start;
    ::CloseHandle(h);
    return runs;
}

bool WriteOwner() {
    uint64_t start = 0;
    StartTimeOf(::GetCurrentProcess(), &start);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(start >> (8 * i));
    return RegistryWriteDword(RegistryRoot::CurrentUser, kLockKey, kLockValue, 2) &&
           RegistryWriteDword(RegistryRoot::CurrentUser, kLockKey, kOwnerValue,
                              ::GetCurrentProcessId()) &&
           RegistryWriteValue(RegistryRoot::CurrentUser, kLockKey, kStartValue, kRegBinary, bytes,
                              sizeof bytes);
}

LockState ReadLockState(KeyCreation creation) {
    LockState s{};
    s.creation = creation == KeyCreation::Created   ? LockState::Created
                 : creation == KeyCreation::Existed ? LockState::Existed
                                                    : LockState::Failed;
    if (s.creation != LockState::Existed) return s;
    s.valueRead = RegistryReadDword(RegistryRoot::CurrentUser, kLockKey, kLockValue, &s.value);
    uint32_t pid = 0, got = 0, type = 0;
    unsigned char bytes[8] = {};
    if (RegistryReadDword(RegistryRoot::CurrentUser, kLockKey, kOwnerValue, &pid) &&
        RegistryReadValue(RegistryRoot::CurrentUser, kLockKey, kStartValue, bytes, sizeof bytes,
                          &got, &type) &&
        got == sizeof bytes && type == kRegBinary) {
        uint64_t start = 0;
        for (int i = 7; i >= 0; --i) start = start << 8 | bytes[i];
        s.ownerRecorded = true;
        s.ownerAlive = OwnerRuns(pid, start);
    }
    return s;
}

}  // namespace

int EnterEditFormLock() {
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, kLockMutex);
    bool serialised = false;
    if (mutex) {
        DWORD w = ::WaitForSingleObject(mutex, kLockWaitMs);
        serialised = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    }
    int result = 0;
    if (mutex && !serialised) {
        result = 2;  // another caller is taking the lock this moment and does not let go
    } else {
        LockState s = ReadLockState(RegistryCreateKey(RegistryRoot::CurrentUser, kLockKey));
        switch (DecideLock(s)) {
        case LockDecision::Take:
            if (WriteOwner()) {
                g_lockHeld = true;
                result = 1;
            } else if (s.creation == LockState::Created) {
                // A key we made but could not write would block everyone: it goes again.
                RegistryDeleteKey(RegistryRoot::CurrentUser, kLockKey);
            }
            break;
        case LockDecision::Busy:
            result = 2;
            break;
        case LockDecision::Fail:
            break;
        }
    }
    if (serialised) ::ReleaseMutex(mutex);
    if (mutex) ::CloseHandle(mutex);
    return result;
}

int LeaveEditFormLock() {
    if (!g_lockHeld) return 0;
    g_lockHeld = false;
    return RegistryDeleteKey(RegistryRoot::CurrentUser, kLockKey) ? 1 : 0;
}

}  // namespace kx
