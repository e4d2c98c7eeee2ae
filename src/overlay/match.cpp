#include "overlay/match.h"

#include "frame/module.h"
#include "frame/imagebytes.h"

namespace kx {

namespace {

// Paper sizes agree exactly, or within 0.2 mm each way for a user-defined size (id 256).
bool PaperFits(const PaperSpec &wanted, const EntryPaper &recorded) {
    // Widened to int so that the difference can be negative. For id 256 a wanted width of 2100
    // fits a recorded 2102 but not 2103; the ids themselves are not compared.
    int dw = int{wanted.width} - int{recorded.width};
    int dl = int{wanted.length} - int{recorded.length};
    if (wanted.paperId == 256) return dw >= -2 && dw <= 2 && dl >= -2 && dl <= 2;
    return dw == 0 && dl == 0;
}

// The bit that marks a capability value as colour.
constexpr uint16_t kColourValue = 0x4000;

}  // namespace

// The order matters when several settings differ, because only the first failure is reported.
MatchRule FirstFailingRule(const OverlayEntry &e, const OverlaySettings &s,
                           uint16_t capabilityCount, const uint16_t *capabilities) {
    if (s.orientation != e.orientation) return MatchRule::Orientation;
    if (!PaperFits(s.paper, e.paper)) return MatchRule::PaperSize;
    if (!PaperFits(s.outputPaper, e.outputPaper)) return MatchRule::OutputPaper;
    if (s.colour != e.colour) return MatchRule::Colour;
    if (s.printLayout != e.printLayout) return MatchRule::PrintLayout;
    if (s.zoomRate != e.zoomRate) return MatchRule::ZoomRate;
    // Only the low four bits must agree: 0x21 and 0x01 pass here. The high four bits are used by
    // the enhanced mode test and by OverlayChooser.
    if ((s.printMode & 0x0F) != (e.printMode & 0x0F)) return MatchRule::PrintMode;

    // A null list counts as empty, and an empty list fails the capability rule.
    if (!capabilities) capabilityCount = 0;
    bool colour = s.colour == 1;
    // With colour, level 3 becomes 0x4003: 0x4005 reaches it, while 0x0005 is monochrome and does
    // not count. Values are compared as signed numbers.
    int16_t needed = static_cast<int16_t>(colour ? (e.requiredLevel | kColourValue) : e.requiredLevel);
    bool capable = false;
    bool anyMono = false;
    int16_t largestMono = 0;
    for (uint16_t i = 0; i < capabilityCount; ++i) {
        uint16_t v = capabilities[i];
        bool isColour = (v & kColourValue) != 0;
        if (!isColour) {
            // Tracked for colour settings too, since the enhanced mode rule looks at the
            // monochrome values in either case. anyMono lets the first value in whatever its size.
            if (!anyMono || static_cast<int16_t>(v) > largestMono) largestMono = static_cast<int16_t>(v);
            anyMono = true;
        }
        if (isColour == colour && static_cast<int16_t>(v) >= needed) capable = true;
    }
    if (!capable) return MatchRule::Capability;
    // A list of 1 and 0x4005 fails here even when the colour value was enough above.
    if ((e.printMode & 0xF0) == 0x20 && !(anyMono && largestMono > 1)) return MatchRule::EnhancedMode;
    return MatchRule::Fits;
}

const char *MatchRuleName(MatchRule rule) {
    switch (rule) {
        case MatchRule::Fits: return "fits";
        case MatchRule::Orientation: return "orientation differs";
        case MatchRule::PaperSize: return "paper size differs";
        case MatchRule::OutputPaper: return "output paper differs";
        case MatchRule::Colour: return "colour differs";
        case MatchRule::PrintLayout: return "print layout differs";
        case MatchRule::ZoomRate: return "zoom rate differs";
        case MatchRule::PrintMode: return "print mode differs";
        case MatchRule::Capability: return "no capability value reaches the required level";
        case MatchRule::EnhancedMode: return "Enh.MG needs a monochrome capability above 1";
    }
    return "?";
}

int MatchOverlaySettings(const OverlayEntry &entry, const OverlaySettings &settings,
                         uint16_t capabilityCount, const uint16_t *capabilities) {
    MatchRule rule = FirstFailingRule(entry, settings, capabilityCount, capabilities);
    switch (rule) {
        case MatchRule::Fits: return 1;
        case MatchRule::Orientation: LeaveReason(kReasonOrientation); break;
        case MatchRule::PaperSize: LeaveReason(kReasonPaperSize); break;
        case MatchRule::OutputPaper: LeaveReason(kReasonOutputPaper); break;
        default: break;
    }
    return 0;
}

void CopyPaper(const EntryPaper &from, PaperSpec *to) {
    CopyPaperWords(from, to);
    // An entry holds no name, so the pointer is cleared rather than left pointing at an earlier
    // text.
    to->name = nullptr;
}

void CopyPaper(const PaperSpec &from, EntryPaper *to) { CopyPaperWords(from, to); }

// The side is passed in because it belongs to the form: BuildOverlayHeader takes it from the form
// record. Several values are narrowed to their low 8 bits.
void EntryFromSettings(const OverlaySettings &s, uint8_t side, OverlayEntry *e) {
    *e = OverlayEntry{};
    e->side = side;
    e->requiredLevel = static_cast<uint8_t>(s.requiredLevel);
    e->specId = s.specId;
    CopyPaper(s.paper, &e->paper);
    e->orientation = static_cast<uint8_t>(s.orientation);
    e->resolution = s.resolution;
    e->colour = static_cast<uint8_t>(s.colour);
    e->printMode = static_cast<uint8_t>(s.printMode);
    e->printLayout = static_cast<uint8_t>(s.printLayout);
    CopyPaper(s.outputPaper, &e->outputPaper);
    e->zoomRate = s.zoomRate;
    // The settings name no file, so the index starts at -1.
    e->fileIndex = -1;
}

// Goes the other way from EntryFromSettings, but the entry's side and file index are not passed
// back.
void CopyOverlaySettings(const OverlayEntry &e, OverlaySettings *s) {
    s->orientation = e.orientation;
    CopyPaper(e.paper, &s->paper);
    s->printLayout = e.printLayout;
    s->zoomRate = e.zoomRate;
    CopyPaper(e.outputPaper, &s->outputPaper);
    s->resolution = e.resolution;
    s->filledMark = 1;
    s->colour = e.colour;
    s->requiredLevel = e.requiredLevel;
    s->specId = e.specId;
    s->printMode = e.printMode;
}

// True means an exact match, so the caller can stop offering. The first exact match is kept, but
// of the partial matches the last one.
bool OverlayChooser::Offer(uint32_t index, const OverlayEntry &e) {
    if (first_ < 0) first_ = index;
    bool sameGraphic = (e.printMode & 0xF0u) == graphic_;
    bool sameResolution = e.resolution == resolution_;
    if (sameGraphic && sameResolution) {
        if (exact_ < 0) exact_ = index;
        return true;
    }
    if (sameGraphic) lastGraphic_ = index;
    if (sameResolution) lastResolution_ = index;
    return false;
}

// The graphic mode outranks the resolution: if entry 1 shares only the mode and entry 2 only the
// resolution, 1 is chosen. At least one entry must have been offered, as the last resort is the
// first one.
uint32_t OverlayChooser::Choice() const {
    if (exact_ >= 0) return static_cast<uint32_t>(exact_);
    if (lastGraphic_ >= 0) return static_cast<uint32_t>(lastGraphic_);
    if (lastResolution_ >= 0) return static_cast<uint32_t>(lastResolution_);
    return static_cast<uint32_t>(first_);
}

}  // namespace kx
