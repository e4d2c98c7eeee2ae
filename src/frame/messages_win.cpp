// Windows edge of the message boxes.
#include <windows.h>

#include <cstring>

#include "frame/bytes.h"
#include "frame/messages.h"
#include "frame/module.h"

namespace kx {

int ShowMessageText(void *owner, const char *text, uint32_t style) {
    if (text != MessageText) {
        CopyCut(MessageText, sizeof MessageText, text);
    }
    LoadMessageText(kMsgCaption, MessageCaption, sizeof MessageCaption);
    return ::MessageBoxA(static_cast<HWND>(owner), MessageText, MessageCaption, style);
}

uint32_t RegisterMessageDynamic(const char *name) {
    HMODULE user = ::LoadLibraryA("USER32.DLL");
    if (!user) return 0;
    using Register = UINT(WINAPI *)(LPCSTR);
    auto proc = reinterpret_cast<Register>(
        reinterpret_cast<void *>(::GetProcAddress(user, "RegisterWindowMessageA")));
    uint32_t id = proc ? proc(name) : 0;
    ::FreeLibrary(user);
    return id;
}

}  // namespace kx
