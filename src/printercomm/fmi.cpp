// FMI records and the job-language form list reply.
#include "printercomm/fmi.h"

#include <cstring>

#include "frame/bytes.h"
#include "frame/imagebytes.h"
#include "printercomm/log.h"

namespace kx {

namespace {
// The settings image within the record: bytes 35 to 68.
constexpr uint32_t kFMIImageAt = 35;

// A row's name (at most 24 characters kept) and its FMI record, each only when the reply has one.
void StoreName(char *name25, const unsigned char *name, uint32_t length) {
    if (length == 0) return;
    uint32_t keep = length > 24 ? 24 : length;
    std::memcpy(name25, name, keep);
    name25[keep] = 0;
}
void StoreFMI(unsigned char *area, uint32_t *areaLength, const unsigned char *fmi,
              uint32_t length) {
    if (length == 0) return;
    std::memcpy(area, fmi, length);
    *areaLength = length;
}

// Takes one field of a reply's data area at *p (at least one byte left): its length byte and
// that many bytes. False when no byte follows the length byte or the field runs past the end.
bool TakeField(const unsigned char **p, uint32_t *remaining, const unsigned char **field,
               uint32_t *length) {
    *length = *(*p)++;
    --*remaining;
    if (*remaining == 0) return false;
    *field = *p;
    if (*length > 0) {
        if (*length > *remaining) return false;
        *p += *length;
        *remaining -= *length;
    }
    return true;
}
}  // namespace

uint32_t StoredFormRecordSize(uint32_t kind) {
    switch (kind) {
    case kStoredFormRecords: return sizeof(StoredFormRecord);
    case kStoredFormNames: return sizeof(StoredFormName);
    case kStoredFormSlots: return sizeof(FMISlot);
    default: return 0;
    }
}

int IsFMIRecord(const unsigned char *bytes, uint32_t length) {
    if (!bytes || length < 7 || length > kFMIAreaSize) return 0;
    return std::memcmp(bytes, "FMI001", 6) == 0 ? 1 : 0;
}

void ReadFMIRecord(const unsigned char *bytes, uint32_t length, FMIRecord *out) {
    unsigned char r[kFMIRecordSize] = {};
    if (length > kFMIRecordSize) length = kFMIRecordSize;
    if (bytes && length) std::memcpy(r, bytes, length);
    *out = FMIRecord{};
    out->storageNumber = GetU32(r + 6);
    CopyField(out->name, sizeof out->name, r + 10, 25);
    out->constant0201 = GetU16(r + kFMIImageAt);
    DecodeImageFields(r + kFMIImageAt, out);
    out->paperSource = GetU16(r + 69);
}

void WriteFMIRecord(const FMIRecord &in, unsigned char r[kFMIRecordSize]) {
    std::memset(r, 0, kFMIRecordSize);
    std::memcpy(r, "FMI001", 6);
    PutU32(r + 6, in.storageNumber);
    size_t n = strnlen(in.name, 24);
    std::memcpy(r + 10, in.name, n);
    PutU16(r + kFMIImageAt, 0x0201);
    EncodeImageFields(in, r + kFMIImageAt);
    PutU16(r + 69, in.paperSource);
}

const unsigned char *LKJLCheck(const unsigned char *reply, uint32_t replyLength,
                               uint32_t *dataLength) {
    static const char kHeader[] = "@KJL SDC FORMLIST";
    const uint32_t headerLength = sizeof kHeader - 1;
    if (!reply || replyLength < headerLength || std::memcmp(reply, kHeader, headerLength) != 0) {
        LogFormInfoLine("%s LKJLCheck Error(1): %u\r\n", kFormInfoLogPrefix, replyLength);
        return nullptr;
    }
    uint32_t at = headerLength;
    while (at < replyLength && (reply[at] == ' ' || reply[at] == '=')) ++at;
    if (at >= replyLength) {
        LogFormInfoLine("%s LKJLCheck Error(2): %u\r\n", kFormInfoLogPrefix, replyLength);
        return nullptr;
    }
    // The length line: its decimal digits form the length; other characters are ignored.
    // A length beyond any reply saturates, and then cannot match the reply's length.
    uint64_t n = 0;
    while (at < replyLength && reply[at] != '\r' && reply[at] != '\n') {
        if (reply[at] >= '0' && reply[at] <= '9') {
            n = n * 10 + (reply[at] - '0');
            if (n > 0xFFFFFFFFull) n = 0x100000000ull;
        }
        ++at;
    }
    if (at >= replyLength) {
        LogFormInfoLine("%s LKJLCheck Error(3): %u\r\n", kFormInfoLogPrefix, replyLength);
        return nullptr;
    }
    while (at < replyLength && (reply[at] == '\r' || reply[at] == '\n')) ++at;
    uint64_t end = at + n;
    if (end != replyLength) {
        LogFormInfoLine("%s LKJLCheck Error(4): %u, %u\r\n", kFormInfoLogPrefix, replyLength,
                        static_cast<uint32_t>(end));
        return nullptr;
    }
    *dataLength = static_cast<uint32_t>(n);
    return reply + at;
}

uint32_t WalkKJLData(const unsigned char *data, uint32_t dataLength, uint32_t kind,
                     void *records, uint32_t maxRows) {
    if (dataLength == 0) return 0;
    const unsigned char *p = data + 1;  // the leading byte is not interpreted
    uint32_t remaining = dataLength - 1;
    uint32_t row = 0;
    while (remaining > 0) {
        if (records && row >= maxRows) break;
        const unsigned char *name = nullptr, *fmi = nullptr;
        uint32_t nameLength = 0, fmiLength = 0;
        if (!TakeField(&p, &remaining, &name, &nameLength) || remaining == 0) break;
        if (!TakeField(&p, &remaining, &fmi, &fmiLength)) break;
        if (records) {
            if (kind == kStoredFormRecords) {
                StoredFormRecord &r = static_cast<StoredFormRecord *>(records)[row];
                StoreName(r.name, name, nameLength);
                StoreFMI(r.fmi, &r.fmiLength, fmi, fmiLength);
            } else if (kind == kStoredFormNames) {
                StoreName(static_cast<StoredFormName *>(records)[row].name, name, nameLength);
            } else if (kind == kStoredFormSlots) {
                FMISlot &r = static_cast<FMISlot *>(records)[row];
                StoreFMI(r.fmi, &r.fmiLength, fmi, fmiLength);
            }
        }
        // The separator byte.
        if (remaining > 0) {
            ++p;
            --remaining;
        }
        ++row;
    }
    return row;
}

}  // namespace kx
