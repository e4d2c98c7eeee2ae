// Host stand-ins for the private profile functions, the version query and the string table.
#include <strings.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/platform.h"

namespace kx {

// Profile access here treats the file as plain lines of text: every call rereads it through
// ReadLines, sorts the lines with IsSection and KeyOf, and keeps nothing for the next call.
// Section and key names are compared without regard to case. ProfileWrite changes the lines in
// memory and then writes the whole file anew. Single texts, from a profile or from the string
// table, leave through CopyOut, which cuts them to the caller's buffer and terminates them.
// FailureOfCode stands apart and sorts errno values into the library's failure kinds.
std::string HostPath(const char *path);

namespace {

struct Line {
    std::string text;
};

// A file that cannot be opened gives no lines, just like an empty one, so reads find nothing and
// ProfileWrite starts a new file.
std::vector<std::string> ReadLines(const char *file) {
    std::vector<std::string> lines;
    std::ifstream in(HostPath(file));
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF ending in place; kept, it would end up in values and
        // be doubled when ProfileWrite adds its own "\r\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    // Text of blanks alone has no first position and gives "". Otherwise "  ab " has a = 2 and b =
    // 3, so two characters are taken.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Sets name only on success. Text after the bracket is ignored and blanks inside it are kept:
// "[Main] x" gives "Main", "[ Main ]" gives " Main ".
bool IsSection(const std::string &line, std::string *name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = t.substr(1, close - 1);
    return true;
}

bool KeyOf(const std::string &line, std::string *key, std::string *value) {
    // The first '=' divides the line, so a value may hold more of them: "a = b=c" gives key "a"
    // and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(line.substr(0, eq));
    *value = Trim(line.substr(eq + 1));
    return true;
}

// size counts the terminator, the result does not: "abcdef" with size 4 stores "abc" and returns
// 3. The test for 0 also keeps size - 1 from wrapping round.
uint32_t CopyOut(const std::string &text, char *out, uint32_t size) {
    if (size == 0) return 0;
    uint32_t n = static_cast<uint32_t>(text.size());
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return n;
}

}  // namespace

// The first match wins. A missing file, section or key gives an empty text and 0, which the caller
// cannot tell from an empty value.
uint32_t ProfileRead(const char *file, const char *section, const char *key, char *out,
                     uint32_t size) {
    std::string current, k, v;
    bool in = false;
    for (const auto &line : ReadLines(file)) {
        // Headers are tested before keys, so a section name holding '=' is not taken for an entry.
        if (IsSection(line, &current)) {
            in = strcasecmp(current.c_str(), section) == 0;
        } else if (in && KeyOf(line, &k, &v) && strcasecmp(k.c_str(), key) == 0) {
            return CopyOut(v, out, size);
        }
    }
    return CopyOut("", out, size);
}

// Fills out with the key names, each ended by a null, and a further null after the last: keys "a"
// and "b" return 4. A list that is too long is cut at size - 2, possibly inside a name.
uint32_t ProfileKeys(const char *file, const char *section, char *out, uint32_t size) {
    std::string current, k, v, list;
    bool in = false;
    for (const auto &line : ReadLines(file)) {
        if (IsSection(line, &current)) {
            in = strcasecmp(current.c_str(), section) == 0;
        } else if (in && KeyOf(line, &k, &v)) {
            list += k;
            list += '\0';
        }
    }
    if (size < 2) return 0;
    uint32_t n = static_cast<uint32_t>(list.size());
    if (n > size - 2) n = size - 2;
    std::memcpy(out, list.data(), n);
    out[n] = 0;
    out[n + 1] = 0;
    return n;
}

bool ProfileWrite(const char *file, const char *section, const char *key, const char *value) {
    std::vector<std::string> lines = ReadLines(file);
    std::string current, k, v;
    // -1 means not found. sectionEnd is the index of the next header after the section, whatever
    // its name, and stays -1 when the section runs to the end of the file.
    int sectionAt = -1, keyAt = -1, sectionEnd = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (IsSection(lines[i], &current)) {
            // This must come before the next test; the other way round, the matching header would
            // be taken as its own section's end.
            if (sectionAt >= 0 && sectionEnd < 0) sectionEnd = i;
            if (sectionAt < 0 && strcasecmp(current.c_str(), section) == 0) sectionAt = i;
        } else if (sectionAt >= 0 && sectionEnd < 0 && keyAt < 0 && KeyOf(lines[i], &k, &v) &&
                   strcasecmp(k.c_str(), key) == 0) {
            keyAt = i;
        }
    }
    std::string entry = std::string(key) + "=" + value;
    if (keyAt >= 0) {
        lines[keyAt] = entry;
    } else if (sectionAt >= 0) {
        // A new key goes directly before the next header, so blank lines that separated the
        // sections end up above it.
        int at = sectionEnd < 0 ? static_cast<int>(lines.size()) : sectionEnd;
        lines.insert(lines.begin() + at, entry);
    } else {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(entry);
    }
    std::ofstream out(HostPath(file), std::ios::trunc);
    for (const auto &line : lines) out << line << "\r\n";
    // Flushing brings a failed write into the stream's state before the result is taken from it.
    out.flush();
    return static_cast<bool>(out);
}

bool QueryVersion(uint32_t *platformId, uint32_t *majorVersion) {
    *platformId = 2;
    *majorVersion = 6;
    return true;
}

namespace {
struct StringEntry {
    uint32_t id;
    const char *text;
};
#define KX_STRING(id, name, text) {id, text},
const StringEntry kStrings[] = {
#include "frame/strings.inc"
};
#undef KX_STRING
}  // namespace

int LoadStringText(uint32_t id, char *out, int size) {
    // Checked while still signed; a negative size would become a huge unsigned one in CopyOut.
    if (size <= 0) return 0;
    out[0] = 0;
    for (const auto &e : kStrings) {
        if (e.id == id) return static_cast<int>(CopyOut(e.text, out, static_cast<uint32_t>(size)));
    }
    return 0;
}

}  // namespace kx

#include <cerrno>

namespace kx {

PlatformFailure FailureOfCode(uint32_t code) {
    switch (code) {
    case 0: return PlatformFailure::None;
    case ENOENT:
    case ENOTDIR:
        return PlatformFailure::NotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return PlatformFailure::AccessDenied;
    case EWOULDBLOCK:
    case EBUSY:
        return PlatformFailure::InUse;
    case EEXIST: return PlatformFailure::Exists;
    case ENOMEM: return PlatformFailure::NoMemory;
    case ENOSPC: return PlatformFailure::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
        return PlatformFailure::BadName;
    default: return PlatformFailure::Other;
    }
}

namespace {
uint32_t g_callerError = 0;
}  // namespace

void SetCallerError(uint32_t code) { g_callerError = code; }
uint32_t CallerError() { return g_callerError; }

}  // namespace kx
