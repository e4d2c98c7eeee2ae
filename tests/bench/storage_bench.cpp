// Benchmark of the sample job: a driver with 4 resolutions (300, 600, 1200, 2400 dpi) and both
// passes, a name of 24 characters. For the job's bytes alone and for the whole sample (the
// driver's printer specification read through sampledrv.dll, the job built, the spooler asked):
// time per call, bytes built, allocations per call and the largest one. The spooler does not
// know the printer, so nothing is printed; the job is built all the same.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/module.h"
#include "storage/jobs.h"
#include "allocwatch.h"
#include "benchdirs.h"

namespace {

const char kName[] = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters
const int16_t kResolutions[] = {300, 600, 1200, 2400};

template <typename Call>
void Measure(const char *what, int iterations, size_t bytes, Call call) {
    call();  // the driver module and the spooler loaded once before
    double us = benchwatch::TimeWatched(iterations, call);
    std::printf("| %s | %.1f us | %zu | %.1f | %zu |\n", what, us, bytes,
                double(benchwatch::count) / iterations, benchwatch::largest);
}

}  // namespace

int main(int argc, char **argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 200;
    if (iterations < 1) iterations = 1;
    kx::SetModuleHandle(GetModuleHandleA(nullptr));
    // A copy of the stand-in driver whose printer specification 4 lists the four resolutions.
    const std::string bin = benchdirs::ProgramDir();
    const std::string temp = benchdirs::TempDir();
    std::string driver = std::string(temp) + "benchdrv.dll";
    if (!CopyFileA((bin + "\\sampledrv.dll").c_str(), driver.c_str(), FALSE)) {
        std::fprintf(stderr, "no sampledrv.dll beside the benchmark\n");
        return 1;
    }
    std::string ini = std::string(temp) + "benchdrv.ini";
    WritePrivateProfileStringA("Driver", "SpecIds", "4", ini.c_str());
    WritePrivateProfileStringA("PrinterSpec4", "Papers1", "9,2100,2970,A4 210 x 297 mm", ini.c_str());
    WritePrivateProfileStringA("PrinterSpec4", "Resolutions", "300,600,1200,2400", ini.c_str());

    kx::JobBytes job;
    kx::BuildSampleJob(kx::SampleGeneration::Second, kName, kResolutions, 4, 0, &job, nullptr);
    std::printf("| operation | time per call | bytes built | allocations per call | largest allocation |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    Measure("sample job bytes, 4 resolutions, both passes (BuildSampleJob)", iterations, job.size(), [&] {
        kx::JobBytes out;
        kx::BuildSampleJob(kx::SampleGeneration::Second, kName, kResolutions, 4, 0, &out, nullptr);
    });
    Measure("whole sample: driver specification, job, spooler (SendSample2Job)", iterations, job.size(), [&] {
        kx::SendSample2Job(nullptr, kName, "KX bench printer (none)", driver.c_str(), 4, 0, 0);
    });
    return 0;
}
