// Fuzz target: a profile's text, looked up for the keys the library reads. A value found is
// never empty, never longer than a path, and stands in the text; a marked key holds its mark.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formdb/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return 0;  // the longest text that is read whole
    // Exactly the file's bytes in a buffer of their own, so any read beyond them is caught.
    std::vector<char> text(data, data + size);
    const char *asks[][2] = {{"ENVIRONMENT", "USER"}, {"DEFAULT", "FormName"}, {"DEFAULT", "GroupName"}};
    for (const auto &a : asks) {
        char out[261];
        kx::ProfileLookup r = kx::LookUpProfileText(text.data(), static_cast<uint32_t>(size), a[0], a[1], out);
        size_t n = strnlen(out, sizeof out);
        if (n == sizeof out) __builtin_trap();
        if (r == kx::ProfileLookup::Found) {
            if (n == 0 || n > 260) __builtin_trap();
            bool inText = false;
            for (size_t at = 0; !inText && at + n <= size; ++at) inText = std::memcmp(text.data() + at, out, n) == 0;
            if (!inText) __builtin_trap();
        } else if (n != 0) {
            __builtin_trap();
        }
    }
    char key[261], value[261];
    kx::ProfileLookup r = kx::FindMarkedProfileKey(text.data(), static_cast<uint32_t>(size), "ENVIRONMENT", "GRP",
                                                   key, value);
    if (strnlen(key, sizeof key) == sizeof key || strnlen(value, sizeof value) == sizeof value) __builtin_trap();
    if (r == kx::ProfileLookup::Found && !std::strstr(key, "GRP")) __builtin_trap();
    if (r != kx::ProfileLookup::Found && (key[0] || value[0])) __builtin_trap();
    return 0;
}
