// Benchmark of the overlay services on a database at its limits: 4,096 named forms, 256 device
// overlay forms, groups of 256 entries. For each operation: time per call, the platform work of
// a call (profile reads, file opens, existence checks; bytes read and written through a
// counting file layer in front of the platform's own), and the largest single allocation made
// during the calls. The library's code runs in this process, as it runs inside the driver's.
//
// Built with the SQLite amalgamation (KX_BENCH_SQLITE), it also times the same operations on
// the same facts held in an SQLite database, opened per call and kept open, after checking
// that each gives the library's answer.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/editform_win.h"
#include "formdb/deletion.h"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "kxform.h"
#include "support/settings.h"
#ifndef KX_BENCH_SQLITE
#define KX_BENCH_SQLITE 0
#endif
#if KX_BENCH_SQLITE
#include "bench/sqlite_baseline.h"
#endif

// ---- the largest allocation: the benchmarks' allocation watch ------------------------------
#include "allocwatch.h"

// ---- the platform calls -----------------------------------------------------------------
// The link binds the library's profile reads and existence checks to these counters (see
// CMakeLists.txt); each passes the call on unchanged.
static uint64_t g_profileReads = 0, g_pathChecks = 0;
extern "C" {
uint32_t __real__ZN2kx11ProfileReadEPKcS1_S1_Pcj(const char *, const char *, const char *, char *, uint32_t);
uint32_t __real__ZN2kx11ProfileKeysEPKcS1_Pcj(const char *, const char *, char *, uint32_t);
bool __real__ZN2kx10PathExistsEPKc(const char *);
uint32_t __wrap__ZN2kx11ProfileReadEPKcS1_S1_Pcj(const char *file, const char *section, const char *key,
                                                 char *out, uint32_t size) {
    ++g_profileReads;
    return __real__ZN2kx11ProfileReadEPKcS1_S1_Pcj(file, section, key, out, size);
}
uint32_t __wrap__ZN2kx11ProfileKeysEPKcS1_Pcj(const char *file, const char *section, char *out, uint32_t size) {
    ++g_profileReads;
    return __real__ZN2kx11ProfileKeysEPKcS1_Pcj(file, section, out, size);
}
bool __wrap__ZN2kx10PathExistsEPKc(const char *path) {
    ++g_pathChecks;
    return __real__ZN2kx10PathExistsEPKc(path);
}
// The profiles are read whole through the platform's own file opener, apart from the database
// files' layer: each such open counts as a profile read.
kx::FileOpener __real__ZN2kx18PlatformFileOpenerEv();
static kx::File *ProfileCountingOpen(const char *path, kx::FileMode mode) {
    ++g_profileReads;
    return __real__ZN2kx18PlatformFileOpenerEv()(path, mode);
}
kx::FileOpener __wrap__ZN2kx18PlatformFileOpenerEv() { return ProfileCountingOpen; }
// Global memory blocks (the dialogs' form list, the driver's paper and capability lists) are
// allocations too.
void *__real__ZN2kx16AllocGlobalBlockEy(size_t);
void *__wrap__ZN2kx16AllocGlobalBlockEy(size_t n) {
    benchwatch::Note(n);
    return __real__ZN2kx16AllocGlobalBlockEy(n);
}
}

// ---- the counting file layer -------------------------------------------------------------
namespace {

uint64_t g_read = 0, g_written = 0, g_opens = 0;

struct Counted {
    kx::File base;
    kx::File *inner;
};
kx::File *Inner(kx::File *f) { return reinterpret_cast<Counted *>(f)->inner; }
bool CRead(kx::File *f, void *b, uint32_t n, uint32_t *got) {
    bool ok = Inner(f)->ops->read(Inner(f), b, n, got);
    g_read += *got;
    return ok;
}
bool CWrite(kx::File *f, const void *b, uint32_t n) {
    g_written += n;
    return Inner(f)->ops->write(Inner(f), b, n);
}
bool CSeek(kx::File *f, uint32_t p) { return Inner(f)->ops->seek(Inner(f), p); }
bool CSize(kx::File *f, uint32_t *s) { return Inner(f)->ops->size(Inner(f), s); }
bool CTruncate(kx::File *f) { return Inner(f)->ops->truncate(Inner(f)); }
void CClose(kx::File *f) {
    Inner(f)->ops->close(Inner(f));
    delete reinterpret_cast<Counted *>(f);
}
const kx::FileOps kCountedOps = {CRead, CWrite, CSeek, CSize, CTruncate, CClose};
kx::File *CountingOpen(const char *path, kx::FileMode mode) {
    ++g_opens;
    kx::File *inner = __real__ZN2kx18PlatformFileOpenerEv()(path, mode);
    if (!inner) return nullptr;
    return &(new Counted{{&kCountedOps}, inner})->base;
}

// ---- the database ----------------------------------------------------------------------
constexpr int kNamed = 4096, kDevice = 256, kEntries = 256;

std::string g_dir;

OverlaySettings Settings(uint16_t resolution) { return kxtest::A4Settings(resolution); }
uint16_t g_caps[] = {1, 2};

std::string GroupFileOf(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "\\_Z3%03X.FGP", number >= 4096 ? 0 : number);
    return g_dir + name;
}

