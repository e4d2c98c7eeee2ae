// Work blocks: every operation takes one zero-filled block for its paths and buffers and
// releases it on every path out.
#pragma once
#include <memory>
#include <new>

#include "frame/module.h"

namespace kx {

// The allocation gate, asked before each work block and each global block the library takes:
// true makes that allocation fail as if memory had run out. None by default; a test puts one
// in place to walk the paths where memory runs out (null removes it).
using AllocationGate = bool (*)();
void SetAllocationGate(AllocationGate gate);
bool AllocationShouldFail();

template <typename T>
std::unique_ptr<T> NewWork() {
    if (AllocationShouldFail()) return nullptr;
    return std::unique_ptr<T>(new (std::nothrow) T());
}

// The work block of an operation; when none can be had, null with 401 (memory) pending, which
// the operation passes on by returning its failure value.
template <typename T>
std::unique_ptr<T> TakeWork() {
    auto w = NewWork<T>();
    if (!w) LeaveReason(kMsgMemory);
    return w;
}

}  // namespace kx
