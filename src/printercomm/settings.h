// Settings and switches of the printer communication, kept as values of the library's key in
// the current user's registry, "Software\KAXON\KAXON Zeppa!3 DLL".
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/platform.h"  // kLibraryKey

namespace kx {

constexpr uint32_t kDefaultEnterpriseNumber = 32473;
constexpr const char *kDefaultSnmpCommunity = "kelpra";

// Reads one value of the library's key (opened for reading, closed again). True when the
// key and value exist and the value fits size bytes; got receives its byte count.
bool ReadLibraryValue(const char *name, void *out, uint32_t size, uint32_t *got);

// The printer maker's private enterprise number: value "EnterpriseNumber" (a DWORD, or a
// text of decimal digits), 32473 when missing or unusable.
uint32_t GetEnterpriseNumber();

// The community of every SNMP request: value "SnmpCommunity" (text), "kelpra" when missing
// or empty. Cut to size - 1 characters.
void GetSnmpCommunity(char *out, size_t size);

}  // namespace kx
