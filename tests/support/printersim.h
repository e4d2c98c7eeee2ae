// printersim as the Windows tests reach it: KX_SIM_DIR names its directory (its ports, state,
// job journal and request log), and a copy of kbapi.dll with a configuration of its own is the
// channel to it.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/wintest.h"

namespace kxtest {

// A Unix path as wine shows it.
inline std::string WinePath(const std::string &unix) {
    std::string p = "Z:" + unix;
    for (char &c : p) {
        if (c == '/') c = '\\';
    }
    return p;
}

// The ended lines of a text file, without their line ends (a last line not yet ended is left
// out: its writer is still at it).
inline std::vector<std::string> FileLines(const std::string &path) {
    std::vector<std::string> lines;
    std::string line;
    for (unsigned char c : ReadBytes(path)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += static_cast<char>(c);
        }
    }
    return lines;
}

// Where printersim runs: its directory as wine shows it and the text of its ports file; or,
// when it does not run here, why not (the test is skipped for it).
struct Printersim {
    std::string dir;
    std::string ports;
    std::string missing;
};
inline Printersim FindPrintersim() {
    const char *dir = std::getenv("KX_SIM_DIR");
    if (!dir) return {"", "", "KX_SIM_DIR not set: run through ctest"};
    Printersim sim{WinePath(dir), "", ""};
    std::vector<unsigned char> ports = ReadBytes(sim.dir + "\\ports");
    sim.ports.assign(ports.begin(), ports.end());
    if (sim.ports.empty()) sim.missing = "printersim is not running (build the host tree)";
    return sim;
}

// The channel configuration of the two CUPS queues: KXNetwork (SNMP) and KXLocal (job
// language), both printersim.
inline std::string QueueSections(int snmp, int kjl) {
    char ini[256];
    std::snprintf(ini, sizeof ini,
                  "[KXNetwork]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\n"
                  "[KXLocal]\r\naddress=127.0.0.1\r\nkjlPort=%d\r\n",
                  snmp, kjl);
    return ini;
}

// A copy of kbapi.dll as dir\name.dll with config as its dir\name.ini; its path, or empty when
// it could not be copied.
inline std::string ChannelCopy(const std::string &dir, const std::string &name, const std::string &config) {
    std::string lib = dir + "\\" + name + ".dll";
    if (!CopyFileA((BinDir() + "\\kbapi.dll").c_str(), lib.c_str(), FALSE)) return "";
    WriteText(dir + "\\" + name + ".ini", config);
    return lib;
}

}  // namespace kxtest
