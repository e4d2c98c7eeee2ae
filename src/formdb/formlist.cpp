// The form name list: validation, counts, names, form number allocation, and the exports
// that list the forms to the driver.
#include "formdb/formlist.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/work.h"
#include "formdb/profile.h"
#include "kxform.h"
#include "formdb/transaction.h"

namespace kx {

// Spelled letter by letter because C++ does not let a string literal of 27 characters initialise a
// char[27]: its terminator would make 28.
const char kFormListMagic[27] = {'K', 'A', 'X', 'O', 'N', 'F', 'O', 'R', 'M', ' ', 'F', 'O', 'R', 'M',
                                 'N', 'A', 'M', 'E', 'I', 'N', 'F', 'O', ' ', 'V', '1', '.', '0'};

// The magic ends at 27, and 4 + 2 + 2 bytes fill the rest of the 35. The counts must match the
// records in the file, or ValidateFormNameList refuses it.
void EncodeFormListHeader(const FormNameListHeader &h, unsigned char out[kFormListHeaderSize]) {
    std::memcpy(out, kFormListMagic, 27);
    PutU32(out + 27, h.namedCount);
    PutU16(out + 31, h.deviceCount);
    PutU16(out + 33, h.deviceCursor);
}

// The fields are filled in before the magic is compared, so *h holds unchecked numbers when the
// result is false.
bool DecodeFormListHeader(const unsigned char in[kFormListHeaderSize], FormNameListHeader *h) {
    h->namedCount = GetU32(in + 27);
    h->deviceCount = GetU16(in + 31);
    h->deviceCursor = GetU16(in + 33);
    return std::memcmp(in, kFormListMagic, 27) == 0;
}

// Clearing first leaves bytes 279 and 280, which no field covers, at zero whatever the buffer
// held. Byte 278 is 29 + 249, the place of the description's terminator.
void EncodeFormRecord(const FormRecord &r, unsigned char out[kFormRecordSize]) {
    std::memset(out, 0, kFormRecordSize);
    PutI32(out, r.number);
    PutText(out + kRecordNameAt, kFormNameSize - 1, r.name);
    PutText(out + kRecordDescriptionAt, kDescriptionSize - 1, r.description);
    out[278] = 0;
    PutU16(out + kRecordFormFlagsAt, r.formFlags);
    PutU16(out + kRecordPaperSourceAt, r.paperSource);
    out[kRecordSideAt] = r.side;
    SetRecordGroupIndex(out, r.groupIndex);
}

// The description takes 252 bytes in the file but 250 in FormRecord, so CopyField is given both
// sizes.
void DecodeFormRecord(const unsigned char in[kFormRecordSize], FormRecord *r) {
    r->number = RecordNumber(in);
    CopyField(r->name, kFormNameSize, RecordName(in), 25);
    CopyField(r->description, kDescriptionSize, in + kRecordDescriptionAt, 252);
    r->formFlags = RecordFormFlags(in);
    r->paperSource = RecordPaperSource(in);
    r->side = RecordSide(in);
    r->groupIndex = RecordGroupIndex(in);
}

// out is filled as soon as the magic matches, so it may hold a header even when the result is 0.
// With 2 named and 1 device record the file must have exactly 35 + 3 * 290 = 905 bytes.
int ValidateFormNameList(File *file, FormNameListHeader *out) {
    uint32_t size = 0;
    unsigned char raw[kFormListHeaderSize];
    if (!GetSize(file, &size) || !ReadAt(file, 0, raw, sizeof raw)) return 0;
    FormNameListHeader h;
    if (!DecodeFormListHeader(raw, &h)) return 0;
    if (out) *out = h;
    // Compared in 64 bits so that huge counts cannot wrap to a plausible size. As size has 32
    // bits, a match also means that the record offsets fit a uint32_t, which DeviceSectionOffset
    // and WalkFormRecords depend on.
    return FormListSize(h) == size ? 1 : 0;
}

// The sign of number picks the section, and the first record with the number wins. The index
// counts through both sections: with 3 named forms the second device record has index 4.
// recordIndex and record may be null and are written only on a match.
int LocateFormRecord(File *file, const FormNameListHeader &h, int32_t number,
                     unsigned char *runBuffer, uint32_t *recordIndex, unsigned char *record) {
    uint32_t offset = number >= 0 ? kFormListHeaderSize : DeviceSectionOffset(h);
    uint32_t count = number >= 0 ? h.namedCount : h.deviceCount;
    uint32_t base = number >= 0 ? 0 : h.namedCount;
    bool found = false;
    bool ok = WalkFormRecords(file, offset, count, runBuffer,
                              [&](const unsigned char *rec, uint32_t index) {
                                  if (RecordNumber(rec) != number) return false;
                                  if (recordIndex) *recordIndex = base + index;
                                  if (record) std::memcpy(record, rec, kFormRecordSize);
                                  found = true;
                                  return true;
                              });
    // A visitor that stops the walk also makes it return true, so found has to tell a match from a
    // walk that reached the end.
    if (!ok) return -1;
    return found ? 1 : 0;
}

namespace {

// The run buffer alone takes 17 * 290 = 4930 bytes, so path and buffers sit in one block held by
// OpenedList instead of on the stack.
struct ListWork {
    char formPath[kPathSize];
    unsigned char header[kFormListHeaderSize];
    unsigned char run[kFormRunBytes];
};

// What opening the form name list came to.
enum class ListState { NoMemory, NoPath, NotOpened, Damaged, Valid };

// One use of the form name list: its work block, its open file and its header.
struct OpenedList {
    // Callers go on using the block after the open: their walks read into run, and AllocateFormId
    // looks at formPath even when the list did not open.
    std::unique_ptr<ListWork> work;
    FileOwner file;
    FormNameListHeader header{};
};

// Takes the work block, the list's path and opens and validates the list. Memory failures
// leave 401; the path's failure keeps what GetDatabasePaths left; the rest set nothing.
ListState OpenFormList(FileMode mode, OpenedList *list) {
    // The state names the first step that failed. The work block is there in every state but
    // NoMemory, while the header may be relied on only in Valid: a damaged list can leave counts
    // that do not fit its file.
    list->work = TakeWork<ListWork>();
    if (!list->work) return ListState::NoMemory;
    if (!GetDatabasePaths(list->work->formPath, nullptr)) return ListState::NoPath;
    list->file.reset(OpenFile(list->work->formPath, mode));
    if (!list->file) return ListState::NotOpened;
    return ValidateFormNameList(list->file.get(), &list->header) ? ListState::Valid
                                                                 : ListState::Damaged;
}

void CopyName(char *out25, const unsigned char *recordName) {
    CopyField(out25, kFormNameSize, recordName, 25);
}

}  // namespace

int GetFormCount() {
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory: return 0;
        case ListState::NoPath: LeaveReasonKeepingMemory(kMsgNoListPath); return 0;
        case ListState::NotOpened: return 0;
        case ListState::Damaged: LeaveReason(kMsgListDamaged); return 0;
        case ListState::Valid: break;
    }
    return static_cast<int>(l.header.namedCount);
}

