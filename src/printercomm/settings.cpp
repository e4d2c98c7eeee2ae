// The two SNMP settings, read fresh for every use so that a changed value counts at once.
#include "printercomm/settings.h"

#include <cstring>

#include "frame/platform.h"

namespace kx {

// Feeds two getters that fall back to built-in defaults: a false return here, or a value they
// cannot use, makes GetEnterpriseNumber and GetSnmpCommunity answer with their constants, so
// callers get no error to handle.
bool ReadLibraryValue(const char *name, void *out, uint32_t size, uint32_t *got) {
    return RegistryReadValue(RegistryRoot::CurrentUser, kLibraryKey, name, out, size, got);
}

uint32_t GetEnterpriseNumber() {
    unsigned char value[16] = {};
    uint32_t got = 0;
    if (!ReadLibraryValue("EnterpriseNumber", value, sizeof value - 1, &got)) {
        return kDefaultEnterpriseNumber;
    }
    // A text of digits (a string value) ...
    if (got >= 1 && value[0] >= '0' && value[0] <= '9') {
        uint64_t n = 0;
        size_t i = 0;
        for (; i < got && value[i] >= '0' && value[i] <= '9'; ++i) {
            n = n * 10 + (value[i] - '0');
            // Tested after every digit while n is 64 bits wide, so the product cannot wrap:
            // 4294967296 gives the default.
            if (n > 0xFFFFFFFFu) return kDefaultEnterpriseNumber;
        }
        // After the digits only the end or a zero byte may follow; "12a" gives the default, not
        // 12.
        if (i < got && value[i] != 0) return kDefaultEnterpriseNumber;
        return static_cast<uint32_t>(n);
    }
    // ... or a DWORD.
    if (got == 4) {
        // Low byte first: D9 7E 00 00 gives 32473.
        return static_cast<uint32_t>(value[0]) | static_cast<uint32_t>(value[1]) << 8 |
               static_cast<uint32_t>(value[2]) << 16 | static_cast<uint32_t>(value[3]) << 24;
    }
    return kDefaultEnterpriseNumber;
}

void GetSnmpCommunity(char *out, size_t size) {
    if (size == 0) return;
    char value[256] = {};
    uint32_t got = 0;
    const char *text = kDefaultSnmpCommunity;
    // One byte is held back from the read so that value[got] stays inside the array even for the
    // longest value accepted.
    if (ReadLibraryValue("SnmpCommunity", value, sizeof value - 1, &got) && got > 0) {
        value[got] = 0;
        if (value[0]) text = value;
    }
    size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace kx
