// Windows edge of the message boxes.
#include <windows.h>

#include "frame/messages.h"

namespace kx {

int ShowBox(void *owner, const char *text, const char *caption, uint32_t style) {
    return ::MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

}  // namespace kx