#if KX_BENCH_SQLITE
// The facts of the database as written, for the SQLite baseline.
std::vector<kxbench::FormFact> g_formFacts;
std::vector<kxbench::EntryFact> g_entryFacts;
#endif

// The form name list and the group name list, written whole with the library's encoders.
void WriteLists(const char *formPath, const char *groupPath) {
    std::vector<std::string> texts;
    std::vector<unsigned char> forms(kx::kFormListHeaderSize);
    kx::FormNameListHeader h{kNamed, kDevice, kDevice};
    kx::EncodeFormListHeader(h, forms.data());
    for (int i = 0; i < kNamed + kDevice; ++i) {
        kx::FormRecord r{};
        bool named = i < kNamed;
        r.number = named ? i + 1 : -(i - kNamed + 1);
        std::snprintf(r.name, sizeof r.name, named ? "Form %04d" : "P", i + 1);
        std::snprintf(r.description, sizeof r.description, "Benchmark form %d", i + 1);
        r.side = 1;
        r.groupIndex = static_cast<uint32_t>(i);
        unsigned char raw[kx::kFormRecordSize];
        kx::EncodeFormRecord(r, raw);
        forms.insert(forms.end(), raw, raw + sizeof raw);
        texts.push_back(named ? g_dir : std::to_string(i - kNamed + 1));
#if KX_BENCH_SQLITE
        g_formFacts.push_back({r.number, r.name, r.description, r.side, r.paperSource, r.formFlags, texts.back()});
#endif
    }
    FILE *f = std::fopen(formPath, "wb");
    std::fwrite(forms.data(), 1, forms.size(), f);
    std::fclose(f);
    std::vector<unsigned char> slots, area;
    for (const std::string &t : texts) {
        unsigned char b[4];
        kx::PutU32(b, static_cast<uint32_t>(area.size()));
        slots.insert(slots.end(), b, b + 4);
        kx::PutU16(b, static_cast<uint16_t>(t.size()));
        area.insert(area.end(), b, b + 2);
        area.insert(area.end(), t.begin(), t.end());
    }
    unsigned char header[kx::kGroupListHeaderSize];
    kx::EncodeGroupListHeader({static_cast<uint32_t>(texts.size()), static_cast<uint32_t>(area.size())}, header);
    f = std::fopen(groupPath, "wb");
    std::fwrite(header, 1, sizeof header, f);
    std::fwrite(slots.data(), 1, slots.size(), f);
    std::fwrite(area.data(), 1, area.size(), f);
    std::fclose(f);
}

// Records one overlay into a form: the road a driver takes.
void Record(int number, OverlaySettings s) {
    char path[261];
    if (!KXGetOverlayForm(&s, "bench", number, path)) {
        std::fprintf(stderr, "recording at %u dpi into form %d failed\n", unsigned(s.resolution), number);
        std::exit(1);
    }
#if KX_BENCH_SQLITE
    const std::string made(path);
    g_entryFacts.push_back({number, s, 1, made.substr(made.rfind('\\') + 1)});
#endif
}

// Records count overlays of distinct resolutions into a form.
void RecordGroup(int number, int count) {
    for (int i = 0; i < count; ++i) Record(number, Settings(static_cast<uint16_t>(100 + i)));
}

// A form given a copy of another's group file: the same entries, naming the same files.
void CopyGroup(int from, int to, const char *groupPath) {
    CopyFileA(GroupFileOf(from).c_str(), GroupFileOf(to).c_str(), FALSE);
    kx::SetGroupNameEntry(groupPath, static_cast<uint32_t>(to - 1), GroupFileOf(to).c_str());
#if KX_BENCH_SQLITE
    std::vector<kxbench::EntryFact> copies;
    for (const kxbench::EntryFact &e : g_entryFacts)
        if (e.form == from) copies.push_back({to, e.settings, e.side, e.file});
    g_entryFacts.insert(g_entryFacts.end(), copies.begin(), copies.end());
#endif
}

