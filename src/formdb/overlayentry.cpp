/*
 * Converts overlay entries between their packed bytes and the struct, and compares their settings;
 * the 38-byte forms reuse the 34-byte ones and add just the file index.
 */
#include "formdb/overlayentry.h"

#include "frame/bytes.h"
#include "frame/imagebytes.h"

namespace kx {

void DecodeSettingsImage(const unsigned char *b, OverlayEntry *e) {
    e->entryMark = GetU16(b);
    DecodeImageFields(b, e);
    e->fileIndex = -1;
}

void DecodeOverlayEntry(const unsigned char *b, OverlayEntry *e) {
    // Must run first: it sets fileIndex to -1, which would wipe out an index decoded before it.
    DecodeSettingsImage(b, e);
    e->fileIndex = EntryFileIndex(b);
}

void EncodeSettingsImage(const OverlayEntry &e, unsigned char *b) {
    PutU16(b, e.entryMark);
    EncodeImageFields(e, b);
}

void EncodeOverlayEntry(const OverlayEntry &e, unsigned char *b) {
    EncodeSettingsImage(e, b);
    SetEntryFileIndex(b, e.fileIndex);
}

bool SameIdentity(const OverlayEntry &a, const OverlayEntry &b) {
    // Exact comparison without tolerance: zoomRate 100 against 99 already makes two different
    // recordings.
    return a.orientation == b.orientation && a.paper.width == b.paper.width &&
           a.paper.length == b.paper.length && a.resolution == b.resolution &&
           a.colour == b.colour && a.printMode == b.printMode && a.printLayout == b.printLayout &&
           a.outputPaper.width == b.outputPaper.width &&
           a.outputPaper.length == b.outputPaper.length && a.zoomRate == b.zoomRate &&
           a.requiredLevel == b.requiredLevel;
}

bool SameIdentityImage(const unsigned char *a34, const unsigned char *b34) {
    OverlayEntry a, b;
    // Decoding needs 34 bytes, so a whole entry or a header's settings image can be passed.
    DecodeSettingsImage(a34, &a);
    DecodeSettingsImage(b34, &b);
    return SameIdentity(a, b);
}

}  // namespace kx
