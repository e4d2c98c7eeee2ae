// The stored form listing exports.
//
// KXGetHDDFormList has no capacity argument: the driver sizes its array from the count it was
// given before. That count is remembered per printer (from KXGetHDDFormListNum or a counting
// call of KXGetHDDFormList), and a listing writes no more entries than it, even when the
// printer's list has grown meanwhile.
#include <cstring>
#include <string>

#include "frame/failure.h"
#include "kxform.h"
#include "printercomm/forminfo.h"

namespace {
std::string countedPrinter;
uint32_t countedRoom = 0;
bool counted = false;

void Remember(const char *printer, uint32_t n) {
    countedPrinter = printer ? printer : "";
    countedRoom = n;
    counted = true;
}
}  // namespace

extern "C" uint32_t KXAPI KXGetHDDFormListNum(HWND owner, const char *printer, const char *library) {
    kx::CallerReport report;  // the printer only: no database scope
    uint32_t n = kx::ListPrinterStoredForms(owner, printer, library, 0, nullptr, 0);
    Remember(printer, n);
    return n;
}

extern "C" uint32_t KXAPI KXGetHDDFormList(HWND owner, const char *printer, const char *library,
                                           uint16_t mode, HDDFormEntry *entries) {
    kx::CallerReport report;
    if (mode != 1 || !entries) {
        uint32_t n = kx::ListPrinterStoredForms(owner, printer, library, mode, nullptr, 0);
        Remember(printer, n);
        return n;
    }
    bool known = counted && countedPrinter == (printer ? printer : "");
    uint32_t room = known ? countedRoom : 0xFFFFFFFFu;
    return kx::ListPrinterStoredForms(owner, printer, library, 1, entries, room);
}
