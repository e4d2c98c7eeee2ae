// Windows edge of the message boxes.
#include <windows.h>

#include "frame/changes.h"
#include "frame/messages.h"

namespace kx {

int ShowBox(void *owner, const char *text, const char *caption, uint32_t style) {
    ModalPause pause;
    return ::MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

}  // namespace kx
