// Opening the preview page with the shell's default handler (preview.h).
#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "frame/work.h"
#include "printercomm/port.h"
#include "storage/preview.h"

namespace kx {

int OpenFormPreview(void *owner, const char *printerName, const char *channelLibrary, const char *name) {
    struct Work {
        char address[261];
        char url[600];
    };
    auto w = NewWork<Work>();
    if (!w) return 0;
    if (ResolvePrinterPortEx(printerName, channelLibrary, w->address, sizeof w->address) != kPortNetwork) return 1;
    if (FormPreviewAddress(w->address, name, w->url, sizeof w->url))
        ::ShellExecuteA(static_cast<HWND>(owner), "open", w->url, nullptr, nullptr, SW_SHOWNORMAL);
    return 1;
}

}  // namespace kx
