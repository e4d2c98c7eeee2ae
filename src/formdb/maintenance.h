// Operations on a form as a whole: deleting it with its files, deleting chosen overlay data,
// moving its files, their size, its paper in the printer's paper list, its editor file.
#pragma once
#include <cstdint>

#include "kxform.h"

namespace kx {

int DeleteFormRecord(int32_t number);
int RemoveGroupNameEntry(const char *listPath, uint32_t index);
int DeleteGroupInfoFile(const char *path);
// One flag per entry of the form's group, in entry order; non-zero deletes the entry.
int DeleteOverlayEntries(int32_t number, const uint32_t *flags);
int MoveFormFiles(void *owner, int32_t number, const char *newDirectory);
uint32_t GetFormFilesSize(int32_t number);
int FindFormPaperInList(int32_t number, uint32_t count, const PaperEntry *list,
                        uint16_t *orientation);
int FindOverlayPaperInList(const char *path, uint32_t count, const PaperEntry *list,
                           uint16_t *orientation);
// 0 found, -3 none, -6 damaged list, -1 no memory.
int GetFormEditorFile(int32_t number, char *out261);

}  // namespace kx
