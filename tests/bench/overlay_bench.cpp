// Benchmark of the overlay services on a database at its limits: 4,096 named forms, 256 device
// overlay forms, groups of 256 entries. For each operation: time per call, bytes read and
// written per call (a counting file layer in front of the platform's own), and the largest
// single allocation made during the calls. The library's code runs in this process, as it
// runs inside the driver's.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "kxform.h"
#include "support/settings.h"
#include "allocwatch.h"

// ---- the counting file layer -------------------------------------------------------------
namespace {

uint64_t g_read = 0, g_written = 0;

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
    kx::File *inner = kx::PlatformFileOpener()(path, mode);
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

// Records count overlays of distinct resolutions into a form: the road a driver takes.
void RecordGroup(int number, int count) {
    for (int i = 0; i < count; ++i) {
        OverlaySettings s = Settings(static_cast<uint16_t>(100 + i));
        char path[261];
        if (!KXGetOverlayForm(&s, "bench", number, path)) {
            std::fprintf(stderr, "recording %d into form %d failed\n", i, number);
            std::exit(1);
        }
    }
}

struct Row {
    std::string what;
    double microseconds;
    double read, written;
    size_t largest;
    std::string need;
};

template <typename Call>
Row Measure(const std::string &what, int iterations, Call call, const std::string &need = "") {
    call();  // warm the file cache
    g_read = g_written = 0;
    double us = benchwatch::TimeWatched(iterations, call);
    return {what, us, double(g_read) / iterations, double(g_written) / iterations, benchwatch::largest, need};
}

// What a search must read at least: the list's header, the records up to the form, one
// group name slot and text, the group's header and entries, one slot and the chosen name.
uint64_t SearchNeed(int index) {
    uint64_t text = 2 + g_dir.size() + 11;
    return 35 + uint64_t(index + 1) * 290 + 36 + 4 + text + 64 + 38ull * kEntries + 4 + 2 + 12;
}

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
    std::fprintf(stderr, "making the database (4,096 named forms, 256 device overlay forms)...\n");
    WriteLists(forms, groups);
    RecordGroup(1, kEntries);
    RecordGroup(2, kEntries - 1);
    for (int n : {2048, 4096}) {
        CopyFileA(GroupFileOf(1).c_str(), GroupFileOf(n).c_str(), FALSE);
        kx::SetGroupNameEntry(groups, static_cast<uint32_t>(n - 1), GroupFileOf(n).c_str());
    }

    kx::SetFileOpener(CountingOpen);
    std::vector<Row> rows;
    // The settings that only the last entry has: the search walks every entry.
    OverlaySettings last = Settings(100 + kEntries - 1);
    char path[261];
    int16_t device;
    for (int form : {1, 2048, 4096}) {
        SearchContext c{};
        c.settings = &last;
        c.capabilityCount = 2;
        c.capabilities = g_caps;
        c.formNumber = form;
        c.deviceFormNumber = &device;
        c.overlayPath = path;
        char need[64];
        std::snprintf(need, sizeof need, "%llu", static_cast<unsigned long long>(SearchNeed(form - 1)));
        rows.push_back(Measure("KXSearchFormEx (141), form " + std::to_string(form), iterations,
                               [&] {
                                   if (!KXSearchFormEx(141, &c)) std::exit(3);
                               },
                               need));
    }
    {
        SearchContext c{};
        c.settings = &last;
        c.capabilityCount = 2;
        c.capabilities = g_caps;
        c.formNumber = -kDevice;
        c.deviceFormNumber = &device;
        c.overlayPath = path;
        rows.push_back(Measure("KXSearchFormEx (-141), device form -256", iterations, [&] {
            if (!KXSearchFormEx(-141, &c)) std::exit(3);
        }));
    }
    OverlaySettings fresh = Settings(90);
    rows.push_back(Measure("KXGetOverlayForm + KXErrorForm, form 2 (255 -> 256 -> 255 entries)",
                           std::max(1, iterations / 4), [&] {
                               if (!KXGetOverlayForm(&fresh, "", 2, path) || !KXErrorForm(2, path)) std::exit(4);
                           }));
    std::vector<uint32_t> numbers(kNamed + 1);
    std::vector<char> names((kNamed + 1) * 25);
    rows.push_back(Measure("KXGetFormList, all 4,097 rows", std::max(1, iterations / 4), [&] {
        uint32_t count = 0;
        if (!KXGetFormList(nullptr, 0, kNamed, 0, &count, numbers.data(), names.data()) || count != kNamed + 1)
            std::exit(5);
    }));
    kx::SetFileOpener(nullptr);

    std::printf("| operation | time per call | bytes read per call | needed at least | bytes written per call | largest allocation |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const Row &r : rows)
        std::printf("| %s | %.0f us | %.0f | %s | %.0f | %zu |\n", r.what.c_str(), r.microseconds, r.read,
                    r.need.empty() ? "" : r.need.c_str(), r.written, r.largest);
    return 0;
}
