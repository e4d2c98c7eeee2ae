// Host stand-ins for the spooler, the machine registry and the information box: tables that
// the tests fill, and a record of the boxes shown.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "printercomm/port.h"

namespace kx {

std::map<std::string, std::string> HostPrinterPorts;
std::map<std::string, std::string> HostMachineValues;  // "key|value" -> text
std::vector<std::string> HostPortInfoBoxes;

bool GetPrinterPortName(const char *printer, char *out, uint32_t size) {
    auto it = HostPrinterPorts.find(printer ? printer : "");
    if (it == HostPrinterPorts.end() || it->second.size() >= size) return false;
    std::strcpy(out, it->second.c_str());
    return true;
}

bool ReadMachineValue(const char *key, const char *value, void *out, uint32_t size, uint32_t *got) {
    auto it = HostMachineValues.find(std::string(key) + "|" + value);
    if (it == HostMachineValues.end() || it->second.size() + 1 > size) return false;
    std::memcpy(out, it->second.c_str(), it->second.size() + 1);
    *got = static_cast<uint32_t>(it->second.size() + 1);
    return true;
}

void ShowPortInfoBox(const char *text) { HostPortInfoBoxes.emplace_back(text); }

}  // namespace kx
