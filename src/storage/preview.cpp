// The preview page's address (preview.h).
#include "storage/preview.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kx {

bool FormPreviewAddress(const char *address, const char *name, char *out, size_t size) {
    std::string url = std::string("http://") + (address ? address : "") + "/formpreview.cgi?form=";
    for (const char *p = name ? name : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                     std::strchr("-_.~!'()*", c);
        if (plain) {
            url += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    if (url.size() + 1 > size) {
        if (size) out[0] = 0;
        return false;
    }
    std::memcpy(out, url.c_str(), url.size() + 1);
    return true;
}

}  // namespace kx
