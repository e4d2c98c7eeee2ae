// The device overlay's registry values, under the library's key of the current user.
#include <cstring>

#include "frame/platform.h"
#include "overlay/devoverlay.h"

namespace kx {

namespace {
constexpr char kOverlayKey[] = "Software\\KAXON\\KAXON Zeppa!3 DLL\\Overlay";
}  // namespace

int ReadOverlayRegistry(OverlayRegistryRecord *record, char *description261) {
    if (!record || !description261) return 0;
    std::memset(record, 0, sizeof *record);
    description261[0] = 0;
    if (!RegistryKeyExists(RegistryRoot::CurrentUser, kOverlayKey)) return 0;
    // A value that is missing or of another type leaves its field empty.
    RegistryReadDword(RegistryRoot::CurrentUser, kOverlayKey, "Type", &record->type);
    RegistryReadDword(RegistryRoot::CurrentUser, kOverlayKey, "Position", &record->position);
    RegistryReadText(RegistryRoot::CurrentUser, kOverlayKey, "File", record->file, sizeof record->file);
    RegistryReadText(RegistryRoot::CurrentUser, kOverlayKey, "Explanation", description261, 261);
    return 1;
}

}  // namespace kx
