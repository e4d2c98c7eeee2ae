// The port monitor tables of the first stage, read from the registry of the test's prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "printercomm/port.h"
#include "support/wintest.h"

namespace {

void SetMachineText(const std::string &key, const char *name, const char *value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                             static_cast<DWORD>(strlen(value) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST(PortMonitors, FromTheRegistry) {
    const std::string base = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
    SetMachineText(base + "Standard TCP/IP Port\\Ports\\IP_192.0.2.20", "IPAddress", "192.0.2.20");
    SetMachineText(base + "LPR Port\\Ports\\lpr1", "", "printer.example");  // the default value
    SetMachineText(base + "KaxonNet Print Port\\Ports\\KX1", "PrinterAddress", "192.0.2.21");

    char address[80];
    // The family decides which monitor table answers: the same name is a network port (3) for
    // Win2000 and unknown (0) for NT4. The lpr1 checks show the reverse, and KX1 is found for both
    // families.
    EXPECT_EQ(kx::ClassifyPortName("IP_192.0.2.20", kx::OsFamily::Win2000, address, sizeof address), 3);
    EXPECT_STREQ(address, "192.0.2.20");
    EXPECT_EQ(kx::ClassifyPortName("IP_192.0.2.20", kx::OsFamily::NT4, address, sizeof address), 0);
    EXPECT_EQ(kx::ClassifyPortName("lpr1", kx::OsFamily::NT4, address, sizeof address), 3);
    EXPECT_STREQ(address, "printer.example");
    EXPECT_EQ(kx::ClassifyPortName("lpr1", kx::OsFamily::Win2000, address, sizeof address), 0);
    EXPECT_EQ(kx::ClassifyPortName("KX1", kx::OsFamily::Win2000, address, sizeof address), 3);
    EXPECT_STREQ(address, "192.0.2.21");
    char small[4];
    // A monitor address too long for the buffer does not change the answer: four bytes take "192"
    // and the NUL, and the result stays 3.
    EXPECT_EQ(kx::ClassifyPortName("KX1", kx::OsFamily::NT4, small, sizeof small), 3);
    EXPECT_STREQ(small, "192");  // cut to the buffer
    EXPECT_EQ(kx::ClassifyPortName("KX2", kx::OsFamily::NT4, address, sizeof address), 0);
}

// A null value deletes "Port Info" but leaves its key in place, so the tests can tell a missing
// setting from one that is "0".
void SetPortInfo(const char *value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KAXON\\KAXON Zeppa!3 DLL", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    if (value) {
        RegSetValueExA(k, "Port Info", 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                       static_cast<DWORD>(strlen(value) + 1));
    } else {
        RegDeleteValueA(k, "Port Info");
    }
    RegCloseKey(k);
}

// The information boxes as the user sees them: shown by the real message box, answered from a
// watcher thread.
TEST(PortInfoBoxes, ShownOnlyWhenSwitchedOn) {
    SetMachineText("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_192.0.2.30",
                   "IPAddress", "192.0.2.30");
    const char *caption = "Zeppa!3 Port Information";
    SetPortInfo("10");  // only the first character counts
    struct Case {
        const char *port;
        kx::OsFamily family;
        // The class matches the first line of the text: 1 is "Not printer", 2 is "Local", 3 is
        // "Network". Only network texts end with the address in parentheses.
        int result;
        const char *text;
    } cases[] = {
        {"LPT1:", kx::OsFamily::NT4, 2, "Local\nPararel Port\n[LPT1:]"},
        {"USB001", kx::OsFamily::Win2000, 2, "Local\nUSB Port\n[USB001]"},
        {"NULL", kx::OsFamily::Win2000, 1, "Not printer\n[NULL]"},
        {"IP_192.0.2.30", kx::OsFamily::Win2000, 3, "Network\nStandard TCP/IP Port\n[IP_192.0.2.30]\n(192.0.2.30)"},
        {"http://printer.example:631/ipp", kx::OsFamily::Win2000, 3,
         "Network\nKaxonNet Internet Print Port\n[http://printer.example:631/ipp]\n(printer.example)"},
    };
    for (const Case &c : cases) {
        char address[80] = {};
        // -1 is none of the expected classes, so a callback that did not run fails the comparison
        // below.
        int result = -1;
        // The classification runs inside the callback, because the box it raises has to be
        // answered while the call is still in progress. Both results come back through the
        // reference captures.
        auto seen = kxtest::WatchMessageBox(caption, [&] {
            result = kx::ClassifyPortName(c.port, c.family, address, sizeof address);
        });
        EXPECT_EQ(result, c.result) << c.port;
        EXPECT_TRUE(seen.seen) << c.port;
        EXPECT_EQ(seen.text, c.text) << c.port;
        EXPECT_FALSE(seen.stopIcon) << c.port;
        EXPECT_EQ(seen.buttons, 1) << c.port;
    }
    // A printer the spooler does not know, without the second stage: "Unknown".
    auto unknown = kxtest::WatchMessageBox(caption, [] {
        EXPECT_EQ(kx::ResolvePrinterPort("No Such Printer", nullptr, nullptr, 0), 0);
    });
    EXPECT_TRUE(unknown.seen);
    EXPECT_EQ(unknown.text, "Unknown");

    // The cast gives both list elements the type const char *, without which the element type
    // could not be deduced. "0" comes first, then the missing value; both must keep the box away
    // while the answer stays 2.
    for (const char *off : {"0", static_cast<const char *>(nullptr)}) {
        SetPortInfo(off);
        auto none = kxtest::WatchMessageBox(caption, [] {
            EXPECT_EQ(kx::ClassifyPortName("LPT1:", kx::OsFamily::NT4, nullptr, 0), 2);
        });
        EXPECT_FALSE(none.seen) << (off ? off : "missing");
    }
}

}  // namespace
