// The platform services that the library's logic uses, behind one thin layer.
//
// The logic of the form database, the overlay services and the printer codecs is written
// against these declarations only. The Windows edge (*_win.cpp) implements them with the
// Win32 API; the host build (*_posix.cpp) implements them with POSIX calls so that the same
// logic runs natively under the sanitizers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/owner.h"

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
    Shared,     // read and write, share read and write, opened or created: the library's own
                // journal, whose header readers look at while a change is being made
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
    bool (*flush)(File *f);     // its written bytes to the disk; may be null (nothing to do)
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
bool Flush(File *f);
void Close(File *f);

// One owner per open file: closes it on every path out.
using FileOwner = Owner<File, Close>;

// ---------------------------------------------------------------------------------------
// File system.
bool PathExists(const char *path);          // a directory search finds at least one entry
uint32_t DriveTypeOf(const char *root);     // platform drive type: 0 unknown, 1 no root, 2+ present
bool SetAttributesNormal(const char *path);
// The size of a file by its name, without opening it; false when there is no such file.
bool QueryFileSize(const char *path, uint32_t *size);
// What one attribute query by name tells of a file or directory: whether it is a directory,
// its size, and its last write in the platform's file time (100-nanosecond units). A directory's
// last write moves whenever a name is made in it, moved into it or deleted from it.
struct FileStamp {
    bool directory;
    uint64_t size;
    uint64_t lastWrite;
};
// False when there is no such name.
bool QueryFileStamp(const char *path, FileStamp *out);
// The platform's clock in the units of FileStamp::lastWrite.
uint64_t CurrentFileTime();
// The platform's error number for a name that another holder keeps from us.
uint32_t InUseErrorCode();
// Deleting, copying and moving go through the current file-system layer, as opening goes
// through the file layer: the platform's own by default, a fault layer in tests.
bool DeletePath(const char *path);
bool CopyFileNoReplace(const char *source, const char *destination);
bool MoveFileReplace(const char *source, const char *destination);  // across volumes too
struct FileSystemOps {
    bool (*remove)(const char *path);
    bool (*copy)(const char *source, const char *destination);
    bool (*move)(const char *source, const char *destination);
};
const FileSystemOps &PlatformFileSystem();
void SetFileSystemLayer(const FileSystemOps *ops);  // null restores the platform's own

// A lock shared by every process of the machine under one name: one holder at a time. The
// system gives it up when its holder ends, however it ends. Null when it could not be had
// within timeoutMs milliseconds (or the platform has no such lock).
struct NamedLock;
NamedLock *TakeNamedLock(const char *name, uint32_t timeoutMs);
void ReleaseNamedLock(NamedLock *lock);
using NamedLockOwner = Owner<NamedLock, ReleaseNamedLock>;
// A number that differs from one call to the next and between processes.
uint32_t FreshNumber();
bool QueryFreeSpace(const char *root, uint32_t *sectorsPerCluster, uint32_t *bytesPerSector,
                    uint32_t *freeClusters);

// Directories, each into a 261-byte buffer; false when the platform gives none.
bool GetSystemDir(char *out261);
bool GetCompatSystemDir(char *out261);  // the 32-bit compatibility directory, where there is one
bool GetCurrentDir(char *out261);
bool GetModulePath(char *out261);       // full path of this library's own file

// ---------------------------------------------------------------------------------------
// The system's ANSI code page, in which every path and name the library handles is written.
// Whether a byte begins a two-byte character (the second byte may look like any ASCII
// character from 0x40 on, '\\' and the lowercase letters among them). Single-byte code pages
// have no lead bytes.
bool IsLeadByte(unsigned char byte);
// Whether two file names or paths name the same file by the file system's rule: the same
// characters without regard to letter case as the file system folds it, not byte by byte.
bool FileNamesEqual(const char *a, const char *b);

#ifndef _WIN32
// Host build: the code page the stand-in follows, so that the logic runs over double-byte
// texts on the host too: 0 (the default) single-byte; 932, 936, 949 or 950 double-byte, with
// that code page's lead bytes. File names compare there character by character, ASCII letters
// of single-byte characters without regard to case.
void SetHostCodePage(uint32_t codePage);
#endif

