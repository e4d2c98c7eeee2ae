// The printer's form management record (FMI), the stored form records in which the printer's
// list is returned, and the job-language form list reply.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

constexpr uint32_t kFMIRecordSize = 71;
constexpr uint32_t kFMIAreaSize = 256;

// What GetPrinterFormInfo returns, one array of one of these.
enum StoredFormKind : uint32_t {
    kStoredFormRecords = 1,  // StoredFormRecord
    kStoredFormNames = 2,    // StoredFormName
    kStoredFormSlots = 3,    // FMISlot
};

struct StoredFormRecord {
    char name[25];
    unsigned char fmi[kFMIAreaSize];
    uint32_t fmiLength;  // 0 when none was received
};
static_assert(offsetof(StoredFormRecord, fmi) == 25 && offsetof(StoredFormRecord, fmiLength) == 284);

struct StoredFormName {
    char name[25];
};

struct FMISlot {
    unsigned char fmi[kFMIAreaSize];
    uint32_t fmiLength;
};
static_assert(offsetof(FMISlot, fmiLength) == 256);

uint32_t StoredFormRecordSize(uint32_t kind);  // 0 for an unknown kind

// Paper descriptor as the record carries it.
struct FMIPaper {
    uint16_t width, length, dimension3, dimension4, paperId;
};

// The fields of a record, read from its area.
struct FMIRecord {
    uint32_t storageNumber;
    char name[25];
    uint16_t constant0201;
    uint8_t side;
    uint8_t requiredLevel;
    uint16_t specId;
    FMIPaper paper;
    uint8_t orientation;
    uint16_t resolution;
    uint8_t colour;
    uint8_t printMode;
    uint8_t printLayout;
    FMIPaper outputPaper;
    uint16_t zoomRate;
    uint16_t paperSource;
};

// A received record is valid when 7 to 256 bytes long and it begins with "FMI001".
int IsFMIRecord(const unsigned char *bytes, uint32_t length);

// Reads the fields from a received record of length bytes (at most 256); bytes beyond the
// length read as zero, bytes after the 71st are ignored.
void ReadFMIRecord(const unsigned char *bytes, uint32_t length, FMIRecord *out);

// Writes a record's 71 bytes from its fields.
void WriteFMIRecord(const FMIRecord &in, unsigned char out[kFMIRecordSize]);

// Checks the reply's header line; returns the data area with its length, or null.
const unsigned char *LKJLCheck(const unsigned char *reply, uint32_t replyLength,
                               uint32_t *dataLength);

// Walks the data area of a reply, storing at most maxRows entries of the kind's records
// (records null: only counts). Returns the rows completed.
uint32_t WalkKJLData(const unsigned char *data, uint32_t dataLength, uint32_t kind,
                     void *records, uint32_t maxRows);

}  // namespace kx
