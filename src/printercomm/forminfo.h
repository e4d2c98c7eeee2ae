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
// The SNMP walks of the printer's name column and its FMI record column (named: the rows the
// name walk found, which the record walk fills in).
int WalkStoredFormNames(const char *printer, ChannelLibrary &lib, uint32_t kind,
                        void *records, uint32_t maxRows, uint32_t *count);
// The SNMP path in one pass, each column walked once: the records of the kind in a block
// (zero-filled, released with std::free; null for none) and their count. recordsFailed tells a
// failure of the record column's walk after the names were read.
int ReadStoredFormsOverSnmp(const char *printer, ChannelLibrary &lib, uint32_t kind, void **block,
                            uint32_t *count, bool *recordsFailed);
int WalkStoredFormRecords(const char *printer, ChannelLibrary &lib, uint32_t kind,
                          void *records, uint32_t maxRows, uint32_t named, uint32_t *count);

}  // namespace kx

namespace kx {

// Reads the printer's stored form list as records of the kind (1, 2 or 3). On success the
// block (zero-filled, FreeStoredForms releases it) holds count records; with a count of 0
// the block is null. Failures to load the library and of the second pass show message 419
// to the owner.
int GetPrinterFormInfo(void *owner, const char *printer, const char *libraryFile, uint32_t kind,
                       void **block, uint32_t *count);
// The same, telling whether it showed message 419 itself (so that a caller showing 419 for
// every failure shows it once).
int GetPrinterFormInfo(void *owner, const char *printer, const char *libraryFile, uint32_t kind,
                       void **block, uint32_t *count, bool *shown);
void FreeStoredForms(void *block);

}  // namespace kx

struct HDDFormEntry;

namespace kx {

// The valid stored forms of a list of StoredFormRecords: their count, and in mode 1 one entry
// each, in the printer's order, at most room of them.
uint32_t ListValidStoredForms(const StoredFormRecord *records, uint32_t count, uint16_t mode,
                              HDDFormEntry *entries, uint32_t room);

// The stored form listing of the exports; room limits what mode 1 writes (see the exports).
uint32_t ListPrinterStoredForms(void *owner, const char *printer, const char *libraryFile,
                                uint16_t mode, HDDFormEntry *entries, uint32_t room);

}  // namespace kx
