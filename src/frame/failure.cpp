// The export edge of failure reporting (failure.h).
#include "frame/failure.h"

#include "frame/platform.h"
#include "kxform.h"

namespace kx {

static_assert(kErrorMessageFlag == KX_ERROR_MESSAGE_FLAG, "the header names the same bit");

namespace {
int g_depth = 0;
}  // namespace

uint32_t CallerErrorOf(uint32_t reason, uint32_t platformCode) {
    if (reason) return kErrorMessageFlag | (reason & 0xFFFFu);
    return platformCode;
}

CallerReport::CallerReport() : outermost(g_depth == 0) {
    ++g_depth;
    if (!outermost) return;
    ClearReason();
    ClearPlatformError();
}

CallerReport::~CallerReport() {
    --g_depth;
    if (!outermost) return;
    const PlatformError &e = LastPlatformError();
    SetCallerError(CallerErrorOf(PendingMessageId, e.failure == PlatformFailure::None ? 0 : e.code));
}

}  // namespace kx
