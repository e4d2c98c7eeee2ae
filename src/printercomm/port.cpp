// Port resolution. Every failure falls through to the next step or to "undetermined"; when
// the "Port Info" switch is on, each decision is shown in an information box.
#include "printercomm/port.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/messages.h"
#include "frame/paths.h"
#include "frame/platform.h"
#include "printercomm/log.h"
#include "printercomm/settings.h"
#include "printercomm/snmp.h"

namespace kx {

// A printer's port is sorted into local, network, no printer or undetermined in two stages. The
// first takes the port name and tests it against fixed name shapes and the registry entries of
// port monitors, with the system family choosing which tests apply. If that gives neither local
// nor network, the second stage probes the printer through the channel library and may ask it for
// its address over SNMP. The address output is optional throughout, and a null pointer asks for
// the classification alone.
OsFamily OsFamilyOf(bool queried, uint32_t platformId, uint32_t majorVersion) {
    if (!queried || platformId == 0) return OsFamily::None;
    if (platformId == 1) return OsFamily::Win9x;
    if (majorVersion == 4) return OsFamily::NT4;
    if (majorVersion == 5) return OsFamily::Win2000;
    return OsFamily::None;
}

namespace {

bool Digit(char c, char low) { return c >= low && c <= '9'; }

// Exactly one digit from 1 to 9 and a colon must follow the prefix: LPT1: passes, LPT0: and LPT10:
// do not. The length is compared first, so the two characters indexed afterwards exist.
bool PrefixDigitColon(const char *port, const char *prefix) {
    size_t n = std::strlen(prefix);
    return std::strlen(port) == n + 2 && std::strncmp(port, prefix, n) == 0 &&
           Digit(port[n], '1') && port[n + 1] == ':';
}

// A text a shorter than n counts as different and is not read past its end; b must hold at least n
// characters.
bool EqualNoCase(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!a[i] || std::tolower(static_cast<unsigned char>(a[i])) !=
                         std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A text that does not fit with its terminator is refused, not cut, and the caller's match then
// fails. With a null address there is nothing to copy and the match stands.
bool CopyAddress(const char *from, size_t length, char *address, size_t size) {
    if (!address) return true;
    if (length >= size || length > kAddressTextMax) return false;
    std::memcpy(address, from, length);
    address[length] = 0;
    return true;
}

// The switch is tested here, so callers need no check of their own. Absent texts become empty
// strings, and arguments the format does not use are ignored.
void Box(const char *format, const char *a, const char *b = nullptr, const char *c = nullptr) {
    if (!IsPortInfoEnabled()) return;
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b ? b : "", c ? c : "");
    ShowBox(nullptr, text, "Zeppa!3 Port Information", kStyleInformation);
}

void LocalBox(const char *label, const char *port) { Box("Local\n%s\n[%s]", label, port); }
void NetworkBox(const char *label, const char *port, const char *address) {
    Box("Network\n%s\n[%s]\n(%s)", label, port, address ? address : "");
}

}  // namespace

bool IsParallelPortName(const char *port) { return PrefixDigitColon(port, "LPT"); }
bool IsMakerParallelPortName(const char *port) { return PrefixDigitColon(port, "KAX_LPT"); }
bool IsSerialPortName(const char *port) { return PrefixDigitColon(port, "COM"); }
bool IsMakerUsbPortName(const char *port) { return PrefixDigitColon(port, "KXUSB"); }

// Unlike the other names this one has no colon: USB001 passes, USB001: fails on its length.
bool IsUsbPortName(const char *port) {
    return std::strlen(port) == 6 && std::strncmp(port, "USB", 3) == 0 && Digit(port[3], '0') &&
           Digit(port[4], '0') && Digit(port[5], '1');
}

bool IsSharedPortName(const char *port) {
    if (port[0] != '\\' || port[1] != '\\') return false;
    const char *next = FindChar(port + 2, '\\');
    return next && next[1] != 0;
}

bool MatchDirectPrintPort(const char *port, char *address, size_t size) {
    if (port[0] != '\\' || port[1] != '\\') return false;
    const char *next = FindChar(port + 2, '\\');
    if (!next) return false;
    if (!EqualNoCase(port + 2, "KAXON_LPR", 9)) return false;
    const char *open = FindChar(next + 1, '(');
    if (!open) return false;
    return CopyAddress(next + 1, static_cast<size_t>(open - (next + 1)), address, size);
}

bool MatchInternetPrintPort(const char *port, char *address, size_t size) {
    if (std::strlen(port) < 7 || !EqualNoCase(port, "http://", 7)) return false;
    const char *host = port + 7;
    const char *slash = std::strchr(host, '/');
    const char *colon = nullptr;
    // The search ends at the first slash, so a colon later in the path is not taken for a port
    // number. Without a slash it runs to the end of the text.
    for (const char *p = host; *p && p != slash; ++p) {
        if (*p == ':') {
            colon = p;
            break;
        }
    }
    if (colon && std::strncmp(colon + 1, "631", 3) != 0) return false;
    if (!slash) return false;
    const char *end = colon ? colon : slash;
    return CopyAddress(host, static_cast<size_t>(end - host), address, size);
}

// Rows are tried in order up to the null row, which must stay last. Each prefix ends in a
// backslash because the port name is appended to it as the subkey.
const PortMonitorRow kPortMonitorsNT4[] = {
    {"LPR Port", "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\LPR Port\\Ports\\",
     "Server Name", ""},
    {"Digital Network Port",
     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Digital Network Port\\Ports\\",
     "TCP/IP Address", ""},
    {"KaxonNet Print Port",
     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KaxonNet Print Port\\Ports\\",
     "IpAddress", "PrinterAddress"},
    {nullptr, nullptr, nullptr, nullptr},
};

const PortMonitorRow kPortMonitors2000[] = {
    {"Standard TCP/IP Port",
     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\",
     "IPAddress", ""},
    {"KaxonNet Print Port",
     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KaxonNet Print Port\\Ports\\",
     "IpAddress", "PrinterAddress"},
    {nullptr, nullptr, nullptr, nullptr},
};

namespace {

bool MatchMonitorTable(const PortMonitorRow *table, const char *port, char *address, size_t size) {
    for (const PortMonitorRow *row = table; row->monitor; ++row) {
        char key[600];
        // A key that would not fit with its terminator skips this row, and the search goes on with
        // the next.
        if (std::strlen(row->keyPrefix) + std::strlen(port) >= sizeof key) continue;
        std::strcpy(key, row->keyPrefix);
        std::strcat(key, port);
        char value[81] = {};
        uint32_t got = 0;
        // The second value is read just when the first cannot be. Reads are limited to 80 bytes,
        // which leaves the 81st for the terminator set below.
        if (!RegistryReadValue(RegistryRoot::LocalMachine, key, row->firstValue, value, 80, &got) &&
            !RegistryReadValue(RegistryRoot::LocalMachine, key, row->secondValue, value, 80, &got))
            continue;
        value[got < 80 ? got : 80] = 0;
        // Here a long address is cut to the caller's size, whereas CopyAddress refuses it. The row
        // matches either way, since finding the value is what identifies the port.
        if (address && size > 0) {
            size_t n = std::strlen(value);
            if (n > size - 1) n = size - 1;
            std::memcpy(address, value, n);
            address[n] = 0;
        }
        NetworkBox(row->monitor, port, value);
        return true;
    }
    return false;
}

}  // namespace

// Tests run from fixed names to looser shapes and the first match decides. An unknown family skips
// them all, leaving the answer to the channel stage.
int ClassifyPortName(const char *port, OsFamily family, char *address, size_t size) {
    if (family == OsFamily::None) return kPortUndetermined;
    if (std::strcmp(port, "FILE:") == 0 ||
        (family == OsFamily::Win2000 && std::strcmp(port, "NULL") == 0)) {
        Box("Not printer\n[%s]", port);
        return kPortNoPrinter;
    }
    if (IsParallelPortName(port)) return LocalBox("Pararel Port", port), kPortLocal;
    if (IsMakerParallelPortName(port)) return LocalBox("KAXON Printer Port", port), kPortLocal;
    if (IsSerialPortName(port)) return LocalBox("Serial Port", port), kPortLocal;
    if (family == OsFamily::Win9x && IsMakerUsbPortName(port)) {
        return LocalBox("KAXON USB Printer Port", port), kPortLocal;
    }
    if (family == OsFamily::Win2000 && IsUsbPortName(port)) return LocalBox("USB Port", port), kPortLocal;
    if (family == OsFamily::NT4 && MatchMonitorTable(kPortMonitorsNT4, port, address, size)) return kPortNetwork;
    if (family == OsFamily::Win2000 && MatchMonitorTable(kPortMonitors2000, port, address, size)) return kPortNetwork;
    char found[kAddressTextMax + 1];
    // The limit is the smaller of the caller's size and the scratch buffer, so the copy into
    // address fits. Using found keeps address untouched by a failed match.
    if (MatchDirectPrintPort(port, address ? found : nullptr, address && size < sizeof found ? size : sizeof found)) {
        if (address) std::strcpy(address, found);
        // Without an address to fill, found was never written, so the box gets an empty text.
        NetworkBox("KaxonNet Direct Print Port", port, address ? found : "");
        return kPortNetwork;
    }
    if (MatchInternetPrintPort(port, address ? found : nullptr, address && size < sizeof found ? size : sizeof found)) {
        if (address) std::strcpy(address, found);
        NetworkBox("KaxonNet Internet Print Port", port, address ? found : "");
        return kPortNetwork;
    }
    // Must come after the direct print test: \\KAXON_LPR\host(q) also has the shape of a shared
    // printer and would be reported as local.
    if (IsSharedPortName(port)) return LocalBox("Shared Printer Port", port), kPortLocal;
    return kPortUndetermined;
}

int ClassifyPrinterPort(const char *printer, char *address, size_t size) {
    char port[kFirstStagePortBuffer];
    if (!GetPrinterPortName(printer, port, sizeof port)) return kPortUndetermined;
    uint32_t platformId = 0, major = 0;
    bool queried = QueryVersion(&platformId, &major);
    // A failed version query becomes family None, and so an undetermined port.
    return ClassifyPortName(port, OsFamilyOf(queried, platformId, major), address, size);
}

int ResolvePortOverChannel(const char *printer, ChannelLibrary &lib, char *address, size_t size) {
    char port[kSecondStagePortBuffer];
    if (!GetPrinterPortName(printer, port, sizeof port)) return kPortUndetermined;
    int channel = ProbePrinterChannel(printer, lib);
    // Result 1 means local and 2 network; anything else leaves the port undetermined.
    if (channel == 1) {
        LocalBox("KBAPI", port);
        return kPortLocal;
    }
    if (channel != 2) return kPortUndetermined;
    char text[kAddressTextMax + 1] = "";
    // The head, the enterprise number and the tail make 6 + 1 + 6 = 13 arcs, filling this id
    // exactly.
    ObjectIdOf<13> asked;
    const uint32_t head[] = {1, 3, 6, 1, 4, 1};
    for (uint32_t a : head) asked.arcs[asked.count++] = a;
    asked.arcs[asked.count++] = GetEnterpriseNumber();
    const uint32_t tail[] = {1, 1, 3, 1, 1, 22};
    for (uint32_t a : tail) asked.arcs[asked.count++] = a;
    unsigned char value[4] = {};
    uint32_t length = 0;
    ObjectIdOf<15> returned;
    int r = SnmpGetNext(const_cast<char *>(printer), SnmpChannelTransport, &lib, View(asked), value,
                        sizeof value, &length, Out(returned));
    // An answer is used when it has four bytes and its id passes the comparison with the one
    // asked. Otherwise the address stays empty, but the port still counts as network.
    if (r == 0 && length == 4 && CompareObjectIds(View(returned), View(asked)) == 1) {
        std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(value[0]),
                      static_cast<unsigned long>(value[1]), static_cast<unsigned long>(value[2]),
                      static_cast<unsigned long>(value[3]));
    }
    NetworkBox("KBAPI", port, text);
    // The test for a size above 0 keeps size - 1 from wrapping around.
    if (address && size > 0) {
        size_t n = std::strlen(text);
        if (n > size - 1) n = size - 1;
        std::memcpy(address, text, n);
        address[n] = 0;
    }
    return kPortNetwork;
}

