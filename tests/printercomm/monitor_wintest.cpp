// The port monitor tables of the first stage, read from the registry of the test's prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "printercomm/port.h"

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
    EXPECT_EQ(kx::ClassifyPortName("IP_192.0.2.20", kx::OsFamily::Win2000, address, sizeof address), 3);
    EXPECT_STREQ(address, "192.0.2.20");
    EXPECT_EQ(kx::ClassifyPortName("IP_192.0.2.20", kx::OsFamily::NT4, address, sizeof address), 0);
    EXPECT_EQ(kx::ClassifyPortName("lpr1", kx::OsFamily::NT4, address, sizeof address), 3);
    EXPECT_STREQ(address, "printer.example");
    EXPECT_EQ(kx::ClassifyPortName("lpr1", kx::OsFamily::Win2000, address, sizeof address), 0);
    EXPECT_EQ(kx::ClassifyPortName("KX1", kx::OsFamily::Win2000, address, sizeof address), 3);
    EXPECT_STREQ(address, "192.0.2.21");
    char small[4];
    EXPECT_EQ(kx::ClassifyPortName("KX1", kx::OsFamily::NT4, small, sizeof small), 3);
    EXPECT_STREQ(small, "192");  // cut to the buffer
    EXPECT_EQ(kx::ClassifyPortName("KX2", kx::OsFamily::NT4, address, sizeof address), 0);
}

}  // namespace
