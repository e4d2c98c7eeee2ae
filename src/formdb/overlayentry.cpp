#include "formdb/overlayentry.h"

#include "frame/bytes.h"
#include "frame/paperbytes.h"

namespace kx {

void DecodeSettingsImage(const unsigned char *b, OverlayEntry *e) {
    e->entryMark = GetU16(b);
    e->side = b[2];
    e->requiredLevel = b[3];
    e->specId = GetU16(b + 4);
    DecodePaper(b + 6, &e->paper);
    e->orientation = b[16];
    e->resolution = GetU16(b + 17);
    e->colour = b[19];
    e->printMode = b[20];
    e->printLayout = b[21];
    DecodePaper(b + 22, &e->outputPaper);
    e->zoomRate = GetU16(b + 32);
    e->fileIndex = -1;
}

void DecodeOverlayEntry(const unsigned char *b, OverlayEntry *e) {
    DecodeSettingsImage(b, e);
    e->fileIndex = EntryFileIndex(b);
}

void EncodeSettingsImage(const OverlayEntry &e, unsigned char *b) {
    PutU16(b, e.entryMark);
    b[2] = e.side;
    b[3] = e.requiredLevel;
    PutU16(b + 4, e.specId);
    EncodePaper(e.paper, b + 6);
    b[16] = e.orientation;
    PutU16(b + 17, e.resolution);
    b[19] = e.colour;
    b[20] = e.printMode;
    b[21] = e.printLayout;
    EncodePaper(e.outputPaper, b + 22);
    PutU16(b + 32, e.zoomRate);
}

void EncodeOverlayEntry(const OverlayEntry &e, unsigned char *b) {
    EncodeSettingsImage(e, b);
    SetEntryFileIndex(b, e.fileIndex);
}

bool SameIdentity(const OverlayEntry &a, const OverlayEntry &b) {
    return a.orientation == b.orientation && a.paper.width == b.paper.width &&
           a.paper.length == b.paper.length && a.resolution == b.resolution &&
           a.colour == b.colour && a.printMode == b.printMode && a.printLayout == b.printLayout &&
           a.outputPaper.width == b.outputPaper.width &&
           a.outputPaper.length == b.outputPaper.length && a.zoomRate == b.zoomRate &&
           a.requiredLevel == b.requiredLevel;
}

bool SameIdentityImage(const unsigned char *a34, const unsigned char *b34) {
    OverlayEntry a, b;
    DecodeSettingsImage(a34, &a);
    DecodeSettingsImage(b34, &b);
    return SameIdentity(a, b);
}

}  // namespace kx