int ReadFormNames(uint32_t first, uint32_t last, uint32_t *numbers, char *names) {
    if (last < first) return 1;
    uint32_t rows = last - first + 1;
    std::memset(numbers, 0, sizeof(uint32_t) * rows);
    std::memset(names, 0, static_cast<size_t>(kFormNameSize) * rows);
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory: return 0;
        case ListState::NoPath: LeaveReasonKeepingMemory(kMsgNoListPath); return 0;
        case ListState::NotOpened: return 1;
        case ListState::Damaged: LeaveReason(kMsgListDamaged); return 0;
        case ListState::Valid: break;
    }
    uint64_t end = std::min<uint64_t>(l.header.namedCount, uint64_t{last} + 1);
    if (first >= end) return 1;
    bool ok = WalkFormRecords(l.file.get(), kFormListHeaderSize + first * kFormRecordSize,
                              static_cast<uint32_t>(end - first), l.work->run,
                              [&](const unsigned char *rec, uint32_t i) {
                                  numbers[i] = static_cast<uint32_t>(RecordNumber(rec));
                                  CopyName(names + i * kFormNameSize, RecordName(rec));
                                  return false;
                              });
    if (!ok) {
        LeaveReason(kMsgListDamaged);
        return 0;
    }
    return 1;
}

