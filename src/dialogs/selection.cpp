// The selection's decisions (selection.h).
#include "dialogs/selection.h"

#include <cstring>

#include "frame/filehelpers.h"
#include "frame/messageids.h"

namespace kx {

uint32_t CheckDeviceFileName(const char *text) {
    if (!text || text[strspn(text, " \t")] == 0) return kMsgBadFileName;
    if (!IsValidFileName(text)) return kMsgBadFileName;
    if (FileNameOf(text)[0] == '_') return kMsgBadFileName;
    return HasExtension(text, ".KZP") ? 0 : kMsgBadFileName;
}

bool IsStoredLocation(const char *location) { return location && (location[0] == 1 || location[0] == 2); }

bool IsFileLocation(const char *location) {
    if (!location || !*location || IsStoredLocation(location)) return false;
    return location[std::strspn(location, "0123456789")] != 0;
}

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
