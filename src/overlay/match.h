// Matching an overlay entry with the driver's settings, and the order in which fitting entries
// are preferred. Shared by the overlay search, the page colour functions and formtool.
#pragma once
#include <cstdint>

#include "formdb/overlayentry.h"
#include "kxform.h"

namespace kx {

// The rules an entry must pass, in the order they are checked.
enum class MatchRule {
    Fits = 0,
    Orientation,   // leaves reason 1
    PaperSize,     // leaves reason 2
    OutputPaper,   // leaves reason 3
    Colour,
    PrintLayout,
    ZoomRate,
    PrintMode,
    Capability,    // no capability value of the settings' colour reaches the required level
    EnhancedMode,  // "Enh.MG" needs a monochrome capability value above 1
};

// The first rule the entry fails, or Fits. Sets nothing.
MatchRule FirstFailingRule(const OverlayEntry &entry, const OverlaySettings &settings,
                           uint16_t capabilityCount, const uint16_t *capabilities);
const char *MatchRuleName(MatchRule rule);

// 1 when the entry fits the settings and capabilities, else 0. A failure of orientation, paper
// size or output paper leaves reason 1, 2 or 3 in PendingMessageId. A null capability list is
// taken as empty.
int MatchOverlaySettings(const OverlayEntry &entry, const OverlaySettings &settings,
                         uint16_t capabilityCount, const uint16_t *capabilities);

// A paper descriptor between the driver's record and an entry (the name stays behind: null in
// records the library fills).
void CopyPaper(const EntryPaper &from, PaperSpec *to);
void CopyPaper(const PaperSpec &from, EntryPaper *to);

// The entry that recording under the settings makes (entryMark 0, fileIndex -1): the inverse of
// CopyOverlaySettings, with the side given.
void EntryFromSettings(const OverlaySettings &settings, uint8_t side, OverlayEntry *entry);

// Fills settings from an entry (name pointers null, filledMark 1); the entry's side is not
// copied.
void CopyOverlaySettings(const OverlayEntry &entry, OverlaySettings *settings);

// The preference among fitting entries, offered in file order: the first entry with the
// settings' graphic mode and resolution (the scan may stop there), else the last with the
// graphic mode, else the last with the resolution, else the first that fits.
class OverlayChooser {
public:
    explicit OverlayChooser(const OverlaySettings &settings)
        : graphic_(settings.printMode & 0xF0), resolution_(settings.resolution) {}
    // Offers a fitting entry; true when it is the exact choice and the scan can stop.
    bool Offer(uint32_t index, const OverlayEntry &entry);
    bool HasChoice() const { return first_ >= 0; }
    uint32_t Choice() const;

private:
    unsigned graphic_;
    unsigned resolution_;
    int64_t exact_ = -1, lastGraphic_ = -1, lastResolution_ = -1, first_ = -1;
};

}  // namespace kx
