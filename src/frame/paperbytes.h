// The 10-byte paper descriptor that overlay entries, overlay headers and the printer's FMI
// records carry: width, length, two further dimension words and the paper id, u16 each. The
// library's descriptor types differ only in whether width and length are signed.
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

}  // namespace kx
