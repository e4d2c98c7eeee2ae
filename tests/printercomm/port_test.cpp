// Port resolution's first stage: the port name tests over a table of names and families,
// the monitor tables, the address fit, and the information boxes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "printercomm/port.h"
#include "printercomm/settings.h"
#include "support/hostboxes.h"
#include "support/libraryvalues.h"

namespace kx {
// Printer names mapped to port names: the host's stand for the spooler, which GetPrinterPortName
// looks up. It is global, so a test that fills it must empty it again.
extern std::map<std::string, std::string> HostPrinterPorts;
}  // namespace kx

namespace {

using kx::OsFamily;

TEST(PortNames, FirstStageTable) {
    struct Case {
        const char *port;
        // Expected class for each family: 0 unknown, 1 not a printer, 2 local, 3 network. The rows
        // pin the edges of each pattern. LPT takes one digit from 1 to 9, in capitals and with the
        // colon; USB001 passes while USB010 and USB0011 do not; an http name needs a path after
        // the host and is refused with port 80.
        int win9x, nt4, win2000;
        const char *address;  // expected address text for network answers
    } cases[] = {
        {"LPT1:", 2, 2, 2, ""},
        {"LPT9:", 2, 2, 2, ""},
        {"LPT0:", 0, 0, 0, ""},
        {"LPT10:", 0, 0, 0, ""},
        {"lpt1:", 0, 0, 0, ""},
        {"KAX_LPT3:", 2, 2, 2, ""},
        {"COM2:", 2, 2, 2, ""},
        {"COM2", 0, 0, 0, ""},
        {"USB001", 0, 0, 2, ""},
        {"USB010", 0, 0, 0, ""},
        {"USB0011", 0, 0, 0, ""},
        {"KXUSB1:", 2, 0, 0, ""},
        {"FILE:", 1, 1, 1, ""},
        {"NULL", 0, 0, 1, ""},
        {"\\\\server\\queue", 2, 2, 2, ""},
        {"\\\\server\\", 0, 0, 0, ""},
        {"\\\\server", 0, 0, 0, ""},
        {"\\\\KAXON_LPR\\192.0.2.4(queue)", 3, 3, 3, "192.0.2.4"},
        {"\\\\kaxon_lprX\\printer.example(q)", 3, 3, 3, "printer.example"},  // nine characters only
        {"\\\\KAXON_LPR\\192.0.2.4", 2, 2, 2, ""},  // no "(": falls through to the shared port
        {"http://host.example:631/printers/p", 3, 3, 3, "host.example"},
        {"HTTP://host.example/ipp", 3, 3, 3, "host.example"},
        {"http://host.example:80/printers/p", 0, 0, 0, ""},
        {"http://host.example", 0, 0, 0, ""},
        {"CUPS:Office", 0, 0, 0, ""},
        {"", 0, 0, 0, ""},
    };
    for (const auto &c : cases) {
        const OsFamily families[] = {OsFamily::Win9x, OsFamily::NT4, OsFamily::Win2000};
        // Same order as families, since one index reads both arrays.
        const int want[] = {c.win9x, c.nt4, c.win2000};
        for (int f = 0; f < 3; ++f) {
            char address[80] = "unchanged";
            int r = kx::ClassifyPortName(c.port, families[f], address, sizeof address);
            EXPECT_EQ(r, want[f]) << c.port << " family " << f;
            // The address is compared for network answers only; for the other classes the table
            // makes no promise about the buffer.
            if (r == 3) EXPECT_STREQ(address, c.address) << c.port;
        }
        // OsFamily::None must give 0 for every name, even those that all three real families
        // accept, such as "LPT1:" and "FILE:".
        EXPECT_EQ(kx::ClassifyPortName(c.port, OsFamily::None, nullptr, 0), 0) << c.port;
    }
}

TEST(PortNames, Families) {
    // With false as the first argument the numbers do not count: 2 and 5 would otherwise mean
    // Win2000.
    EXPECT_EQ(kx::OsFamilyOf(false, 2, 5), OsFamily::None);
    EXPECT_EQ(kx::OsFamilyOf(true, 0, 3), OsFamily::None);
    EXPECT_EQ(kx::OsFamilyOf(true, 1, 4), OsFamily::Win9x);
    EXPECT_EQ(kx::OsFamilyOf(true, 2, 3), OsFamily::None);
    EXPECT_EQ(kx::OsFamilyOf(true, 2, 4), OsFamily::NT4);
    // There is no parameter for the minor version, so 5.0 and 5.1 fall into the same family.
    EXPECT_EQ(kx::OsFamilyOf(true, 2, 5), OsFamily::Win2000);
    EXPECT_EQ(kx::OsFamilyOf(true, 2, 6), OsFamily::None);  // Vista and later
}

TEST(PortNames, AddressesThatDoNotFit) {
    // 80 characters are one more than the 79 allowed. The 300-byte buffer would hold them, so the
    // refusal comes from the limit itself and not from the caller's size.
    std::string longHost(80, 'h');
    std::string direct = "\\\\KAXON_LPR\\" + longHost + "(q)";
    std::string internet = "http://" + longHost + "/p";
    char big[300] = "";
    EXPECT_FALSE(kx::MatchDirectPrintPort(direct.c_str(), big, sizeof big));  // beyond 79
    EXPECT_FALSE(kx::MatchInternetPrintPort(internet.c_str(), big, sizeof big));
    EXPECT_TRUE(kx::MatchDirectPrintPort(direct.c_str(), nullptr, 0));  // no buffer: no fit test
    char small[9] = "";
    EXPECT_FALSE(kx::MatchDirectPrintPort("\\\\KAXON_LPR\\192.0.2.4(q)", small, sizeof small));
    char exact[10] = "";
    EXPECT_TRUE(kx::MatchDirectPrintPort("\\\\KAXON_LPR\\192.0.2.4(q)", exact, sizeof exact));
    EXPECT_STREQ(exact, "192.0.2.4");
}

TEST(PortNames, MonitorTablesAndBoxes) {
    // IP_9 stands in both tables with different addresses, so the address returned shows which
    // table was read.
    const std::string key2000 =
        "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_9";
    const std::string keyNT4 =
        "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KaxonNet Print Port\\Ports\\IP_9";
    const auto machine = kx::RegistryRoot::LocalMachine;
    kx::RegistryWriteText(machine, key2000.c_str(), "IPAddress", "192.0.2.9");
    kx::RegistryWriteText(machine, keyNT4.c_str(), "PrinterAddress", "192.0.2.10");  // the second value
    // Six bytes hold "192.0" and the NUL, and the answer is still 3.
    char address[6];
    EXPECT_EQ(kx::ClassifyPortName("IP_9", OsFamily::Win2000, address, sizeof address), 3);
    EXPECT_STREQ(address, "192.0");  // cut to the buffer
    char full[80];
    EXPECT_EQ(kx::ClassifyPortName("IP_9", OsFamily::NT4, full, sizeof full), 3);
    EXPECT_STREQ(full, "192.0.2.10");
    // The same name is unknown to Win9x although both keys exist: neither table is consulted for
    // that family.
    EXPECT_EQ(kx::ClassifyPortName("IP_9", OsFamily::Win9x, full, sizeof full), 0);
    EXPECT_EQ(kx::ClassifyPortName("IP_8", OsFamily::Win2000, full, sizeof full), 0);

    // The boxes show only when "Port Info" begins with the character 1.
    const char *caption = "Zeppa!3 Port Information";
    // Box texts pile up across calls, so older ones must go before the counting starts.
    kxtest::HostBoxes().boxes.clear();
    // The size includes the NUL: 2 for "0", 3 for "10".
    kxtest::SetLibraryValue("Port Info", "0", 2);
    kx::ClassifyPortName("LPT1:", OsFamily::NT4, nullptr, 0);
    EXPECT_TRUE(kxtest::HostBoxTexts(caption).empty());
    kxtest::SetLibraryValue("Port Info", "10", 3);
    kx::ClassifyPortName("LPT1:", OsFamily::NT4, nullptr, 0);
    kx::ClassifyPortName("IP_9", OsFamily::Win2000, full, sizeof full);
    kx::ClassifyPortName("FILE:", OsFamily::Win2000, nullptr, 0);
    kxtest::ClearLibraryValues();
    // Keys and settings outlive a test, so they are removed here; IP_9 would otherwise stay a
    // known port for later tests. The recorded boxes are unaffected and are compared afterwards.
    kx::RegistryDeleteKey(machine, key2000.c_str());
    kx::RegistryDeleteKey(machine, keyNT4.c_str());
    EXPECT_EQ(kxtest::HostBoxTexts(caption), (std::vector<std::string>{
                                         "Local\nPararel Port\n[LPT1:]",
                                         "Network\nStandard TCP/IP Port\n[IP_9]\n(192.0.2.9)",
                                         "Not printer\n[FILE:]"}));
}

TEST(PortNames, PortNamesThatDoNotFit) {
    // The buffer has 272 bytes: 271 characters and the NUL fill it exactly, while 272 characters
    // are refused rather than cut.
    kx::HostPrinterPorts["Long"] = std::string(271, 'L');
    kx::HostPrinterPorts["Longer"] = std::string(272, 'L');
    char buffer[272];
    EXPECT_TRUE(kx::GetPrinterPortName("Long", buffer, sizeof buffer));
    EXPECT_FALSE(kx::GetPrinterPortName("Longer", buffer, sizeof buffer));
    // A port name that cannot be fetched whole is classed as unknown, not judged by its first
    // part.
    EXPECT_EQ(kx::ClassifyPrinterPort("Longer", nullptr, 0), 0);
    // No channel library on the host: the second stage cannot tell, the answer is 0.
    kx::HostPrinterPorts["File"] = "FILE:";
    EXPECT_EQ(kx::ResolvePrinterPortEx("File", nullptr, nullptr, 0), 0);  // class 0 on the host
    // The map is shared by the whole test program, so these printers must not remain for later
    // tests.
    kx::HostPrinterPorts.clear();
}

}  // namespace
