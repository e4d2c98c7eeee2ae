// The library's diagnostics block (see diagnostics.h); only the DLL carries it.
#include "frame/diagnostics.h"

#include "frame/platform.h"

namespace kx {

namespace {
size_t DescribeLastPlatformError(char *out, size_t size) {
    if (size) out[0] = 0;
    if (LastPlatformError().failure == PlatformFailure::None) return 0;
    return DescribePlatformError(LastPlatformError(), out, size);
}
}  // namespace

extern const DiagnosticsBlock kDiagnosticsBlock;
__attribute__((section(".kxdiag"), used)) const DiagnosticsBlock kDiagnosticsBlock = {
    {'K', 'X', 'D', 'I', 'A', 'G', '0', '3'}, DescribeLastPlatformError};

}  // namespace kx
