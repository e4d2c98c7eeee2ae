// Host stand-in for the spooler: a table of printers' port names that the tests fill.
#include <cstring>
#include <map>
#include <string>

#include "printercomm/port.h"

namespace kx {

std::map<std::string, std::string> HostPrinterPorts;

bool GetPrinterPortName(const char *printer, char *out, uint32_t size) {
    auto it = HostPrinterPorts.find(printer ? printer : "");
    if (it == HostPrinterPorts.end() || it->second.size() >= size) return false;
    std::strcpy(out, it->second.c_str());
    return true;
}

}  // namespace kx
