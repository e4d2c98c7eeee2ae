// The storage's name rule (names.h).
#include "storage/names.h"

#include <cstring>

namespace kx {

bool IsRegistrableFormName(const char *name) {
    if (!name) return false;
    size_t n = std::strlen(name);
    if (n < 1 || n > 24) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // strchr also finds the terminator of its set, so a zero character is ruled out first.
        // Bytes above 127 match none of the ranges and are refused.
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                  (c != 0 && std::strchr("!%'()-_", c));
        if (!ok) return false;
    }
    return true;
}

}  // namespace kx
