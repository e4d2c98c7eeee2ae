#include "dialogs/editformlock.h"

namespace kx {

LockDecision DecideLock(const LockState &s) {
    switch (s.creation) {
    case LockState::Failed:
        return LockDecision::Fail;
    case LockState::Created:
        return LockDecision::Take;
    case LockState::Existed:
        break;
    }
    if (s.ownerRecorded) {
        if (!s.ownerAlive) return LockDecision::Take;
        return s.valueRead && (s.value & 0xFFFF) != 2 ? LockDecision::Take : LockDecision::Busy;
    }
    // A key of another driver (or one being made by it this moment): honoured while it says
    // a dialog is open or cannot be read.
    if (!s.valueRead || (s.value & 0xFFFF) == 2) return LockDecision::Busy;
    return LockDecision::Take;
}

}  // namespace kx
