// The export edge of failure reporting: what a call leaves in its caller's last error.
#include <gtest/gtest.h>

#include "frame/failure.h"
#include "frame/platform.h"

namespace {

TEST(CallerReport, TheOutermostCallLeavesItsOwnReasonForTheCaller) {
    struct Case {
        const char *what;
        uint32_t reason;        // left by the call
        bool platformFailed;    // a platform call failed in it
        uint32_t expected;
    };
    const Case cases[] = {
        {"a message id", kx::kMsgRegisterFailed, true, kx::kErrorMessageFlag | 404},
        {"a matching reason", kx::kReasonPaperSize, false, kx::kErrorMessageFlag | 2},
        {"only the platform's error", 0, true, 32},
        {"no reason at all", 0, false, 0},
    };
    for (const Case &c : cases) {
        // A stale reason and platform error of an earlier call do not reach this one.
        kx::LeaveReason(kx::kMsgListDamaged);
        kx::NotePlatformError(kx::PlatformCall::OpenFile, "C:\\old.txt", nullptr, 5);
        kx::SetCallerError(0xDEAD);
        {
            kx::CallerReport report;
            EXPECT_EQ(kx::PendingReason(), 0u) << c.what;
            EXPECT_EQ(kx::LastPlatformError().failure, kx::PlatformFailure::None) << c.what;
            if (c.platformFailed) kx::NotePlatformError(kx::PlatformCall::OpenFile, "C:\\a.FGP", nullptr, 32);
            {
                // An export the library calls itself, or a dialog's message: it clears nothing
                // and leaves the last error to the outermost call.
                kx::CallerReport inner;
                EXPECT_FALSE(inner.outermost);
                if (c.reason) kx::LeaveReason(c.reason);
            }
            EXPECT_EQ(kx::CallerError(), 0xDEADu) << c.what;
            EXPECT_TRUE(report.outermost);
        }
        EXPECT_EQ(kx::CallerError(), c.expected) << c.what;
    }
}

TEST(FailureRules, TheWindowShowsTheReasonOrTheStepsOwnMessage) {
    kx::ClearReason();
    EXPECT_EQ(kx::ReasonOr(kx::kMsgCannotSave), kx::kMsgCannotSave);
    EXPECT_EQ(kx::MemoryOr(kx::kMsgCannotSave), kx::kMsgCannotSave);
    kx::LeaveReason(kx::kMsgListDamaged);
    EXPECT_EQ(kx::ReasonOr(kx::kMsgCannotSave), kx::kMsgListDamaged);
    EXPECT_EQ(kx::MemoryOr(kx::kMsgCannotSave), kx::kMsgCannotSave);
    kx::LeaveReasonKeepingMemory(kx::kMsgRegisterFailed);
    EXPECT_EQ(kx::PendingReason(), kx::kMsgRegisterFailed);
    kx::LeaveReason(kx::kMsgMemory);
    kx::LeaveReasonKeepingMemory(kx::kMsgRegisterFailed);
    EXPECT_EQ(kx::PendingReason(), kx::kMsgMemory);
    EXPECT_EQ(kx::ReasonOr(kx::kMsgCannotSave), kx::kMsgMemory);
    EXPECT_EQ(kx::MemoryOr(kx::kMsgCannotSave), kx::kMsgMemory);
    kx::ClearReason();
}

}  // namespace
