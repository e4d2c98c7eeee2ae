// Dispatch of the file layer and the checked file operations.
#include "frame/platform.h"

namespace kx {

namespace {
// Null stands for the platform's own opener, so nothing has to be installed before the first
// OpenFile.
FileOpener g_opener = nullptr;
}

FileOpener PlatformFileOpener();

void SetFileOpener(FileOpener opener) { g_opener = opener; }

// A null or empty path gives null before the opener runs, so no platform error is noted for it
// here.
File *OpenFile(const char *path, FileMode mode) {
    if (!path || !*path) return nullptr;
    FileOpener open = g_opener ? g_opener : PlatformFileOpener();
    return open(path, mode);
}

bool ReadSome(File *f, void *buffer, uint32_t length, uint32_t *got) {
    *got = 0;
    return f->ops->read(f, buffer, length, got);
}

// A short read fails here: 10 bytes asked for with 6 left before the end give false. ReadSome
// instead hands the count to its caller.
bool ReadAt(File *f, uint32_t position, void *buffer, uint32_t length) {
    if (!f->ops->seek(f, position)) return false;
    uint32_t got = 0;
    return f->ops->read(f, buffer, length, &got) && got == length;
}

bool WriteAt(File *f, uint32_t position, const void *buffer, uint32_t length) {
    return f->ops->seek(f, position) && f->ops->write(f, buffer, length);
}

bool WriteHere(File *f, const void *buffer, uint32_t length) {
    return f->ops->write(f, buffer, length);
}

bool Seek(File *f, uint32_t position) { return f->ops->seek(f, position); }

bool GetSize(File *f, uint32_t *size) { return f->ops->size(f, size); }

// The seek must come first, because truncate cuts the file at its current position.
bool TruncateAt(File *f, uint32_t position) {
    return f->ops->seek(f, position) && f->ops->truncate(f);
}

void Close(File *f) {
    if (f) f->ops->close(f);
}

}  // namespace kx
