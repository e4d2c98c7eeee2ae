// A form's files as a whole: moving them to another directory, their size, its editor file.
#pragma once
#include <cstdint>

namespace kx {

int MoveFormFiles(void *owner, int32_t number, const char *newDirectory);
uint32_t GetFormFilesSize(int32_t number);
// 0 found, -3 none, -6 damaged list, -1 no memory.
int GetFormEditorFile(int32_t number, char *out261);

}  // namespace kx
