// Windows edge of the storage jobs: the spooler document and the wait cursor.
#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <memory>

#include "storage/jobs.h"

namespace kx {

namespace {

class PrinterHandle {
public:
    explicit PrinterHandle(const char *printer) {
        if (printer && !::OpenPrinterA(const_cast<char *>(printer), &h_, nullptr)) h_ = nullptr;
    }
    ~PrinterHandle() {
        if (h_) ::ClosePrinter(h_);
    }
    PrinterHandle(const PrinterHandle &) = delete;
    PrinterHandle &operator=(const PrinterHandle &) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_ = nullptr;
};

}  // namespace

int SendStorageJob(const char *printer, const char *document, const unsigned char *bytes,
                   uint32_t length) {
    PrinterHandle h(printer);
    if (!h.get()) return 0;
    // The level-2 information: the size first, then into a zero-filled buffer with room to spare.
    DWORD needed = 0;
    ::GetPrinterA(h.get(), 2, nullptr, 0, &needed);
    if (needed == 0) return 0;
    struct Freer {
        void operator()(void *p) const { std::free(p); }
    };
    std::unique_ptr<BYTE, Freer> info(static_cast<BYTE *>(std::calloc(needed + 4, 1)));
    if (!info || !::GetPrinterA(h.get(), 2, info.get(), needed + 4, &needed)) return 0;
    const auto *p2 = reinterpret_cast<const PRINTER_INFO_2A *>(info.get());

    DOC_INFO_1A doc{};
    doc.pDocName = const_cast<char *>(document);
    doc.pOutputFile = p2->pPortName;
    doc.pDatatype = p2->pDatatype;
    if (::StartDocPrinterA(h.get(), 1, reinterpret_cast<BYTE *>(&doc)) == 0) return 0;
    if (!::StartPagePrinter(h.get())) {
        ::EndDocPrinter(h.get());
        return 0;
    }
    DWORD written = 0;
    // The spooler's answer decides; the count written is not compared.
    BOOL ok = ::WritePrinter(h.get(), const_cast<unsigned char *>(bytes), length, &written);
    ::EndPagePrinter(h.get());
    ::EndDocPrinter(h.get());
    return ok ? 1 : 0;
}

WaitCursor::WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
WaitCursor::~WaitCursor() { ::SetCursor(static_cast<HCURSOR>(previous_)); }

}  // namespace kx
