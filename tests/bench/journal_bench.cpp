// What the transactions cost: the same calls with the library's transactions off (as before
// there were any: no lock, no journal), with the lock only, in full, and in full with the
// durable setting ("Journal Flush" = 1). A Windows program run under wine:
//   taskset -c 3 tests/support/wine-run build/win/bin/journal_bench.exe [iterations]
// The modes take turns in five rounds; each time is the median round's time per call.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchdirs.h"
#include "formdb/transaction.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "kxform.h"
#include "support/settings.h"

namespace {

uint16_t kCaps[] = {1, 2};
const char kKey[] = "Software\\KAXON\\KAXON Zeppa!3 DLL";

OverlaySettings Settings(uint16_t resolution) { return kxtest::A4Settings(resolution); }

double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) * 1e6 / double(f.QuadPart);
}

struct Mode {
    const char *name;
    kx::TransactionMode mode;
    bool durable;
};

void Use(const Mode &m) {
    kx::SetTransactionModeForBenchmarks(m.mode);
    HKEY k = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    DWORD one = 1;
    if (m.durable) RegSetValueExA(k, "Journal Flush", 0, REG_DWORD, reinterpret_cast<BYTE *>(&one), 4);
    else RegDeleteValueA(k, "Journal Flush");
    RegCloseKey(k);
}

}  // namespace

int main(int argc, char **argv) {
    kx::SetModuleHandle(GetModuleHandleA(nullptr));
    int iterations = argc > 1 ? std::atoi(argv[1]) : 200;
    if (iterations < 1) iterations = 1;
    std::string forms = benchdirs::TempDir() + "kxjournalbench";
    CreateDirectoryA(forms.c_str(), nullptr);
    // A form with 255 recordings, as the overlay benchmark's form 2.
    uint32_t form = 0;
    OverlaySettings first = Settings(1);
    if (!KXSetDevOverlay(&first, 2, kCaps, 2, 0, "Bench", 0, 1, forms.c_str(), "", &form)) {
        std::fprintf(stderr, "the form cannot be made\n");
        return 1;
    }
    for (uint16_t res = 1; res <= 255; ++res) {
        OverlaySettings s = Settings(res);
        char path[261];
        if (!KXGetOverlayForm(&s, "drv", static_cast<int32_t>(form), path)) {
            std::fprintf(stderr, "recording %u failed\n", res);
            return 1;
        }
    }
    const Mode modes[] = {{"transactions off (no lock, no journal)", kx::TransactionMode::Off, false},
                          {"lock only", kx::TransactionMode::LockOnly, false},
                          {"lock and journal (the library)", kx::TransactionMode::Full, false},
                          {"lock and journal, Journal Flush = 1", kx::TransactionMode::Full, true}};
    constexpr int kModes = 4, kOps = 3, kRounds = 5;
    std::vector<double> times[kModes][kOps];
    int made = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int m = 0; m < kModes; ++m) {
            Use(modes[m]);
            // record + undo, in a group of 255 entries
            double t0 = Now();
            for (int i = 0; i < iterations; ++i) {
                OverlaySettings s = Settings(2400);
                char path[261] = "";
                if (!KXGetOverlayForm(&s, "drv", static_cast<int32_t>(form), path) ||
                    !KXErrorForm(static_cast<int32_t>(form), path)) {
                    std::fprintf(stderr, "record + undo failed (%s)\n", modes[m].name);
                    return 1;
                }
            }
            times[m][0].push_back((Now() - t0) / iterations);
            // a form made (KXSetDevOverlay, a name not registered)
            int makes = iterations < 20 ? iterations : 20;
            t0 = Now();
            for (int i = 0; i < makes; ++i) {
                std::string name = "F" + std::to_string(++made);
                uint32_t number = 0;
                OverlaySettings s = Settings(600);
                if (!KXSetDevOverlay(&s, 2, kCaps, 2, 0, name.c_str(), 0, 1, forms.c_str(), "", &number)) {
                    std::fprintf(stderr, "making a form failed (%s)\n", modes[m].name);
                    return 1;
                }
            }
            times[m][1].push_back((Now() - t0) / makes);
            // the search of the form (a reader)
            t0 = Now();
            for (int i = 0; i < iterations; ++i) {
                OverlaySettings s = Settings(255);
                char path[261] = "";
                SearchContext c{};
                c.settings = &s;
                c.capabilityCount = 2;
                c.capabilities = kCaps;
                c.formNumber = static_cast<int32_t>(form);
                c.overlayPath = path;
                if (!KXSearchFormEx(141, &c)) {
                    std::fprintf(stderr, "search failed (%s)\n", modes[m].name);
                    return 1;
                }
            }
            times[m][2].push_back((Now() - t0) / iterations);
        }
    }
    Use(modes[2]);
    const char *ops[kOps] = {"KXGetOverlayForm + KXErrorForm, 255 -> 256 -> 255 entries",
                             "KXSetDevOverlay (mode 2): a form made", "KXSearchFormEx (141), the last of 255 entries"};
    std::printf("| operation | %s | %s | %s | %s |\n|---|---:|---:|---:|---:|\n", modes[0].name, modes[1].name,
                modes[2].name, modes[3].name);
    for (int o = 0; o < kOps; ++o) {
        std::printf("| %s |", ops[o]);
        for (int m = 0; m < kModes; ++m) {
            std::vector<double> t = times[m][o];
            std::sort(t.begin(), t.end());
            std::printf(" %.0f us |", t[t.size() / 2]);
        }
        std::printf("\n");
    }
    return 0;
}
