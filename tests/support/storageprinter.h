// The storage tests' printer: printersim behind the CUPS queues KXLocal (job-language channel)
// and KXNetwork (SNMP channel), reached through a copy of kbapi.dll, and a copy of the
// stand-in driver with registration jobs on. Each job that arrives is read back from
// printersim's journal as it arrived.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kxform.h"
#include "printercomm/port.h"
#include "support/dialogfixture.h"
#include "support/printersim.h"
#include "support/wintest.h"

namespace kxtest {

inline std::string Text(const std::vector<unsigned char> &b) { return std::string(b.begin(), b.end()); }

struct ArrivedJob {
    std::string what;   // what printersim made of it
    std::string bytes;  // as it arrived
};

class StoragePrinter : public ::testing::Test {
protected:
    void SetUp() override {
        Printersim sim = FindPrintersim();
        if (!sim.missing.empty()) GTEST_SKIP() << sim.missing;
        sim_ = sim.dir;
        const std::string &ports = sim.ports;
        int job = 0;
        ASSERT_EQ(std::sscanf(ports.c_str(), "snmp %d kjl %d job %d", &snmp_, &kjl_, &job), 3);
        size_t http = ports.find(" http ");
        if (http != std::string::npos) web_ = ports.substr(http + 6, ports.find_first_of(":\r\n", http + 6) - http - 6);
        char port[261];
        if (!kx::GetPrinterPortName("KXLocal", port, sizeof port))
            GTEST_SKIP() << "no CUPS queue KXLocal (is cupsd installed?)";
        dir_ = kxtest::TempDir();
        lib_ = ChannelCopy(dir_, "kbstore", QueueSections(snmp_, kjl_));
        ASSERT_FALSE(lib_.empty());
        drv_ = Driver("drv", "[Driver]\r\nSpecIds=3,4\r\nCapabilities=1,2\r\nRegisterJob=1\r\n"
                             "[PrinterSpec3]\r\nPapers1=9,2100,2970,A4 210 x 297 mm\r\nResolutions=300,600\r\n"
                             "[PrinterSpec4]\r\nPapers1=9,2100,2970,A4 210 x 297 mm\r\nResolutions=300,600,1200,150\r\n");
        seen_ = Journal().size();
    }
    void State(const std::string &text) { kxtest::WriteText(sim_ + "\\state", text); }
    // A copy of the stand-in driver with a configuration of its own.
    std::string Driver(const std::string &name, const std::string &config) {
        std::string path = StandInDriver(dir_, name, config);
        EXPECT_FALSE(path.empty());
        return path;
    }
    std::vector<std::string> Journal() { return FileLines(sim_ + "\\jobs"); }
    // The next job that arrives at the printer (the spooler delivers them in order).
    ArrivedJob Next() {
        std::vector<std::string> lines;
        for (int i = 0; i < 600; ++i) {
            lines = Journal();
            if (lines.size() > seen_) break;
            Sleep(100);
        }
        if (lines.size() <= seen_) {
            ADD_FAILURE() << "no job arrived at the printer within a minute";
            return {};
        }
        std::string line = lines[seen_++];
        size_t space = line.find(' ');
        ArrivedJob job;
        job.what = line.substr(space + 1);
        job.bytes = Text(kxtest::ReadBytes(sim_ + "\\jobs." + line.substr(0, space)));
        return job;
    }
    uint32_t Count(const char *printer) {
        return KX_EXPORT(KXGetHDDFormListNum)(
            nullptr, printer, lib_.c_str());
    }
    std::vector<HDDFormEntry> List(const char *printer) {
        auto list = KX_EXPORT(KXGetHDDFormList);
        std::vector<HDDFormEntry> entries(Count(printer) + 1);
        uint32_t n = list(nullptr, printer, lib_.c_str(), 1, entries.data());
        entries.resize(n);
        return entries;
    }
    static std::string Names(const std::vector<HDDFormEntry> &entries) {
        std::string out;
        for (const auto &e : entries) out += (out.empty() ? "" : ",") + std::string(e.name) + "#" + std::to_string(e.storageNumber);
        return out;
    }

    std::string sim_, dir_, lib_, drv_;
    std::string web_;  // the loopback address of the printer's web pages, when it has them
    int snmp_ = 0, kjl_ = 0;
    size_t seen_ = 0;
};

}  // namespace kxtest
