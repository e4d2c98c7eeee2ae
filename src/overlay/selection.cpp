// The selection's decisions (selection.h).
#include "overlay/selection.h"

#include <cstring>

namespace kx {

// Only the part after the last backslash is checked, so the colon in "C:\forms\logo.kzp" does no
// harm and the name passes.
uint32_t CheckDeviceFileName(const char *text) {
    constexpr uint32_t kBadName = 411;
    if (!text || text[strspn(text, " \t")] == 0) return kBadName;
    const char *slash = std::strrchr(text, '\\');
    const char *name = slash ? slash + 1 : text;
    if (std::strpbrk(name, "/:;*?\"<>|")) return kBadName;
    if (name[0] == '_') return kBadName;
    const char *dot = std::strrchr(name, '.');
    if (!dot) return kBadName;
    const char *ext = ".KZP";
    // The length covers the dot and three characters, so the loop below stays inside the text. In
    // "a.b.kzp" only the last dot counts.
    if (std::strlen(dot) != 4) return kBadName;
    for (int i = 1; i < 4; ++i) {
        char c = dot[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != ext[i]) return kBadName;
    }
    return 0;
}

bool IsStoredLocation(const char *location) { return location && (location[0] == 1 || location[0] == 2); }

// "0012" is a number in the printer and gives false; "12.KZP" has a character that is not a digit
// and gives true.
bool IsFileLocation(const char *location) {
    if (!location || !*location || IsStoredLocation(location)) return false;
    return location[std::strspn(location, "0123456789")] != 0;
}

// Storage counts only in print mode; otherwise the file controls are enabled. Thumbnails need the
// printer call code and a network port, but no channel library.
SourceControls SourceLayout(int16_t code, int portKind, bool printMode, bool storage, bool channelLibrary) {
    SourceControls s{};
    bool ex = code == kSelectPrinterCode;
    s.storageChoice = printMode;
    if (!printMode || !storage) {
        s.fileField = true;
        s.browse = true;
        return s;
    }
    // The storage is browsed through the channel to a printer on a known port.
    s.browse = ex && channelLibrary && (portKind == 2 || portKind == 3);
    s.storageName = s.printSample = s.printList = s.frontBack = true;
    s.thumbnail = ex && portKind == 3;
    return s;
}

}  // namespace kx
