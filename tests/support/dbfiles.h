// Test helpers of the form database tests: host files of a fresh drive C:, and a small
// reader of the file layouts of its own.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "support/wintest.h"
#else
#include <dirent.h>
#include <sys/stat.h>

#include "support/hosttest.h"
#endif

#include "frame/bytes.h"

namespace dbtest {

using Bytes = std::vector<unsigned char>;

#ifdef _WIN32
// Under Windows the paths are the real ones of the test's own prefix.
// Calls each(path) for every file (not directory) of dir.
template <typename Each>
void ForEachFileIn(const std::string &dir, Each each) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) each(dir + "\\" + found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
}
inline void EmptyDirectory(const std::string &dir) {
    CreateDirectoryA(dir.c_str(), nullptr);
    ForEachFileIn(dir, [](const std::string &p) {
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(p.c_str());
    });
}
inline void FreshDrive() {
    kxtest::ResetDatabase();
    EmptyDirectory("C:\\FORMS");
    EmptyDirectory("C:\\NEW");
}
inline std::string Host(const char *winPath) { return winPath; }
#else
inline std::string &Root() {
    static std::string root;
    return root;
}
inline void FreshDrive() {
    Root() = kxtest::MakeHostRoot();
    std::system(("mkdir -p '" + Root() + "/C/FORMS' '" + Root() + "/C/NEW'").c_str());
}
inline std::string Host(const char *winPath) {
    std::string s = Root() + "/C";
    for (const char *p = winPath + 2; *p; ++p) s += *p == '\\' ? '/' : *p;
    return s;
}
// Every file of the drive with its bytes, but the journal (which only the next access reads)
// and the lock files.
using Tree = std::map<std::string, std::vector<unsigned char>>;
inline void WalkDrive(const std::string &dir, const std::string &name, Tree *out) {
    DIR *d = opendir(dir.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || n == ".locks") continue;
        std::string path = dir + "/" + n, shown = name + "\\" + n;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            WalkDrive(path, shown, out);
        } else if (shown != "C:\\windows\\system32\\KXZPA3.JNL") {
            std::ifstream in(path, std::ios::binary);
            (*out)[shown] = std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                                       std::istreambuf_iterator<char>());
        }
    }
    closedir(d);
}
inline Tree DriveFiles() {
    Tree t;
    WalkDrive(Root() + "/C", "C:", &t);
    return t;
}
#endif
inline Bytes Read(const char *winPath) {
    std::ifstream in(Host(winPath), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline bool Exists(const char *winPath) { return std::ifstream(Host(winPath)).good(); }
inline void Write(const char *winPath, const Bytes &b) {
    std::ofstream out(Host(winPath), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}
inline void Remove(const char *winPath) { std::remove(Host(winPath).c_str()); }
inline uint32_t U32(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
inline uint16_t U16(const Bytes &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
inline int32_t I32(const Bytes &b, size_t at) { return int32_t(U32(b, at)); }
inline std::string Text(const Bytes &b, size_t at, size_t max) {
    std::string s;
    for (size_t i = 0; i < max && b[at + i]; ++i) s += char(b[at + i]);
    return s;
}
inline std::string PoolText(const Bytes &b, size_t table, uint32_t n, uint32_t i) {
    size_t area = table + 4ull * n;
    uint32_t o = U32(b, table + 4 * i);
    size_t l = U16(b, area + o);
    return std::string(b.begin() + area + o + 2, b.begin() + area + o + 2 + l);
}

// The default database of a fresh drive.
constexpr const char *kFormList = "C:\\windows\\system32\\KXZPA3.FLT";
constexpr const char *kGroupList = "C:\\windows\\system32\\KXZPA3.GLT";

// A form name list record read the plain way.
struct Rec {
    int32_t number;
    std::string name, description;
    uint16_t flags, source;
    uint8_t side;
    uint32_t groupIndex;
};
inline std::vector<Rec> Records(const Bytes &b) {
    std::vector<Rec> out;
    if (b.size() < 35) return out;
    uint32_t n = U32(b, 27) + U16(b, 31);
    for (uint32_t i = 0; i < n && 35 + 290ull * (i + 1) <= b.size(); ++i) {
        size_t r = 35 + 290ull * i;
        out.push_back({I32(b, r), Text(b, r + 4, 25), Text(b, r + 29, 252), U16(b, r + 281),
                       U16(b, r + 283), b[r + 285], U32(b, r + 286)});
    }
    return out;
}

// A settings image with the fields that the tests vary.
inline void Image(unsigned char *b, uint8_t side, uint16_t resolution, uint16_t paperId,
                  uint8_t requiredLevel = 1, int16_t width = 2100, int16_t length = 2970) {
    std::memset(b, 0, 34);
    b[0] = 1;
    b[2] = side;
    b[3] = requiredLevel;
    b[6] = uint8_t(width);
    b[7] = uint8_t(width >> 8);
    b[8] = uint8_t(length);
    b[9] = uint8_t(length >> 8);
    b[14] = uint8_t(paperId);
    b[15] = uint8_t(paperId >> 8);
    b[16] = 1;
    b[17] = uint8_t(resolution);
    b[18] = uint8_t(resolution >> 8);
    b[19] = 2;
    b[32] = 100;
}

// An overlay data file with its header: description, side, paper id, orientation and
// resolution, followed by page data.
inline Bytes OverlayFile(const std::string &description, uint8_t side, uint16_t paperId,
                         uint8_t orientation, uint16_t resolution = 600) {
    Bytes b(319 + 64, 0x1B);
    std::fill(b.begin(), b.begin() + 319, 0);
    b[0] = 0x3F, b[1] = 0x01;
    std::copy(description.begin(), description.end(), b.begin() + 29);
    unsigned char *img = b.data() + 285;
    Image(img, side, resolution, paperId);
    img[16] = orientation;
    img[20] = 0x02;  // high quality
    kx::PutU16(img + 22, 2100);  // output paper: A4
    kx::PutU16(img + 24, 2970);
    kx::PutU16(img + 30, paperId);
    return b;
}

}  // namespace dbtest
