#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "frame/module.h"
#include "support/wintest.h"

namespace kxtest {

std::string SystemDir() {
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, MAX_PATH);
    return dir;
}

std::string CompatSystemDir() {
    char dir[MAX_PATH];
    if (!GetSystemWow64DirectoryA(dir, MAX_PATH)) return "";
    return dir;
}

std::string BinDir() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p = path;
    return p.substr(0, p.find_last_of('\\'));
}

// The process id keeps test programs running side by side apart, the counter keeps calls within
// one program apart: the second call in process 120 gives kxt120_2. GetTempPathA ends its result
// with a backslash, so none is added. The directory is left behind after the test.
std::string TempDir() {
    static int counter = 0;
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string dir = std::string(base) + "kxt" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(++counter);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void ResetDatabase() {
    for (const std::string &dir : {SystemDir(), CompatSystemDir()}) {
        // CompatSystemDir is empty where there is no 32-bit system directory; without this skip
        // the names below would point at the root of the current drive.
        if (dir.empty()) continue;
        for (const char *name : {"KXZPA3.DAT", "KXZPA3.INI", "KXZPA3.FLT", "KXZPA3.GLT", "KXZ3.INI"}) {
            std::string p = dir + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attribute goes first. A file that is
            // not there makes both calls fail, which is ignored.
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(p.c_str());
        }
    }
    // Drop the profile cache of the profile functions.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    kx::PendingMessageId = 0;
}

std::vector<unsigned char> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file;
    // FindPrintersim relies on this for a missing ports file.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool Exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ToolRun Formtool(const std::string &arguments) {
    std::string outPath = TempDir() + "\\out.txt";
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + BinDir() + "\\formtool.exe\" " + arguments;
    ToolRun r{999, ""};
    // A start refused under a heavily loaded machine is tried once more before it counts.
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    DWORD error = started ? 0 : GetLastError();
    if (!started) {
        Sleep(500);
        started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    }
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &r.status);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    auto bytes = ReadBytes(outPath);
    r.out.assign(bytes.begin(), bytes.end());
    if (!started) r.out += "formtool could not be started (error " + std::to_string(GetLastError()) + ")\n";
    else if (error) r.out += "formtool started at the second try (the first failed with error " + std::to_string(error) + ")\n";
    return r;
}

HMODULE Library() {
    // Loaded on the first call and kept for the life of the program; every Export looks its name
    // up in this one module.
    static HMODULE module = LoadLibraryA((BinDir() + "\\KXFORM64.DLL").c_str());
    return module;
}

namespace {
struct Search {
    const char *caption;
    HWND found;
};
BOOL CALLBACK FindBox(HWND hwnd, LPARAM lp) {
    auto *s = reinterpret_cast<Search *>(lp);
    char cls[64] = "", text[256] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    GetWindowTextA(hwnd, text, sizeof text);
    // #32770 is the window class of dialogs, message boxes included. The caption must match
    // exactly, and returning FALSE ends the enumeration at the first match.
    if (std::string(cls) == "#32770" && std::string(text) == s->caption) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}
struct Children {
    std::string text;
    bool stopIcon = false;
    int buttons = 0;
};
BOOL CALLBACK ReadChild(HWND hwnd, LPARAM lp) {
    auto *c = reinterpret_cast<Children *>(lp);
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    std::string k = cls;
    if (k == "Static") {
        LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON) {
            HICON icon = reinterpret_cast<HICON>(SendMessageA(hwnd, STM_GETICON, 0, 0));
            // System icons are shared, so loading IDI_HAND again yields the same handle and
            // comparing handles is enough to recognise the stop icon.
            if (icon && icon == LoadIconA(nullptr, IDI_HAND)) c->stopIcon = true;
        } else {
            char text[1024] = "";
            GetWindowTextA(hwnd, text, sizeof text);
            // Empty statics are passed over; with several non-empty ones the last read wins.
            if (text[0]) c->text = text;
        }
    } else if (k == "Button") {
        ++c->buttons;
    }
    return TRUE;
}
}  // namespace

bool SaveWindowBitmap(HWND hwnd, const std::string &path) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return false;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Copies from the screen, not from the window itself, so whatever covers the window is in the
    // picture too.
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16.
    std::vector<unsigned char> pixels(static_cast<size_t>((w * 3 + 3) & ~3) * h);
    GetDIBits(mem, bmp, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO *>(&bi), DIB_RGB_COLORS);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER bf = {};
    bf.bfType = 0x4D42;
    bf.bfOffBits = sizeof bf + sizeof bi;
    bf.bfSize = bf.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(&bf), sizeof bf);
    out.write(reinterpret_cast<const char *>(&bi), sizeof bi);
    out.write(reinterpret_cast<const char *>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}

// The action must open its box on the calling thread, since only that thread's windows are
// searched. The watcher handles one box and ends; when none appears, seen stays false.
MessageBoxSeen WatchMessageBoxImpl(const char *caption, void (*run)(void *), void *context,
                                   int answer) {
    MessageBoxSeen seen;
    std::atomic<bool> done{false};
    DWORD self = GetCurrentThreadId();
    std::thread watcher([&] {
        // Up to 1000 looks with 10 ms between them, about ten seconds; done ends the wait early
        // when the action returns without a box.
        for (int i = 0; i < 1000 && !done; ++i) {
            Search s{caption, nullptr};
            EnumThreadWindows(self, FindBox, reinterpret_cast<LPARAM>(&s));
            if (s.found) {
                Children c;
                EnumChildWindows(s.found, ReadChild, reinterpret_cast<LPARAM>(&c));
                seen.seen = true;
                seen.caption = caption;
                seen.text = c.text;
                seen.stopIcon = c.stopIcon;
                seen.buttons = c.buttons;
                // Where a person would look: a picture of the box, when asked for.
                static int shot = 0;
                const char *dir = std::getenv("KX_SCREENSHOT_DIR");
                if (dir && *dir) {
                    Sleep(200);  // let the box finish painting
                    CreateDirectoryA(dir, nullptr);
                    SaveWindowBitmap(s.found, std::string(dir) + "\\msgbox-" + std::to_string(++shot) + ".bmp");
                }
                // Posted rather than sent, so the box's own message loop handles it as a button
                // press and the watcher does not wait for it.
                PostMessageA(s.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                return;
            }
            Sleep(10);
        }
    });
    run(context);
    done = true;
    // The watcher writes seen without a lock; joining it first is what makes the result complete
    // and readable here.
    watcher.join();
    return seen;
}

}  // namespace kxtest

int main(int argc, char **argv) {
    // Internal operations load their texts from this program's own copy of the string table.
    kx::SetModuleHandle(GetModuleHandleA(nullptr));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
