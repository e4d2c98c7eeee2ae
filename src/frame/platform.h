// The platform services that the library's logic uses, behind one thin layer.
//
// The logic of the form database, the overlay services and the printer codecs is written
// against these declarations only. The Windows edge (*_win.cpp) implements them with the
// Win32 API; the host build (*_posix.cpp) implements them with POSIX calls so that the same
// logic runs natively under the sanitizers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

// ---------------------------------------------------------------------------------------
// Random-access files.
//
// Every database file is opened in one of these modes. The share modes are the only
// protection between processes: readers share read access; updates open for reading and
// writing and also share only read access, so a second update (or an update while someone
// reads) fails at once instead of waiting.
enum class FileMode {
    Read,       // read only, share read, existing file only
    Update,     // read and write, share read, existing file only
    Create,     // read and write, share read, created or replaced
    CreateNew,  // read and write, share read, fails when the file exists
};

struct File;

// The operations of an open file. Positions and sizes are 32-bit: database files are
// far below 4 GiB, and a file that is not is reported as damaged by its size check.
struct FileOps {
    bool (*read)(File *f, void *buffer, uint32_t length, uint32_t *got);  // got < length at end
    bool (*write)(File *f, const void *buffer, uint32_t length);          // all bytes or false
    bool (*seek)(File *f, uint32_t position);
    bool (*size)(File *f, uint32_t *size);
    bool (*truncate)(File *f);  // the end of the file becomes the current position
    void (*close)(File *f);
};

struct File {
    const FileOps *ops;
};

// Opens a file through the current file layer (see SetFileOpener). Null on failure.
File *OpenFile(const char *path, FileMode mode);

// The file layer: the platform's own by default; tests put a fault-injecting layer in front.
using FileOpener = File *(*)(const char *path, FileMode mode);
FileOpener PlatformFileOpener();
void SetFileOpener(FileOpener opener);  // null restores the platform's own

// Checked operations on an open file; each returns false when the call failed.
bool ReadAt(File *f, uint32_t position, void *buffer, uint32_t length);  // exactly length bytes
bool ReadSome(File *f, void *buffer, uint32_t length, uint32_t *got);
bool WriteAt(File *f, uint32_t position, const void *buffer, uint32_t length);
bool WriteHere(File *f, const void *buffer, uint32_t length);
bool Seek(File *f, uint32_t position);
bool GetSize(File *f, uint32_t *size);
bool TruncateAt(File *f, uint32_t position);
void Close(File *f);

// One owner per open file: closes it on every path out.
class FileOwner {
public:
    FileOwner() = default;
    explicit FileOwner(File *f) : f_(f) {}
    FileOwner(const FileOwner &) = delete;
    FileOwner &operator=(const FileOwner &) = delete;
    ~FileOwner() { reset(); }
    File *get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    void reset(File *f = nullptr) {
        if (f_) Close(f_);
        f_ = f;
    }

private:
    File *f_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// File system.
bool PathExists(const char *path);          // a directory search finds at least one entry
uint32_t DriveTypeOf(const char *root);     // platform drive type: 0 unknown, 1 no root, 2+ present
bool SetAttributesNormal(const char *path);
bool DeletePath(const char *path);
bool CopyFileNoReplace(const char *source, const char *destination);
bool MoveFileReplace(const char *source, const char *destination);  // across volumes too
bool QueryFreeSpace(const char *root, uint32_t *sectorsPerCluster, uint32_t *bytesPerSector,
                    uint32_t *freeClusters);

// Directories, each into a 261-byte buffer; false when the platform gives none.
bool GetSystemDir(char *out261);
bool GetCompatSystemDir(char *out261);  // the 32-bit compatibility directory, where there is one
bool GetCurrentDir(char *out261);
bool GetModulePath(char *out261);       // full path of this library's own file

// ---------------------------------------------------------------------------------------
// Private profile files (section/key text files). Lengths as the platform gives them.
uint32_t ProfileRead(const char *file, const char *section, const char *key, char *out,
                     uint32_t size);
bool ProfileWrite(const char *file, const char *section, const char *key, const char *value);
// The key names of a section as a list of NUL-terminated texts ending with an empty one.
uint32_t ProfileKeys(const char *file, const char *section, char *out, uint32_t size);

// ---------------------------------------------------------------------------------------
// Operating system version: the extended version query (148-byte structure).
bool QueryVersion(uint32_t *platformId, uint32_t *majorVersion);

// String table of this library: the text of an id, cut to size - 1 and terminated; the
// number of characters copied, 0 for an id without text.
int LoadStringText(uint32_t id, char *out, int size);

}  // namespace kx
