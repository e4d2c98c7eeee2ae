// The path and name helpers over texts of a double-byte code page (932 here, as most of our
// users on such a code page have it), and the same bytes under a single-byte code page.
//
// Code page 932 characters used (lead byte, second byte):
//   表 95 5C   ソ 83 5C   能 94 5C   十 8F 5C   (second byte '\')
//   フ 83 74   ト 83 67   計 8C 76   ア 83 41   ヂ 83 61   (second byte a letter)
//   示 8E A6   帳 92 A0   票 95 5B   画 89 E6   − 81 7C   (second byte '|')
#include <gtest/gtest.h>

#include <string>

#include "frame/filehelpers.h"
#include "frame/platform.h"

#define HYO "\x95\x5C"
#define SO "\x83\x5C"
#define NOU "\x94\x5C"
#define JUU "\x8F\x5C"
#define FU "\x83\x74"
#define TO "\x83\x67"
#define KEI "\x8C\x76"
#define A_ "\x83\x41"
#define DI "\x83\x61"
#define JI "\x8E\xA6"
#define CHOU "\x92\xA0"
#define HYOU "\x95\x5B"
#define GA "\x89\xE6"
#define MINUS "\x81\x7C"

namespace {

// One case, run under code page 932 and under a single-byte code page.
struct Twin {
    uint32_t codePage;
    const char *name;
};
const Twin kTwins[] = {{932, "932"}, {0, "single-byte"}};

class CodePage : public ::testing::Test {
protected:
    void TearDown() override { kx::SetHostCodePage(0); }
};

TEST_F(CodePage, SplittingAPath) {
    struct Case {
        const char *path;
        const char *directory[2], *name[2];  // under 932, under a single-byte code page
    } cases[] = {
        // A folder ending in a character whose second byte is '\'.
        {"C:\\work\\" HYO, {"C:\\work", "C:\\work\\\x95"}, {HYO, ""}},
        {"C:\\forms\\" HYO "_01.KZP", {"C:\\forms", "C:\\forms\\\x95"}, {HYO "_01.KZP", "_01.KZP"}},
        {"C:\\" HYO JI "\\forms", {"C:\\" HYO JI, "C:\\" HYO JI}, {"forms", "forms"}},
        {"C:\\" SO FU TO "\\" CHOU HYOU "\\_Z3001.FGP",
         {"C:\\" SO FU TO "\\" CHOU HYOU, "C:\\" SO FU TO "\\" CHOU HYOU},
         {"_Z3001.FGP", "_Z3001.FGP"}},
        {NOU JUU, {"", "\x94\\\x8F"}, {NOU JUU, ""}},
        {"C:\\forms\\A.KZP", {"C:\\forms", "C:\\forms"}, {"A.KZP", "A.KZP"}},
        {"A.KZP", {"", ""}, {"A.KZP", "A.KZP"}},
        // A lead byte right before the end stands alone.
        {"C:\\a\\\x95", {"C:\\a", "C:\\a"}, {"\x95", "\x95"}},
    };
    for (int t = 0; t < 2; ++t) {
        kx::SetHostCodePage(kTwins[t].codePage);
        for (const Case &c : cases) {
            char out[261];
            ASSERT_TRUE(kx::DirectoryOf(out, c.path)) << kTwins[t].name;
            EXPECT_EQ(std::string(out), c.directory[t]) << kTwins[t].name << " " << c.path;
            EXPECT_EQ(std::string(kx::FileNameOf(c.path)), c.name[t]) << kTwins[t].name << " " << c.path;
        }
    }
}

TEST_F(CodePage, JoiningAndEndingWithASeparator) {
    struct Case {
        const char *directory, *name;
        const char *joined[2];
    } cases[] = {
        {"C:\\work\\" HYO, "_Z3001.FGP", {"C:\\work\\" HYO "\\_Z3001.FGP", "C:\\work\\" HYO "_Z3001.FGP"}},
        {"C:\\" KEI GA, "_Z3001.FGP", {"C:\\" KEI GA "\\_Z3001.FGP", "C:\\" KEI GA "\\_Z3001.FGP"}},
        {"C:\\forms\\", "A.FGP", {"C:\\forms\\A.FGP", "C:\\forms\\A.FGP"}},
        {"C:\\" JUU "\\", "A.FGP", {"C:\\" JUU "\\A.FGP", "C:\\" JUU "\\A.FGP"}},
        {"", "A.FGP", {"A.FGP", "A.FGP"}},
    };
    for (int t = 0; t < 2; ++t) {
        kx::SetHostCodePage(kTwins[t].codePage);
        for (const Case &c : cases) {
            char out[261];
            ASSERT_TRUE(kx::JoinPath(out, c.directory, c.name));
            EXPECT_EQ(std::string(out), c.joined[t]) << kTwins[t].name << " " << c.directory;
        }
        EXPECT_EQ(kx::EndsWithSeparator("C:\\work\\" HYO), t == 1) << kTwins[t].name;
        EXPECT_TRUE(kx::EndsWithSeparator("C:\\" HYO "\\"));
        EXPECT_FALSE(kx::EndsWithSeparator(""));
    }
    // The name a group file holds: one whose second byte is '\' is still a name beside it.
    kx::SetHostCodePage(932);
    char out[261];
    ASSERT_TRUE(kx::PathBeside("C:\\" HYO "\\_Z3001.FGP", HYO NOU ".KZP", out));
    EXPECT_STREQ(out, "C:\\" HYO "\\" HYO NOU ".KZP");
    EXPECT_FALSE(kx::HasSeparator(HYO SO NOU JUU));
    EXPECT_TRUE(kx::HasSeparator(HYO "\\" SO));
}

TEST_F(CodePage, DirectoryKeepingTheRootAndCutting) {
    kx::SetHostCodePage(932);
    char out[261];
    ASSERT_TRUE(kx::DirectoryKeepingRoot(out, "C:\\" HYO));
    EXPECT_STREQ(out, "C:\\");
    ASSERT_TRUE(kx::DirectoryKeepingRoot(out, "C:\\work\\" HYO "\\a.kzp"));
    EXPECT_STREQ(out, "C:\\work\\" HYO);
    EXPECT_FALSE(kx::DirectoryKeepingRoot(out, HYO));
    EXPECT_STREQ(out, "");
    // A cut never splits a character: 259 single bytes and a two-byte character keep 259.
    std::string text = std::string(259, 'a') + HYO + "b";
    EXPECT_EQ(kx::CutLength(text.c_str(), text.size(), 260), 259u);
    EXPECT_EQ(kx::CutLength(text.c_str(), text.size(), 261), 261u);
    EXPECT_EQ(kx::CutLength(text.c_str(), 5, 260), 5u);
}

TEST_F(CodePage, ExtensionsAndComparisons) {
    struct Case {
        const char *a, *b;
        bool equal[2];
    } cases[] = {
        {"C:\\" A_, "C:\\" DI, {false, true}},  // ア and ヂ differ only in a second byte's case
        {"C:\\" HYO JI "\\a.kzp", "c:\\" HYO JI "\\A.KZP", {true, true}},
        {"C:\\" SO FU TO, "C:\\\x83\x5C\x83\x54\x83\x47", {false, true}},  // ソフト / ソサエ
        {"C:\\" KEI, "C:\\\x8C\x56", {false, true}},                        // 計 / 祁
        {"C:\\forms", "C:\\FORMS\\", {false, false}},
        {"", "", {true, true}},
    };
    for (int t = 0; t < 2; ++t) {
        kx::SetHostCodePage(kTwins[t].codePage);
        for (const Case &c : cases)
            EXPECT_EQ(kx::EqualNoCase(c.a, c.b), c.equal[t]) << kTwins[t].name << " " << c.a;
        EXPECT_TRUE(kx::HasExtension("C:\\" HYO "\\" HYO ".kzp", ".KZP"));
        EXPECT_FALSE(kx::HasExtension("C:\\a.b\\" HYO, ".B"));
    }
}

TEST_F(CodePage, UpperCaseTouchesOnlySingleByteLetters) {
    struct Case {
        const char *text;
        const char *upper[2];
    } cases[] = {
        {"C:\\" SO FU TO "\\" CHOU HYOU "\\_z3001.fgp",
         {"C:\\" SO FU TO "\\" CHOU HYOU "\\_Z3001.FGP", "C:\\\x83\x5C\x83\x54\x83\x47\\" CHOU HYOU "\\_Z3001.FGP"}},
        {"c:\\" KEI GA, {"C:\\" KEI GA, "C:\\\x8C\x56" GA}},
        {"c:\\forms\\_z3001.fgp", {"C:\\FORMS\\_Z3001.FGP", "C:\\FORMS\\_Z3001.FGP"}},
    };
    for (int t = 0; t < 2; ++t) {
        kx::SetHostCodePage(kTwins[t].codePage);
        for (const Case &c : cases) {
            char text[261];
            ASSERT_TRUE(kx::CopyText(text, sizeof text, c.text));
            kx::UpperAsciiLetters(text);
            EXPECT_EQ(std::string(text), c.upper[t]) << kTwins[t].name << " " << c.text;
        }
    }
}

TEST_F(CodePage, NameRules) {
    struct Case {
        const char *text;
        int formName[2], fileName[2];
    } cases[] = {
        {HYO SO NOU, {1, 0}, {1, 1}},
        {JUU, {1, 0}, {1, 1}},
        {HYO "/x", {0, 0}, {0, 0}},
        {SO "\\x", {0, 0}, {1, 1}},  // a real backslash: the file name part is "x"
        {"C:\\f\\" MINUS ".KZP", {0, 0}, {1, 0}},  // − has '|' as its second byte
        {"C:\\f\\a|b.KZP", {0, 0}, {0, 0}},
    };
    for (int t = 0; t < 2; ++t) {
        kx::SetHostCodePage(kTwins[t].codePage);
        for (const Case &c : cases) {
            EXPECT_EQ(kx::IsValidFormName(c.text), c.formName[t]) << kTwins[t].name << " " << c.text;
            EXPECT_EQ(kx::IsValidFileName(c.text), c.fileName[t]) << kTwins[t].name << " " << c.text;
        }
    }
}

TEST_F(CodePage, OtherDoubleByteCodePages) {
    // 936, 949 and 950 have lead bytes 0x81 to 0xFE; 0xE0 to 0xFE lead in 932 too, 0xA1 does not.
    for (uint32_t cp : {936u, 949u, 950u}) {
        kx::SetHostCodePage(cp);
        EXPECT_STREQ(kx::FileNameOf("C:\\d\\\xA1\x5C"), "\xA1\x5C") << cp;
        EXPECT_STREQ(kx::FileNameOf("C:\\d\\\xFE\x5C"), "\xFE\x5C") << cp;
    }
    kx::SetHostCodePage(932);
    EXPECT_STREQ(kx::FileNameOf("C:\\d\\\xA1\x5C"), "");
}

}  // namespace
