// Dispatch of the file layer, the file-system layer and the change guard, and the checked
// file operations.
#include "frame/changes.h"
#include "frame/platform.h"

namespace kx {

namespace {
FileOpener g_opener = nullptr;
const FileSystemOps *g_fileSystem = nullptr;
const ChangeGuard *g_guard = nullptr;
uint32_t g_unguarded = 0;

void NoteUnguardedChange() { ++g_unguarded; }

const FileSystemOps &FileSystem() { return g_fileSystem ? *g_fileSystem : PlatformFileSystem(); }

bool Changes(FileMode mode) { return mode != FileMode::Read && mode != FileMode::Shared; }

File *OpenThroughLayer(const char *path, FileMode mode) {
    if (!path || !*path) return nullptr;
    FileOpener open = g_opener ? g_opener : PlatformFileOpener();
    return open(path, mode);
}
}  // namespace

FileOpener PlatformFileOpener();

void SetFileOpener(FileOpener opener) { g_opener = opener; }
void SetFileSystemLayer(const FileSystemOps *ops) { g_fileSystem = ops; }
void SetChangeGuard(const ChangeGuard *guard) { g_guard = guard; }
const ChangeGuard *CurrentChangeGuard() { return g_guard; }
uint32_t UnguardedChanges() { return g_unguarded; }
void ResetUnguardedChanges() { g_unguarded = 0; }

File *OpenOutsideDatabase(const char *path, FileMode mode) { return OpenThroughLayer(path, mode); }

bool DeleteOutsideGuard(const char *path) { return FileSystem().remove(path); }
bool MoveOutsideGuard(const char *source, const char *destination) {
    return FileSystem().move(source, destination);
}

File *OpenFile(const char *path, FileMode mode) {
    if (!path || !*path) return nullptr;
    if (!Changes(mode)) return OpenThroughLayer(path, mode);
    const ChangeGuard *guard = g_guard;
    if (!guard) {
        NoteUnguardedChange();
        return OpenThroughLayer(path, mode);
    }
    return guard->open(path, mode, OpenThroughLayer);
}

bool DeletePath(const char *path) {
    if (g_guard) return g_guard->remove(path);
    NoteUnguardedChange();
    return FileSystem().remove(path);
}

namespace {
// A change about to be made: announced to the guard (false: it must not be made), or counted
// when there is none.
template <typename Announce>
bool Announced(Announce announce) {
    if (g_guard) return announce(*g_guard);
    NoteUnguardedChange();
    return true;
}
}  // namespace

bool CopyFileNoReplace(const char *source, const char *destination) {
    return Announced([&](const ChangeGuard &g) { return g.beforeCopy(destination); }) &&
           FileSystem().copy(source, destination);
}

bool MoveFileReplace(const char *source, const char *destination) {
    return Announced([&](const ChangeGuard &g) { return g.beforeMove(source, destination); }) &&
           FileSystem().move(source, destination);
}

bool WriteProfileValue(const char *file, const char *section, const char *key, const char *value) {
    return Announced([&](const ChangeGuard &g) { return g.beforeRewrite(file); }) &&
           ProfileWrite(file, section, key, value);
}

namespace {
const ModalPauseHooks *g_pauseHooks = nullptr;
}

void SetModalPauseHooks(const ModalPauseHooks *hooks) { g_pauseHooks = hooks; }

ModalPause::ModalPause() : saved(g_pauseHooks ? g_pauseHooks->pause() : 0) {}

ModalPause::~ModalPause() {
    if (g_pauseHooks) g_pauseHooks->resume(saved);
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

bool Flush(File *f) { return !f->ops->flush || f->ops->flush(f); }

void Close(File *f) {
    if (f) f->ops->close(f);
}

}  // namespace kx
