#include "formdb/texts.h"

#include <cstdio>
#include <cstring>

#include "frame/bytes.h"
#include "frame/messages.h"

namespace kx {

namespace {

const char kMissing[] = "-";

void Load(uint32_t id, char *out) { LoadMessageText(id, out, kDisplayTextSize); }

void Missing(char *out) { CopyCut(out, kDisplayTextSize, kMissing); }

void PaperName(const PaperEntry &e, char *out) {
    CopyField(out, kDisplayTextSize, reinterpret_cast<const unsigned char *>(e.name), sizeof e.name);
}

}  // namespace

void GetPaperNameText(const PaperEntry *list, uint16_t count, uint16_t fallback,
                      const EntryPaper &paper, char *out) {
    bool userDefined = false;
    for (uint16_t i = 0; list && i < count; ++i) {
        if (list[i].paperId == kUserPaperId) userDefined = true;
        if (list[i].paperId == paper.paperId) return PaperName(list[i], out);
    }
    for (uint16_t i = 0; list && i < count; ++i) {
        if (list[i].width == static_cast<uint16_t>(paper.width) &&
            list[i].length == static_cast<uint16_t>(paper.length))
            return PaperName(list[i], out);
    }
    // The fallback names every other paper of a list that has a user-defined size; it must
    // lie inside the list.
    if (userDefined && fallback < count) return PaperName(list[fallback], out);
    Missing(out);
}

void GetOrientationText(uint8_t value, char *out) { Load(value == 1 ? kTextPortrait : kTextLandscape, out); }

void GetColourText(uint8_t value, char *out) { Load(value == 1 ? kTextColour : kTextBlack, out); }

void GetResolutionText(int16_t value, char *out) {
    std::snprintf(out, kDisplayTextSize, "%lddpi", static_cast<long>(value));
}

void GetPrintModeText(uint8_t value, char *out) {
    switch (value & 0x0F) {
    case 0:
        break;
    case 1: return Load(kTextHighSpeed, out);
    case 2: return Load(kTextHighQuality, out);
    case 3: return Load(kTextCrt, out);
    default: return Load(kTextNone, out);
    }
    switch (value & 0xF0) {
    case 0x10: return Load(kTextHalftoning, out);
    case 0x20: return Load(kTextEnhanced, out);
    default: return Load(kTextBlank, out);
    }
}

void GetZoomRateText(uint8_t printLayout, int16_t zoomRate, char *out) {
    if (printLayout != 0) return Missing(out);
    std::snprintf(out, kDisplayTextSize, "%ld%%", static_cast<long>(zoomRate));
}

void GetPrintLayoutText(uint8_t value, char *out) {
    if (value == 0) return Missing(out);
    char pages[kDisplayTextSize];
    Load(kTextPages, pages);
    std::snprintf(out, kDisplayTextSize, "%lu %s", static_cast<unsigned long>(value), pages);
}

void FormatDateText(const CalendarTime &t, DateTextKind kind, char *out40) {
    const unsigned long y = t.year, mo = t.month, d = t.day, h = t.hour, mi = t.minute, s = t.second;
    switch (kind) {
    case kDateOnly:
        std::snprintf(out40, kDateTextSize, "%04lu/%02lu/%02lu", y, mo, d);
        break;
    case kDateAndTime:
        std::snprintf(out40, kDateTextSize, "%04lu/%02lu/%02lu %02lu:%02lu:%02lu", y, mo, d, h, mi, s);
        break;
    default:
        std::snprintf(out40, kDateTextSize, "%04lu/%02lu/%02lu %02lu:%02lu:%02lu %lu", y, mo, d, h, mi, s,
                      static_cast<unsigned long>(static_cast<uint16_t>(t.milliseconds * 10u)));
        break;
    }
}

bool GetOverlayFileDateText(File *groupFile, const char *groupPath, const GroupInfoHeader &header,
                            const OverlayEntry &entry, DateTextKind kind, char *out40,
                            CalendarTime *time) {
    CopyCut(out40, kDateTextSize, kMissing);
    char name[kPathSize];
    char path[kPathSize];
    if (!groupFile || !groupPath || entry.fileIndex < 0) return false;
    if (ReadGroupText(groupFile, header, entry.fileIndex, name) != 1 || !name[0]) return false;
    if (!PathBeside(groupPath, name, path)) return false;
    CalendarTime t;
    if (!GetFileLocalWriteTime(path, &t)) return false;
    FormatDateText(t, kind, out40);
    if (time) *time = t;
    return true;
}

}  // namespace kx
