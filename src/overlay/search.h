// The overlay search: which overlay data file of a form fits the driver's settings.
#pragma once
#include <cstdint>

#include "formdb/groupinfo.h"
#include "kxform.h"

namespace kx {

// One search, as the call codes of KXSearchFormEx ask for it. Out pointers may be null.
struct SearchRequest {
    int16_t code;  // -141, 141 (reporting, printer check) or 142 (paper source)
    const char *printerName;
    void *owner;                 // 141: owner of the messages the printer query shows
    const char *channelLibrary;  // 141: the bidirectional channel library (null = default)
    const OverlaySettings *settings;
    uint16_t capabilityCount;
    const uint16_t *capabilities;
    int32_t formNumber;
    int16_t *deviceFormNumber;
    char *overlayPath;                // 261 bytes
    int16_t *detail;                  // 141
    OverlaySettings *formSettings;    // 141
    uint16_t *paperSource;            // 142
};

SearchResult RunOverlaySearch(const SearchRequest &request);
// The plain search (-141) of a form under settings and capabilities, with no out pointers.
SearchRequest PlainSearch(const OverlaySettings *settings, uint16_t capabilityCount,
                          const uint16_t *capabilities, int32_t formNumber);

// Chooses the overlay of an open group (groupPath: its file's path) as the search does, reading
// the entries into run (kEntryRunBytes) and the chosen file's name into text261. 1 with the
// chosen entry, its index and its file's path, 0 when none fits, its file name cannot be read
// or a read fails. With a reporting request (code 141), every entry that does not fit leaves
// detail -3 and its settings.
int ChooseGroupOverlay(File *file, const GroupInfoHeader &h, const char *groupPath,
                       const OverlaySettings &settings, uint16_t capabilityCount,
                       const uint16_t *capabilities, const SearchRequest *report,
                       unsigned char *run, char *text261, char *path261, uint32_t *index,
                       OverlayEntry *chosen);

// Reads the location of a form (its group name entry, resolved as the search resolves it) and
// the record's side and paper source. For a device overlay form the record must carry the
// given name ("P" or "C"); named forms ignore it. The group name list's path in
// groupListPath261 when it is not null. 1 found / 0.
int ReadFormLocation(int32_t formNumber, const char *deviceName, char *location261,
                     unsigned char *record290, char *groupListPath261 = nullptr);

// The form's record, its group name entry text as stored and the group name list's path;
// any form of the number, whatever its name. Without text261 and groupListPath261 only the
// record is read. 1 found / 0.
int ReadFormGroupText(int32_t formNumber, unsigned char *record290, char *text261,
                      char *groupListPath261);

}  // namespace kx
