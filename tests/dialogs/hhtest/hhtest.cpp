/*
 * Each HtmlHelpA call builds one HHCall, chooses an answer by command and appends the record last,
 * with that answer in it. Showing a topic changes later type queries through g_topicShown and
 * g_windows, so the order of calls matters. A test sets the main type's behaviour with
 * HHTestReset, which also empties the log, then reads the records by index.
 */
#include "hhtest.h"

#include <htmlhelp.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<HHCall> g_calls;
int g_mainType = kHHNoMain;
bool g_topicShown = false;
std::map<std::string, HWND> g_windows;  // type name -> its last window
HH_WINTYPE g_main;

// Cuts text that doesn't fit, always ending it with a zero; null becomes "".
void Copy(char *out, size_t size, const char *text) { std::snprintf(out, size, "%s", text ? text : ""); }

std::string TypeAfter(const char *text, const char *mark) {
    const char *p = text ? std::strstr(text, mark) : nullptr;
    return p ? std::string(p + std::strlen(mark)) : std::string();
}

}  // namespace

extern "C" {

__declspec(dllexport) void HHTestReset(int mainType) {
    g_calls.clear();
    g_mainType = mainType;
    g_topicShown = false;
    for (auto &w : g_windows) DestroyWindow(w.second);
    g_windows.clear();
}

__declspec(dllexport) int HHTestCount() { return static_cast<int>(g_calls.size()); }

// The pointer goes into g_calls, so a later recorded call or a reset can leave it dangling. An
// index out of range gives null.
__declspec(dllexport) const HHCall *HHTestCall(int index) {
    return index >= 0 && index < static_cast<int>(g_calls.size()) ? &g_calls[index] : nullptr;
}

__declspec(dllexport) HWND WINAPI HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
    HHCall call{};
    call.command = command;
    Copy(call.text, sizeof call.text, file);
    call.caller = caller;
    // -1 stands unless a branch below replaces it, so unhandled commands and HH_SET_WIN_TYPE
    // without data get it too.
    HWND result = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
    if (command == HH_SET_WIN_TYPE && data) {
        const auto *w = reinterpret_cast<const HH_WINTYPE *>(data);
        call.winType = true;
        call.cbStruct = w->cbStruct;
        Copy(call.typeName, sizeof call.typeName, w->pszType);
        // Tells a null caption from an empty one, since Copy turns both into "".
        call.hasCaption = w->pszCaption != nullptr;
        Copy(call.caption, sizeof call.caption, w->pszCaption);
        call.validMembers = w->fsValidMembers;
        call.properties = w->fsWinProperties;
        call.exStyles = w->dwExStyles;
        call.toolbarFlags = w->fsToolBarFlags;
        call.rect = w->rcWindowPos;
        call.showState = w->nShowState;
        call.notExpanded = w->fNotExpanded;
        call.tabPosition = w->tabpos;
        std::memcpy(call.tabOrder, w->tabOrder, sizeof call.tabOrder);
        call.typeCaller = w->hwndCaller;
        result = nullptr;
    } else if (command == HH_GET_WIN_TYPE) {
        std::string type = TypeAfter(file, ">");
        if (type == "main") {
            if (g_mainType == kHHMain || (g_mainType == kHHMainAfterTopic && g_topicShown)) {
                // The caller receives a pointer to g_main, so it must outlive this call; refilling
                // it drops whatever a caller wrote there.
                std::memset(&g_main, 0, sizeof g_main);
                g_main.cbStruct = sizeof g_main;
                g_main.pszType = "main";
                g_main.pszCaption = "Test Help";
                if (data) *reinterpret_cast<HH_WINTYPE **>(data) = &g_main;
                result = nullptr;  // HTML Help answers 0 for a type it knows without a window
            }
        } else if (g_windows.count(type) && IsWindow(g_windows[type])) {
            result = g_windows[type];
        }
    } else if (command == HH_DISPLAY_TOPIC) {
        g_topicShown = true;
        // The search for ">" starts at ".htm": "x.chm::/a.htm>main" gives "main". Without ".htm"
        // or ">" the type is "".
        std::string type = TypeAfter(std::strstr(file ? file : "", ".htm"), ">");
        result = CreateWindowA("STATIC", type.c_str(), WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
        g_windows[type] = result;
    }
    call.result = result;
    g_calls.push_back(call);
    return result;
}

}  // extern "C"
