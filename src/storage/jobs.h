// Storage jobs: small print jobs in the printer's job language that act on its form storage
// (print the list of stored forms, delete one or all stored forms, print samples of a stored
// form at every resolution of the printer), sent through the spooler as one-page documents.
//
// The job bytes are built by plain functions (below, first part); sending them is the spooler
// edge (spooler_win.cpp; on the host spooler_posix.cpp hands them to a test's handler).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kxform.h"

namespace kx {

using JobBytes = std::vector<unsigned char>;

// ---- byte layouts ---------------------------------------------------------------------------

// The longest form name a storage job carries (the storage's own limit).
constexpr size_t kStoredNameMax = 24;

// The list request followed by the job-language mark (37 bytes).
JobBytes BuildFormListJob();

// The delete job for one form, or for all forms when name is null. False (and nothing built)
// for an empty name or one longer than 24 characters.
bool BuildDeleteJob(const char *name, JobBytes *out);

// The two generations of sample commands: the first names the stored form in each of three
// commands, the second loads it once and refers to it without its name afterwards.
enum class SampleGeneration { First, Second };

// The sample job: for each pass of the colour mode (0: a monochrome pass, then a colour pass;
// 1: one colour pass; 2: one monochrome pass) one page per resolution, in list order, then
// the job end. A resolution under 300 dpi has no scale factor: its page is left out and
// counted in *skipped (may be null). False (and nothing built) for another colour mode, or
// for an empty name or one longer than 24 characters.
bool BuildSampleJob(SampleGeneration generation, const char *name, const int16_t *resolutions,
                    size_t count, uint8_t colourMode, JobBytes *out, uint32_t *skipped);

// ---- spooler edge -----------------------------------------------------------------------------

// Sends the bytes as a one-page document of the printer: its port name as output file, its
// default data type, all bytes in one write. 1 when the spooler accepted the write, else 0.
int SendStorageJob(const char *printer, const char *document, const unsigned char *bytes,
                   uint32_t length);

#ifndef _WIN32
// Host build: there is no spooler; a document goes to the handler when one is installed (its
// answer is the spooler's) and is refused otherwise.
using HostSpoolerHandler = int (*)(const char *printer, const char *document, const unsigned char *bytes,
                                   uint32_t length);
void SetHostSpoolerHandler(HostSpoolerHandler handler);
#endif

// Shows the wait cursor while it lives and restores the previous one.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    void *previous_;
};

// ---- the operations ---------------------------------------------------------------------------

// Asks (message 505) and sends the list job; 1 when sent.
int SendFormListJob(void *owner, const char *printer);
// Sends the delete job for one form or, with a null name, for all; asks nothing.
int SendDeleteJob(const char *printer, const char *name);
// Sample jobs of the first and second generation. Both ask (506) first; the second only when
// ask is 1.
int SendSampleJob(void *owner, const char *name, const char *printer, const char *driverModule,
                  uint16_t specId, uint8_t sampleColourMode);
int SendSample2Job(void *owner, const char *name, const char *printer, const char *driverModule,
                   uint16_t specId, uint8_t sampleColourMode, int ask);
// A sample in the stored form's own colour, when the printer can be asked for it.
int PrintStoredFormSample(void *owner, const char *name, const char *printer,
                          const char *driverModule, const char *channelLibrary, uint16_t specId,
                          uint8_t colourFlag);
// Looks a stored form up by name: 1 found (its FMI bytes and length given out), 0 not found
// (after telling the user), -1 when the list cannot be read or memory runs out.
int FindStoredForm(void *owner, const char *printer, const char *channelLibrary,
                   const char *name, unsigned char *fmi256, uint32_t *fmiLength);

// Spooler document names.
extern const char kListJobDocument[];
extern const char kDeleteJobDocument[];
extern const char kSampleJobDocument[];

}  // namespace kx
