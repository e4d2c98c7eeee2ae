// Paths and names by characters of the system's code page (paths.h).
#include "frame/paths.h"

#include <cstring>

#include "frame/platform.h"

namespace kx {

const char *NextChar(const char *p) {
    if (!*p) return p;
    if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) return p + 2;
    return p + 1;
}

const char *FindChar(const char *text, char c) {
    for (const char *p = text; *p; p = NextChar(p)) {
        if (*p == c) return p;
    }
    return nullptr;
}

const char *FindLastChar(const char *text, char c) {
    const char *last = nullptr;
    for (const char *p = text; *p; p = NextChar(p)) {
        if (*p == c) last = p;
    }
    return last;
}

bool EndsWithSeparator(const char *text) {
    const char *last = nullptr;
    for (const char *p = text; *p; p = NextChar(p)) last = p;
    return last && *last == '\\';
}

bool CopyText(char *out, int size, const char *text) {
    size_t n = std::strlen(text);
    if (size <= 0) return false;
    if (n >= static_cast<size_t>(size)) {
        out[0] = 0;
        return false;
    }
    std::memmove(out, text, n + 1);
    return true;
}

bool JoinPath(char *out261, const char *directory, const char *name) {
    size_t d = std::strlen(directory), n = std::strlen(name);
    bool slash = d > 0 && !EndsWithSeparator(directory);
    if (d + (slash ? 1 : 0) + n >= static_cast<size_t>(kPathSize)) {
        out261[0] = 0;
        return false;
    }
    char joined[kPathSize];
    std::memcpy(joined, directory, d);
    if (slash) joined[d++] = '\\';
    std::memcpy(joined + d, name, n + 1);
    std::memcpy(out261, joined, d + n + 1);
    return true;
}

namespace {

// The first n bytes of path into out261; false (and an empty result) when they do not fit.
bool CopyPart(char *out261, const char *path, size_t n) {
    if (n >= static_cast<size_t>(kPathSize)) {
        out261[0] = 0;
        return false;
    }
    std::memmove(out261, path, n);
    out261[n] = 0;
    return true;
}

}  // namespace

bool DirectoryOf(char *out261, const char *path) {
    const char *slash = FindLastChar(path, '\\');
    return CopyPart(out261, path, slash ? static_cast<size_t>(slash - path) : 0);
}

size_t DirectoryLength(const char *path) {
    const char *slash = FindLastChar(path, '\\');
    size_t n = slash ? static_cast<size_t>(slash - path) : 0;
    // A drive letter is a single-byte character, so its colon is the second byte.
    if (n == 2 && path[1] == ':' && !IsLeadByte(static_cast<unsigned char>(path[0]))) n = 3;
    return n;
}

bool DirectoryKeepingRoot(char *out261, const char *path) {
    size_t n = DirectoryLength(path);
    if (n == 0) {
        out261[0] = 0;
        return false;
    }
    return CopyPart(out261, path, n);
}

size_t CutLength(const char *text, size_t n, size_t limit) {
    if (n <= limit) return n;
    size_t at = 0;
    for (const char *p = text; *p;) {
        size_t next = static_cast<size_t>(NextChar(p) - text);
        if (next > limit) break;
        at = next;
        p = text + next;
    }
    return at;
}

bool PathBeside(const char *holderPath, const char *name, char *out261) {
    if (HasSeparator(name)) return CopyText(out261, kPathSize, name);
    char directory[kPathSize];
    return DirectoryOf(directory, holderPath) && JoinPath(out261, directory, name);
}

const char *FileNameOf(const char *path) {
    const char *slash = FindLastChar(path, '\\');
    return slash ? slash + 1 : path;
}

const char *ExtensionOf(const char *path) { return FindLastChar(FileNameOf(path), '.'); }

bool HasExtension(const char *path, const char *ext) {
    const char *dot = ExtensionOf(path);
    return dot && EqualNoCase(dot, ext);
}

bool EqualNoCase(const char *a, const char *b) { return FileNamesEqual(a, b); }

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualNoCaseByChars(const char *a, const char *b) {
    while (*a && *b) {
        const char *na = NextChar(a), *nb = NextChar(b);
        if (na - a != nb - b) return false;
        if (na - a == 1 ? UpperAscii(*a) != UpperAscii(*b) : std::memcmp(a, b, 2) != 0)
            return false;
        a = na;
        b = nb;
    }
    return *a == *b;
}

void UpperAsciiLetters(char *text) {
    for (char *p = text; *p;) {
        char *next = const_cast<char *>(NextChar(p));
        if (next - p == 1) *p = UpperAscii(*p);
        p = next;
    }
}

}  // namespace kx
