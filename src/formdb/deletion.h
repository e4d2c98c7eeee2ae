// Deleting: a form with its files, a group name entry with the files it leads to, a group
// information file with the library's own files of its entries, chosen overlay data.
#pragma once
#include <cstdint>

namespace kx {

int DeleteFormRecord(int32_t number);
int RemoveGroupNameEntry(const char *listPath, uint32_t index);
int DeleteGroupInfoFile(const char *path);
// One flag per entry of the form's group, in entry order; non-zero deletes the entry.
int DeleteOverlayEntries(int32_t number, const uint32_t *flags);

}  // namespace kx
