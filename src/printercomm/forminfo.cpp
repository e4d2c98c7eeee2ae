// Reading the stored form list over the job-language channel or by two SNMP column walks.
#include "printercomm/forminfo.h"

#include <cstdlib>
#include <cstring>

#include "printercomm/log.h"
#include "printercomm/settings.h"
#include "printercomm/snmp.h"

namespace kx {

// Stored forms are read in two passes through one of two paths with the same signature: the first
// pass gets null records and just counts, the second fills a zeroed block of that size. The port's
// kind picks the path. The local one fetches a whole reply over the channel and hands it to
// LKJLCheck and WalkKJLData. The network one walks the name column, then the record column,
// joining the two by form name. The listing at the end keeps the rows whose record passes
// IsFMIRecord.
int LGetFMILocal(const char *printer, ChannelLibrary &lib, uint32_t kind, void *records,
                 uint32_t maxRows, uint32_t *count) {
    *count = 0;
    uint32_t length = 0;
    // Called without a buffer to learn the reply's size: -4 is the one accepted result here, so
    // even 0 ends the read. The second call must then return 0.
    if (QueryFormListOverChannel(printer, lib, nullptr, 0, &length) != -4) {
        LogFormInfoLine("%s LGetFMILocal Error(1)\r\n", kFormInfoLogPrefix);
        return 0;
    }
    if (length == 0) return 1;
    unsigned char *reply = static_cast<unsigned char *>(std::calloc(length, 1));
    if (!reply) {
        LogFormInfoLine("%s LGetFMILocal Error(2)\r\n", kFormInfoLogPrefix);
        return 0;
    }
    uint32_t received = 0;
    if (QueryFormListOverChannel(printer, lib, reply, length, &received) != 0) {
        LogFormInfoLine("%s LGetFMILocal Error(4)\r\n", kFormInfoLogPrefix);
        std::free(reply);
        return 0;
    }
    // Dumped ahead of the check, so a reply that LKJLCheck rejects still reaches the dump file.
    // The switch puts the dump path in FormInfoLog.path; the next log line reads its own path
    // afresh.
    if (IsKJLDumpEnabled(FormInfoLog.path)) AppendLogBytes(FormInfoLog.path, reply, received);
    uint32_t dataLength = 0;
    const unsigned char *data = LKJLCheck(reply, received, &dataLength);
    // A rejected reply leaves the count at 0 and the result at 1, so callers see an empty list.
    if (data) *count = WalkKJLData(data, dataLength, kind, records, maxRows);
    std::free(reply);
    return 1;
}

namespace {

constexpr uint32_t kNameArcs[] = {1, 2, 2, 41, 1, 1, 3};
constexpr uint32_t kRecordArcs[] = {1, 2, 2, 41, 1, 1, 13, 1};

// Joins the fixed head, the enterprise number and the column's tail. The name column gets 6 + 1 +
// 7 = 14 arcs and the record column 15, within the 19 available.
template <size_t N>
ObjectIdOf<19> ColumnOf(const uint32_t (&tail)[N]) {
    ObjectIdOf<19> id;
    const uint32_t head[] = {1, 3, 6, 1, 4, 1};
    for (uint32_t a : head) id.arcs[id.count++] = a;
    id.arcs[id.count++] = GetEnterpriseNumber();
    for (uint32_t a : tail) id.arcs[id.count++] = a;
    return id;
}

struct WalkSink {
    uint32_t kind;
    void *records;  // grown with the rows when recordSize is given (records may start null)
    uint32_t maxRows;
    uint32_t named;  // records already named (kind 1)
    uint32_t rows;
    size_t recordSize;  // 0: a block of maxRows records given by the caller
};

// Room for the row being walked in a growing block, zero-filled; false when memory runs out
// (which fails the walk).
bool RoomForRow(WalkSink &s) {
    if (!s.recordSize || s.rows < s.maxRows) return true;
    if (s.maxRows > 0x7FFFFFFFu / 2) return false;
    uint32_t more = s.maxRows ? s.maxRows * 2 : 16;
    void *grown = std::realloc(s.records, size_t{more} * s.recordSize);
    if (!grown) return false;
    std::memset(static_cast<unsigned char *>(grown) + size_t{s.maxRows} * s.recordSize, 0,
                size_t{more - s.maxRows} * s.recordSize);
    s.records = grown;
    s.maxRows = more;
    return true;
}

bool StoreName(void *context, const unsigned char *value, uint32_t length) {
    WalkSink &s = *static_cast<WalkSink *>(context);
    if (!RoomForRow(s)) return false;
    if (s.records && s.rows < s.maxRows) {
        uint32_t keep = length > 24 ? 24 : length;
        char *name = s.kind == kStoredFormRecords
                         ? static_cast<StoredFormRecord *>(s.records)[s.rows].name
                         : static_cast<StoredFormName *>(s.records)[s.rows].name;
        std::memcpy(name, value, keep);
        name[keep] = 0;
    }
    ++s.rows;
    return true;
}

// At most 256 bytes of the value are kept, and its length as received: a longer value is no
// valid record (IsFMIRecord), so readers skip it instead of taking a cut one.
bool StoreRecord(void *context, const unsigned char *value, uint32_t length) {
    WalkSink &s = *static_cast<WalkSink *>(context);
    if (s.kind == kStoredFormSlots && !RoomForRow(s)) return false;
    uint32_t keep = length > kFMIAreaSize ? kFMIAreaSize : length;
    if (s.records && s.kind == kStoredFormRecords) {
        // The record's own form name (bytes 10 on) finds the row it belongs to.
        char name[25] = {};
        if (keep > 10) {
            uint32_t n = keep - 10 > 24 ? 24 : keep - 10;
            std::memcpy(name, value + 10, n);
        }
        auto *records = static_cast<StoredFormRecord *>(s.records);
        uint32_t limit = s.named < s.maxRows ? s.named : s.maxRows;
        for (uint32_t i = 0; i < limit; ++i) {
            if (std::strcmp(records[i].name, name) == 0) {
                std::memcpy(records[i].fmi, value, keep);
                records[i].fmiLength = length;
                break;
            }
        }
    } else if (s.records && s.kind == kStoredFormSlots && s.rows < s.maxRows) {
        FMISlot &slot = static_cast<FMISlot *>(s.records)[s.rows];
        std::memcpy(slot.fmi, value, keep);
        slot.fmiLength = length;
    }
    ++s.rows;
    return true;
}

// Runs one column walk with a sink. When kinds 2 and 3 are stored, the count is capped at maxRows:
// 5 values with room for 2 give 2, while a counting pass gives 5.
int Walk(const char *printer, ChannelLibrary &lib, const ObjectIdOf<19> &column, uint32_t capacity,
         ColumnRowSink sink, WalkSink &s, uint32_t *count) {
    unsigned char value[kFMIAreaSize];
    uint32_t rows = 0;
    int ok = WalkColumn(const_cast<char *>(printer), SnmpChannelTransport, &lib, View(column),
                        value, capacity, sink, &s, &rows);
    *count = s.records && s.kind != kStoredFormRecords && rows > s.maxRows ? s.maxRows : rows;
    return ok;
}

}  // namespace

int WalkStoredFormNames(const char *printer, ChannelLibrary &lib, uint32_t kind,
                        void *records, uint32_t maxRows, uint32_t *count) {
    WalkSink s{kind, records, maxRows, 0, 0, 0};
    int ok = Walk(printer, lib, ColumnOf(kNameArcs), 25, StoreName, s, count);
    if (records && *count > maxRows) *count = maxRows;
    return ok;
}

int WalkStoredFormRecords(const char *printer, ChannelLibrary &lib, uint32_t kind,
                          void *records, uint32_t maxRows, uint32_t named, uint32_t *count) {
    WalkSink s{kind, records, maxRows, named, 0, 0};
    return Walk(printer, lib, ColumnOf(kRecordArcs), kFMIAreaSize, StoreRecord, s, count);
}

int ReadStoredFormsOverSnmp(const char *printer, ChannelLibrary &lib, uint32_t kind, void **block,
                            uint32_t *count, bool *recordsFailed) {
    *block = nullptr;
    *count = 0;
    *recordsFailed = false;
    const size_t recordSize = StoredFormRecordSize(kind);
    if (!recordSize) return 0;
    // The rows are walked once into a block that grows with them: the name column (the record
    // column for slots), then for records the record column over the rows named.
    WalkSink s{kind, nullptr, 0, 0, 0, recordSize};
    uint32_t rows = 0;
    bool slots = kind == kStoredFormSlots;
    int ok = slots ? Walk(printer, lib, ColumnOf(kRecordArcs), kFMIAreaSize, StoreRecord, s, &rows)
                   : Walk(printer, lib, ColumnOf(kNameArcs), 25, StoreName, s, &rows);
    if (ok && kind == kStoredFormRecords && rows > 0) {
        WalkSink r{kind, s.records, s.maxRows, rows, 0, 0};
        uint32_t walked = 0;
        ok = Walk(printer, lib, ColumnOf(kRecordArcs), kFMIAreaSize, StoreRecord, r, &walked);
        *recordsFailed = !ok;
    }
    if (!ok || rows == 0) {
        std::free(s.records);
        return ok;
    }
    *block = s.records;
    *count = rows;
    return 1;
}

int LGetFMINetwork(const char *printer, ChannelLibrary &lib, uint32_t kind, void *records,
                   uint32_t maxRows, uint32_t *count) {
    *count = 0;
    switch (kind) {
    case kStoredFormRecords: {
        uint32_t named = 0;
        if (!WalkStoredFormNames(printer, lib, kind, records, maxRows, &named)) return 0;
        // The names alone decide the number of rows, so a counting pass needs no record walk. When
        // storing, names must come first because StoreRecord looks them up.
        if (records) {
            uint32_t walked = 0;
            if (!WalkStoredFormRecords(printer, lib, kind, records, maxRows, named, &walked)) return 0;
        }
        *count = named;
        return 1;
    }
    case kStoredFormNames:
        return WalkStoredFormNames(printer, lib, kind, records, maxRows, count);
    case kStoredFormSlots:
        return WalkStoredFormRecords(printer, lib, kind, records, maxRows, 0, count);
    default:
        return 0;
    }
}

}  // namespace kx

