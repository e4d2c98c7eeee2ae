// Windows edge of the file layer and the file-system services.
#include <windows.h>

#include <cstring>
#include <new>

#include "frame/filewindows.h"
#include "frame/platform.h"

namespace kx {

namespace {

// base has to be the first member, since H and WinClose cast the File pointer back to WinFile.
struct WinFile {
    File base;
    HANDLE handle;
};

HANDLE H(File *f) { return reinterpret_cast<WinFile *>(f)->handle; }

bool WinRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    DWORD n = 0;
    BOOL ok = ::ReadFile(H(f), buffer, length, &n, nullptr);
    *got = n;
    return ok != FALSE;
}

// WriteFile can succeed with fewer bytes written, so the count must match as well.
bool WinWrite(File *f, const void *buffer, uint32_t length) {
    DWORD n = 0;
    return ::WriteFile(H(f), buffer, length, &n, nullptr) && n == length;
}

// The 64-bit form keeps positions from 0x80000000 up positive; a signed 32-bit distance would turn
// them negative.
bool WinSeek(File *f, uint32_t position) {
    LARGE_INTEGER to;
    to.QuadPart = position;
    return ::SetFilePointerEx(H(f), to, nullptr, FILE_BEGIN) != FALSE;
}

bool WinSize(File *f, uint32_t *size) {
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(H(f), &s)) return false;
    if (s.QuadPart > 0xFFFFFFFFLL) return false;
    *size = static_cast<uint32_t>(s.QuadPart);
    return true;
}

// SetEndOfFile cuts at the file pointer, which TruncateAt sets just before.
bool WinTruncate(File *f) { return ::SetEndOfFile(H(f)) != FALSE; }

bool WinFlush(File *f) { return ::FlushFileBuffers(H(f)) != FALSE; }

void WinClose(File *f) {
    auto *w = reinterpret_cast<WinFile *>(f);
    ::CloseHandle(w->handle);
    delete w;
}

const FileOps kWinOps = {WinRead, WinWrite, WinSeek, WinSize, WinTruncate, WinClose, WinFlush};

File *WinOpen(const char *path, FileMode mode) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    DWORD share = FILE_SHARE_READ;
    switch (mode) {
        case FileMode::Read: break;
        case FileMode::Update: access |= GENERIC_WRITE; break;
        case FileMode::Create: access |= GENERIC_WRITE; disposition = CREATE_ALWAYS; break;
        case FileMode::CreateNew: access |= GENERIC_WRITE; disposition = CREATE_NEW; break;
        case FileMode::Shared:
            access |= GENERIC_WRITE;
            disposition = OPEN_ALWAYS;
            share |= FILE_SHARE_WRITE;
            break;
    }
    HANDLE h = ::CreateFileA(path, access, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        NotePlatformError(PlatformCall::OpenFile, path, nullptr, ::GetLastError());
        return nullptr;
    }
    auto *w = new (std::nothrow) WinFile{{&kWinOps}, h};
    if (!w) {
        ::CloseHandle(h);
        return nullptr;
    }
    return mode == FileMode::Shared ? &w->base : WithReadWindows(&w->base);
}

// On success the directory calls return the length without the terminator, at most 260. When the
// buffer is too small they return the size needed, which is 261 or more, so n < 261 tells the two
// apart.
bool Fits(const char *text, UINT n) { return n > 0 && n < 261 && text[0] != 0; }

// A file-system call's result, keeping its failure.
bool Noted(BOOL ok, PlatformCall call, const char *path) {
    if (!ok) NotePlatformError(call, path, nullptr, ::GetLastError());
    return ok != FALSE;
}

}  // namespace

FileOpener PlatformFileOpener() { return WinOpen; }

