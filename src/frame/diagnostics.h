// Where a tool in the driver's process finds the platform call that made the library's last
// call fail.
//
// Why a call failed reaches every caller in the thread's last error (frame/failure.h): the
// message id, or the platform's error code. What that number cannot carry is the name the
// platform call failed on; for support, a test bench such as formtool finds it in a small
// read-only block in a section of the library's own, named ".kxdiag", in the loaded module's
// section table (the library has no data exports).
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

constexpr char kDiagnosticsSection[8] = {'.', 'k', 'x', 'd', 'i', 'a', 'g', 0};
constexpr char kDiagnosticsMagic[8] = {'K', 'X', 'D', 'I', 'A', 'G', '0', '3'};

struct DiagnosticsBlock {
    char magic[8];                // kDiagnosticsMagic
    // The platform call that failed in the library's last call, as a sentence ("C:\forms does
    // not exist") into out, cut to size - 1 and terminated; 0 characters when none failed.
    size_t (*describePlatformError)(char *out, size_t size);
};

}  // namespace kx
