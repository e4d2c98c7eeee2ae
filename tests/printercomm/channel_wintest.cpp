// The channel binding and both form list paths, through kbapi.dll to printersim.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "printercomm/channel.h"
#include "printercomm/forminfo.h"
#include "support/wintest.h"

namespace {

// A Unix path as wine shows it.
std::string WinePath(const std::string &unix) {
    std::string p = "Z:" + unix;
    for (char &c : p) {
        if (c == '/') c = '\\';
    }
    return p;
}

class Printer : public ::testing::Test {
protected:
    void SetUp() override {
        const char *dir = std::getenv("KX_SIM_DIR");
        if (!dir) {
            GTEST_SKIP() << "KX_SIM_DIR not set: run through ctest";
        }
        sim_ = WinePath(dir);
        std::vector<unsigned char> ports = kxtest::ReadBytes(sim_ + "\\ports");
        if (ports.empty()) {
            GTEST_SKIP() << "printersim is not running (build the host tree)";
        }
        std::string line(ports.begin(), ports.end());
        ASSERT_EQ(std::sscanf(line.c_str(), "snmp %d kjl %d", &snmp_, &kjl_), 2);
        // A copy of the stand-in library with a configuration of its own.
        dir_ = kxtest::TempDir();
        lib_ = dir_ + "\\kbtest.dll";
        ASSERT_TRUE(CopyFileA((kxtest::BinDir() + "\\kbapi.dll").c_str(), lib_.c_str(), FALSE));
        char ini[1024];
        std::snprintf(ini, sizeof ini,
                      "[Network]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\n"
                      "[Local]\r\naddress=127.0.0.1\r\nkjlPort=%d\r\n"
                      "[Both]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\nkjlPort=%d\r\n"
                      "[Down]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\nkjlPort=%d\r\nfail=SNMP,KJL\r\n",
                      snmp_, kjl_, snmp_, kjl_, snmp_, kjl_);
        kxtest::WriteText(dir_ + "\\kbtest.ini", ini);
        State("address 192.0.2.7\nform 3 1 7 Invoice\nnoFMI Blank\nform 5 2 9 Letter head\n");
        ASSERT_EQ(kx::LoadChannelLibrary(lib_.c_str(), lib), 1);
    }
    void TearDown() override {
        if (lib.module) {
            EXPECT_EQ(kx::ReleaseChannelLibrary(lib), 1);
        }
    }
    void State(const std::string &text) { kxtest::WriteText(sim_ + "\\state", text); }

    std::string sim_, dir_, lib_;
    int snmp_ = 0, kjl_ = 0;
    kx::ChannelLibrary lib{};
};

TEST_F(Printer, LoadingAndProbing) {
    EXPECT_EQ(kx::ProbePrinterChannel("Network", lib), 2);
    EXPECT_EQ(kx::ProbePrinterChannel("Both", lib), 2);
    EXPECT_EQ(kx::ProbePrinterChannel("Local", lib), 1);
    EXPECT_EQ(kx::ProbePrinterChannel("Down", lib), 0);  // fails at once, ten times each
    EXPECT_EQ(kx::ProbePrinterChannel("Unknown", lib), 0);
    EXPECT_GT(kx::FindAvailableChannel(lib, "Both", kx::kChannelKjl), 0);
    EXPECT_EQ(kx::FindAvailableChannel(lib, "Network", kx::kChannelKjl), -5);

    // A file that is not the channel library does not load, and the record stays empty.
    kx::ChannelLibrary other{};
    EXPECT_EQ(kx::LoadChannelLibrary((dir_ + "\\missing.dll").c_str(), other), 0);
    EXPECT_EQ(kx::LoadChannelLibrary("kernel32.dll", other), 0);
    EXPECT_EQ(other.module, nullptr);
}

TEST_F(Printer, FormListOverTheJobLanguage) {
    uint32_t count = 0;
    ASSERT_EQ(kx::LGetFMILocal("Local", lib, kx::kStoredFormRecords, nullptr, 0, &count), 1);
    ASSERT_EQ(count, 3u);
    std::vector<kx::StoredFormRecord> records(count);
    ASSERT_EQ(kx::LGetFMILocal("Local", lib, kx::kStoredFormRecords, records.data(), count, &count), 1);
    EXPECT_STREQ(records[0].name, "Invoice");
    EXPECT_EQ(kx::IsFMIRecord(records[0].fmi, records[0].fmiLength), 1);
    EXPECT_EQ(records[1].fmiLength, 0u);
    kx::FMIRecord r;
    kx::ReadFMIRecord(records[2].fmi, records[2].fmiLength, &r);
    EXPECT_EQ(r.storageNumber, 5u);
    EXPECT_EQ(r.paperSource, 9);

    // The printer lists more on the second pass: no more than counted are stored.
    State("form 1 1 0 A\nform 2 1 0 B\nform 3 1 0 C\nform 4 1 0 D\n");
    std::vector<kx::StoredFormName> names(2);
    ASSERT_EQ(kx::LGetFMILocal("Local", lib, kx::kStoredFormNames, names.data(), 2, &count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(names[1].name, "B");

    // No stored forms; a printer that does not answer.
    State("");
    ASSERT_EQ(kx::LGetFMILocal("Local", lib, kx::kStoredFormRecords, nullptr, 0, &count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(kx::LGetFMILocal("Down", lib, kx::kStoredFormRecords, nullptr, 0, &count), 0);
}

TEST_F(Printer, FormListOverSnmp) {
    uint32_t count = 0;
    ASSERT_EQ(kx::LGetFMINetwork("Network", lib, kx::kStoredFormRecords, nullptr, 0, &count), 1);
    ASSERT_EQ(count, 3u);
    std::vector<kx::StoredFormRecord> records(count);
    ASSERT_EQ(kx::LGetFMINetwork("Network", lib, kx::kStoredFormRecords, records.data(), count, &count), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(records[2].name, "Letter head");
    EXPECT_EQ(records[2].fmiLength, 71u);
    EXPECT_EQ(records[1].fmiLength, 0u);  // a name without a matching record
    std::vector<kx::FMISlot> slots(2);
    ASSERT_EQ(kx::LGetFMINetwork("Network", lib, kx::kStoredFormSlots, slots.data(), 2, &count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(slots[1].fmi[6], 5);

    EXPECT_EQ(kx::LGetFMINetwork("Down", lib, kx::kStoredFormNames, nullptr, 0, &count), 0);
}

}  // namespace
