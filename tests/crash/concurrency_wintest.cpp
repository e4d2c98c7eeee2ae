// Several processes on one database at once: eight writers making forms, recording into them
// and undoing recordings, and a reader running the overlay search all the while, as a print
// job does. Nothing reported done may be lost, nothing reported failed may be there, no writer
// may be refused only because another one was writing, and the reader's search never fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "kxform.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace {

uint16_t kCaps[] = {1, 2};
constexpr int kWriters = 8;
constexpr int kRounds = 20;

std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

SearchResult Search(int32_t form, uint16_t res, char *path) {
    OverlaySettings s = kxtest::A4Settings(res);
    SearchContext c{};
    c.settings = &s;
    c.capabilityCount = 2;
    c.capabilities = kCaps;
    c.formNumber = form;
    c.overlayPath = path;
    return KXSearchFormEx(141, &c);
}

HANDLE Start(const std::string &filter, const std::string &role, int id, const std::string &out) {
    SetEnvironmentVariableA("KX_CONC_ROLE", role.c_str());
    SetEnvironmentVariableA("KX_CONC_ID", std::to_string(id).c_str());
    SetEnvironmentVariableA("KX_CONC_OUT", out.c_str());
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = std::string("\"") + exe + "\" --gtest_filter=" + filter + " --gtest_also_run_disabled_tests";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE quiet = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = quiet;
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(quiet);
    if (!started) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

std::vector<std::string> Lines(const std::string &path) {
    std::vector<unsigned char> b = kxtest::ReadBytes(path);
    std::istringstream in(std::string(b.begin(), b.end()));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

void Append(FILE *f, const std::string &line) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fflush(f);
}

}  // namespace

