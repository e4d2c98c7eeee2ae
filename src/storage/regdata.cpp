#include "storage/regdata.h"

#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/work.h"
#include "printercomm/fmi.h"

namespace kx {

namespace {

constexpr size_t kPaperTextMax = 40;

// Days from a fixed origin, by the Gregorian calendar.
long DayNumber(const CalendarTime &t) {
    static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long y = t.year;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // A month outside 1 to 12 counts as January, which keeps the table index within 0 to 11.
    const int month = t.month >= 1 && t.month <= 12 ? t.month : 1;
    const long before = y - 1;
    // The days of the whole years before this one, their leap days included, plus the days of this
    // year. This year's own leap day counts only from March on: 1 March is day 61 of 2024 but day
    // 60 of 2023.
    return kDaysBefore[month - 1] + 365 * before + before / 4 - before / 100 + before / 400 + t.day +
           (leap && month > 2 ? 1 : 0);
}

long MinuteOfDay(const CalendarTime &t) { return t.hour * 60L + t.minute; }

}  // namespace

// The two readings must be of the same moment. Their dates then differ by one day at most, so only
// the direction of the day change matters. UTC 18:45 with local 00:15 on the next day gives 15 -
// 1125 + 1440 = 330 minutes, that is '+', 5 and 30. Equal readings give '+' with zeros.
UtcOffset GetUtcOffset(const CalendarTime &utc, const CalendarTime &local) {
    const long du = DayNumber(utc), dl = DayNumber(local);
    const long mu = MinuteOfDay(utc), ml = MinuteOfDay(local);
    char direction;
    long difference;
    if (dl > du) {
        direction = '+', difference = ml - mu + 1440;
    } else if (dl < du) {
        direction = '-', difference = mu - ml + 1440;
    } else if (mu > ml) {
        direction = '-', difference = mu - ml;
    } else {
        direction = '+', difference = ml - mu;
    }
    return {direction, static_cast<uint8_t>(difference / 60), static_cast<uint8_t>(difference % 60)};
}

// The group file leads to the entry and the overlay's file name, the form record to the form's
// name and paper source. If a step fails the result is 0 and out may be partly filled; a file time
// that cannot be read is no failure and only leaves hasTime false.
int ReadFirstOverlayInfo(int32_t formNumber, DateTextKind kind, StoredFormSource *out) {
    struct Work {
        char groupPath[kPathSize];
        char name[kPathSize];
        unsigned char entry[kOverlayEntrySize];
    };
    auto w = NewWork<Work>();
    if (!w) return 0;
    *out = StoredFormSource{};
    if (!GetGroupInfoPath(formNumber, w->groupPath) || !w->groupPath[0]) return 0;
    FileOwner file(OpenFile(w->groupPath, FileMode::Read));
    GroupInfoHeader h;
    if (!file || !ValidateGroupInfo(file.get(), &h) || h.entryCount == 0) return 0;
    if (!ReadOverlayEntryBytes(file.get(), h, 0, w->entry)) return 0;
    DecodeOverlayEntry(w->entry, &out->entry);
    if (ReadGroupText(file.get(), h, out->entry.fileIndex, w->name) != 1 || !w->name[0]) return 0;
    if (!PathBeside(w->groupPath, w->name, out->overlayPath)) return 0;
    // The form's name and paper source, from its record.
    if (FindFormRecord(formNumber, out->formName, nullptr, nullptr, nullptr, &out->paperSource) < 0) return 0;
    out->hasTime = GetOverlayFileDateText(file.get(), w->groupPath, h, out->entry, kind, out->dateText, &out->time);
    return 1;
}

void MakeRegPaperText(const PaperEntry *papers, uint16_t count, const OverlayEntry &entry, char *out41) {
    char name[kDisplayTextSize], orientation[kDisplayTextSize], resolution[kDisplayTextSize];
    // Room for three full texts, two spaces and the terminator: 3 * (size - 1) + 3 is exactly 3 *
    // size.
    char text[3 * kDisplayTextSize];
    GetPaperNameText(papers, count, 0, entry.paper, name);
    GetOrientationText(entry.orientation, orientation);
    GetResolutionText(static_cast<int16_t>(entry.resolution), resolution);
    // Read as signed, an id of 32768 or more turns negative and misses the 1000 test, so
    // kUserPaperId is compared separately in its unsigned form.
    const int16_t id = static_cast<int16_t>(entry.paper.paperId);
    if (entry.paper.paperId == kUserPaperId || id >= 1000) {
        std::snprintf(text, sizeof text, "User Paper %s %s", orientation, resolution);
    } else {
        // The paper's short name: its name up to the first space or tab.
        name[std::strcspn(name, " \t")] = 0;
        std::snprintf(text, sizeof text, "%s %s %s", name, orientation, resolution);
    }
    CopyCut(out41, kPaperTextMax + 1, text);
}

int GetStorageRegData(const char *printer, const char *driverModule, uint16_t specId,
                      int32_t formNumber, int16_t callCode, StorageRegData *data) {
    if (!data || (callCode != kRegDataCode && callCode != kRegData2Code && callCode != kRegDataRecordCode)) return 0;
    const DateTextKind kind = callCode == kRegDataCode ? kDateAndTime : kDateTimeAndMillis;
    uint16_t paperCount = 0;
    GlobalBlockOwner papers(BuildPaperList(printer, driverModule, 1, &paperCount, specId));
    if (!papers) return 0;
    auto source = NewWork<StoredFormSource>();
    if (!source || !ReadFirstOverlayInfo(formNumber, kind, source.get())) return 0;
    const OverlayEntry &e = source->entry;

    CopyCut(data->formName, sizeof data->formName, source->formName);
    {
        auto *list = static_cast<const PaperEntry *>(LockGlobalBlock(papers.get()));
        if (!list) return 0;
        MakeRegPaperText(list, paperCount, e, data->paperText);
        UnlockGlobalBlock(papers.get());
    }

    unsigned char *t = data->timeStamp;
    std::memset(t, 0, sizeof data->timeStamp);
    if (source->hasTime) {
        const CalendarTime &c = source->time;
        t[0] = static_cast<unsigned char>(c.year >> 8);
        t[1] = static_cast<unsigned char>(c.year);
        t[2] = static_cast<unsigned char>(c.month);
        t[3] = static_cast<unsigned char>(c.day);
        t[4] = static_cast<unsigned char>(c.hour);
        t[5] = static_cast<unsigned char>(c.minute);
        t[6] = static_cast<unsigned char>(c.second);
        if (callCode != kRegDataCode) t[7] = static_cast<unsigned char>(c.milliseconds / 100);
    }
    if (callCode != kRegDataCode) {
        CalendarTime utc, local;
        GetClockTimes(&utc, &local);
        UtcOffset offset = GetUtcOffset(utc, local);
        t[8] = static_cast<unsigned char>(offset.direction);
        t[9] = offset.hours;
        t[10] = offset.minutes;
    }

    if (callCode == kRegDataRecordCode) {
        FMIRecord r{};
        r.storageNumber = data->storageNumber;
        CopyCut(r.name, sizeof r.name, source->formName);
        r.constant0201 = 0x0201;
        r.side = e.side;
        r.requiredLevel = e.requiredLevel;
        r.specId = e.specId;
        auto paper = [](const EntryPaper &p) {
            return FMIPaper{static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.length), p.dimension3,
                            p.dimension4, p.paperId};
        };
        r.paper = paper(e.paper);
        r.orientation = e.orientation;
        r.resolution = e.resolution;
        r.colour = e.colour;
        r.printMode = e.printMode;
        r.printLayout = e.printLayout;
        r.outputPaper = paper(e.outputPaper);
        r.zoomRate = e.zoomRate;
        r.paperSource = source->paperSource;
        // Only the record's own bytes are written; the rest of the area stays as it was.
        WriteFMIRecord(r, data->fmi);
        data->fmiLength = kFMIRecordSize;
    }
    return 1;
}

}  // namespace kx
