// The form name list file: the index of the form database.
//
//   header (35 bytes): magic "KAXONFORM FORMNAMEINFO V1.0" (27, no terminator), named form
//                      count u32, device overlay form count u16, deviceCursor u16
//   named form records, then device overlay form records, 290 bytes each:
//     0 i32 form number, 4 char[25] name, 29 char[252] description (byte 278 always 0),
//     281 u16 formFlags (bit 0: assigned to a paper source), 283 u16 paper source,
//     285 u8 side (1 front, 2 back), 286 u32 groupIndex
#pragma once
#include <cstdint>

#include "frame/bytes.h"
#include "frame/platform.h"

namespace kx {

constexpr uint32_t kFormListHeaderSize = 35;
constexpr uint32_t kFormRecordSize = 290;
constexpr uint32_t kFormRecordRun = 17;  // records per read
constexpr int kFormNameSize = 25;        // 24 characters and terminator
constexpr int kDescriptionSize = 250;    // 249 characters and terminator
constexpr uint32_t kMaxDeviceForms = 256;
extern const char kFormListMagic[27];

struct FormNameListHeader {
    uint32_t namedCount;
    uint16_t deviceCount;
    uint16_t deviceCursor;
};

struct FormRecord {
    int32_t number;
    char name[kFormNameSize];
    char description[kDescriptionSize];
    uint16_t formFlags;
    uint16_t paperSource;
    uint8_t side;
    uint32_t groupIndex;
};

// Where the fields stand in a record's 290 bytes, and the fields read in place from a record
// (the walks over runs of records look at one or two fields of each).
constexpr uint32_t kRecordNameAt = 4;
constexpr uint32_t kRecordDescriptionAt = 29;
constexpr uint32_t kRecordFormFlagsAt = 281;
constexpr uint32_t kRecordPaperSourceAt = 283;
constexpr uint32_t kRecordSideAt = 285;
constexpr uint32_t kRecordGroupIndexAt = 286;
inline int32_t RecordNumber(const unsigned char *record) { return GetI32(record); }
inline const unsigned char *RecordName(const unsigned char *record) {
    return record + kRecordNameAt;
}
inline uint16_t RecordFormFlags(const unsigned char *record) {
    return GetU16(record + kRecordFormFlagsAt);
}
inline uint16_t RecordPaperSource(const unsigned char *record) {
    return GetU16(record + kRecordPaperSourceAt);
}
inline uint8_t RecordSide(const unsigned char *record) { return record[kRecordSideAt]; }
inline uint32_t RecordGroupIndex(const unsigned char *record) {
    return GetU32(record + kRecordGroupIndexAt);
}
inline void SetRecordGroupIndex(unsigned char *record, uint32_t index) {
    PutU32(record + kRecordGroupIndexAt, index);
}

// Byte layouts.
void EncodeFormListHeader(const FormNameListHeader &h, unsigned char out[kFormListHeaderSize]);
bool DecodeFormListHeader(const unsigned char in[kFormListHeaderSize], FormNameListHeader *h);
void EncodeFormRecord(const FormRecord &r, unsigned char out[kFormRecordSize]);
void DecodeFormRecord(const unsigned char in[kFormRecordSize], FormRecord *r);
inline uint64_t FormListSize(const FormNameListHeader &h) {
    return kFormListHeaderSize +
           static_cast<uint64_t>(kFormRecordSize) * (uint64_t{h.namedCount} + h.deviceCount);
}
inline uint32_t DeviceSectionOffset(const FormNameListHeader &h) {
    return kFormListHeaderSize + kFormRecordSize * h.namedCount;
}

// 1 when the file holds the magic and exactly the size its counts give; the header in out.
int ValidateFormNameList(File *file, FormNameListHeader *out);

// Walks count records from offset in runs of 17; visit gets each record's bytes and its
// index and returns true to stop. False when a read failed.
template <typename Visit>
bool WalkFormRecords(File *file, uint32_t offset, uint32_t count, unsigned char *runBuffer,
                     Visit visit);
// A work buffer for one run of records.
constexpr uint32_t kFormRunBytes = kFormRecordRun * kFormRecordSize;

int GetFormCount();
int ReadFormNames(uint32_t first, uint32_t last, uint32_t *numbers, char *names);
int FindFormIdByName(const char *name, int32_t *number);
int CheckFormNameFree(const char *name, int32_t *number);
int AllocateFormId(int deviceFlag, const char *name, int32_t *number, uint32_t *room);
int GetSpecialFormName(int32_t number, uint32_t *outNumber, char *name25);

// Locates the record with a number in its section (named for 0 and above, device below 0);
// its index within the file's records in *recordIndex. 1 found, 0 not found, -1 read failure.
int LocateFormRecord(File *file, const FormNameListHeader &h, int32_t number,
                     unsigned char *runBuffer, uint32_t *recordIndex, unsigned char *record);

template <typename Visit>
bool WalkFormRecords(File *file, uint32_t offset, uint32_t count, unsigned char *runBuffer,
                     Visit visit) {
    uint32_t index = 0;
    while (index < count) {
        uint32_t n = count - index < kFormRecordRun ? count - index : kFormRecordRun;
        if (!ReadAt(file, offset + index * kFormRecordSize, runBuffer, n * kFormRecordSize))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            if (visit(runBuffer + i * kFormRecordSize, index + i)) return true;
        }
        index += n;
    }
    return true;
}

}  // namespace kx
