/*
 * Builds the web address of a stored form's preview and opens it. OpenFormPreview goes on only
 * when the printer's port is a network one; MakeFormPreviewUrl then writes the address into a
 * fixed 261-byte buffer that ends up either complete or empty, so a cut address never reaches
 * OpenUrl.
 */
#include "storage/preview.h"

#include <cstring>

#include "printercomm/port.h"

namespace kx {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

bool MakeFormPreviewUrl(const char *address, const char *name, char *out261) {
    static const char kHex[] = "0123456789ABCDEF";
    out261[0] = 0;
    if (!address || !*address) return false;
    size_t at = 0;
    auto put = [&](char c) {
        if (at + 1 >= kPreviewUrlSize) return false;  // room for the terminator stays
        out261[at++] = c;
        return true;
    };
    auto text = [&](const char *t) {
        for (; *t; ++t) {
            if (!put(*t)) return false;
        }
        return true;
    };
    bool ok = text("http://") && text(address) && text("/formpreview.cgi?form=");
    for (const char *p = name; ok && p && *p; ++p) {
        // Unsigned, so that both hex digits index kHex from 0 to 15: "A&B" becomes "A%26B".
        const unsigned char c = static_cast<unsigned char>(*p);
        ok = Unreserved(c) ? put(static_cast<char>(c)) : put('%') && put(kHex[c >> 4]) && put(kHex[c & 15]);
    }
    if (!ok) {
        out261[0] = 0;
        return false;
    }
    out261[at] = 0;
    return true;
}

int OpenFormPreview(void *owner, const char *printer, const char *channelLibrary, const char *name) {
    // Starts empty, so a port call that writes no address ends in 0 below.
    char address[kPreviewUrlSize] = "";
    if (ResolvePrinterPortEx(printer, channelLibrary, address, sizeof address) != kPortNetwork) return 1;
    char url[kPreviewUrlSize];
    if (!MakeFormPreviewUrl(address, name, url)) return 0;
    OpenUrl(owner, url);
    return 1;
}

}  // namespace kx
