// The overlay entry: the settings under which one overlay data file was recorded.
//
// 38 bytes in a group information file; its first 34 bytes are the settings image that also
// stands at offset 285 of an overlay data file's header.
//    0 u16 entryMark (written as 1; bit 15 = page colour flag)   2 u8 side   3 u8 requiredLevel
//    4 u16 specId   6 paper: i16 width, i16 length, u16, u16, u16 paperId   16 u8 orientation
//   17 u16 resolution   19 u8 colour   20 u8 printMode   21 u8 printLayout
//   22 outputPaper (as paper)   32 u16 zoomRate   34 i32 fileIndex (-1 = none)
#pragma once
#include <cstdint>

#include "frame/bytes.h"

namespace kx {

constexpr uint32_t kOverlayEntrySize = 38;
constexpr uint32_t kSettingsImageSize = 34;
constexpr uint16_t kPageColourFlag = 0x8000;
constexpr uint32_t kEntryFileIndexAt = 34;

// The file index of an entry read in place (the walks over runs of entries look at it alone).
inline int32_t EntryFileIndex(const unsigned char *entry38) {
    return GetI32(entry38 + kEntryFileIndexAt);
}
inline void SetEntryFileIndex(unsigned char *entry38, int32_t index) {
    PutI32(entry38 + kEntryFileIndexAt, index);
}

struct EntryPaper {
    int16_t width;
    int16_t length;
    uint16_t dimension3;
    uint16_t dimension4;
    uint16_t paperId;
};

struct OverlayEntry {
    uint16_t entryMark;
    uint8_t side;
    uint8_t requiredLevel;
    uint16_t specId;
    EntryPaper paper;
    uint8_t orientation;
    uint16_t resolution;
    uint8_t colour;
    uint8_t printMode;
    uint8_t printLayout;
    EntryPaper outputPaper;
    uint16_t zoomRate;
    int32_t fileIndex;
};

// Decodes the 34-byte settings image (fileIndex becomes -1) or the whole 38-byte entry.
void DecodeSettingsImage(const unsigned char *image34, OverlayEntry *e);
void DecodeOverlayEntry(const unsigned char *entry38, OverlayEntry *e);
void EncodeSettingsImage(const OverlayEntry &e, unsigned char *image34);
void EncodeOverlayEntry(const OverlayEntry &e, unsigned char *entry38);

// Two entries describe the same recording settings when orientation, paper width and length,
// resolution, colour, printMode, printLayout, outputPaper width and length, zoomRate and
// requiredLevel are equal (side, specId, paperId and the further dimension words are not).
bool SameIdentity(const OverlayEntry &a, const OverlayEntry &b);
bool SameIdentityImage(const unsigned char *a34, const unsigned char *b34);

}  // namespace kx