// A writer: in each round, makes a form of its own, records two overlays into it and undoes
// the first; every result goes into its report.
TEST(Concurrency, DISABLED_Writer) {
    int id = std::atoi(Env("KX_CONC_ID").c_str());
    FILE *out = std::fopen(Env("KX_CONC_OUT").c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (int round = 0; round < kRounds; ++round) {
        std::string name = "W" + std::to_string(id) + "-" + std::to_string(round);
        uint32_t number = 0;
        OverlaySettings s = kxtest::A4Settings(600);
        std::string dir = Env("KX_CONC_FORMS");
        LARGE_INTEGER t0, t1, f;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        int made = KXSetDevOverlay(&s, 2, kCaps, 2, 0, name.c_str(), 0, 1, dir.c_str(), "", &number);
        DWORD error = GetLastError();
        QueryPerformanceCounter(&t1);
        Append(out, "make " + name + " " + std::to_string(made) + " " + std::to_string(error));
        Append(out, "took " + name + " " + std::to_string((t1.QuadPart - t0.QuadPart) * 1000000 / f.QuadPart));
        if (!made) continue;
        char first[261] = "", second[261] = "";
        OverlaySettings r300 = kxtest::A4Settings(300);
        int a = KXGetOverlayForm(&r300, "drv", static_cast<int32_t>(number), first);
        int b = KXGetOverlayForm(&s, "drv", static_cast<int32_t>(number), second);
        Append(out, "record " + name + " " + std::to_string(a) + " " + std::to_string(b));
        if (a) Append(out, "undo " + name + " " + std::to_string(KXErrorForm(static_cast<int32_t>(number), first)));
    }
    std::fclose(out);
}

// The reader: the search of a form that exists, over and over until the writers are done.
TEST(Concurrency, DISABLED_Reader) {
    FILE *out = std::fopen(Env("KX_CONC_OUT").c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::string stop = Env("KX_CONC_OUT") + ".stop";
    int searches = 0, failures = 0;
    while (GetFileAttributesA(stop.c_str()) == INVALID_FILE_ATTRIBUTES || searches < 50) {
        char path[261] = "";
        SearchResult r = Search(1, 600, path);
        ++searches;
        if (r == 0 || !path[0]) {
            ++failures;
            Append(out, "failed " + std::to_string(searches) + " " + std::to_string(GetLastError()));
        }
    }
    Append(out, "searches " + std::to_string(searches) + " failures " + std::to_string(failures));
    std::fclose(out);
}

TEST(Concurrency, EightWritersAndASearchingReaderOnOneDatabase) {
    kxtest::ResetDatabase();
    std::string forms = kxtest::TempDir();
    SetEnvironmentVariableA("KX_CONC_FORMS", forms.c_str());
    uint32_t first = 0;
    OverlaySettings s = kxtest::A4Settings(600);
    ASSERT_EQ(KXSetDevOverlay(&s, 2, kCaps, 2, 0, "Printed", 0, 1, forms.c_str(), "", &first), 1);
    char path[261] = "";
    ASSERT_EQ(KXGetOverlayForm(&s, "drv", static_cast<int32_t>(first), path), 1);
    ASSERT_NE(Search(static_cast<int32_t>(first), 600, path), 0u);

    std::string dir = kxtest::TempDir();
    std::string readerOut = dir + "\\reader.txt";
    HANDLE reader = Start("Concurrency.DISABLED_Reader", "reader", 0, readerOut);
    ASSERT_NE(reader, nullptr);
    std::vector<HANDLE> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.push_back(Start("Concurrency.DISABLED_Writer", "writer", i, dir + "\\writer" + std::to_string(i) + ".txt"));
        ASSERT_NE(writers.back(), nullptr);
    }
    WaitForMultipleObjects(static_cast<DWORD>(writers.size()), writers.data(), TRUE, 600000);
    kxtest::WriteBytes(readerOut + ".stop", {});
    WaitForSingleObject(reader, 120000);
    for (HANDLE h : writers) CloseHandle(h);
    CloseHandle(reader);

    int made = 0, refused = 0, recorded = 0, undone = 0;
    std::vector<long> took;
    for (int i = 0; i < kWriters; ++i) {
        for (const std::string &line : Lines(dir + "\\writer" + std::to_string(i) + ".txt")) {
            std::istringstream in(line);
            std::string what, name;
            int a = 0, b = 0;
            in >> what >> name >> a >> b;
            if (what == "make") {
                int32_t id = KXGetFormID(name.c_str());
                if (a) {
                    ++made;
                    EXPECT_GT(id, 0) << name << " was reported made and is not there";
                } else {
                    ++refused;
                    EXPECT_LE(id, 0) << name << " was reported refused and is there";
                    ADD_FAILURE() << name << " was refused (error " << b << ")";
                }
            } else if (what == "record") {
                EXPECT_EQ(a, 1) << line;
                EXPECT_EQ(b, 1) << line;
                recorded += a + b;
            } else if (what == "took") {
                took.push_back(a);
            } else if (what == "undo") {
                EXPECT_EQ(a, 1) << line;
                undone += a;
            }
        }
    }
    EXPECT_EQ(made, kWriters * kRounds);
    // Every form made holds the one recording that was not undone.
    for (int i = 0; i < kWriters; ++i)
        for (int round = 0; round < kRounds; ++round) {
            std::string name = "W" + std::to_string(i) + "-" + std::to_string(round);
            int32_t id = KXGetFormID(name.c_str());
            if (id <= 0) continue;
            char found[261] = "";
            EXPECT_NE(Search(id, 600, found), 0u) << name;
        }
    std::vector<std::string> read = Lines(readerOut);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.size(), 1u) << read[0];
    std::sort(took.begin(), took.end());
    std::printf("%d forms made, %d refused, %d recordings, %d undone; reader: %s\n", made, refused, recorded,
                undone, read.back().c_str());
    if (!took.empty())
        std::printf("making a form under contention: median %ld us, largest %ld us\n", took[took.size() / 2],
                    took.back());
    kxtest::ToolRun check = kxtest::Formtool("check");
    EXPECT_EQ(check.status, 0u) << check.out;
}