// FindFirstFileA matches directories too and takes wildcards in the last part of the path. It does
// not find a bare drive root, which FileExists therefore asks DriveTypeOf about.
bool PathExists(const char *path) {
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(path, &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::FindClose(h);
    return true;
}

uint32_t DriveTypeOf(const char *root) { return ::GetDriveTypeA(root); }

bool QueryFileSize(const char *path, uint32_t *size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    *size = data.nFileSizeHigh ? 0xFFFFFFFFu : data.nFileSizeLow;
    return true;
}

bool QueryFileStamp(const char *path, FileStamp *out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    out->directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out->size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    out->lastWrite = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                     data.ftLastWriteTime.dwLowDateTime;
    return true;
}

uint64_t CurrentFileTime() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

uint32_t InUseErrorCode() { return ERROR_SHARING_VIOLATION; }

bool SetAttributesNormal(const char *path) {
    return Noted(::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL), PlatformCall::SetAttributes, path);
}

namespace {

bool WinDelete(const char *path) { return Noted(::DeleteFileA(path), PlatformCall::DeleteFile, path); }

bool WinCopy(const char *source, const char *destination) {
    return Noted(::CopyFileA(source, destination, TRUE), PlatformCall::CopyFile, source);
}

bool WinMove(const char *source, const char *destination) {
    return Noted(::MoveFileExA(source, destination, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING),
                 PlatformCall::MoveFile, source);
}

const FileSystemOps kWinFileSystem = {WinDelete, WinCopy, WinMove};

}  // namespace

const FileSystemOps &PlatformFileSystem() { return kWinFileSystem; }

// A named mutex: the system hands it on as abandoned when its holder ends without releasing it,
// which counts as taking it.
struct NamedLock {
    HANDLE mutex;
};

NamedLock *TakeNamedLock(const char *name, uint32_t timeoutMs) {
    HANDLE h = ::CreateMutexA(nullptr, FALSE, name);
    if (!h) return nullptr;
    DWORD w = ::WaitForSingleObject(h, timeoutMs);
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
        ::CloseHandle(h);
        return nullptr;
    }
    auto *lock = new (std::nothrow) NamedLock{h};
    if (!lock) {
        ::ReleaseMutex(h);
        ::CloseHandle(h);
    }
    return lock;
}

void ReleaseNamedLock(NamedLock *lock) {
    if (!lock) return;
    ::ReleaseMutex(lock->mutex);
    ::CloseHandle(lock->mutex);
    delete lock;
}

uint32_t FreshNumber() {
    static uint32_t counter = 0;
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    uint32_t x = static_cast<uint32_t>(t.QuadPart) ^ (::GetCurrentProcessId() << 16) ^
                 (++counter * 0x9E3779B9u);
    return x ? x : 1;
}

bool QueryFreeSpace(const char *root, uint32_t *sectorsPerCluster, uint32_t *bytesPerSector,
                    uint32_t *freeClusters) {
    // The total cluster count is received only because the call returns it; it is not passed on.
    DWORD spc = 0, bps = 0, fc = 0, tc = 0;
    if (!::GetDiskFreeSpaceA(root, &spc, &bps, &fc, &tc)) return false;
    *sectorsPerCluster = spc;
    *bytesPerSector = bps;
    *freeClusters = fc;
    return true;
}

bool GetSystemDir(char *out261) {
    out261[0] = 0;
    UINT n = ::GetSystemDirectoryA(out261, 261);
    return Fits(out261, n);
}

bool GetCompatSystemDir(char *out261) {
    out261[0] = 0;
    // This directory exists on 64-bit Windows only; on a 32-bit system the call returns 0, and the
    // result is false with an empty path.
    UINT n = ::GetSystemWow64DirectoryA(out261, 261);
    if (!Fits(out261, n)) {
        out261[0] = 0;
        return false;
    }
    return true;
}

bool GetCurrentDir(char *out261) {
    out261[0] = 0;
    DWORD n = ::GetCurrentDirectoryA(261, out261);
    if (!Fits(out261, n)) {
        out261[0] = 0;
        return false;
    }
    return true;
}

}  // namespace kx
