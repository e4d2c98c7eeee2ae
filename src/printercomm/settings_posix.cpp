// Host stand-in for the library's registry key: values held in memory, set by the tests.
#include <cstring>
#include <map>
#include <string>

#include "printercomm/settings.h"

namespace kx {
namespace {
std::map<std::string, std::string> &Values() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

void SetHostLibraryValue(const char *name, const void *bytes, uint32_t length) {
    if (!bytes) {
        Values().erase(name);
        return;
    }
    Values()[name].assign(static_cast<const char *>(bytes), length);
}

void ClearHostLibraryValues() { Values().clear(); }

bool ReadLibraryValue(const char *name, void *out, uint32_t size, uint32_t *got) {
    auto it = Values().find(name);
    if (it == Values().end() || it->second.size() > size) return false;
    std::memcpy(out, it->second.data(), it->second.size());
    *got = static_cast<uint32_t>(it->second.size());
    return true;
}

}  // namespace kx
