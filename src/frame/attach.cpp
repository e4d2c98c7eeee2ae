#include "frame/attach.h"

#include "frame/module.h"

namespace kx {

int OnProcessAttach(void *module) {
    SetModuleHandle(module);
    return 1;
}

}  // namespace kx
