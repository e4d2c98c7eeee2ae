#include "dialogs/openfile.h"

#include <cstring>

#include "frame/filehelpers.h"

namespace kx {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsNoCase(const char *text, const char *prefix) {
    for (; *prefix; ++text, ++prefix) {
        // A text shorter than the prefix fails at its own terminator, so the loop does not read
        // past it.
        if (Upper(*text) != Upper(*prefix)) return false;
    }
    return true;
}

// The first n bytes of text, cut to 260 between two characters.
void Copy261(char *out261, const char *text, size_t n) {
    n = CutLength(text, n, 260);
    std::memcpy(out261, text, n);
    out261[n] = 0;
}

}  // namespace

bool FilterMentionsKzc(const char *filterList) {
    if (!filterList) return false;
    for (const char *p = filterList; *p; p += std::strlen(p) + 1) {
        for (const char *q = p; *q; q = NextChar(q)) {
            if (StartsNoCase(q, ".KZC")) return true;
        }
    }
    return false;
}

bool AcceptsChosenFileName(const char *name, bool filterHasKzc) {
    if (!name || !name[0]) return true;
    if (!HasExtension(name, ".KZP")) return false;
    return filterHasKzc || FileNameOf(name)[0] != '_';
}

void DirectoryForSetting(const char *path, char *out261) { Copy261(out261, path, DirectoryLength(path)); }

void SplitFileField(const char *field, char *name261, char *directory261) {
    const char *name = FileNameOf(field);
    Copy261(name261, name, std::strlen(name));
    // The name is checked after the cut to 260 characters.
    if (!IsValidFileName(name261)) name261[0] = 0;
    DirectoryForSetting(field, directory261);
}

void DirectoryAnswerText(const char *directory, char *out261) {
    size_t n = std::strlen(directory);
    const bool slash = EndsWithSeparator(directory);
    if (n + (slash ? 1 : 2) > 260) {
        // No room for the name: the directory as it is (the dialog then stays open on it).
        Copy261(out261, directory, n);
        return;
    }
    std::memcpy(out261, directory, n);
    if (!slash) out261[n++] = '\\';
    out261[n++] = '@';
    out261[n] = 0;
}

}  // namespace kx