// ---------------------------------------------------------------------------------------
// Private profile files (section/key text files). Lengths as the platform gives them.
uint32_t ProfileRead(const char *file, const char *section, const char *key, char *out,
                     uint32_t size);
bool ProfileWrite(const char *file, const char *section, const char *key, const char *value);
// The key names of a section as a list of NUL-terminated texts ending with an empty one.
uint32_t ProfileKeys(const char *file, const char *section, char *out, uint32_t size);

// ---------------------------------------------------------------------------------------
// The platform's last error.
//
// When a platform call of this layer fails (opening a file, a file-system operation, loading
// a module or finding its entry, a registry call), the layer keeps what failed: the
// platform's own error number, what kind of failure it was, the call, and the name it was
// called on (a path, a module's file, an entry, a registry key or value). A later failure
// replaces it; success never clears it, so that a tool or the diagnostic log can say after a
// failed export why the last platform call failed. It is module-wide state like the pending
// message: the last failure of any thread.
enum class PlatformFailure : uint32_t {
    None,          // no failure kept
    NotFound,      // the file, directory, module, entry, key or value does not exist
    AccessDenied,  // no right to the name
    InUse,         // another program holds it (a share mode refused the open)
    Exists,        // the name exists where a new one was to be made
    NoMemory,
    DiskFull,
    BadName,       // not a valid name
    Other,         // any other platform error: the number tells
};

// The registry's roots.
enum class RegistryRoot : uint32_t { CurrentUser, LocalMachine, ClassesRoot };
const char *RegistryRootName(RegistryRoot root);  // "HKEY_CURRENT_USER", ...

// The calls that keep a last error.
enum class PlatformCall : uint32_t {
    None,
    OpenFile,
    DeleteFile,
    CopyFile,
    MoveFile,
    SetAttributes,
    LoadModule,
    FindEntry,
    OpenKey,      // opening a registry key
    ReadValue,    // reading a registry value
    WriteValue,   // writing a registry value (creating its key as needed)
    CreateKey,
    DeleteKey,
    DeleteValue,
};

struct PlatformError {
    uint32_t code;             // the platform's own error number (Win32 error, errno on the host)
    PlatformFailure failure;
    PlatformCall call;
    char name[261];            // the path, module file or full registry key; cut to 260 characters
    char item[261];            // the entry ("#14" for an ordinal) or registry value; else empty
};

// The last error kept (failure None when there has been none since the start or the last
// ClearPlatformError).
const PlatformError &LastPlatformError();
void ClearPlatformError();
// Keeps a saved error again as the last one (or none): after a step whose own failure is no
// failure of the call (a probe, the diagnostic log), the reason stays the one of the failure
// that made it.
void RestorePlatformError(const PlatformError &saved);
// Keeps a failure of call on name (and item, may be null) with the platform's error number.
void NotePlatformError(PlatformCall call, const char *name, const char *item, uint32_t code);
// A registry call's failure, naming the key in full ("HKEY_CURRENT_USER\Software\...").
void NoteRegistryError(PlatformCall call, RegistryRoot root, const char *key, const char *value,
                       uint32_t code);
// The thread's last error, as the caller of an export reads it (GetLastError on Windows; a
// variable of the host build).
void SetCallerError(uint32_t code);
uint32_t CallerError();
// How the platform's error numbers read.
PlatformFailure FailureOfCode(uint32_t code);

// The error as one sentence into out (cut to size - 1 characters and terminated), the number
// of characters written. "C:\forms does not exist", "access to C:\forms\A.KZP is denied",
// "entry KXFormHelpFile of C:\drv\x.dll does not exist", "no platform error" when none is
// kept. A failure of another kind names the call and the number: "open C:\a.txt failed with
// error 1117".
size_t DescribePlatformError(const PlatformError &error, char *out, size_t size);

