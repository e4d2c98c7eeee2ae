// How a failure travels, from the call that meets it to the driver that called the library.
//
// 1. Where it happens. An operation that fails and knows why leaves the message id that says
//    so (frame/messageids.h) with LeaveReason, and returns its failure value (0, -1, or what
//    its header names). One built on others keeps the inner reason unless it has a better one;
//    LeaveReasonKeepingMemory keeps 401, the one reason no step may hide. A failed platform
//    call is noted by the platform layer itself, with the call and the name it failed on
//    (NotePlatformError, frame/platform.h). The basic helpers leave no reason.
// 2. Who shows it. The caller that owns a window shows a box: the reason that was left
//    (ReasonOr: or the step's own message when none was), or the step's own message unless the
//    reason is 401 (MemoryOr). Exports without a window show nothing.
// 3. What the driver gets. Every export holds a CallerReport (inside its DatabaseScope): the
//    outermost one clears the reason and the platform error when the call begins, and when
//    the call returns leaves in the thread's last error (GetLastError) the call's own reason:
//    KX_ERROR_MESSAGE_FLAG | the message id when one was left (the text is the library's
//    string of that id, LoadString), else the platform's own error code of the call that
//    failed, else 0. The result says whether the call failed; the last error says why.
#pragma once
#include <cstdint>

#include "frame/messageids.h"

namespace kx {

// String-table id of the reason the running call failed, 0 = none; or one of the overlay
// matching's reasons 1 to 3.
extern uint32_t PendingMessageId;

inline void LeaveReason(uint32_t id) { PendingMessageId = id; }
inline void LeaveReasonKeepingMemory(uint32_t id) {
    if (PendingMessageId != kMsgMemory) PendingMessageId = id;
}
// Forgets the reason before a step whose own failure is to be told apart.
inline void ClearReason() { PendingMessageId = 0; }
inline uint32_t PendingReason() { return PendingMessageId; }
// The message a window shows for a failed step: the reason left, or the step's own message.
inline uint32_t ReasonOr(uint32_t stepMessage) { return PendingMessageId ? PendingMessageId : stepMessage; }
// The step's own message, unless the step ran out of memory.
inline uint32_t MemoryOr(uint32_t stepMessage) {
    return PendingMessageId == kMsgMemory ? kMsgMemory : stepMessage;
}

// The bit of an application's own error codes; the low 16 bits are the message id.
constexpr uint32_t kErrorMessageFlag = 0x20000000u;

// The last error a call leaves for its caller: see 3 above.
uint32_t CallerErrorOf(uint32_t reason, uint32_t platformCode);

// The export edge: see 3 above. Nested reports (an export called by the library itself, a
// dialog's message inside a dialog export) leave everything to the outermost one.
struct CallerReport {
    CallerReport();
    ~CallerReport();
    CallerReport(const CallerReport &) = delete;
    CallerReport &operator=(const CallerReport &) = delete;
    bool outermost;
};

}  // namespace kx