// ---------------------------------------------------------------------------------------
#include "frame/messages.h"
#include "printercomm/port.h"

namespace kx {

void FreeStoredForms(void *block) { std::free(block); }

int GetPrinterFormInfo(void *owner, const char *printer, const char *libraryFile, uint32_t kind,
                       void **block, uint32_t *count) {
    bool shown = false;
    return GetPrinterFormInfo(owner, printer, libraryFile, kind, block, count, &shown);
}

int GetPrinterFormInfo(void *owner, const char *printer, const char *libraryFile, uint32_t kind,
                       void **block, uint32_t *count, bool *shown) {
    *shown = false;
    uint32_t recordSize = StoredFormRecordSize(kind);
    if (!recordSize || !block || !count) return 0;
    *block = nullptr;
    *count = 0;
    ChannelLibrary *lib = static_cast<ChannelLibrary *>(std::calloc(1, sizeof(ChannelLibrary)));
    if (!lib) return 0;
    if (LoadChannelLibrary(libraryFile, *lib) != 1) {
        std::free(lib);
        ShowMessage(owner, kMsgCannotConnect);
        *shown = true;
        return 0;
    }
    struct Release {
        ChannelLibrary *lib;
        ~Release() {
            ReleaseChannelLibrary(*lib);
            std::free(lib);
        }
    } release{lib};

    int port = ResolvePrinterPort(printer, lib, nullptr, 0);
    if (port == kPortNetwork) {
        bool recordsFailed = false;
        if (ReadStoredFormsOverSnmp(printer, *lib, kind, block, count, &recordsFailed)) return 1;
        // As the filling pass of a count and a fill, a failure once the names are in shows 419.
        if (recordsFailed) {
            ShowMessage(owner, kMsgCannotConnect);
            *shown = true;
        }
        return 0;
    }
    auto path = port == kPortLocal ? LGetFMILocal : port == kPortNetwork ? LGetFMINetwork : nullptr;
    if (!path) return 0;
    uint32_t first = 0;
    if (!path(printer, *lib, kind, nullptr, 0, &first)) return 0;
    if (first == 0) return 1;
    void *records = std::calloc(first, recordSize);
    if (!records) return 0;
    uint32_t second = 0;
    if (!path(printer, *lib, kind, records, first, &second)) {
        std::free(records);
        ShowMessage(owner, kMsgCannotConnect);
        *shown = true;
        return 0;
    }
    if (second > first) second = first;
    if (second == 0) {
        std::free(records);
        return 1;
    }
    *block = records;
    *count = second;
    return 1;
}

}  // namespace kx

