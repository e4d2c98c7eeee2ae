#include "support/faultfile.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace kxtest {

using kx::File;
using kx::FileMode;
using kx::FileOps;

namespace {

uint32_t g_calls = 0;
uint32_t g_failAt = 0;
FaultMode g_mode = FaultMode::Once;
FaultCalls g_counted = FaultCalls::FileIo;
bool g_fired = false;
uint32_t g_largest = 0;
bool g_killing = false;  // the kill layer is in place instead of the fault layer
uint32_t g_killAt = 0;

// Runs before Pass, so a transfer that is made to fail still counts towards the largest.
void Note(uint32_t length) {
    if (length > g_largest) g_largest = length;
}

// Ends the process on the spot: no destructor, no flush, no handler of the library runs.
[[noreturn]] void EndProcessNow() {
#ifdef _WIN32
    ::TerminateProcess(::GetCurrentProcess(), 9);
#else
    ::kill(::getpid(), SIGKILL);
#endif
    for (;;) {
    }
}

struct FaultFile {
    File base;
    File *inner;
};

// The cast holds because base is the first member of FaultFile.
File *Inner(File *f) { return reinterpret_cast<FaultFile *>(f)->inner; }

// A call of the fault layer: counted, and failing when it is the chosen one.
bool Pass() {
    if (g_killing) return true;
    ++g_calls;
    if (g_failAt != 0 && (g_calls == g_failAt || (g_mode == FaultMode::FromThenOn && g_calls > g_failAt))) {
        g_fired = true;
        return false;
    }
    return true;
}

bool PassEvery() { return g_counted == FaultCalls::Every ? Pass() : true; }

// A change, for the kill layer: counted, and the process ends before the chosen one.
void Change() {
    if (!g_killing) return;
    ++g_calls;
    if (g_killAt != 0 && g_calls == g_killAt) EndProcessNow();
}

bool FRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    Note(length);
    if (!Pass()) return false;
    return Inner(f)->ops->read(Inner(f), buffer, length, got);
}
bool FWrite(File *f, const void *buffer, uint32_t length) {
    Note(length);
    Change();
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
    Change();
    if (!Pass()) return false;
    return Inner(f)->ops->truncate(Inner(f));
}
bool FFlush(File *f) { return kx::Flush(Inner(f)); }
void FClose(File *f) {
    // A failing close still closes: the call only reports failure to no one.
    PassEvery();
    kx::Close(Inner(f));
    delete reinterpret_cast<FaultFile *>(f);
}

const FileOps kFaultOps = {FRead, FWrite, FSeek, FSize, FTruncate, FClose, FFlush};

File *FaultOpen(const char *path, FileMode mode) {
    if (mode == FileMode::Create || mode == FileMode::CreateNew) Change();
    if (!PassEvery()) return nullptr;
    File *inner = kx::PlatformFileOpener()(path, mode);
    if (!inner) return nullptr;
    auto *f = new (std::nothrow) FaultFile{{&kFaultOps}, inner};
    if (!f) {
        kx::Close(inner);
        return nullptr;
    }
    return &f->base;
}

bool FRemove(const char *path) {
    Change();
    return PassEvery() && kx::PlatformFileSystem().remove(path);
}
bool FCopy(const char *source, const char *destination) {
    Change();
    return PassEvery() && kx::PlatformFileSystem().copy(source, destination);
}
bool FMove(const char *source, const char *destination) {
    Change();
    return PassEvery() && kx::PlatformFileSystem().move(source, destination);
}

const kx::FileSystemOps kFaultFileSystem = {FRemove, FCopy, FMove};

void Start() {
    g_calls = 0;
    g_fired = false;
    g_largest = 0;
    kx::SetFileOpener(FaultOpen);
    kx::SetFileSystemLayer(&kFaultFileSystem);
}

}  // namespace

void StartFaultLayer(uint32_t failAt, FaultMode mode, FaultCalls calls) {
    g_failAt = failAt;
    g_mode = mode;
    g_counted = calls;
    g_killing = false;
    Start();
}

void StartKillLayer(uint32_t killAt) {
    g_failAt = 0;
    g_killing = true;
    g_killAt = killAt;
    Start();
}

uint32_t StopFaultLayer() {
    kx::SetFileOpener(nullptr);
    kx::SetFileSystemLayer(nullptr);
    g_failAt = 0;
    g_killing = false;
    g_killAt = 0;
    return g_calls;
}

bool FaultFired() { return g_fired; }

uint32_t LargestTransfer() { return g_largest; }

}  // namespace kxtest
