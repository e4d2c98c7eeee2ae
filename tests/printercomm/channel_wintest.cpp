// The channel binding and both form list paths, through kbapi.dll to printersim.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "printercomm/channel.h"
#include "kxform.h"
#include "printercomm/forminfo.h"
#include "printercomm/port.h"
#include "overlay/storedform.h"
#include "support/printersim.h"
#include "support/wintest.h"

namespace {

class Printer : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::Printersim sim = kxtest::FindPrintersim();
        if (!sim.missing.empty()) {
            GTEST_SKIP() << sim.missing;
        }
        sim_ = sim.dir;
        ASSERT_EQ(std::sscanf(sim.ports.c_str(), "snmp %d kjl %d", &snmp_, &kjl_), 2);
        // A copy of the stand-in library with a configuration of its own.
        dir_ = kxtest::TempDir();
        char ini[1024];
        std::snprintf(ini, sizeof ini,
                      "[Network]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\n"
                      "[Local]\r\naddress=127.0.0.1\r\nkjlPort=%d\r\n"
                      "[Both]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\nkjlPort=%d\r\n"
                      "[Down]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\nkjlPort=%d\r\nfail=SNMP,KJL\r\n",
                      snmp_, kjl_, snmp_, kjl_, snmp_, kjl_);
        lib_ = kxtest::ChannelCopy(dir_, "kbtest", ini + kxtest::QueueSections(snmp_, kjl_));
        ASSERT_FALSE(lib_.empty());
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

// The printers of the spooler: raw CUPS queues that wine shows with the port "CUPS:NAME".
class SpoolerPrinter : public Printer {
protected:
    void SetUp() override {
        Printer::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        char port[261];
        if (!kx::GetPrinterPortName("KXNetwork", port, sizeof port)) {
            GTEST_SKIP() << "no CUPS queue KXNetwork (is cupsd installed?)";
        }
    }
};

TEST_F(SpoolerPrinter, PortNameAndResolution) {
    char port[261];
    ASSERT_TRUE(kx::GetPrinterPortName("KXLocal", port, sizeof port));
    EXPECT_STREQ(port, "CUPS:KXLocal");
    char small[12];
    EXPECT_FALSE(kx::GetPrinterPortName("KXLocal", small, sizeof small));  // refused, not cut
    EXPECT_FALSE(kx::GetPrinterPortName("No such printer", port, sizeof port));

    // The first stage cannot tell on this system; the channel probe and the address query do.
    char address[80] = "x";
    EXPECT_EQ(kx::ClassifyPrinterPort("KXNetwork", address, sizeof address), 0);
    EXPECT_EQ(kx::ResolvePrinterPortEx("KXNetwork", lib_.c_str(), address, sizeof address), 3);
    EXPECT_STREQ(address, "192.0.2.7");
    char cut[8];
    EXPECT_EQ(kx::ResolvePrinterPortEx("KXNetwork", lib_.c_str(), cut, sizeof cut), 3);
    EXPECT_STREQ(cut, "192.0.2");
    EXPECT_EQ(kx::ResolvePrinterPortEx("KXLocal", lib_.c_str(), nullptr, 0), 2);
    EXPECT_EQ(kx::ResolvePrinterPortEx("KXLocal", nullptr, nullptr, 0), 0);  // second stage skipped
    EXPECT_EQ(kx::ResolvePrinterPort("KXNetwork", &lib, nullptr, 0), 3);

}

TEST_F(SpoolerPrinter, StoredFormsBothPaths) {
    for (const char *printer : {"KXNetwork", "KXLocal"}) {
        void *block = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(kx::GetPrinterFormInfo(nullptr, printer, lib_.c_str(), kx::kStoredFormRecords,
                                         &block, &count), 1) << printer;
        ASSERT_EQ(count, 3u) << printer;
        auto *records = static_cast<kx::StoredFormRecord *>(block);
        EXPECT_STREQ(records[0].name, "Invoice") << printer;
        EXPECT_EQ(records[0].fmiLength, 71u) << printer;
        EXPECT_EQ(records[1].fmiLength, 0u) << printer;
        kx::FreeStoredForms(block);
        EXPECT_EQ(kx::GetPrinterFormInfo(nullptr, printer, lib_.c_str(), 4, &block, &count), 0);
    }
    // No stored forms: success with a null block.
    State("");
    void *block = reinterpret_cast<void *>(1);
    uint32_t count = 9;
    EXPECT_EQ(kx::GetPrinterFormInfo(nullptr, "KXNetwork", lib_.c_str(), kx::kStoredFormNames, &block,
                                     &count), 1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(SpoolerPrinter, ListingExports) {
    auto num = KX_EXPORT(KXGetHDDFormListNum);
    auto list = KX_EXPORT(KXGetHDDFormList);
    ASSERT_TRUE(num && list);
    EXPECT_EQ(num(nullptr, "KXLocal", lib_.c_str()), 2u);  // the form without a record does not count
    HDDFormEntry entries[3];
    std::memset(entries, 0xEE, sizeof entries);
    EXPECT_EQ(list(nullptr, "KXLocal", lib_.c_str(), 1, entries), 2u);
    EXPECT_EQ(entries[0].storedMark, 1);
    EXPECT_EQ(entries[0].storageNumber, 3u);
    EXPECT_STREQ(entries[0].name, "Invoice");
    EXPECT_EQ(entries[0].paperSource, 7);
    EXPECT_EQ(entries[0].side, 1);
    EXPECT_EQ(entries[1].storageNumber, 5u);
    EXPECT_STREQ(entries[1].name, "Letter head");
    EXPECT_EQ(entries[1].side, 2);
    EXPECT_EQ(entries[2].storedMark, 0xEEEE);

    // The printer stores one more form after the count: the list keeps to the room counted.
    State("form 1 1 0 A\nform 2 1 0 B\nform 3 2 0 C\n");
    std::memset(entries, 0xEE, sizeof entries);
    EXPECT_EQ(list(nullptr, "KXNetwork", lib_.c_str(), 0, nullptr), 3u);  // counts, remembers 3
    State("form 1 1 0 A\nform 2 1 0 B\nform 3 2 0 C\nform 4 2 0 D\n");
    EXPECT_EQ(list(nullptr, "KXNetwork", lib_.c_str(), 1, entries), 3u);
    EXPECT_STREQ(entries[2].name, "C");
}

// What a list costs: the job-language query four times, and one SNMP request per row and
// column plus one that ends each walk, in each of the two passes.
TEST_F(SpoolerPrinter, RequestsPerList) {
    auto requests = [&] {
        std::vector<std::string> lines = kxtest::FileLines(sim_ + "\\requests");
        kxtest::WriteText(sim_ + "\\requests", "");
        return lines;
    };
    requests();
    void *block = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(kx::GetPrinterFormInfo(nullptr, "KXLocal", lib_.c_str(), kx::kStoredFormRecords, &block, &count), 1);
    kx::FreeStoredForms(block);
    EXPECT_EQ(requests(), (std::vector<std::string>(4, "kjl")));

    ASSERT_EQ(kx::GetPrinterFormInfo(nullptr, "KXNetwork", lib_.c_str(), kx::kStoredFormRecords, &block, &count), 1);
    kx::FreeStoredForms(block);
    const std::string names = "snmp getnext 1.3.6.1.4.1.32473.1.2.2.41.1.1.3";
    const std::string records = "snmp getnext 1.3.6.1.4.1.32473.1.2.2.41.1.1.13.1";
    std::vector<std::string> walkNames = {names, names + ".1", names + ".2", names + ".3"};
    std::vector<std::string> walkRecords = {records, records + ".1", records + ".3"};
    // The port resolution asks for the printer's address once; then each column is walked
    // once: the names, then the records of the named rows.
    std::vector<std::string> expected = {"snmp getnext 1.3.6.1.4.1.32473.1.1.3.1.1.22"};
    expected.insert(expected.end(), walkNames.begin(), walkNames.end());
    expected.insert(expected.end(), walkRecords.begin(), walkRecords.end());
    EXPECT_EQ(requests(), expected);
}

void SetLibraryValue(const char *name, DWORD type, const void *data, DWORD size) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KAXON\\KAXON Zeppa!3 DLL", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    if (data) {
        RegSetValueExA(k, name, 0, type, static_cast<const BYTE *>(data), size);
    } else {
        RegDeleteValueA(k, name);
    }
    RegCloseKey(k);
}

// The settings and the log switch, through the library's registry key.
TEST_F(SpoolerPrinter, SettingsAndLog) {
    std::string log = dir_ + "\\kx.log";
    SetLibraryValue("Logout File", REG_SZ, log.c_str(), static_cast<DWORD>(log.size() + 1));
    EXPECT_EQ(kx::ProbePrinterChannel("Down", lib), 0);
    SetLibraryValue("Logout File", REG_SZ, nullptr, 0);
    std::vector<unsigned char> bytes = kxtest::ReadBytes(log);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("[KBAPI] Available Channels\r\n    SNMP    : READABLE WRITABLE NETWORK\r\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("[KBAPI] OpenChannel Error: -3\r\n"), std::string::npos) << text;

    // A channel library that cannot be loaded or lacks its entries: the log says why, with the
    // platform's reason and the name it failed on.
    kx::ChannelLibrary none{};
    std::string missing = dir_ + "\\missing.dll";
    SetLibraryValue("Logout File", REG_SZ, log.c_str(), static_cast<DWORD>(log.size() + 1));
    EXPECT_EQ(kx::LoadChannelLibrary(missing.c_str(), none), 0);
    EXPECT_EQ(kx::LoadChannelLibrary("kernel32.dll", none), 0);
    SetLibraryValue("Logout File", REG_SZ, nullptr, 0);
    bytes = kxtest::ReadBytes(log);
    text.assign(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("[KBAPI] LoadLibrary Error: [" + missing + "]\r\n[KBAPI] " + missing + " does not exist\r\n"),
              std::string::npos) << text;
    size_t entry = text.find("[KBAPI] GetProcAddress Error\r\n[KBAPI] entry KB");
    ASSERT_NE(entry, std::string::npos) << text;
    EXPECT_NE(text.find("kernel32.dll does not exist\r\n", entry), std::string::npos) << text;

    // With no log yet, the reason is still the failure's own and not the log's "does not
    // exist"; and after the lines are written the last platform error still names what failed.
    for (const std::string &library : {std::string("kernel32.dll"), missing}) {
        std::string fresh = dir_ + "\\fresh-" + std::to_string(library.size()) + ".log";
        ASSERT_FALSE(kxtest::Exists(fresh));
        SetLibraryValue("Logout File", REG_SZ, fresh.c_str(), static_cast<DWORD>(fresh.size() + 1));
        EXPECT_EQ(kx::LoadChannelLibrary(library.c_str(), none), 0);
        kx::PlatformError last = kx::LastPlatformError();
        SetLibraryValue("Logout File", REG_SZ, nullptr, 0);
        bytes = kxtest::ReadBytes(fresh);
        text.assign(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find(fresh), std::string::npos) << text;
        if (library == missing) {
            EXPECT_NE(text.find("[KBAPI] LoadLibrary Error: [" + missing + "]\r\n[KBAPI] " + missing + " does not exist\r\n"),
                      std::string::npos) << text;
            EXPECT_EQ(last.call, kx::PlatformCall::LoadModule);
        } else {
            EXPECT_NE(text.find("[KBAPI] GetProcAddress Error\r\n[KBAPI] entry KB"), std::string::npos) << text;
            EXPECT_EQ(last.call, kx::PlatformCall::FindEntry);
        }
        EXPECT_NE(std::string(last.name).find(library == missing ? missing : "kernel32"), std::string::npos)
            << last.name;
    }

    // Another enterprise number: the printer's columns are not where the library looks.
    DWORD other = 4242;
    SetLibraryValue("EnterpriseNumber", REG_DWORD, &other, sizeof other);
    void *block = nullptr;
    uint32_t count = 9;
    EXPECT_EQ(kx::GetPrinterFormInfo(nullptr, "KXNetwork", lib_.c_str(), kx::kStoredFormNames, &block, &count), 1);
    EXPECT_EQ(count, 0u);
    SetLibraryValue("EnterpriseNumber", REG_SZ, "32473", 6);
    EXPECT_EQ(kx::GetPrinterFormInfo(nullptr, "KXNetwork", lib_.c_str(), kx::kStoredFormNames, &block, &count), 1);
    EXPECT_EQ(count, 3u);
    kx::FreeStoredForms(block);
    SetLibraryValue("EnterpriseNumber", REG_SZ, nullptr, 0);
}

TEST_F(SpoolerPrinter, StorageNumberLookUp) {
    auto search = KX_EXPORT(KXSearchFormEx);
    ASSERT_TRUE(search);
    // Two stored forms with number 5: the first valid one in the printer's order answers.
    State("form 3 1 7 Invoice\nnoFMI Blank\nform 5 2 9 Letter head\nform 5 1 4 Second five\n");
    for (const char *printer : {"KXNetwork", "KXLocal"}) {
        char name[25] = "unchanged";
        StoredFormQuery q{printer, lib_.c_str(), 5, name, 0};
        EXPECT_EQ(search(143, &q), 2u) << printer;
        EXPECT_STREQ(name, "Letter head");
        EXPECT_EQ(q.paperSource, 9);
        q.storageNumber = 4;
        EXPECT_EQ(search(143, &q), 0u);
    }
    StoredFormQuery down{"Down", lib_.c_str(), 5, nullptr, 0};
    EXPECT_EQ(search(143, &down), 0u);  // not reachable
    EXPECT_EQ(search(143, nullptr), 0u);
}

TEST_F(SpoolerPrinter, StoredFormCheck) {
    OverlaySettings s{};
    s.orientation = 2;
    s.paper = {2970, 4200, 0, 0, 8, nullptr};
    s.outputPaper = s.paper;
    s.resolution = 300;
    s.colour = 2;
    s.printLayout = 0;
    s.zoomRate = 50;
    s.printMode = 0x12;
    s.requiredLevel = 4;
    s.specId = 77;
    kx::OverlayEntry e{};
    // The stored form's record gives paper, orientation, resolution, colour, layout and zoom;
    // print mode, level and specification id stay the settings'.
    EXPECT_EQ(kx::MatchStoredForm(141, nullptr, "KXNetwork", lib_.c_str(), "\x02Invoice", s, &e), 0);
    EXPECT_EQ(e.side, 2);
    EXPECT_EQ(e.paper.width, 2100);
    EXPECT_EQ(e.orientation, 1);
    EXPECT_EQ(e.resolution, 600);
    EXPECT_EQ(e.colour, 1);
    EXPECT_EQ(e.printLayout, 1);
    EXPECT_EQ(e.zoomRate, 100);
    EXPECT_EQ(e.printMode, 0x12);
    EXPECT_EQ(e.requiredLevel, 4);
    EXPECT_EQ(e.specId, 77);
    // A stored form without a valid record keeps the driver's own values.
    EXPECT_EQ(kx::MatchStoredForm(141, nullptr, "KXLocal", lib_.c_str(), "\x01" "Blank", s, &e), 0);
    EXPECT_EQ(e.paper.width, 2970);
    EXPECT_EQ(e.resolution, 300);
    EXPECT_EQ(e.zoomRate, 50);
    EXPECT_EQ(kx::MatchStoredForm(141, nullptr, "KXLocal", lib_.c_str(), "\x01Missing", s, &e), -2);
    EXPECT_EQ(kx::MatchStoredForm(141, nullptr, "KXLocal", lib_.c_str(), "\x03Invoice", s, &e), -2);
    EXPECT_EQ(kx::MatchStoredForm(-141, nullptr, "KXLocal", lib_.c_str(), "\x01Invoice", s, &e), -2);
    EXPECT_EQ(kx::MatchStoredForm(141, nullptr, "Down", lib_.c_str(), "\x01Invoice", s, &e), -4);
    State("");
    EXPECT_EQ(kx::MatchStoredForm(141, nullptr, "KXLocal", lib_.c_str(), "\x01Invoice", s, &e), -2);
}

}  // namespace
