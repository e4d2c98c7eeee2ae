#include "frame/module.h"

namespace kx {

uint32_t PendingMessageId = 0;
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
AllocationGate g_gate = nullptr;
}
void SetAllocationGate(AllocationGate gate) { g_gate = gate; }
bool AllocationShouldFail() { return g_gate && g_gate(); }
}  // namespace kx
