// Benchmark of the storage browser: KXBrowseHDDForm opening on a printer with 200 stored forms,
// over the job-language channel (a local printer) and the SNMP channel (a network printer), as
// a driver calls it. printersim (KX_SIM_DIR: its ports, state and request log, as the storage
// tests' fixture leaves them) is the printer, reached through kbapi.dll. The time runs from
// the call until the dialog shows its 200 names; a thread of the benchmark then cancels it.
// Requests are the ones printersim answered during the call.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "benchdirs.h"
#include "formtool/person.h"
#include "kxform.h"

namespace {

// Wine maps drive Z: to the Unix root by default, so a directory such as "/tmp/sim" becomes
// "Z:\tmp\sim", a form the Windows file calls here accept.
std::string WinePath(const char *unix) {
    std::string p = std::string("Z:") + unix;
    for (char &c : p)
        if (c == '/') c = '\\';
    return p;
}

// Reads in 4096-byte pieces until fread gives 0. A file that cannot be opened gives an empty
// string, which the callers rely on: the ports check then finds no numbers, and Lines gives 0.
std::string Read(const std::string &path) {
    std::string text;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

void Write(const std::string &path, const std::string &text) {
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// Counts newline characters, so a last line still without its newline is left out.
size_t Lines(const std::string &path) {
    std::string t = Read(path);
    return static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
}

// Microseconds from the performance counter. Only the difference of two calls means anything.
double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1e6 / double(f.QuadPart);
}

}  // namespace

int main(int argc, char **argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 20;
    // atoi gives 0 for text that is no number. At least one counted call keeps the list of times
    // non-empty for the median and the divisor of the request average above 0.
    if (iterations < 1) iterations = 1;
    const char *simDir = std::getenv("KX_SIM_DIR");
    if (!simDir) {
        std::fprintf(stderr, "storagedlg_bench: KX_SIM_DIR names no printersim (run through scripts/bench.sh)\n");
        return 1;
    }
    const std::string sim = WinePath(simDir);
    int snmp = 0, kjl = 0, job = 0;
    if (std::sscanf(Read(sim + "\\ports").c_str(), "snmp %d kjl %d job %d", &snmp, &kjl, &job) != 3) {
        std::fprintf(stderr, "storagedlg_bench: printersim is not running\n");
        return 1;
    }
    const std::string bin = benchdirs::ProgramDir();
    const std::string temp = benchdirs::TempDir();
    const std::string channel = std::string(temp) + "kbbench.dll";
    if (!CopyFileA((bin + "\\kbapi.dll").c_str(), channel.c_str(), FALSE)) {
        std::fprintf(stderr, "storagedlg_bench: no kbapi.dll beside the benchmark\n");
        return 1;
    }
    char ini[512];
    // The section names are the printer names in the rows further down, so each row is tied to one
    // port: KXLocal to the kjl port, KXNetwork to the snmp port.
    std::snprintf(ini, sizeof ini,
                  "[KXNetwork]\r\naddress=127.0.0.1\r\nsnmpPort=%d\r\n[KXLocal]\r\naddress=127.0.0.1\r\nkjlPort=%d\r\n",
                  snmp, kjl);
    Write(std::string(temp) + "kbbench.ini", ini);
    std::string state;
    for (int n = 1; n <= 200; ++n) state += "form " + std::to_string(n) + " 1 7 Stored" + std::to_string(n) + "\n";
    // Replaces the simulator's whole state, so the forms are the same 200 in every run, from
    // Stored1 to Stored200.
    Write(sim + "\\state", state);

    HMODULE library = LoadLibraryA((bin + "\\KXFORM64.DLL").c_str());
    // decltype takes the signature from the header, so the call below is checked against the
    // declaration. The cast goes through void * because GetProcAddress returns a generic function
    // pointer.
    auto browse = reinterpret_cast<decltype(&KXBrowseHDDForm)>(
        reinterpret_cast<void *>(GetProcAddress(library, "KXBrowseHDDForm")));
    if (!browse) {
        std::fprintf(stderr, "storagedlg_bench: KXFORM64.DLL or its KXBrowseHDDForm cannot be had\n");
        return 1;
    }
    const std::string driver = bin + "\\sampledrv.dll";
    std::printf("| operation | time to the shown list (median) | requests per call | names listed |\n");
    std::printf("|---|---:|---:|---:|\n");
    const struct {
        const char *printer;
        const char *what;
    } rows[] = {{"KXLocal", "KXBrowseHDDForm opening, 200 stored forms, job-language channel"},
                {"KXNetwork", "KXBrowseHDDForm opening, 200 stored forms, SNMP channel"}};
    for (const auto &row : rows) {
        std::vector<double> times;
        size_t requests = 0;
        long listed = -1;
        for (int i = 0; i <= iterations; ++i) {  // the first call loads the modules: not counted
            HGLOBAL selection = nullptr;
            HelpWindowState help{};
            BrowseParams p{row.printer, driver.c_str(), channel.c_str(), 2, reinterpret_cast<void **>(&selection)};
            // Atomic because the thread below writes them while the main thread is still inside
            // browse.
            std::atomic<double> shown{0};
            std::atomic<long> names{-1};
            // Started before browse, because the dialog has to be cancelled while that call is
            // still running on the main thread.
            std::thread person([&] {
                // The number of tries is bounded so that the thread ends, and join returns, even
                // if no dialog turns up.
                for (int k = 0; k < 100000; ++k) {
                    if (HWND d = formtool::FindOwn("Browse List in Storage")) {
                        // The time is taken first, so that asking the list for its count, which
                        // waits for the dialog's thread, does not add to it. The cancel is posted
                        // rather than sent, so this thread does not wait for its handling.
                        shown = Now();
                        names = static_cast<long>(SendDlgItemMessageA(d, 3001, LB_GETCOUNT, 0, 0));
                        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                        return;
                    }
                    Sleep(0);
                }
            });
            // Read before the clock starts, so that going through the log is not timed. The log
            // keeps growing, so the requests of one call are the difference of two line counts.
            const size_t before = Lines(sim + "\\requests");
            const double start = Now();
            browse(nullptr, 171, &p, &help);
            // The thread holds references to locals of this iteration, so it must have ended
            // before they are read or go out of scope, in the uncounted first call too.
            person.join();
            if (i == 0) continue;
            requests += Lines(sim + "\\requests") - before;
            times.push_back(shown - start);
            listed = names;
        }
        std::sort(times.begin(), times.end());
        // With 20 calls this is element 10 of the sorted times, the upper of the two middle ones.
        std::printf("| %s | %.0f us | %.1f | %ld |\n", row.what, times[times.size() / 2],
                    double(requests) / iterations, listed);
    }
    return 0;
}
