// Fuzz target: a job-language form list reply, checked and walked in both passes for every
// record kind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "printercomm/fmi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    uint32_t n = 0;
    const unsigned char *area = kx::LKJLCheck(data, static_cast<uint32_t>(size), &n);
    if (!area) return 0;
    for (uint32_t kind = 1; kind <= 3; ++kind) {
        uint32_t count = kx::WalkKJLData(area, n, kind, nullptr, 0);
        if (count == 0) continue;
        // Room for the counted rows only, so that a store past them is caught.
        std::vector<unsigned char> block(static_cast<size_t>(count) * kx::StoredFormRecordSize(kind));
        uint32_t stored = kx::WalkKJLData(area, n, kind, block.data(), count);
        if (stored > count) __builtin_trap();
        if (kind == kx::kStoredFormRecords) {
            auto *records = reinterpret_cast<kx::StoredFormRecord *>(block.data());
            for (uint32_t i = 0; i < stored; ++i) {
                if (std::memchr(records[i].name, 0, sizeof records[i].name) == nullptr) __builtin_trap();
                if (kx::IsFMIRecord(records[i].fmi, records[i].fmiLength)) {
                    kx::FMIRecord r;
                    kx::ReadFMIRecord(records[i].fmi, records[i].fmiLength, &r);
                }
            }
        }
    }
    return 0;
}