using Call = std::function<void()>;

struct Row {
    std::string what;
    double library, perCall = 0, kept = 0, perCallFull = 0;  // microseconds per call
    double read, written, opens, profileReads, pathChecks;
    size_t largest;
    std::string need;
};

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1e6 * double(t.QuadPart) / double(f.QuadPart);
}

// Times the library's call and the baseline's calls (empty where there is none) in rounds,
// taking turns, so that all share the machine's state of the moment; each time is the median
// round's time per call. The counts are the library's, per call.
constexpr int kRounds = 5;
Row Measure(const std::string &what, int iterations, const Call &library, const Call &perCall,
            const Call &kept, const Call &perCallFull, const std::string &need = "") {
    const Call *calls[] = {&library, &perCall, &kept, &perCallFull};
    for (const Call *c : calls)
        if (*c) (*c)();  // warm the file cache
    int rounds = std::min(kRounds, iterations);
    int each = std::max(1, iterations / rounds);
    std::vector<double> times[4];
    g_read = g_written = g_opens = g_profileReads = g_pathChecks = 0;
    benchwatch::largest = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int v = 0; v < 4; ++v) {
            if (!*calls[v]) continue;
            benchwatch::on = v == 0;
            double start = Now();
            for (int i = 0; i < each; ++i) (*calls[v])();
            times[v].push_back((Now() - start) / each);
            benchwatch::on = false;
        }
    }
    auto median = [](std::vector<double> &t) {
        if (t.empty()) return 0.0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    double n = double(rounds) * each;
    Row r{what, median(times[0]), median(times[1]), median(times[2]), median(times[3]),
          double(g_read) / n, double(g_written) / n, double(g_opens) / n, double(g_profileReads) / n,
          double(g_pathChecks) / n, benchwatch::largest, need};
    return r;
}

