// Read windows in front of a platform file.
//
// Under Windows every platform call on a file is a system call (under wine a round trip to its
// server), while the database's read units are often a few bytes each: an entry, a slot, a
// length, a text. A file opened through the platform's opener is therefore given a small
// front: it keeps the file's position itself and moves the system's only when a read or write
// needs it elsewhere, and serves reads shorter than a window from a few windows of the file's
// bytes, each read once with one system read. Any write or truncation through the file drops
// every window before it is made.
//
// The windows stay true because of the share modes: while the file is open in a mode other
// than Shared, no other handle may write it (readers and updates share read access only), so
// its bytes change only through this file. A Shared file (the journal) is given no windows.
#pragma once
#include <cstdint>

#include "frame/platform.h"

namespace kx {

constexpr uint32_t kReadWindowSize = 4096;
constexpr int kReadWindows = 4;

// Wraps raw, a file of the platform just opened (at its start) whose every operation is a system call at the system's own
// position, into a file with the windows; raw belongs to the result (closed with it). When the
// front cannot be had (no memory), raw itself is returned.
File *WithReadWindows(File *raw);

}  // namespace kx
