// A form's files as a whole: moving them to another directory, their size, its editor file.
#pragma once
#include <cstdint>

namespace kx {

// Moves a form's files into another directory, whole or not at all (1 moved, 0 nothing
// moved). MoveGroupFiles does it for the group information file at a path; ask: whether an
// existing target is asked about (606) before it is replaced.
int MoveFormFiles(void *owner, int32_t number, const char *newDirectory);
int MoveGroupFiles(void *owner, const char *groupPath, const char *newDirectory, bool ask);
uint32_t GetFormFilesSize(int32_t number);
// 0 found, -3 none, -6 damaged list, -1 no memory.
int GetFormEditorFile(int32_t number, char *out261);

}  // namespace kx
