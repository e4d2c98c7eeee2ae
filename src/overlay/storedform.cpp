#include "overlay/storedform.h"

#include <cstring>

#include "frame/callcodes.h"
#include "frame/imagebytes.h"
#include "overlay/match.h"
#include "printercomm/fmi.h"
#include "printercomm/forminfo.h"

namespace kx {

namespace {

// Frees the list on every path out.
struct StoredList {
    void *block = nullptr;
    uint32_t count = 0;
    ~StoredList() { FreeStoredForms(block); }
    const StoredFormRecord *records() const { return static_cast<const StoredFormRecord *>(block); }
};

}  // namespace

int MatchStoredForm(int16_t callCode, void *owner, const char *printerName,
                    const char *channelLibrary, const char *markedName,
                    const OverlaySettings &settings, OverlayEntry *entry) {
    if (callCode != kSearchPrinterCode || !markedName || (markedName[0] != 1 && markedName[0] != 2)) return -2;
    OverlayEntry e;
    EntryFromSettings(settings, static_cast<uint8_t>(markedName[0]), &e);

    StoredList list;
    if (!GetPrinterFormInfo(owner, printerName, channelLibrary, kStoredFormRecords, &list.block,
                            &list.count))
        return -4;
    if (list.count == 0) return -2;
    const char *name = markedName + 1;
    const StoredFormRecord *found = nullptr;
    for (uint32_t i = 0; i < list.count && !found; ++i) {
        if (std::strcmp(list.records()[i].name, name) == 0) found = &list.records()[i];
    }
    if (!found) return -2;
    if (IsFMIRecord(found->fmi, found->fmiLength)) {
        FMIRecord f;
        ReadFMIRecord(found->fmi, found->fmiLength, &f);
        CopyPaperWords(f.paper, &e.paper);
        e.orientation = f.orientation;
        e.resolution = f.resolution;
        e.colour = f.colour;
        e.printLayout = f.printLayout;
        CopyPaperWords(f.outputPaper, &e.outputPaper);
        e.zoomRate = f.zoomRate;
    }
    *entry = e;
    return 0;
}

int FindStoredFormByNumber(const char *printerName, const char *channelLibrary,
                           uint32_t storageNumber, char *name25, uint16_t *paperSource) {
    StoredList list;
    if (!GetPrinterFormInfo(nullptr, printerName, channelLibrary, kStoredFormRecords, &list.block,
                            &list.count))
        return 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        const StoredFormRecord &r = list.records()[i];
        // Unlike the search by name, an invalid record is skipped here, since its number cannot be
        // read.
        if (!IsFMIRecord(r.fmi, r.fmiLength)) continue;
        FMIRecord f;
        ReadFMIRecord(r.fmi, r.fmiLength, &f);
        if (f.storageNumber != storageNumber) continue;
        if (name25) {
            // Stops at 24 characters even if the record's name has no zero, leaving room for the
            // terminator.
            size_t n = strnlen(r.name, 24);
            std::memcpy(name25, r.name, n);
            name25[n] = 0;
        }
        if (paperSource) *paperSource = f.paperSource;
        return f.side;
    }
    return 0;
}

}  // namespace kx
