// The driver module's callbacks, and what the library builds from their answers: the
// capability lists, the printer specification block and the paper list.
//
// The driver names its module file; for each operation the module is loaded, the callback is
// looked up by name and called, and the module is released again before the operation
// returns. Lists handed to the caller are global memory blocks (unlocked handles) that the
// caller frees with FreeGlobalBlock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/owner.h"
#include "kxform.h"

namespace kx {

// ---- platform edge (driver_win.cpp; driver_posix.cpp stands in on the host) --------------
// Global memory blocks: zero-filled, movable; handles are locked for access.
void *AllocGlobalBlock(size_t size);
void *LockGlobalBlock(void *handle);
void UnlockGlobalBlock(void *handle);
void *ShrinkGlobalBlock(void *handle, size_t size);  // the new handle, or null (old one kept)
size_t GlobalBlockSize(void *handle);
void FreeGlobalBlock(void *handle);

// One owner per global block.
using GlobalBlockOwner = Owner<void, FreeGlobalBlock>;

// ---- the operations ----------------------------------------------------------------------

// List A (the specification ids the driver supports) followed by list B (the CapabilityList),
// in one unlocked global block that the caller frees; their counts in *countA and *countB.
// Null on any failure: no module, no callback, a zero answer, no memory.
void *GetDriverCapabilities(const char *printerName, const char *driverModule,
                            uint16_t *countA, uint16_t *countB);

// Where each part of a specification block lies, as offsets from the block's start. The
// library reads the printer model's name, the resolutions and the two paper lists; the other
// parts mean what the driver makes them mean, and are only laid out.
struct PrinterSpecLayout {
    size_t size;
    size_t list0, value2, list3, value4, value5;
    size_t resolutions;  // list 7: u16 resolutions in dots per inch
    size_t list8;
    size_t modelName;    // text 9: the printer model's name
    size_t list10;
    size_t paperList1, paperNames1, paperList2, paperNames2;  // PaperSpec records, name buffers
};
// The layout for a header; false when a count is negative.
bool LayoutPrinterSpec(const PrinterSpecHeader &header, PrinterSpecLayout *layout);
// Sets the eleven pointers and the paper records' name pointers of a zero-filled block.
void PreparePrinterSpecBlock(unsigned char *block, const PrinterSpecHeader &header,
                             const PrinterSpecLayout &layout);

// Asks the driver for a printer specification: mode 0 fills *header, the block is laid out and
// allocated, mode 1 fills it. The unlocked block handle (caller frees), or null.
void *GetDriverPrinterSpec(const char *printerName, const char *driverModule, uint16_t specId,
                           PrinterSpecHeader *header);

// What the library reads of a printer specification besides its papers.
struct PrinterSpecFacts {
    char modelName[261];            // the printer model's name, cut to 260 characters
    std::vector<int16_t> resolutions;  // in dots per inch, in the driver's order
};
// Reads them from a block of blockSize bytes that the driver filled, at the places the header
// lays out, byte-wise, not through the block's own pointers: false, with nothing read, when a
// count is negative or the block is smaller than its layout.
bool ReadPrinterSpecFacts(const unsigned char *block, size_t blockSize,
                          const PrinterSpecHeader &header, PrinterSpecFacts *facts);
// Asks the driver for its printer specification (GetDriverPrinterSpec) and reads it; false when
// there is none (facts then empty).
bool GetPrinterSpecFacts(const char *printerName, const char *driverModule, uint16_t specId,
                         PrinterSpecFacts *facts);

constexpr uint16_t kMaxPaperEntries = 100;

// The paper list for a specification id: one PaperEntry per paper of the selected list (1 =
// paper list 1, other values paper list 2) of each printer specification of list A that carries the
// id, or the single A4 entry when the driver offers none. The unlocked handle (caller frees)
// and the count in *count; null with 401 on any failure.
void *BuildPaperList(const char *printerName, const char *driverModule, uint16_t listSelector,
                     uint16_t *count, uint16_t specId);

// The driver's help file name into a 261-byte text; 1 when the callback was called.
int GetDriverHelpFile(const char *printerName, const char *driverModule, char *out261);

}  // namespace kx
