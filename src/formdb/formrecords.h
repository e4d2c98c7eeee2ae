// Form records and the group paths they lead to.
#pragma once
#include <cstdint>

#include "formdb/groupinfo.h"
#include "frame/platform.h"

namespace kx {

// The side of the record (1 front, 2 back), or -1 when it is not found. With number 0 the
// record is found by its name (exact); otherwise by number, and its name is given out.
int FindFormRecord(int32_t number, char *name25, char *description250, char *groupPath261,
                   uint16_t *formFlags, uint16_t *paperSource);
int GetGroupInfoPath(int32_t number, char *out261);
// Opens the form's group information file (its path in path261) into file and validates it,
// its header in h. False when the form leads to none, or it cannot be opened or is damaged.
bool OpenFormGroup(int32_t number, FileMode mode, char *path261, FileOwner *file,
                   GroupInfoHeader *h);
int AddFormRecord(int32_t number, const char *name, const char *description,
                  const char *groupPath, uint8_t side);
int UpdateFormRecord(int32_t number, const char *name, const char *description,
                     const char *groupPath, uint8_t side, const uint16_t *formFlags,
                     const uint16_t *paperSource);
uint32_t GetOverlayEntryCount(int32_t number);

// The path that a group name entry text gives for the group information file: the text as it
// is when it is empty, a printer storage reference or holds a backslash, else the list's
// directory followed by it.
bool GroupTextPath(const char *listPath, const char *text, char *out261);

}  // namespace kx