// ---- Form Settings ------------------------------------------------------------------------
// The dialog opened as a driver opens it, up to the dialog shown with its lists filled: the
// dialog's initialisation fills them, and a hook on the thread cancels the dialog as soon as
// it has returned from it.
LRESULT CALLBACK CancelWhenShown(int code, WPARAM wParam, LPARAM lParam) {
    const auto *m = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
    if (code == HC_ACTION && m->message == WM_INITDIALOG)
        PostMessageA(m->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct FormSettingsOpening {
    std::string driver;
    OverlaySettings settings = kxtest::A4Settings(600);
    HelpWindowState help{};
    HHOOK hook = nullptr;
    explicit FormSettingsOpening(const std::string &dir) : driver(dir + "\\benchdrv.dll") {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string bin(self);
        bin.erase(bin.rfind('\\') + 1);
        CopyFileA((bin + "sampledrv.dll").c_str(), driver.c_str(), FALSE);
        FILE *f = std::fopen((dir + "\\benchdrv.ini").c_str(), "wb");
        std::fputs("[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n[PrinterSpec3]\r\n"
                   "Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n", f);
        std::fclose(f);
        hook = SetWindowsHookExA(WH_CALLWNDPROCRET, CancelWhenShown, nullptr, GetCurrentThreadId());
    }
    ~FormSettingsOpening() {
        if (hook) UnhookWindowsHookEx(hook);
    }
    void Open(int32_t form) {
        int32_t number = form;
        FormSettingsRequest r{};
        r.printerName = "KX Printer";
        r.driverModule = driver.c_str();
        r.settings = &settings;
        r.formNumber = &number;
        // Cancelled: 0 is what a dialog that opened gives; a refusal would leave no window.
        KXCreateFormDlgEx(nullptr, -111, &r, &help);
    }
};

// What a search must read at least: the list's header, the records up to the form, one
// group name slot and text, the group's header and entries, one slot and the chosen name.
uint64_t SearchNeed(int index) {
    uint64_t text = 2 + g_dir.size() + 11;
    return 35 + uint64_t(index + 1) * 290 + 36 + 4 + text + 64 + 38ull * kEntries + 4 + 2 + 12;
}

#if KX_BENCH_SQLITE
[[noreturn]] void Mismatch(const std::string &what, const std::string &detail) {
    std::fprintf(stderr, "%s: the SQLite baseline answers differently: %s\n", what.c_str(), detail.c_str());
    std::exit(6);
}

bool FileIsThere(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

[[noreturn]] void Failed(const kxbench::SqliteBaseline &b, const char *what) {
    std::fprintf(stderr, "SQLite baseline, %s: %s\n", what, b.error().c_str());
    std::exit(7);
}

// The library's search and each baseline's give the same result, printer form number and
// overlay path (where a file is chosen).
void CheckSearch(kxbench::SqliteBaseline *const *baselines, size_t count, const std::string &what,
                 OverlaySettings settings, std::vector<uint16_t> caps, int32_t form) {
    char path[261] = "";
    // -1 is the search's "no printer form"; a form that does not exist leaves the number as it
    // was, so it starts there.
    int16_t number = -1;
    SearchContext c{};
    c.settings = &settings;
    c.capabilityCount = static_cast<uint16_t>(caps.size());
    c.capabilities = caps.data();
    c.formNumber = form;
    c.deviceFormNumber = &number;
    c.overlayPath = path;
    const SearchResult answer = KXSearchFormEx(form < 0 ? -141 : 141, &c);
    const bool named = answer && form >= 0;
    for (size_t i = 0; i < count; ++i) {
        kxbench::SqliteBaseline *b = baselines[i];
        char got[261] = "";
        int16_t gotNumber = 0;
        SearchResult result = b->Search(settings, c.capabilityCount, caps.data(), form, &gotNumber, got);
        if (!result && !b->error().empty()) Failed(*b, "search");
        if (result != answer || gotNumber != number || (named && std::strcmp(path, got) != 0))
            Mismatch("search of form " + std::to_string(form) + ", " + what,
                     "result " + std::to_string(result) + " / " + std::to_string(answer) + ", device " +
                         std::to_string(gotNumber) + " / " + std::to_string(number) + ", path " + got + " / " +
                         (named ? path : ""));
    }
}

// Searches whose answers come from each rule of the choice and of the match, and searches that
// find nothing.
void CheckSearches(kxbench::SqliteBaseline *const *baselines, size_t count) {
    const std::vector<uint16_t> caps(std::begin(g_caps), std::end(g_caps));
    OverlaySettings colour = Settings(355), a3 = Settings(355), noZoom = Settings(355);
    colour.colour = 1;
    a3.paper.width = a3.outputPaper.width = 2970;
    a3.paper.length = a3.outputPaper.length = 4200;
    noZoom.zoomRate = 0;
    OverlaySettings within = Settings(355), outside = Settings(355);
    within.paper = within.outputPaper = {2102, 2968, 2102, 2968, 256, "user"};
    outside.paper = outside.outputPaper = {2103, 2970, 2103, 2970, 256, "user"};
    const struct {
        const char *what;
        int32_t form;
        OverlaySettings settings;
        std::vector<uint16_t> caps;
    } cases[] = {
        {"the first entry's resolution", 1, Settings(100), caps},
        {"a resolution no entry has: the last entry of the graphic mode", 1, Settings(600), caps},
        {"another graphic mode: the last entry with the resolution", 1, kxtest::A4Settings(200, 0x12), caps},
        {"another graphic mode and resolution: the first entry that fits", 1, kxtest::A4Settings(600, 0x12), caps},
        {"enhanced settings, the entries' plain mode", 1, kxtest::A4Settings(150, 0x22), {1}},
        {"a user-defined paper within 0.2 mm", 1, within, caps},
        {"a user-defined paper 0.3 mm off", 1, outside, caps},
        {"colour settings", 1, colour, caps},
        {"A3 paper", 1, a3, caps},
        {"a zero zoom rate", 1, noZoom, caps},
        {"no capability value reaches the level", 1, Settings(355), {0}},
        {"a colour capability value only", 1, Settings(355), {0x4001}},
        {"no capability values", 1, Settings(355), {}},
        {"mixed modes: the last entry of the graphic mode before the resolution's", 3,
         kxtest::A4Settings(300, 0x12), caps},
        {"mixed modes: the enhanced entry, with a monochrome value above 1", 3, kxtest::A4Settings(300, 0x22), caps},
        {"mixed modes: no enhanced entry without one", 3, kxtest::A4Settings(300, 0x22), {1}},
        {"a form without entries", 4, Settings(355), caps},
        {"a form that does not exist", 5000, Settings(355), caps},
        {"the first device overlay form", -1, Settings(355), caps},
        {"a device overlay form that does not exist", -300, Settings(355), caps},
    };
    for (const auto &t : cases) CheckSearch(baselines, count, t.what, t.settings, t.caps, t.form);
}
#endif

}  // namespace

int main(int argc, char **argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 200;
    if (iterations < 1) iterations = 1;
    kx::SetModuleHandle(GetModuleHandleA(nullptr));
    char forms[261], groups[261];
    if (!kx::GetDatabasePaths(forms, groups)) {
        std::fprintf(stderr, "no database paths\n");
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    g_dir = std::string(temp) + "kxbench";
    CreateDirectoryA(g_dir.c_str(), nullptr);
    for (char &c : g_dir) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    FormSettingsOpening formSettings(g_dir);
    if (!formSettings.hook) {
        std::fprintf(stderr, "no hook for the dialog rows\n");
        return 1;
    }
    std::vector<Row> rows;
    kx::SetFileOpener(CountingOpen);
    rows.push_back(Measure("KXCreateFormDlgEx (-111) opened, lists filled, cancelled: empty database",
                           std::max(1, iterations / 10), [&] { formSettings.Open(0); }, {}, {}, {}));
    kx::SetFileOpener(nullptr);
    std::fprintf(stderr, "making the database (4,096 named forms, 256 device overlay forms)...\n");
    WriteLists(forms, groups);
    RecordGroup(1, kEntries);
    RecordGroup(2, kEntries - 1);
    for (int n : {2048, 4096}) CopyGroup(1, n, groups);
    // Entries of three graphic modes in form 3, for the checks of the baseline's choice.
    for (uint16_t mode : {0x02, 0x12, 0x22}) Record(3, kxtest::A4Settings(mode == 0x12 ? 600 : 300, mode));

#if KX_BENCH_SQLITE
    // The same facts in SQLite, in a directory of its own: wine looks a name that is not
    // there up by reading the whole directory, and SQLite looks for its journal at every
    // transaction, which in the system directory (over 700 files) would cost it about 0.15 ms
    // each time that Windows does not charge. The library opens only files that are there.
    const std::string sqliteDir = std::string(temp) + "kxbench-sqlite";
    CreateDirectoryA(sqliteDir.c_str(), nullptr);
    const std::string sqlitePath = sqliteDir + "\\forms.sqlite";
    std::string error;
    if (!kxbench::SqliteBaseline::Create(sqlitePath, g_formFacts, g_entryFacts, &error)) {
        std::fprintf(stderr, "the SQLite database cannot be made: %s\n", error.c_str());
        return 1;
    }
    using Baseline = kxbench::SqliteBaseline;
    Baseline perCall(sqlitePath, Baseline::Mode::PerCall, Baseline::Sync::Off);
    Baseline kept(sqlitePath, Baseline::Mode::Kept, Baseline::Sync::Off);
    Baseline perCallFull(sqlitePath, Baseline::Mode::PerCall, Baseline::Sync::Full);
    kxbench::SqliteBaseline *const baselines[] = {&perCall, &kept, &perCallFull};
    CheckSearches(baselines, 3);
#endif

    kx::SetFileOpener(CountingOpen);
    // The settings that only the last entry has: the search walks every entry.
    OverlaySettings last = Settings(100 + kEntries - 1);
    for (int form : {1, 2048, 4096, -kDevice}) {
        const bool device = form < 0;
        char path[261] = "";
        int16_t number = 0;
        SearchContext c{};
        c.settings = &last;
        c.capabilityCount = 2;
        c.capabilities = g_caps;
        c.formNumber = form;
        c.deviceFormNumber = &number;
        c.overlayPath = path;
        const int16_t code = device ? -141 : 141;
        Call perCallSearch, keptSearch, fullSearch;
#if KX_BENCH_SQLITE
        CheckSearch(baselines, 3, "the last entry's settings", last, {std::begin(g_caps), std::end(g_caps)}, form);
        auto search = [&, form](kxbench::SqliteBaseline *b) {
            return [&last, b, form] {
                char got[261];
                int16_t gotNumber;
                if (!b->Search(last, 2, g_caps, form, &gotNumber, got)) Failed(*b, "search");
            };
        };
        perCallSearch = search(&perCall);
        keptSearch = search(&kept);
        fullSearch = search(&perCallFull);
#endif
        std::string what = device ? "KXSearchFormEx (-141), device form -256"
                                  : "KXSearchFormEx (141), form " + std::to_string(form);
        std::string need;
        if (!device) need = std::to_string(static_cast<unsigned long long>(SearchNeed(form - 1)));
        rows.push_back(Measure(what, iterations,
                               [&] {
                                   if (!KXSearchFormEx(code, &c)) std::exit(3);
                               },
                               perCallSearch, keptSearch, fullSearch, need));
    }

    // The print-time confirmation wraps the search of form 4096: the driver's capability lists
    // (the module is loaded for the call), then one search. Its row beside the search's shows
    // that it reads the database once.
    rows.push_back(Measure("KXSetFormConfirm (mode 1), form 4096: found, nothing asked", iterations,
                           [&] {
                               if (KXSetFormConfirm(nullptr, &last, "KX Printer", formSettings.driver.c_str(),
                                                    4096, 1) != 1)
                                   std::exit(5);
                           },
                           {}, {}, {}, std::to_string(static_cast<unsigned long long>(SearchNeed(4095)))));

    OverlaySettings fresh = Settings(90);
    char path[261];
    Call perCallRecord, keptRecord, fullRecord;
#if KX_BENCH_SQLITE
    {
        // The same file named for the recording, there until the recording is undone.
        char answer[261];
        if (!KXGetOverlayForm(&fresh, "", 2, answer) || !KXErrorForm(2, answer)) return 4;
        for (kxbench::SqliteBaseline *b : baselines) {
            char got[261] = "";
            if (!b->Record(fresh, 2, got)) Failed(*b, "record");
            if (std::string(got) != answer) Mismatch("recording into form 2", std::string(got) + " / " + answer);
            if (!FileIsThere(got)) Mismatch("recording into form 2", "no file made");
            if (!b->Undo(2, got)) Failed(*b, "undo");
            if (FileIsThere(got)) Mismatch("undoing the recording", "the file stays");
        }
    }
    auto recordUndo = [&](kxbench::SqliteBaseline *b) {
        return [&fresh, b] {
            char got[261];
            if (!b->Record(fresh, 2, got)) Failed(*b, "record");
            if (!b->Undo(2, got)) Failed(*b, "undo");
        };
    };
    perCallRecord = recordUndo(&perCall);
    keptRecord = recordUndo(&kept);
    fullRecord = recordUndo(&perCallFull);
#endif
    rows.push_back(Measure("KXGetOverlayForm + KXErrorForm, form 2 (255 -> 256 -> 255 entries)",
                           std::max(1, iterations / 4),
                           [&] {
                               if (!KXGetOverlayForm(&fresh, "", 2, path) || !KXErrorForm(2, path)) std::exit(4);
                           },
                           perCallRecord, keptRecord, fullRecord));

    std::vector<uint32_t> numbers(kNamed + 1);
    std::vector<char> names((kNamed + 1) * 25);
    Call perCallList, keptList, fullList;
#if KX_BENCH_SQLITE
    char closing[25];
    kx::LoadMessageText(kx::kMsgNoForm, closing, sizeof closing);
    {
        uint32_t count = 0;
        if (!KXGetFormList(nullptr, 0, kNamed, 0, &count, numbers.data(), names.data())) return 5;
        for (kxbench::SqliteBaseline *b : baselines) {
            std::vector<uint32_t> gotNumbers(kNamed + 1, 0xFFFFFFFFu);
            std::vector<char> gotNames(names.size(), 'x');
            uint32_t gotCount = 0;
            if (!b->FormList(0, kNamed, closing, &gotCount, gotNumbers.data(), gotNames.data()))
                Failed(*b, "form list");
            if (gotCount != count) Mismatch("form list", std::to_string(gotCount) + " / " + std::to_string(count) + " rows");
            // Rows compare by number and name text (the library leaves the closing row's
            // bytes after its terminator as they come).
            for (uint32_t i = 0; i < count; ++i) {
                const char *want = &names[i * 25], *have = &gotNames[i * 25];
                if (gotNumbers[i] != numbers[i] || strnlen(have, 25) == 25 || std::strncmp(want, have, 25) != 0)
                    Mismatch("form list", "row " + std::to_string(i) + ": " + std::to_string(gotNumbers[i]) + " " +
                                              std::string(have, strnlen(have, 25)) + " / " +
                                              std::to_string(numbers[i]) + " " + std::string(want, strnlen(want, 25)));
            }
        }
    }
    auto list = [&](kxbench::SqliteBaseline *b) {
        return [&numbers, &names, &closing, b] {
            uint32_t count = 0;
            if (!b->FormList(0, kNamed, closing, &count, numbers.data(), names.data()) || count != kNamed + 1)
                Failed(*b, "form list");
        };
    };
    perCallList = list(&perCall);
    keptList = list(&kept);
    fullList = list(&perCallFull);
#endif
    rows.push_back(Measure("KXGetFormList, all 4,097 rows", std::max(1, iterations / 4),
                           [&] {
                               uint32_t count = 0;
                               if (!KXGetFormList(nullptr, 0, kNamed, 0, &count, numbers.data(), names.data()) ||
                                   count != kNamed + 1)
                                   std::exit(5);
                           },
                           perCallList, keptList, fullList));
    rows.push_back(Measure("KXCreateFormDlgEx (-111) opened, lists filled, cancelled: 4,096 forms, form 1 "
                           "with 256 entries",
                           std::max(1, iterations / 10), [&] { formSettings.Open(1); }, {}, {}, {}));

    // Edit Form on form 1 (the list of 4,096 names) and Delete Form data on its 256 overlay
    // entries (the check-box list), closed by the same hook.
    HelpWindowState help{};
    OverlaySettings editSettings = kxtest::A4Settings(600);
    int32_t editNumber = 1;
    EditFormRequest edit{"KX Printer", formSettings.driver.c_str(), &editSettings, &editNumber, 0, nullptr};
    rows.push_back(Measure("KXEntryFormEditDlgEx (-121) opened, list filled, closed: 4,096 forms, form 1",
                           std::max(1, iterations / 10),
                           [&] {
                               editNumber = 1;
                               if (KXEntryFormEditDlgEx(nullptr, -121, &edit, &help) != 1) std::exit(8);
                           },
                           {}, {}, {}));
    rows.push_back(Measure("Delete Form data opened, list filled, cancelled: form 1 with 256 entries",
                           std::max(1, iterations / 10),
                           [&] {
                               auto c = std::make_unique<kx::EditFormContext>();
                               c->head.helpState = &help;
                               c->selected = 1;
                               c->entryCount = kx::GetOverlayEntryCount(1);
                               c->marks.reset(new uint32_t[c->entryCount]());
                               if (kx::RunDeleteFormData(nullptr, c.get()) != 2) std::exit(9);
                           },
                           {}, {}, {}));
    // Deleting one entry: the recording of the row above adds entry 256 to form 2's group,
    // the delete takes it away again with its file.
    std::vector<uint32_t> marks(kEntries, 0);
    marks[kEntries - 1] = 1;
    rows.push_back(Measure("KXGetOverlayForm + DeleteOverlayEntries (that entry), form 2 (255 -> 256 -> 255 entries)",
                           std::max(1, iterations / 4),
                           [&] {
                               if (!KXGetOverlayForm(&fresh, "", 2, path) ||
                                   !kx::DeleteOverlayEntries(2, marks.data()))
                                   std::exit(10);
                           },
                           {}, {}, {}));
    kx::SetFileOpener(nullptr);

    const bool baseline = KX_BENCH_SQLITE != 0;
    std::printf("| operation | library |%s profile reads per call | file opens per call | existence checks per call "
                "| bytes read per call | needed at least | bytes written per call | largest allocation |\n",
                baseline ? " SQLite, opened per call (synchronous=OFF) | SQLite, kept open (synchronous=OFF) | "
                           "library / SQLite opened per call | SQLite, opened per call (synchronous=FULL) |"
                         : "");
    std::printf("|---|---:|%s---:|---:|---:|---:|---:|---:|---:|\n", baseline ? "---:|---:|---:|---:|" : "");
    for (const Row &r : rows) {
        std::printf("| %s | %.0f us |", r.what.c_str(), r.library);
        if (baseline) {
            std::printf(" %.0f us | %.0f us | %.2f |", r.perCall, r.kept, r.library / r.perCall);
            if (r.perCallFull > 0) std::printf(" %.0f us |", r.perCallFull);
            else std::printf(" |");
        }
        std::printf(" %.0f | %.0f | %.0f | %.0f | %s | %.0f | %zu |\n", r.profileReads, r.opens, r.pathChecks, r.read,
                    r.need.c_str(), r.written, r.largest);
    }
    return 0;
}