// ---------------------------------------------------------------------------------------
#include "kxform.h"

namespace kx {

// Invalid records are skipped without leaving gaps: if rows 0 and 2 are valid, they fill entries 0
// and 1. Outside mode 1, or with null entries, room is ignored and all valid rows are counted.
uint32_t ListValidStoredForms(const StoredFormRecord *records, uint32_t count, uint16_t mode,
                              HDDFormEntry *entries, uint32_t room) {
    uint32_t valid = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const StoredFormRecord &r = records[i];
        if (!IsFMIRecord(r.fmi, r.fmiLength)) continue;
        if (mode == 1 && entries) {
            if (valid >= room) break;
            FMIRecord f;
            ReadFMIRecord(r.fmi, r.fmiLength, &f);
            HDDFormEntry &e = entries[valid];
            e.storedMark = 1;
            e.storageNumber = f.storageNumber;
            std::memset(e.name, 0, sizeof e.name);
            // The name comes from the list's row, while the other fields come from the decoded
            // record.
            std::memcpy(e.name, r.name, strnlen(r.name, 24));
            e.paperSource = f.paperSource;
            e.side = f.side;
        }
        ++valid;
    }
    return valid;
}

uint32_t ListPrinterStoredForms(void *owner, const char *printer, const char *libraryFile,
                                uint16_t mode, HDDFormEntry *entries, uint32_t room) {
    void *block = nullptr;
    uint32_t count = 0;
    bool shown = false;
    if (!GetPrinterFormInfo(owner, printer, libraryFile, kStoredFormRecords, &block, &count, &shown)) {
        if (!shown) ShowMessage(owner, kMsgCannotConnect);  // once, not twice
        return 0;
    }
    uint32_t n = ListValidStoredForms(static_cast<StoredFormRecord *>(block), count, mode, entries, room);
    FreeStoredForms(block);
    return n;
}

}  // namespace kx