int ResolvePrinterPort(const char *printer, ChannelLibrary *lib, char *address, size_t size) {
    int r = ClassifyPrinterPort(printer, address, size);
    // A no-printer result also goes on to the channel stage, whose answer replaces it. Without a
    // library it is returned as it stands.
    if (r == kPortLocal || r == kPortNetwork) return r;
    if (lib) r = ResolvePortOverChannel(printer, *lib, address, size);
    if (r != kPortUndetermined) return r;
    Box("Unknown", "");
    return kPortUndetermined;
}

// Like ResolvePrinterPort, but loads the library itself, and just when the port name has not
// settled the matter. A failed load gives undetermined, even after a no-printer result.
int ResolvePrinterPortEx(const char *printer, const char *libraryFile, char *address, size_t size) {
    int r = ClassifyPrinterPort(printer, address, size);
    if (r == kPortLocal || r == kPortNetwork) return r;
    if (libraryFile) {
        ChannelLibrary *lib = static_cast<ChannelLibrary *>(std::calloc(1, sizeof(ChannelLibrary)));
        if (!lib || LoadChannelLibrary(libraryFile, *lib) != 1) {
            std::free(lib);
            Box("Unknown", "");
            return kPortUndetermined;
        }
        r = ResolvePortOverChannel(printer, *lib, address, size);
        // The library must be released while its structure still exists, hence before the free.
        ReleaseChannelLibrary(*lib);
        std::free(lib);
    }
    if (r != kPortUndetermined) return r;
    Box("Unknown", "");
    return kPortUndetermined;
}

}  // namespace kx
