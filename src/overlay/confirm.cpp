// The confirmation's steps and the comparison dialog's rows (confirm.h).
#include "overlay/confirm.h"

#include <cstdio>
#include <cstring>

#include "formdb/texts.h"
#include "frame/messageids.h"
#include "frame/paths.h"

namespace kx {

namespace {

bool Yes(int answer) { return answer == kAnswerYes; }

// The directory of a file must exist for a recording into it.
bool DirectoryOfFileExists(ConfirmWorld &world, const char *path) {
    char directory[261];
    return DirectoryOfPath(path, directory) && world.DirectoryExists(directory);
}

int NothingFoundWhilePrinting(bool askedPrinter, int16_t detail, ConfirmWorld &world, int result) {
    if (!askedPrinter) return Yes(world.Box(kMsgNotFoundChange, kStyleQuestion)) ? 0 : result;
    switch (detail) {
        case -4:  // the printer could not be asked: the user may print without it
            return world.Box(kMsgConnectContinue, kStyleWarningQuestion) == kAnswerNo ? 0 : result;
        case -3:  // the stored form does not fit: show how it differs
            return world.NotFoundDialog() == kNotFoundYes ? 0 : result;
        case -2:  // the printer does not hold the form
            world.Box(kMsgFormNotRegistered, kStyleOkQuestion);
            return 0;
        default:
            return result;
    }
}

int NothingFoundWhileRecording(const ConfirmInput &in, ConfirmWorld &world, uint32_t reason, int result) {
    uint32_t first = 0, last = 0;
    world.OverlayRange(&first, &last);
    long room = static_cast<long>(last) - static_cast<long>(first) + 1;
    if (static_cast<long>(world.OverlayEntryCount(in.formNumber)) >= room) {
        world.BoxNumber(kMsgRoomForOverlays, room);
        return 0;
    }
    if ((reason == kReasonOrientation || reason == kReasonPaperSize) && Yes(world.Box(kMsgSettingsDiffer, kStyleQuestion))) result = 0;
    char group[261] = "";
    if (world.GroupInfoPath(in.formNumber, group) && FindChar(group, '.')) {
        if (!DirectoryOfFileExists(world, group)) {
            world.Box(kMsgNoDirectory, kStyleStop);
            result = 0;
        }
    }
    return result;
}

}  // namespace

bool DirectoryOfPath(const char *path, char *out261) { return DirectoryKeepingRoot(out261, path); }

int RunConfirmation(const ConfirmInput &in, ConfirmWorld &world) {
    int result = 1;
    // The printer is asked only on a network port and through a channel library.
    bool askPrinter = in.code == kConfirmPrinterCode && in.channelLibrary && world.OnNetworkPort();
    if (!world.WorkArea()) {
        world.Box(kMsgMemory, kStyleStop);
        return 0;
    }
    if (in.mode != 1 && in.mode != 2) return 1;
    uint32_t noFormQuestion = in.mode == 1 ? kMsgNoFormChange : kMsgNoFormCreate;
    if (in.formNumber == 0) return Yes(world.Box(noFormQuestion, kStyleQuestion)) ? 0 : 1;
    if (in.formNumber < 0) {
        char name[25] = "";
        if (world.SpecialFormName(in.formNumber, name) &&
            std::strcmp(name, in.mode == 1 ? "P" : "C") != 0 && Yes(world.Box(noFormQuestion, kStyleQuestion)))
            result = 0;
    }
    if (!world.Capabilities()) return result;
    world.ClearPendingMessage();
    char path[261] = "";
    int16_t detail = 0;
    SearchResult found = world.Search(askPrinter, path, &detail);
    // The mismatch reason the search left, before later reads of the database clear it.
    uint32_t reason = world.PendingMessage();
    if (found != 0) {
        if (in.mode == 1) return result;
        if (!DirectoryOfFileExists(world, path)) {
            world.Box(kMsgNoDirectory, kStyleStop);
            return 0;
        }
        bool exact = (found >> 16) == in.resolution && ((found >> 8) & 0xFF) == in.printMode;
        if (exact && world.Box(kMsgOverwriteOverlay, kStyleQuestion) == kAnswerNo) return 0;
        return result;
    }
    if (in.mode == 1) return NothingFoundWhilePrinting(askPrinter, detail, world, result);
    return NothingFoundWhileRecording(in, world, reason, result);
}

// ---- the comparison dialog's rows ------------------------------------------------------------

namespace {

EntryPaper PaperOf(const PaperSpec &p) { return EntryPaper{p.width, p.length, p.dimension3, p.dimension4, p.paperId}; }

bool SizeDiffers(const PaperSpec &a, const PaperSpec &b) { return a.width != b.width || a.length != b.length; }

void AddRow(std::vector<std::string> *rows, const char *label, const char *driver, const char *form) {
    char row[3 * kDisplayTextSize + 3];
    std::snprintf(row, sizeof row, "%s\t%s\t%s", label, driver, form);
    rows->push_back(row);
}

}  // namespace

std::vector<std::string> ComparisonRows(const OverlaySettings &d, const OverlaySettings &f,
                                        const PaperEntry *papers, uint16_t paperCount,
                                        const char *const labels[8]) {
    std::vector<std::string> rows;
    // One row when the setting differs: its label, the driver's value and the form's as texts.
    auto row = [&](int label, bool differs, auto text, auto driver, auto form) {
        if (!differs) return;
        char a[kDisplayTextSize], b[kDisplayTextSize];
        text(driver, a);
        text(form, b);
        AddRow(&rows, labels[label], a, b);
    };
    auto paper = [&](const PaperSpec &p, char *out) { GetPaperNameText(papers, paperCount, 0, PaperOf(p), out); };
    auto byte = [](void (*text)(uint8_t, char *)) { return [text](uint16_t v, char *out) { text(static_cast<uint8_t>(v), out); }; };
    auto zoom = [](const OverlaySettings &s, char *out) {
        GetZoomRateText(static_cast<uint8_t>(s.printLayout), static_cast<int16_t>(s.zoomRate), out);
    };
    auto resolution = [](uint16_t v, char *out) { GetResolutionText(static_cast<int16_t>(v), out); };
    row(0, SizeDiffers(d.paper, f.paper), paper, d.paper, f.paper);
    row(1, d.orientation != f.orientation, byte(GetOrientationText), d.orientation, f.orientation);
    row(2, d.colour != f.colour, byte(GetColourText), d.colour, f.colour);
    row(3, d.resolution != f.resolution, resolution, d.resolution, f.resolution);
    row(4, d.printMode != f.printMode, byte(GetPrintModeText), d.printMode, f.printMode);
    row(5, d.zoomRate != f.zoomRate, zoom, d, f);  // shown together with the print layout
    row(6, SizeDiffers(d.outputPaper, f.outputPaper), paper, d.outputPaper, f.outputPaper);
    row(7, d.printLayout != f.printLayout, byte(GetPrintLayoutText), d.printLayout, f.printLayout);
    return rows;
}

}  // namespace kx
