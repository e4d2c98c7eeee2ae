// Which forms the printer's storage accepts, and the storage numbers forms are registered
// under.
#pragma once
#include <cstdint>

#include "printercomm/fmi.h"

namespace kx {

// A name of 1 to 24 characters, each a digit, a letter A-Z or a-z, or one of ! % ' ( ) - _.
int IsRegistrableFormName(const char *name);

constexpr uint32_t kStorageNumberMax = 200;

// The numbers handed out in one series of registrations.
struct StorageNumberSeries {
    uint32_t count = 0;
    uint32_t numbers[kStorageNumberMax];
};

// The storage number for a form of the name: without a stored list (or with an empty one) the
// number given; the number of a valid stored form of the same name (exact comparison); else
// the lowest number from 1 to 200 that neither the series nor a valid stored form uses, which
// joins the series. 0 when none is free.
uint32_t FindFreeStorageNumber(const StoredFormRecord *records, uint32_t count,
                               StorageNumberSeries *series, const char *name, uint32_t numberWithoutList);

}  // namespace kx