// Searches the named forms and takes the first match. A failure, even a read that breaks off the
// walk, gives 0 just like an unknown name, and *number then stays as it was.
int FindFormIdByName(const char *name, int32_t *number) {
    if (!name) return 0;
    OpenedList l;
    if (OpenFormList(FileMode::Read, &l) != ListState::Valid) return 0;
    bool found = false;
    WalkFormRecords(l.file.get(), kFormListHeaderSize, l.header.namedCount, l.work->run,
                    [&](const unsigned char *rec, uint32_t) {
                        if (!FieldEquals(RecordName(rec), 25, name)) return false;
                        if (number) *number = RecordNumber(rec);
                        found = true;
                        return true;
                    });
    return found ? 1 : 0;
}

namespace {
// The text comes from the messages, so the reserved name follows whatever text is loaded. The
// buffer leaves room for a text longer than a stored name, and the comparison is exact, case
// included.
bool IsNoFormName(const char *name) {
    char text[kFormNameSize + 40];
    LoadMessageText(kMsgNoForm, text, sizeof text);
    return std::strcmp(name, text) == 0;
}
bool HasVisibleCharacter(const char *text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t') return true;
    }
    return false;
}
}  // namespace

int CheckFormNameFree(const char *name, int32_t *number) {
    if (number) *number = 0;
    if (!name) return 0;
    if (IsNoFormName(name)) {
        LeaveReason(kMsgBadFormName);
        return 0;
    }
    // A list that cannot be read never blocks a name.
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory: return 1;
        case ListState::NoPath: LeaveReasonKeepingMemory(kMsgRegisterFailed); return 1;
        case ListState::NotOpened: LeaveReason(kMsgRegisterFailed); return 1;
        case ListState::Damaged: return 1;
        case ListState::Valid: break;
    }
    int result = 1;
    WalkFormRecords(l.file.get(), kFormListHeaderSize, l.header.namedCount, l.work->run,
                    [&](const unsigned char *rec, uint32_t) {
                        if (!FieldEquals(RecordName(rec), 25, name)) return false;
                        LeaveReason(kMsgNameExists);
                        if (number) *number = RecordNumber(rec);
                        result = 0;
                        return true;
                    });
    return result;
}

