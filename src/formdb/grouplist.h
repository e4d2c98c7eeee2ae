// The group name list file: for every form record, the text that leads to its files.
//
//   header (36 bytes): magic "KAXONFORM GROUPNAMEINFO V1.0" (28, no terminator),
//                      entry count N u32, text area size S u32
//   then a text pool (slot table at 36).
// Valid only with the magic and a size of exactly 36 + 4 N + S.
#pragma once
#include <cstdint>

#include "formdb/textpool.h"
#include "frame/platform.h"

namespace kx {

constexpr uint32_t kGroupListHeaderSize = 36;
extern const char kGroupListMagic[28];

struct GroupNameListHeader {
    uint32_t count;     // N
    uint32_t areaSize;  // S
};

void EncodeGroupListHeader(const GroupNameListHeader &h, unsigned char out[kGroupListHeaderSize]);
inline TextPool GroupListPool(const GroupNameListHeader &h) {
    return TextPool{kGroupListHeaderSize, h.count, h.areaSize};
}

int ValidateGroupNameList(File *file, GroupNameListHeader *out);
int CheckGroupNameListMagic(File *file, GroupNameListHeader *out);
// Index of the new entry, or -1.
int AppendGroupNameEntry(const char *listPath, const char *text);
int SetGroupNameEntry(const char *listPath, uint32_t index, const char *newPath);

// Reads entry i of an open list into out261; 0 when it is missing or unreadable.
int ReadGroupNameEntry(File *file, const GroupNameListHeader &h, uint32_t index, char *out261);
// Removes the text of entry i and commits the list (no files are touched). 1/0.
int RemoveGroupNameText(File *file, GroupNameListHeader *h, uint32_t index);

// Whether an entry text is a printer storage reference or empty: those are never joined
// with a directory.
bool IsDigitsOnly(const char *text);
bool IsStorageReference(const char *text);  // empty, digits only, or lead byte 1 or 2

}  // namespace kx
