/*
 * Checks form names and picks the storage number for a form. FindFreeStorageNumber keeps the
 * number of a form already listed under the name; otherwise it takes the lowest number that
 * neither the printer's records nor the caller's series uses. The series carries the numbers given
 * out from one call to the next.
 */
#include "storage/numbers.h"

#include <cstring>

#include "frame/bytes.h"

namespace kx {

int IsRegistrableFormName(const char *name) {
    if (!name) return 0;
    size_t n = 0;
    for (; name[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(name[n]);
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        std::strchr("!%'()-_", c) != nullptr;
        // The 25th character is refused here, before counting goes on; the loop ends at the
        // terminator, so strchr is not given a zero.
        if (!ok || n >= 24) return 0;
    }
    return n >= 1 ? 1 : 0;
}

namespace {

// The storage number of a record whose form management data are valid, else 0.
uint32_t StoredNumber(const StoredFormRecord &r) {
    if (!IsFMIRecord(r.fmi, r.fmiLength)) return 0;
    FMIRecord f;
    ReadFMIRecord(r.fmi, r.fmiLength, &f);
    return f.storageNumber;
}

}  // namespace

uint32_t FindFreeStorageNumber(const StoredFormRecord *records, uint32_t count,
                               StorageNumberSeries *series, const char *name, uint32_t numberWithoutList) {
    // Without a list nothing can be compared, so the caller's number is returned and the series
    // stays unchanged.
    if (!records || count == 0) return numberWithoutList;
    for (uint32_t i = 0; name && i < count; ++i) {
        if (IsFMIRecord(records[i].fmi, records[i].fmiLength) &&
            FieldEquals(reinterpret_cast<const unsigned char *>(records[i].name), sizeof records[i].name, name))
            return StoredNumber(records[i]);
    }
    bool used[kStorageNumberMax + 1] = {};
    for (uint32_t i = 0; i < count; ++i) {
        // A record without valid data gives 0, which the range check drops.
        uint32_t n = StoredNumber(records[i]);
        if (n >= 1 && n <= kStorageNumberMax) used[n] = true;
    }
    for (uint32_t i = 0; series && i < series->count; ++i) {
        if (series->numbers[i] >= 1 && series->numbers[i] <= kStorageNumberMax) used[series->numbers[i]] = true;
    }
    for (uint32_t n = 1; n <= kStorageNumberMax; ++n) {
        if (used[n]) continue;
        // With 1, 2 and 4 in the records and 3 in the series, 5 is returned and appended.
        if (series && series->count < kStorageNumberMax) series->numbers[series->count++] = n;
        return n;
    }
    return 0;
}

}  // namespace kx