int AllocateFormId(int deviceFlag, const char *name, int32_t *number, uint32_t *room) {
    // A named form's name must hold a character other than blank and tab, must not be the
    // "no form" row's text, and must fit the record's 24 characters: longer names are refused
    // rather than cut, so that no two typed names end up as one stored name.
    if (!deviceFlag && (!name || !HasVisibleCharacter(name) || IsNoFormName(name) ||
                        std::strlen(name) > kFormNameSize - 1)) {
        LeaveReason(kMsgBadFormName);
        return 0;
    }
    uint32_t min = 0, max = 0;
    GetFormNumberRange(&min, &max, nullptr);
    OpenedList l;
    switch (OpenFormList(FileMode::Update, &l)) {
        case ListState::NoMemory: return 0;
        case ListState::NoPath: LeaveReasonKeepingMemory(kMsgRegisterFailed); return 0;
        case ListState::NotOpened:
            if (FileExists(l.work->formPath)) {
                // The list is there but cannot be opened for update (another process holds
                // it): handing out the first number would give two forms one number.
                LeaveReason(kMsgRegisterFailed);
                return 0;
            }
            if (deviceFlag) {
                *number = -1;
                if (room) *room = 1;
            } else {
                *number = static_cast<int32_t>(min);
            }
            return 1;
        case ListState::Damaged: LeaveReason(kMsgRegisterFailed); return 0;
        case ListState::Valid: break;
    }
    const FormNameListHeader &h = l.header;
    if (deviceFlag) {
        // The ring runs -1 to -256 from the number after the cursor. While the section has
        // room, the first number of the ring that no record carries is handed out: the cursor
        // also moves when a form is updated in place, and a number still in use would give two
        // records one number, of which every look-up finds only the first. A full section
        // reuses the record at the cursor's next number.
        uint32_t next = h.deviceCursor < kMaxDeviceForms ? h.deviceCursor + 1u : 1u;
        if (h.deviceCount >= kMaxDeviceForms) {
            *number = -static_cast<int32_t>(next);
            if (room) *room = 0;
            return 1;
        }
        bool inUse[kMaxDeviceForms + 1] = {};
        bool read = WalkFormRecords(l.file.get(), DeviceSectionOffset(h), h.deviceCount, l.work->run,
                                    [&](const unsigned char *rec, uint32_t) {
                                        int32_t n = GetI32(rec);
                                        if (n < 0 && n >= -static_cast<int32_t>(kMaxDeviceForms))
                                            inUse[-n] = true;
                                        return false;
                                    });
        if (!read) {
            LeaveReason(kMsgRegisterFailed);
            return 0;
        }
        while (inUse[next]) next = next % kMaxDeviceForms + 1;
        *number = -static_cast<int32_t>(next);
        if (room) *room = 1;
        return 1;
    }
    // Numbers in use within the range, one bit each.
    std::vector<bool> used;
    try {
        used.assign(static_cast<size_t>(max - min) + 1, false);
    } catch (...) {
        LeaveReason(kMsgMemory);
        return 0;
    }
    bool duplicate = false;
    bool ok = WalkFormRecords(l.file.get(), kFormListHeaderSize, h.namedCount, l.work->run,
                              [&](const unsigned char *rec, uint32_t) {
                                  if (FieldEquals(RecordName(rec), 25, name)) {
                                      duplicate = true;
                                      return true;
                                  }
                                  int32_t n = RecordNumber(rec);
                                  if (n >= 0 && static_cast<uint32_t>(n) >= min &&
                                      static_cast<uint32_t>(n) <= max)
                                      used[static_cast<uint32_t>(n) - min] = true;
                                  return false;
                              });
    if (!ok) {
        LeaveReason(kMsgRegisterFailed);
        return 0;
    }
    if (duplicate) {
        LeaveReason(kMsgNameExists);
        return 0;
    }
    for (uint32_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            *number = static_cast<int32_t>(min + i);
            return 1;
        }
    }
    LeaveReason(kMsgRegisterFailed);
    return 0;
}

int GetSpecialFormName(int32_t number, uint32_t *outNumber, char *name25) {
    name25[0] = 0;
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory: return 0;
        case ListState::NoPath: LeaveReasonKeepingMemory(kMsgNoListPath); return 0;
        case ListState::NotOpened: LeaveReason(kMsgNoListPath); return 1;
        case ListState::Damaged: LeaveReason(kMsgListDamaged); return 0;
        case ListState::Valid: break;
    }
    LoadMessageText(kMsgNoForm, name25, kFormNameSize);
    unsigned char record[kFormRecordSize];
    if (number < 0 &&
        LocateFormRecord(l.file.get(), l.header, number, l.work->run, nullptr, record) == 1) {
        if (outNumber) *outNumber = static_cast<uint32_t>(RecordNumber(record));
        CopyName(name25, RecordName(record));
    }
    return 1;
}

}  // namespace kx

using namespace kx;

extern "C" int KXAPI KXGetFormListNum(void) {
    kx::DatabaseScope scope;
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory:
        case ListState::NoPath: return 0;
        case ListState::NotOpened:
        case ListState::Damaged: return 1;
        case ListState::Valid: break;
    }
    // The count comes back as an int: a list that claims more forms than that is damaged.
    if (l.header.namedCount >= 0x7FFFFFFFu) return 1;
    return static_cast<int>(l.header.namedCount) + 1;
}

