// Fuzz target: a received FMI record of any length, tested and read field by field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "printercomm/fmi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Exactly the received bytes in a buffer of their own, so any read beyond them is caught.
    std::vector<unsigned char> bytes(data, data + size);
    uint32_t length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    int valid = kx::IsFMIRecord(bytes.data(), length);
    if (valid && (length < 7 || length > 256)) __builtin_trap();
    if (length <= kx::kFMIAreaSize) {
        kx::FMIRecord r;
        kx::ReadFMIRecord(bytes.data(), length, &r);
        if (std::memchr(r.name, 0, sizeof r.name) == nullptr) __builtin_trap();
        unsigned char again[kx::kFMIRecordSize];
        kx::WriteFMIRecord(r, again);
        if (!kx::IsFMIRecord(again, kx::kFMIRecordSize)) __builtin_trap();
    }
    return 0;
}
