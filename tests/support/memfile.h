// Files held in memory, behind the same file interface as the platform's own.
//
// A memory file edits a byte vector that the caller owns and keeps; it serves the tests of the
// file formats and of the editing algorithms, where a real file system would only be slower.
#pragma once
#include <vector>

#include "frame/platform.h"

namespace kxtest {

// Opens a file over bytes (not owned; they must outlive the file). Null when memory runs out.
kx::File *OpenMemoryFile(std::vector<unsigned char> *bytes);

}  // namespace kxtest