extern "C" int KXAPI KXGetFormList(HWND owner, int first, int last, int deviceFormNumber,
                                   uint32_t *rowCount, uint32_t *formNumbers, char *names) {
    kx::DatabaseScope scope;
    if (rowCount) *rowCount = 0;
    if (!rowCount || !formNumbers || !names || first < 0) return 0;
    int64_t n = int64_t{last} - first + 1;
    if (n < 1) return 0;
    // Rows are cleared before they are written, so that every row goes out whole and the
    // rows after the last one written are zero; the "no form" name is zero after its
    // terminator too.
    const size_t rows = static_cast<size_t>(n);
    auto clearRows = [&]() {
        std::memset(formNumbers, 0, sizeof(uint32_t) * rows);
        std::memset(names, 0, static_cast<size_t>(kFormNameSize) * rows);
    };
    char noForm[kFormNameSize] = {};
    LoadMessageText(kMsgNoForm, noForm, sizeof noForm);
    auto oneRow = [&]() {
        clearRows();
        std::memcpy(names, noForm, kFormNameSize);
        *rowCount = 1;
        return 1;
    };
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory: ShowMessage(owner, kMsgMemory); return oneRow();
        case ListState::NoPath:
            ShowMessage(owner, MemoryOr(kMsgRegisterFailed));
            return oneRow();
        case ListState::NotOpened:
            if (n != 1) ShowMessage(owner, kMsgNoListPath);
            return oneRow();
        case ListState::Damaged:
            if (n != 1) ShowMessage(owner, kMsgListDamaged);
            return oneRow();
        case ListState::Valid: break;
    }
    const FormNameListHeader &h = l.header;
    clearRows();
    uint32_t count = 0;
    uint64_t end = std::min<uint64_t>(h.namedCount, uint64_t(last) + 1);
    if (static_cast<uint64_t>(first) < end) {
        bool ok = WalkFormRecords(l.file.get(), kFormListHeaderSize + uint32_t(first) * kFormRecordSize,
                                  static_cast<uint32_t>(end - first), l.work->run,
                                  [&](const unsigned char *rec, uint32_t i) {
                                      formNumbers[i] = static_cast<uint32_t>(RecordNumber(rec));
                                      CopyName(names + i * kFormNameSize, RecordName(rec));
                                      count = i + 1;
                                      return false;
                                  });
        if (!ok) {
            if (n != 1) ShowMessage(owner, kMsgListDamaged);
            return oneRow();
        }
    }
    // The closing row, when the named forms end within the rows asked for.
    if (h.namedCount <= static_cast<uint32_t>(last) && count < n) {
        bool closing = deviceFormNumber >= 0 ||
                       LocateFormRecord(l.file.get(), h, deviceFormNumber, l.work->run, nullptr,
                                        nullptr) == 1;
        if (closing) {
            formNumbers[count] = deviceFormNumber < 0 ? static_cast<uint32_t>(deviceFormNumber) : 0;
            std::memcpy(names + count * kFormNameSize, noForm, kFormNameSize);
            ++count;
        }
    }
    *rowCount = count;
    return 1;
}

extern "C" int KXAPI KXGetVirtualTrayPCList(HWND owner, uint32_t *formNumbers, char *names) {
    kx::DatabaseScope scope;
    if (KXGetFormListNum() == 0) return 0;
    OpenedList l;
    switch (OpenFormList(FileMode::Read, &l)) {
        case ListState::NoMemory: ShowMessage(owner, kMsgMemory); return 0;
        case ListState::Valid: break;
        default: return 0;
    }
    int rows = 0;
    WalkFormRecords(l.file.get(), kFormListHeaderSize, l.header.namedCount, l.work->run,
                    [&](const unsigned char *rec, uint32_t) {
                        if (RecordFormFlags(rec) & 1) {
                            if (formNumbers) formNumbers[rows] = static_cast<uint32_t>(RecordNumber(rec));
                            if (names) {
                                char *row = names + rows * kFormNameSize;
                                std::memset(row, 0, kFormNameSize);
                                CopyName(row, RecordName(rec));
                            }
                            ++rows;
                        }
                        return false;
                    });
    return rows;
}
