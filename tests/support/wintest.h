// Shared helpers of the Windows test programs (run under wine, each in a prefix of its own).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxform.h"

namespace kxtest {

std::string SystemDir();        // C:\windows\system32 of the test's prefix
std::string CompatSystemDir();  // C:\windows\syswow64
std::string BinDir();           // directory of the test program (the DLL sits beside it)
std::string TempDir();          // a fresh directory for one test case

// Removes every database and settings profile, so that a test case starts on a clean system.
void ResetDatabase();

std::vector<unsigned char> ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes);
void WriteText(const std::string &path, const std::string &text);
bool Exists(const std::string &path);

// formtool.exe (beside the test program) run as a separate process, as a person runs it: its
// exit status and everything it printed on standard output and standard error.
struct ToolRun {
    DWORD status;
    std::string out;
};
ToolRun Formtool(const std::string &arguments);

// The real DLL, loaded as a driver loads it.
HMODULE Library();
template <typename F>
F Export(const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(::GetProcAddress(Library(), name)));
}
// An export of the real DLL as the header declares it: KX_EXPORT(KXGetFormList)(...).
#define KX_EXPORT(name) ::kxtest::Export<decltype(&name)>(#name)

// Saves a picture of a window as a 24-bit BMP file.
bool SaveWindowBitmap(HWND hwnd, const std::string &path);

// Runs action on this thread while a watcher thread waits for a message box captioned
// caption, reads its text and icon, and closes it with OK (or with the given button id).
struct MessageBoxSeen {
    bool seen = false;
    std::string text;
    std::string caption;
    bool stopIcon = false;
    int buttons = 0;  // number of push buttons
};
template <typename Action>
MessageBoxSeen WatchMessageBox(const char *caption, Action action, int answer = IDOK);
MessageBoxSeen WatchMessageBoxImpl(const char *caption, void (*run)(void *), void *context,
                                   int answer);
template <typename Action>
MessageBoxSeen WatchMessageBox(const char *caption, Action action, int answer) {
    return WatchMessageBoxImpl(
        caption, [](void *c) { (*static_cast<Action *>(c))(); }, &action, answer);
}

}  // namespace kxtest
