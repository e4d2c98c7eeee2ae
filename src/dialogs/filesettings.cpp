#include "dialogs/filesettings.h"

#include <cstring>

#include "frame/bytes.h"
#include "frame/module.h"
#include "frame/paths.h"
#include "overlay/devoverlay.h"

namespace kx {

namespace {


bool OnlyBlanks(const char *text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t') return false;
    }
    return true;
}

bool UsableName(const char *name) { return name[0] != '_' && IsValidFileName(name); }

}  // namespace

uint32_t ResolveRecordingFile(const char *text, const char *rememberedDirectory,
                              bool (*directoryExists)(const char *), char *out261) {
    out261[0] = 0;
    if (OnlyBlanks(text)) return kMsgBadFileName;
    // Long enough for any text a field gives plus a directory and the extension; the length
    // rule below decides what may be stored.
    char path[3 * kPathSize] = "";
    size_t length = std::strlen(text);
    if (length >= kPathSize) return kMsgPathTooLong;
    const char *name = FileNameOf(text);
    if (!*name || !UsableName(name)) return kMsgBadFileName;
    if (name != text) {
        // "C:\name": the directory is the drive's root and keeps its backslash.
        size_t dirLength = DirectoryLength(text);
        char directory[kPathSize];
        std::memcpy(directory, text, dirLength);
        directory[dirLength] = 0;
        if (!directoryExists(directory)) return kMsgNoDirectory;
        std::memcpy(path, text, length + 1);
    } else {
        size_t dirLength = std::strlen(rememberedDirectory);
        if (dirLength >= kPathSize) return kMsgPathTooLong;
        std::memcpy(path, rememberedDirectory, dirLength);
        if (dirLength && !EndsWithSeparator(rememberedDirectory)) path[dirLength++] = '\\';
        std::memcpy(path + dirLength, text, length + 1);
    }
    if (!HasExtension(path, ".KZP")) std::strcat(path, ".KZP");
    if (std::strlen(path) >= kPathSize - 2) return kMsgPathTooLong;
    std::memcpy(out261, path, std::strlen(path) + 1);
    return 0;
}

uint32_t SaveRecordingFile(FormSettingsContext *c, const char *path, const char *description,
                           uint8_t side) {
    int32_t number = c->fileForm < 0 ? c->fileForm : 0;
    if (!WriteDeviceOverlayForm("C", description, path, side, &number))
        return MemoryOr(kMsgCannotSave);
    CopyCut(c->filePath, sizeof c->filePath, path);
    CopyCut(c->fileDescription, sizeof c->fileDescription, description);
    c->fileSide = side;
    c->fileForm = number;
    return 0;
}

}  // namespace kx
