// Printer port resolution: how a Windows printer is attached (local, network, or neither),
// from its port name and the port monitors' settings, or else from the channel it answers on.
#pragma once
#include <cstddef>
#include <cstdint>

#include "printercomm/channel.h"

namespace kx {

enum PortKind : int {
    kPortUndetermined = 0,
    kPortNoPrinter = 1,  // file or null port
    kPortLocal = 2,
    kPortNetwork = 3,
};

// Operating system families of the first stage; none: the first stage answers 0.
enum class OsFamily { None, Win9x, NT4, Win2000 };
OsFamily OsFamilyOf(bool queried, uint32_t platformId, uint32_t majorVersion);

constexpr size_t kAddressTextMax = 79;
constexpr uint32_t kFirstStagePortBuffer = 272;
constexpr uint32_t kSecondStagePortBuffer = 261;

// Port name tests (case-sensitive unless said otherwise).
bool IsParallelPortName(const char *port);       // LPT1: .. LPT9:
bool IsMakerParallelPortName(const char *port);  // KAX_LPT1: .. KAX_LPT9:
bool IsSerialPortName(const char *port);         // COM1: .. COM9:
bool IsUsbPortName(const char *port);            // USB001 .. USB999, last digit 1-9
bool IsMakerUsbPortName(const char *port);       // KXUSB1: .. KXUSB9:
bool IsSharedPortName(const char *port);         // \\server\share
// Network port names that carry the address; it is copied when a buffer is given and fits
// (shorter than the buffer and at most 79 characters).
bool MatchDirectPrintPort(const char *port, char *address, size_t size);
bool MatchInternetPrintPort(const char *port, char *address, size_t size);

struct PortMonitorRow {
    const char *monitor;
    const char *keyPrefix;
    const char *firstValue;
    const char *secondValue;
};
extern const PortMonitorRow kPortMonitorsNT4[];
extern const PortMonitorRow kPortMonitors2000[];

// The first stage over a port name already read.
int ClassifyPortName(const char *port, OsFamily family, char *address, size_t size);

// Platform: the spooler's port name of a printer (false when there is none or it does not
// fit).
bool GetPrinterPortName(const char *printer, char *out, uint32_t size);

int ClassifyPrinterPort(const char *printer, char *address, size_t size);
int ResolvePortOverChannel(const char *printer, ChannelLibrary &lib, char *address, size_t size);
int ResolvePrinterPort(const char *printer, ChannelLibrary *lib, char *address, size_t size);
int ResolvePrinterPortEx(const char *printer, const char *libraryFile, char *address, size_t size);


}  // namespace kx
