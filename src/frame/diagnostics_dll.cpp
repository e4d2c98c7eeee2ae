// The library's diagnostics block (see diagnostics.h); only the DLL carries it.
#include "frame/diagnostics.h"

#include "frame/module.h"

namespace kx {

extern const DiagnosticsBlock kDiagnosticsBlock;
__attribute__((section(".kxdiag"), used)) const DiagnosticsBlock kDiagnosticsBlock = {
    {'K', 'X', 'D', 'I', 'A', 'G', '0', '1'}, &PendingMessageId};

}  // namespace kx
