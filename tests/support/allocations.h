// Tests: allocations of the library that fail as if memory had run out.
#pragma once
#include "frame/work.h"

namespace kxtest {

namespace allocations {
inline int left = 0;
inline bool Gate() {
    if (left <= 0) return false;
    --left;
    return true;
}
}  // namespace allocations

// The next n work block and global block allocations fail; 0 ends it.
inline void FailNextAllocations(int n) {
    allocations::left = n;
    kx::SetAllocationGate(n > 0 ? allocations::Gate : nullptr);
}

}  // namespace kxtest
