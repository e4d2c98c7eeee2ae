// The byte layouts that overlay entries, overlay headers and the printer's FMI records share.
//
// The 10-byte paper descriptor: width, length, two further dimension words and the paper id,
// u16 each. The library's descriptor types differ only in whether width and length are signed.
//
// The 34-byte settings image (an entry's first 34 bytes, an overlay header's from 285, an FMI
// record's from 35): 0 u16 mark (an entry's entryMark; 0x0201 in an FMI record), 2 u8 side,
// 3 u8 requiredLevel, 4 u16 specId, 6 paper, 16 u8 orientation, 17 u16 resolution, 19 u8
// colour, 20 u8 printMode, 21 u8 printLayout, 22 outputPaper, 32 u16 zoomRate.
#pragma once
#include <cstdint>

#include "frame/bytes.h"

namespace kx {

constexpr uint32_t kPaperBytes = 10;

template <typename Paper>
void DecodePaper(const unsigned char *p, Paper *out) {
    out->width = static_cast<decltype(out->width)>(GetU16(p));
    out->length = static_cast<decltype(out->length)>(GetU16(p + 2));
    out->dimension3 = GetU16(p + 4);
    out->dimension4 = GetU16(p + 6);
    out->paperId = GetU16(p + 8);
}

template <typename Paper>
void EncodePaper(const Paper &in, unsigned char *p) {
    PutU16(p, static_cast<uint16_t>(in.width));
    PutU16(p + 2, static_cast<uint16_t>(in.length));
    PutU16(p + 4, in.dimension3);
    PutU16(p + 6, in.dimension4);
    PutU16(p + 8, in.paperId);
}

// Copies the five words from one descriptor type to another; anything else the target holds
// (the driver's descriptor has a name) stays as it is.
template <typename From, typename To>
void CopyPaperWords(const From &from, To *to) {
    to->width = static_cast<decltype(to->width)>(from.width);
    to->length = static_cast<decltype(to->length)>(from.length);
    to->dimension3 = from.dimension3;
    to->dimension4 = from.dimension4;
    to->paperId = from.paperId;
}

// The fields of a settings image after its mark, for the types that carry them by these names
// (the overlay entry, the FMI record).
template <typename Settings>
void DecodeImageFields(const unsigned char *image34, Settings *s) {
    s->side = image34[2];
    s->requiredLevel = image34[3];
    s->specId = GetU16(image34 + 4);
    DecodePaper(image34 + 6, &s->paper);
    s->orientation = image34[16];
    s->resolution = GetU16(image34 + 17);
    s->colour = image34[19];
    s->printMode = image34[20];
    s->printLayout = image34[21];
    DecodePaper(image34 + 22, &s->outputPaper);
    s->zoomRate = GetU16(image34 + 32);
}

template <typename Settings>
void EncodeImageFields(const Settings &s, unsigned char *image34) {
    image34[2] = s.side;
    image34[3] = s.requiredLevel;
    PutU16(image34 + 4, s.specId);
    EncodePaper(s.paper, image34 + 6);
    image34[16] = s.orientation;
    PutU16(image34 + 17, s.resolution);
    image34[19] = s.colour;
    image34[20] = s.printMode;
    image34[21] = s.printLayout;
    EncodePaper(s.outputPaper, image34 + 22);
    PutU16(image34 + 32, s.zoomRate);
}

}  // namespace kx
