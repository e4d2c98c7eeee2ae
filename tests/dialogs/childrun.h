// Tests that need a process of their own (module-wide state, other wine settings) run this
// program again: a copy of it under another name in a directory, with a variable set that
// tells the test it is the child.
#pragma once
#include <windows.h>

#include <string>

// Runs the tests matching filter in a copy of this program named name in dir, with env set
// to 1; the copy's exit status (0 when its tests passed).
inline DWORD RunTestCopy(const std::string &dir, const std::string &name, const char *env,
                         const char *filter) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string copy = dir + "\\" + name;
    if (!CopyFileA(self, copy.c_str(), FALSE)) return 98;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + copy + "\" --gtest_filter=" + filter;
    SetEnvironmentVariableA(env, "1");
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &si, &pi);
    SetEnvironmentVariableA(env, nullptr);
    if (!started) return 97;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD status = 99;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return status;
}
