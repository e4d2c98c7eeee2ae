// Host stand-in for the spooler: every document is recorded for the tests to read, and the
// spooler's answer is what the test sets.
#include <string>
#include <vector>

#include "storage/jobs.h"
#include "storage/hostspooler.h"

namespace kx {

std::vector<HostStorageJob> HostStorageJobs;
int HostSpoolerAnswer = 1;

int SendStorageJob(const char *printer, const char *document, const unsigned char *bytes,
                   uint32_t length) {
    if (!printer || !HostSpoolerAnswer) return 0;
    HostStorageJobs.push_back({printer, document, JobBytes(bytes, bytes + length)});
    return 1;
}

WaitCursor::WaitCursor() : previous_(nullptr) {}
WaitCursor::~WaitCursor() { (void)previous_; }

}  // namespace kx
