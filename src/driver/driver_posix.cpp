// Host stand-in for global memory: global blocks are heap blocks that know their size.
#include <cstdlib>

#include "driver/driver.h"

namespace kx {

namespace {
struct Block {
    size_t size;
    int locks;
    alignas(16) unsigned char data[1];
};
}  // namespace

void *AllocGlobalBlock(size_t size) {
    auto *b = static_cast<Block *>(std::calloc(1, offsetof(Block, data) + (size ? size : 1)));
    if (b) b->size = size;
    return b;
}
void *LockGlobalBlock(void *handle) {
    auto *b = static_cast<Block *>(handle);
    ++b->locks;
    return b->data;
}
void UnlockGlobalBlock(void *handle) { --static_cast<Block *>(handle)->locks; }
void *ShrinkGlobalBlock(void *handle, size_t size) {
    auto *b = static_cast<Block *>(handle);
    if (size > b->size) return nullptr;
    auto *n = static_cast<Block *>(std::realloc(b, offsetof(Block, data) + (size ? size : 1)));
    if (!n) return nullptr;
    n->size = size;
    return n;
}
size_t GlobalBlockSize(void *handle) { return static_cast<Block *>(handle)->size; }
void FreeGlobalBlock(void *handle) { std::free(handle); }

}  // namespace kx
