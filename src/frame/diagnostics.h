// Where a tool in the driver's process finds why the library's last call failed.
//
// The library has no data exports: the reason of its last failure (PendingMessageId) is
// reached through a small block in a section of its own, named ".kxdiag", that a test bench
// such as formtool finds in the loaded module's section table. The block is read-only; the
// id it points to is the library's own module-wide state, and its two functions say and
// forget the platform's last error (the call and the name it failed on).
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

constexpr char kDiagnosticsSection[8] = {'.', 'k', 'x', 'd', 'i', 'a', 'g', 0};
constexpr char kDiagnosticsMagic[8] = {'K', 'X', 'D', 'I', 'A', 'G', '0', '2'};

struct DiagnosticsBlock {
    char magic[8];                // kDiagnosticsMagic
    uint32_t *pendingMessageId;   // the string-table id of the last failure, or 1 to 3, or 0
    // The platform's last error as a sentence ("C:\forms does not exist") into out, cut to
    // size - 1 and terminated; 0 characters when no platform call has failed since the last
    // clearPlatformError.
    size_t (*describePlatformError)(char *out, size_t size);
    void (*clearPlatformError)();
};

}  // namespace kx
