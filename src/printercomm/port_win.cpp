// The spooler's port name of a printer.
#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <cstring>

#include "printercomm/port.h"

namespace kx {

bool GetPrinterPortName(const char *printer, char *out, uint32_t size) {
    HANDLE h = nullptr;
    if (!printer || !OpenPrinterA(const_cast<char *>(printer), &h, nullptr)) return false;
    bool ok = false;
    DWORD needed = 0;
    GetPrinterA(h, 2, nullptr, 0, &needed);
    if (needed > 0) {
        DWORD bytes = needed + 4;
        BYTE *info = static_cast<BYTE *>(std::calloc(bytes, 1));
        if (info && GetPrinterA(h, 2, info, bytes, &needed)) {
            const char *port = reinterpret_cast<PRINTER_INFO_2A *>(info)->pPortName;
            // A port name that does not fit is refused rather than cut.
            if (port && std::strlen(port) < size) {
                std::strcpy(out, port);
                ok = true;
            }
        }
        std::free(info);
    }
    ClosePrinter(h);
    return ok;
}

}  // namespace kx
