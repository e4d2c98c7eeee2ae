// Host build of the storage jobs' edge: no spooler (a handler may take the documents) and no
// cursor.
#include "storage/jobs.h"

namespace kx {

namespace {
HostSpoolerHandler handler = nullptr;
}  // namespace

void SetHostSpoolerHandler(HostSpoolerHandler h) { handler = h; }

int SendStorageJob(const char *printer, const char *document, const unsigned char *bytes,
                   uint32_t length) {
    return handler ? handler(printer, document, bytes, length) : 0;
}

WaitCursor::WaitCursor() : previous_(nullptr) {}
WaitCursor::~WaitCursor() { (void)previous_; }

}  // namespace kx
