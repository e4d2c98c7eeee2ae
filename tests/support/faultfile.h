// A file layer that counts the I/O calls made on the files it opens and can make one of them
// fail: the tool with which the database's editing operations are shown to fail cleanly.
//
// Counted calls are read, write, seek, size and truncation (opening and closing are not).
// A failing call does nothing and reports failure; every other call goes to the layer below.
#pragma once
#include <cstdint>

#include "frame/platform.h"

namespace kxtest {

enum class FaultMode {
    Once,        // only the chosen call fails: what follows it (undoing, say) works
    FromThenOn,  // the chosen call and every counted call after it fail, as on a lost disk
};

// Which calls the layer counts.
enum class FaultCalls {
    FileIo,  // read, write, seek, size and truncation of the files it opens
    Every,   // those, and opening, closing, deleting, copying and moving files as well
};

// Puts the counting layer in front of the platform's own (SetFileOpener, and for Every also
// SetFileSystemLayer) and resets the count. failAt = 0 only counts; failAt = n makes the n-th
// counted call fail (and, FromThenOn, every one after it).
void StartFaultLayer(uint32_t failAt, FaultMode mode = FaultMode::Once,
                     FaultCalls calls = FaultCalls::FileIo);

// Changes a process makes to files: writes, truncations, opens that make or empty a file,
// deletes, copies and moves. With killAt = n the process ends at once, as if killed, just
// before its n-th change (the n-th is not made); 0 only counts. The count is kept in the
// layer, so StopFaultLayer gives it back.
void StartKillLayer(uint32_t killAt);
// Removes the layer; the number of counted calls made while it was in place.
uint32_t StopFaultLayer();
// Whether the chosen call has been reached (and failed).
bool FaultFired();
// The most bytes that one read or write asked for while the layer was in place: the measure
// of the work buffers an operation uses on the file.
uint32_t LargestTransfer();

}  // namespace kxtest
