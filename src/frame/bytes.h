// Little-endian field access for the byte layouts of files and wire records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kx {

inline uint16_t GetU16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetU32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t GetI32(const unsigned char *p) { return static_cast<int32_t>(GetU32(p)); }
inline int16_t GetI16(const unsigned char *p) { return static_cast<int16_t>(GetU16(p)); }
inline void PutU16(unsigned char *p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutU32(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
inline void PutI32(unsigned char *p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }

// The lowest digits hexadecimal digits of value, most significant first, upper case, into out
// (not terminated): the library's own generated names.
inline void PutHexDigits(char *out, uint64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = hex[value & 15];
}

// Copies a text field of a record into out (size bytes), stopping at the field's terminator,
// at the field's end or at size - 1 characters, whichever comes first; always terminated.
inline void CopyField(char *out, int size, const unsigned char *field, int fieldSize) {
    int n = 0;
    while (n < fieldSize && n < size - 1 && field[n]) {
        out[n] = static_cast<char>(field[n]);
        ++n;
    }
    out[n] = 0;
}

// Writes a text into a field of a zero-filled record: at most maxChars characters, the rest of
// the field left as it is (so the text stays terminated when maxChars is below the field size).
inline void PutText(unsigned char *field, size_t maxChars, const char *text) {
    size_t n = 0;
    while (n < maxChars && text[n]) ++n;
    std::memcpy(field, text, n);
}

// Copies a text into a buffer of size bytes, cut to size - 1 characters and terminated.
inline void CopyCut(char *out, size_t size, const char *text) {
    if (size == 0) return;
    size_t n = 0;
    while (n < size - 1 && text[n]) ++n;
    std::memmove(out, text, n);
    out[n] = 0;
}

// Whether a text field equals a text exactly (the field ends at its terminator or its end).
inline bool FieldEquals(const unsigned char *field, int fieldSize, const char *text) {
    int n = 0;
    for (; n < fieldSize && field[n]; ++n) {
        if (static_cast<unsigned char>(text[n]) != field[n]) return false;
    }
    return text[n] == 0;
}

}  // namespace kx
