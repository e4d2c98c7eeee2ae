// The printer's stored form list: the job-language path (local printers) and the SNMP path
// (network printers). With null records each path only counts; with records it stores at
// most maxRows of them.
#pragma once
#include <cstdint>

#include "printercomm/channel.h"
#include "printercomm/fmi.h"

namespace kx {

int LGetFMILocal(const char *printer, ChannelLibrary &lib, uint32_t kind, void *records,
                 uint32_t maxRows, uint32_t *count);
int LGetFMINetwork(const char *printer, ChannelLibrary &lib, uint32_t kind, void *records,
                   uint32_t maxRows, uint32_t *count);
int WalkFormNames(const char *printer, ChannelLibrary &lib, uint32_t kind, void *records,
                  uint32_t maxRows, uint32_t *count);
int WalkFormRecords(const char *printer, ChannelLibrary &lib, uint32_t kind, void *records,
                    uint32_t maxRows, uint32_t named, uint32_t *count);

}  // namespace kx
