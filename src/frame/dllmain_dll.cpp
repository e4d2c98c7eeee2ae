// Entry point of KXFORM64.DLL.
#include <windows.h>

#include "frame/attach.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Process detach and thread attach or detach do nothing; nothing is freed at unload.
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    return kx::OnProcessAttach(instance);
}