// ---------------------------------------------------------------------------------------
// Modules (dynamic-link libraries), loaded for one operation at a time.
struct Module;
// Loads a module by file name or path; null on failure (last error kept).
Module *LoadModule(const char *path);
// An entry of a loaded module by name, or by ordinal; null when the module does not export
// it (last error kept).
void *FindEntry(Module *module, const char *name);
void *FindEntryByOrdinal(Module *module, uint16_t ordinal);
void ReleaseModule(Module *module);
using ModuleOwner = Owner<Module, ReleaseModule>;

#ifndef _WIN32
// Host build: a module is a table of entries that the host program installs under the file
// name it is loaded by; a null table removes it. The entries are copied, their names are not
// (they must stay).
struct HostModuleEntry {
    const char *name;   // null for an entry found by ordinal only
    uint16_t ordinal;   // 0 for none
    void *address;
};
void InstallHostModule(const char *path, const HostModuleEntry *entries, size_t count);
#endif

// An entry as the function type the caller knows it by.
template <typename F>
F FindEntryAs(Module *module, const char *name) {
    return reinterpret_cast<F>(FindEntry(module, name));
}

// ---------------------------------------------------------------------------------------
// Registry values. Keys are paths below a root ("Software\KAXON\..."); every call opens
// the key for what it does and closes it again, so that a changed value counts at once.

// The library's own key below the current user: its settings and switches.
constexpr const char *kLibraryKey = "Software\\KAXON\\KAXON Zeppa!3 DLL";

// Value types, numbered as the registry numbers them.
enum RegistryType : uint32_t {
    kRegNone = 0,
    kRegText = 1,          // text, terminated
    kRegExpandText = 2,    // text with environment references, terminated
    kRegBinary = 3,
    kRegDword = 4,         // 32-bit number, little-endian
};

// A value's bytes as stored, whatever its type: true when the key and value exist and the
// value fits size bytes; *got receives its byte count and *type (when given) its type.
// Nothing is terminated here.
bool RegistryReadValue(RegistryRoot root, const char *key, const char *name, void *out,
                       uint32_t size, uint32_t *got, uint32_t *type = nullptr);
// A text value (kRegText or kRegExpandText, not empty) into out, terminated within size
// bytes (size at most kRegistryTextMax); a value of exactly size bytes that holds no 0 loses
// its last character to the terminator. False, and out untouched, for a value of another
// type, an empty one, or one of more than size bytes.
constexpr uint32_t kRegistryTextMax = 1024;
bool RegistryReadText(RegistryRoot root, const char *key, const char *name, char *out,
                      uint32_t size);
// A kRegDword value; false, and *out untouched, for any other value.
bool RegistryReadDword(RegistryRoot root, const char *key, const char *name, uint32_t *out);

// Whether a key exists (opens for reading).
bool RegistryKeyExists(RegistryRoot root, const char *key);

// Writes a value, creating the key (and the keys above it) when it is missing.
bool RegistryWriteValue(RegistryRoot root, const char *key, const char *name, uint32_t type,
                        const void *bytes, uint32_t length);
bool RegistryWriteText(RegistryRoot root, const char *key, const char *name, const char *text);
bool RegistryWriteDword(RegistryRoot root, const char *key, const char *name, uint32_t value);

// Creates a key in one step and says whether this call made it: Created when it did not exist
// before, Existed when it did (another holder made it first), Failed when it cannot be had.
enum class KeyCreation { Failed, Created, Existed };
KeyCreation RegistryCreateKey(RegistryRoot root, const char *key);
// Deletes a key that has no keys below it; false when it cannot (a missing key included).
bool RegistryDeleteKey(RegistryRoot root, const char *key);
bool RegistryDeleteValue(RegistryRoot root, const char *key, const char *name);

// ---------------------------------------------------------------------------------------
// Operating system version: the extended version query (148-byte structure).
bool QueryVersion(uint32_t *platformId, uint32_t *majorVersion);

// String table of this library: the text of an id, cut to size - 1 and terminated; the
// number of characters copied, 0 for an id without text.
int LoadStringText(uint32_t id, char *out, int size);

}  // namespace kx
