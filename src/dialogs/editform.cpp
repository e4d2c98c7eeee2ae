#include "dialogs/editform.h"

#include <cstring>

#include "frame/filehelpers.h"
#include "frame/messageids.h"

namespace kx {

bool IsBlankText(const char *text) {
    if (!text) return true;
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t') return false;
    }
    return true;
}

uint32_t CheckEditFileText(const char *text, bool (*exists)(const char *)) {
    if (IsBlankText(text)) return kMsgBadFileName;
    if (!IsValidFileName(text)) return kMsgBadFileName;
    const char *ext = ExtensionOf(text);
    if (ext && !EqualNoCase(ext, ".KZP")) return kMsgBadFileName;
    if (!HasSeparator(text)) return kMsgNoFile;
    if (FileNameOf(text)[0] == '_') return kMsgBadFileName;
    if (!exists || !exists(text)) return kMsgNoFile;
    return 0;
}

void DirectoryPartOf(const char *path, char *out261) { DirectoryKeepingRoot(out261, path); }

bool GroupDirectoryOf(const char *groupPath, char *out261) {
    if (!FindChar(groupPath, '.')) return CopyText(out261, kPathSize, groupPath);
    DirectoryPartOf(groupPath, out261);
    return out261[0] != 0 || !HasSeparator(groupPath);
}

uint32_t NewFilePathFor(const char *text, const char *currentDir, bool (*exists)(const char *),
                        char *out261) {
    out261[0] = 0;
    if (!text || !*text) return kMsgBadFileName;
    if (FileNameOf(text)[0] == '_' || !IsValidFileName(text)) return kMsgBadFileName;
    char path[kPathSize];
    if (HasSeparator(text)) {
        char directory[kPathSize];
        DirectoryPartOf(text, directory);
        if (!directory[0] || !exists || !exists(directory)) return kMsgNoDirectory;
        if (!CopyText(path, kPathSize, text)) return kMsgBadFileName;
    } else if (!JoinPath(path, currentDir ? currentDir : "", text)) {
        return kMsgBadFileName;
    }
    const char *ext = ExtensionOf(path);
    if (ext && !EqualNoCase(ext, ".KZP")) return kMsgBadFileName;
    size_t n = std::strlen(path);
    if (ext) {
        std::memcpy(path + (ext - path), ".KZP", 4);  // same length: the letters in capitals
    } else {
        if (n + 4 >= static_cast<size_t>(kPathSize)) return kMsgBadFileName;
        std::memcpy(path + n, ".KZP", 5);
    }
    std::memcpy(out261, path, std::strlen(path) + 1);
    return 0;
}

uint32_t RowOfForm(const uint32_t *numbers, uint32_t count, int32_t selected) {
    uint32_t row = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // There is no break, so the last of several equal numbers wins; without a match the row
        // stays 0.
        if (static_cast<int32_t>(numbers[i]) == selected) row = i;
    }
    return row;
}

int32_t ClosingFormNumber(int32_t n, bool recording, bool fileShown, bool fileGone,
                          uint32_t namedForms, bool formNameMode, int32_t selected) {
    // A negative number is kept unless its shown file is gone and nothing is being recorded; then
    // it becomes 0.
    if (n < 0) return !recording && fileShown && fileGone ? 0 : n;
    if (namedForms == 0) return 0;
    if (formNameMode) return selected;
    return n;
}

SourceChoice ChooseSource(bool offered, bool checked, uint16_t itemValue, uint16_t flags,
                          uint16_t paperSource) {
    if (!offered) return {flags, paperSource};
    if (checked) return {static_cast<uint16_t>(flags | 1), itemValue};
    // Bit 0 alone changes: flags 5 become 4 here, and 4 become 5 in the checked case. The paper
    // source is kept.
    return {static_cast<uint16_t>(flags & ~1u), paperSource};
}

uint32_t PaperCheck(uint16_t formPaper, uint16_t formOrientation, uint16_t filePaper,
                    uint16_t fileOrientation) {
    if (formPaper == kUnknownPaper || filePaper == kUnknownPaper) return 0;
    return formPaper == filePaper && formOrientation == fileOrientation ? 0 : kMsgPaperDiffers;
}

bool AnyMarked(const uint32_t *marks, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (marks && marks[i] == 1) return true;
    }
    return false;
}

}  // namespace kx
