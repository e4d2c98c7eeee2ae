// Host stand-in for the message boxes: answered at once, by the host program's handler.
#include "frame/messages.h"

namespace kx {

namespace {
HostBoxHandler g_handler = nullptr;
}

void SetHostBoxHandler(HostBoxHandler handler) { g_handler = handler; }

int ShowBox(void *, const char *text, const char *caption, uint32_t style) {
    if (g_handler) return g_handler(text, caption, style);
    return style == kStyleQuestion || style == kStyleWarningQuestion ? 6 : 1;
}

}  // namespace kx
