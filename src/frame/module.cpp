#include "frame/module.h"

namespace kx {

uint32_t PendingMessageId = 0;
uint32_t FileNameOkMessage = 0;
char MessageText[256];
char MessageCaption[256];

namespace {
void *g_module = nullptr;
}

void *ModuleHandle() { return g_module; }
void SetModuleHandle(void *module) { g_module = module; }

}  // namespace kx

#include "frame/work.h"

namespace kx {
namespace {
int g_failAllocations = 0;
}
void FailNextAllocations(int n) { g_failAllocations = n; }
bool AllocationShouldFail() {
    if (g_failAllocations <= 0) return false;
    --g_failAllocations;
    return true;
}
}  // namespace kx
