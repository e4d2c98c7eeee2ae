// Where a benchmark finds its files: the directory of its program (the DLLs it uses sit beside
// it) and the temporary directory it writes its copies into.
#pragma once
#include <windows.h>

#include <string>

namespace benchdirs {

// The program's directory, without a trailing backslash.
inline std::string ProgramDir() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string bin = exe;
    bin.erase(bin.find_last_of('\\'));
    return bin;
}

// The temporary directory, with its trailing backslash.
inline std::string TempDir() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

}  // namespace benchdirs
