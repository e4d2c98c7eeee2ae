// Overlay data files: ".KZP" with or without the 319-byte header, ".KZC" colour data with its
// ".KZI" description, ".KZF" companions of files without header.
//
//   header (319 bytes): 0 u32 header size (319), 4 char[25] form name, 29 char[250]
//     description (byte 278 always 0), 279 2 reserved, 281 u16 formFlags, 283 u16 paper
//     source, 285 34-byte settings image (side at 287, paperId at 299, orientation at 301)
#pragma once
#include <cstdint>

#include "kxform.h"

namespace kx {

struct File;
struct GroupInfoHeader;

constexpr uint32_t kOverlayHeaderSize = 319;
constexpr unsigned char kPageDataLead = 0x1D;
// Where the header's fields stand; up to the paper source where a form record has them.
constexpr uint32_t kHeaderNameAt = 4;
constexpr uint32_t kHeaderDescriptionAt = 29;
constexpr uint32_t kHeaderFormFlagsAt = 281;
constexpr uint32_t kHeaderPaperSourceAt = 283;
constexpr uint32_t kHeaderImageAt = 285;  // the settings image; its entry mark first
constexpr uint32_t kHeaderSideAt = 287;
constexpr uint32_t kHeaderPaperIdAt = 299;
constexpr uint32_t kHeaderOrientationAt = 301;

int HasOverlayHeader(const char *path);
// The same for the library's own deletions: 1 header (or no file to read), 0 none, -1 the file
// opened but its first byte could not be read.
int ProbeOverlayHeader(const char *path);
void ReadOverlayEntryFromFile(const char *path, uint8_t side, unsigned char *entry38);
// The same from the file at path that the caller opened for reading (null: not opened).
void ReadOverlayEntryFromOpenFile(File *f, const char *path, uint8_t side,
                                  unsigned char *entry38);
int ReadOverlayDescription(const char *path, char *description257, uint16_t *paperSource);
int UpdateOverlayHeader(const char *path, uint8_t side, const char *description,
                        const uint16_t *formFlags, const uint16_t *paperSource);
// 1 reuse the existing file in out, 0 a new name in out, -1 none possible.
int MakeOverlayFileName(const OverlaySettings *settings, const char *groupPath, char *out261);
// The same in a group the caller opened for update and validated (h its header, kept up to date
// when entries go), or, with a null group, for a group that has no file yet; the overlay number
// range the caller read from the driver settings.
int MakeOverlayFileNameIn(File *group, GroupInfoHeader *h, uint32_t min, uint32_t max,
                          const OverlaySettings *settings, const char *groupPath, char *out261);
int ReplaceOverlayFileName(const char *groupPath, uint32_t index, const char *newName);

// The name rule: the group path with everything from its last '.' replaced by the number in
// two hexadecimal digits and ".KZP". False when it does not fit.
bool OverlayNameFor(const char *groupPath, uint32_t number, char *out261);
// The path with its extension (from the last '.' of the file name) replaced by ext, or ext
// appended when it has none.
bool WithExtension(const char *path, const char *ext, char *out261);

}  // namespace kx
