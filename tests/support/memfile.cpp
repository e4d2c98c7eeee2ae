/*
 * Implements the file operations over a caller's byte vector, with a position that reads and
 * writes advance and seeks set freely, even past the end. OpenMemoryFile binds the table
 * kMemoryOps to a new MemoryFile, and the operations cast the File pointer back to it, which needs
 * base to stay the first member.
 */
#include "support/memfile.h"

#include <cstring>
#include <new>

namespace kxtest {

using kx::File;
using kx::FileOps;

namespace {

struct MemoryFile {
    File base;
    std::vector<unsigned char> *bytes;
    uint32_t position;
};

MemoryFile *M(File *f) { return reinterpret_cast<MemoryFile *>(f); }

bool MRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    MemoryFile *m = M(f);
    size_t size = m->bytes->size();
    // At or past the end nothing is read, yet the call succeeds with a count of 0. With 10 bytes,
    // position 8 and length 5, it reads 2.
    size_t n = m->position >= size ? 0 : size - m->position;
    if (n > length) n = length;
    if (n) std::memcpy(buffer, m->bytes->data() + m->position, n);
    m->position += static_cast<uint32_t>(n);
    *got = static_cast<uint32_t>(n);
    return true;
}

bool MWrite(File *f, const void *buffer, uint32_t length) {
    MemoryFile *m = M(f);
    // Added in 64 bits so that the sum cannot wrap before the limit check.
    uint64_t end = uint64_t{m->position} + length;
    if (end > 0xFFFFFFFFu) return false;
    try {
        // Grows only; a gap left by a seek past the end is filled with zeros.
        if (m->bytes->size() < end) m->bytes->resize(static_cast<size_t>(end), 0);
    } catch (...) {
        return false;
    }
    if (length) std::memcpy(m->bytes->data() + m->position, buffer, length);
    m->position = static_cast<uint32_t>(end);
    return true;
}

bool MSeek(File *f, uint32_t position) {
    M(f)->position = position;
    return true;
}

bool MSize(File *f, uint32_t *size) {
    *size = static_cast<uint32_t>(M(f)->bytes->size());
    return true;
}

bool MTruncate(File *f) {
    MemoryFile *m = M(f);
    try {
        m->bytes->resize(m->position, 0);
    } catch (...) {
        return false;
    }
    return true;
}

void MClose(File *f) { delete M(f); }

const FileOps kMemoryOps = {MRead, MWrite, MSeek, MSize, MTruncate, MClose};

}  // namespace

File *OpenMemoryFile(std::vector<unsigned char> *bytes) {
    auto *m = new (std::nothrow) MemoryFile{{&kMemoryOps}, bytes, 0};
    return m ? &m->base : nullptr;
}

}  // namespace kxtest
