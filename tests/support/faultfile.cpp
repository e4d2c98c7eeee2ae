/*
 * Wraps the files that the platform's opener returns so that their I/O can be counted and made to
 * fail on demand. FaultOpen pairs each inner file with the table kFaultOps, whose functions ask
 * Pass first and forward to the inner file only if it agrees. The counters are shared by all
 * wrapped files, so a call's number runs across them.
 */
#include "support/faultfile.h"

#include <new>

namespace kxtest {

using kx::File;
using kx::FileMode;
using kx::FileOps;

namespace {

uint32_t g_calls = 0;
uint32_t g_failAt = 0;
FaultMode g_mode = FaultMode::Once;
bool g_fired = false;
uint32_t g_largest = 0;

// Runs before Pass, so a transfer that is made to fail still counts towards the largest.
void Note(uint32_t length) {
    if (length > g_largest) g_largest = length;
}

struct FaultFile {
    File base;
    File *inner;
};

// The cast holds because base is the first member of FaultFile.
File *Inner(File *f) { return reinterpret_cast<FaultFile *>(f)->inner; }

bool Pass() {
    ++g_calls;
    // With g_failAt 3, calls 1 and 2 pass and 3 fails; call 4 passes under Once but fails under
    // FromThenOn.
    if (g_failAt != 0 && (g_calls == g_failAt || (g_mode == FaultMode::FromThenOn && g_calls > g_failAt))) {
        g_fired = true;
        return false;
    }
    return true;
}

bool FRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    Note(length);
    if (!Pass()) return false;
    return Inner(f)->ops->read(Inner(f), buffer, length, got);
}
bool FWrite(File *f, const void *buffer, uint32_t length) {
    Note(length);
    if (!Pass()) return false;
    return Inner(f)->ops->write(Inner(f), buffer, length);
}
bool FSeek(File *f, uint32_t position) {
    if (!Pass()) return false;
    return Inner(f)->ops->seek(Inner(f), position);
}
bool FSize(File *f, uint32_t *size) {
    if (!Pass()) return false;
    return Inner(f)->ops->size(Inner(f), size);
}
bool FTruncate(File *f) {
    if (!Pass()) return false;
    return Inner(f)->ops->truncate(Inner(f));
}
void FClose(File *f) {
    kx::Close(Inner(f));
    delete reinterpret_cast<FaultFile *>(f);
}

const FileOps kFaultOps = {FRead, FWrite, FSeek, FSize, FTruncate, FClose};

File *FaultOpen(const char *path, FileMode mode) {
    File *inner = kx::PlatformFileOpener()(path, mode);
    if (!inner) return nullptr;
    auto *f = new (std::nothrow) FaultFile{{&kFaultOps}, inner};
    if (!f) {
        kx::Close(inner);
        return nullptr;
    }
    return &f->base;
}

}  // namespace

void StartFaultLayer(uint32_t failAt, FaultMode mode) {
    g_calls = 0;
    g_failAt = failAt;
    g_mode = mode;
    g_fired = false;
    g_largest = 0;
    kx::SetFileOpener(FaultOpen);
}

uint32_t StopFaultLayer() {
    kx::SetFileOpener(nullptr);
    // Files still open stop failing; g_fired and g_largest stay readable until the next start.
    g_failAt = 0;
    return g_calls;
}

bool FaultFired() { return g_fired; }

uint32_t LargestTransfer() { return g_largest; }

}  // namespace kxtest
