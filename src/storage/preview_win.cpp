// Windows edge of the web preview: the shell opens the address.
#include <windows.h>
#include <shellapi.h>

#include "storage/preview.h"

namespace kx {

bool OpenUrl(void *owner, const char *url) {
    HINSTANCE r = ::ShellExecuteA(static_cast<HWND>(owner), "open", url, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(r) > 32;
}

}  // namespace kx
