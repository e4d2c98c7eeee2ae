// The host build's spooler stand-in (spooler_posix.cpp): what was sent, and what it answers.
#pragma once
#include <string>
#include <vector>

#include "storage/jobs.h"

namespace kx {

struct HostStorageJob {
    std::string printer;
    std::string document;
    JobBytes bytes;
};
extern std::vector<HostStorageJob> HostStorageJobs;
extern int HostSpoolerAnswer;  // 0: the spooler refuses every document

}  // namespace kx
