// Host stand-in for the Windows file services, so that the database logic runs natively.
//
// Windows paths map into one directory (KX_HOST_ROOT, default /tmp/kxhost): "C:\A\B" becomes
// ROOT/C/A/B. The share modes become advisory locks: readers share, an update excludes
// everyone, as the Windows share modes of the library's opens do.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "frame/filewindows.h"
#include "frame/paths.h"
#include "frame/platform.h"

namespace kx {

std::string HostPath(const char *path) {
    const char *root = std::getenv("KX_HOST_ROOT");
    std::string out;
    const char *p = path;
    if (p[0] && p[1] == ':') {
        out = root ? root : "/tmp/kxhost";
        out += '/';
        out += p[0];
        p += 2;
        if (*p != '\\' && *p != '/') out += '/';
    }
    // A second byte 0x5C is part of its character, not a separator.
    for (const char *next; *p; p = next) {
        next = NextChar(p);
        if (*p == '\\') out += '/';
        else out.append(p, static_cast<size_t>(next - p));
    }
    return out;
}

namespace {

// base must stay the first member: callers hold a pointer to it, and the functions below cast that
// pointer back to the whole PosixFile.
struct PosixFile {
    File base;
    int fd;
};

int Fd(File *f) { return reinterpret_cast<PosixFile *>(f)->fd; }

// One read call may return less than was asked for, so the loop goes on until length is reached or
// the file ends. The end of the file is no error: the result is true with a smaller count. On an
// error the count is left unset.
bool PRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    uint32_t total = 0;
    while (total < length) {
        ssize_t n = ::read(Fd(f), static_cast<char *>(buffer) + total, length - total);
        if (n < 0) return false;
        if (n == 0) break;
        total += static_cast<uint32_t>(n);
    }
    *got = total;
    return true;
}

bool PWrite(File *f, const void *buffer, uint32_t length) {
    uint32_t total = 0;
    while (total < length) {
        ssize_t n = ::write(Fd(f), static_cast<const char *>(buffer) + total, length - total);
        if (n <= 0) return false;
        total += static_cast<uint32_t>(n);
    }
    return true;
}

bool PSeek(File *f, uint32_t position) { return ::lseek(Fd(f), position, SEEK_SET) >= 0; }

// Sizes are 32-bit throughout the file layer, so a file above 4294967295 bytes fails instead of
// having its size cut.
bool PSize(File *f, uint32_t *size) {
    struct stat st;
    if (::fstat(Fd(f), &st) != 0 || st.st_size > 0xFFFFFFFFLL) return false;
    *size = static_cast<uint32_t>(st.st_size);
    return true;
}

// ftruncate wants a length, so the current position is looked up and passed as the new end.
bool PTruncate(File *f) {
    off_t here = ::lseek(Fd(f), 0, SEEK_CUR);
    return here >= 0 && ::ftruncate(Fd(f), here) == 0;
}

bool PFlush(File *f) { return ::fsync(Fd(f)) == 0; }

void PClose(File *f) {
    auto *p = reinterpret_cast<PosixFile *>(f);
    ::close(p->fd);
    delete p;
}

const FileOps kPosixOps = {PRead, PWrite, PSeek, PSize, PTruncate, PClose, PFlush};

File *PosixOpen(const char *path, FileMode mode) {
    std::string host = HostPath(path);
    int flags = O_RDONLY;
    switch (mode) {
        case FileMode::Read: break;
        case FileMode::Update: flags = O_RDWR; break;
        case FileMode::Create: flags = O_RDWR | O_CREAT; break;
        case FileMode::CreateNew: flags = O_RDWR | O_CREAT | O_EXCL; break;
        case FileMode::Shared: flags = O_RDWR | O_CREAT; break;
    }
    auto fail = [&](int error, int fd) -> File * {
        NotePlatformError(PlatformCall::OpenFile, path, nullptr, static_cast<uint32_t>(error));
        if (fd >= 0) ::close(fd);
        return nullptr;
    };
    int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno, -1);
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(errno, fd);
    if (!S_ISREG(st.st_mode)) return fail(EISDIR, fd);
    bool shares = mode == FileMode::Read || mode == FileMode::Shared;
    if (::flock(fd, (shares ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) return fail(errno, fd);
    if (mode == FileMode::Create && ::ftruncate(fd, 0) != 0) return fail(errno, fd);
    auto *p = new (std::nothrow) PosixFile{{&kPosixOps}, fd};
    if (!p) {
        ::close(fd);
        return nullptr;
    }
    return mode == FileMode::Shared ? &p->base : WithReadWindows(&p->base);
}

// Without replace, O_EXCL makes an existing destination fail the open, so its contents stay
// untouched.
bool CopyBytes(const std::string &from, const std::string &to, bool replace) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | (replace ? 0 : O_EXCL) | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buffer[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) ok = false;
        if (n <= 0) break;
        // A short write counts as a failure; there is no second attempt for the rest.
        if (::write(out, buffer, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // Some file systems report a write error only at close, so its result counts too.
    if (::close(out) != 0) ok = false;
    return ok;
}

// Text of 260 characters plus its terminator just fills the 261 bytes. Empty or longer text gives
// false and an empty result.
bool Fits(char *out261, const std::string &text) {
    if (text.empty() || text.size() > 260) {
        out261[0] = 0;
        return false;
    }
    std::memcpy(out261, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

FileOpener PlatformFileOpener() { return PosixOpen; }

bool PathExists(const char *path) {
    struct stat st;
    return ::stat(HostPath(path).c_str(), &st) == 0;
}

bool QueryFileSize(const char *path, uint32_t *size) {
    struct stat st;
    if (::stat(HostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    return true;
}

bool QueryFileStamp(const char *path, FileStamp *out) {
    struct stat st;
    if (::stat(HostPath(path).c_str(), &st) != 0) return false;
    out->directory = S_ISDIR(st.st_mode);
    out->size = static_cast<uint64_t>(st.st_size);
    out->lastWrite = static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000u +
                     static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
    return true;
}

uint64_t CurrentFileTime() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 10000000u + static_cast<uint64_t>(now.tv_nsec) / 100u;
}

uint32_t InUseErrorCode() { return EBUSY; }

// The numbers follow GetDriveTypeA: 3 is a fixed drive, 1 a root that does not exist. FileExists
// relies on existing drives being 2 or more.
uint32_t DriveTypeOf(const char *root) {
    struct stat st;
    return ::stat(HostPath(root).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 3 : 1;
}

bool SetAttributesNormal(const char *path) {
    std::string host = HostPath(path);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return false;
    // Only the owner's write bit is added and the other permissions stay: 0444 becomes 0644.
    return ::chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

namespace {

bool PDelete(const char *path) {
    if (::unlink(HostPath(path).c_str()) == 0) return true;
    NotePlatformError(PlatformCall::DeleteFile, path, nullptr, static_cast<uint32_t>(errno));
    return false;
}

bool PCopy(const char *source, const char *destination) {
    return CopyBytes(HostPath(source), HostPath(destination), false);
}

bool PMove(const char *source, const char *destination) {
    std::string from = HostPath(source), to = HostPath(destination);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno == ENOENT) {
        NotePlatformError(PlatformCall::MoveFile, source, nullptr, ENOENT);
        return false;
    }
    if (!CopyBytes(from, to, true)) return false;
    return ::unlink(from.c_str()) == 0;
}

const FileSystemOps kPosixFileSystem = {PDelete, PCopy, PMove};

}  // namespace

const FileSystemOps &PlatformFileSystem() { return kPosixFileSystem; }

// An advisory lock on a file of the name under the host root's lock directory: the system
// drops it when its holder ends.
struct NamedLock {
    int fd;
};

NamedLock *TakeNamedLock(const char *name, uint32_t timeoutMs) {
    std::string dir = HostPath("C:\\.locks");
    ::mkdir(HostPath("C:\\").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    for (uint32_t waited = 0;; ++waited) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (waited >= timeoutMs) {
            ::close(fd);
            return nullptr;
        }
        ::usleep(1000);
    }
    auto *lock = new (std::nothrow) NamedLock{fd};
    if (!lock) ::close(fd);
    return lock;
}

void ReleaseNamedLock(NamedLock *lock) {
    if (!lock) return;
    ::close(lock->fd);
    delete lock;
}

uint32_t FreshNumber() {
    static uint32_t counter = 0;
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    uint32_t x = static_cast<uint32_t>(t.tv_nsec) ^ (static_cast<uint32_t>(::getpid()) << 16) ^
                 (++counter * 0x9E3779B9u);
    return x ? x : 1;
}

// A cluster is presented as one sector of f_frsize bytes, the unit in which f_bavail counts. The
// product FreeBytesOf forms therefore comes out right, and a block count above 32 bits is capped.
bool QueryFreeSpace(const char *root, uint32_t *sectorsPerCluster, uint32_t *bytesPerSector,
                    uint32_t *freeClusters) {
    struct statvfs vfs;
    if (::statvfs(HostPath(root).c_str(), &vfs) != 0) return false;
    *sectorsPerCluster = 1;
    *bytesPerSector = static_cast<uint32_t>(vfs.f_frsize);
    *freeClusters = vfs.f_bavail > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(vfs.f_bavail);
    return true;
}

bool GetSystemDir(char *out261) {
    const char *dir = std::getenv("KX_SYSTEM_DIR");
    return Fits(out261, dir ? dir : "C:\\windows\\system32");
}

bool GetCompatSystemDir(char *out261) {
    const char *dir = std::getenv("KX_COMPAT_SYSTEM_DIR");
    return Fits(out261, dir ? dir : "");
}

bool GetCurrentDir(char *out261) { return Fits(out261, "C:\\"); }

bool GetModulePath(char *out261) {
    const char *path = std::getenv("KX_MODULE_PATH");
    return Fits(out261, path ? path : "C:\\windows\\system32\\KXFORM64.DLL");
}

}  // namespace kx
