// Rules of the frame and the profile that need no platform: name tests, version classes,
// free space arithmetic, number ranges.
#include <gtest/gtest.h>

#include "formdb/profile.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"

namespace {

// Tables of inputs and results pin down functions that take what they need as arguments: version
// numbers, disk figures, paths and class values come from the test and not from the system. Most
// of the path functions write to a caller's buffer, which the tests size at 261 bytes, room for
// 260 characters and the terminator. The class values worked out in the version table are the ones
// the current directory test passes on.
TEST(FormName, Rules) {
    // One character other than a space or tab makes a name usable, as "\t." shows, but a slash or
    // backslash anywhere refuses it.
    struct Case {
        const char *text;
        int usable;
    } cases[] = {
        {"", 0},           {"   ", 0},        {" \t \t", 0},         {"Invoice", 1},
        {"Invoice A4", 1}, {" x ", 1},        {"a/b", 0},            {"/a", 0},
        {"a\\", 0},        {"\\", 0},         {"ab\\cd", 0},         {"\t.", 1},
    };
    for (const auto &c : cases) EXPECT_EQ(kx::IsValidFormName(c.text), c.usable) << c.text;
}

TEST(FileName, OnlyTheLastPartIsTested) {
    // The tested part begins after the last backslash, so the '?' in a directory name passes. A
    // slash does not separate; it is a refused character. An empty last part is accepted, unlike
    // an empty form name.
    struct Case {
        const char *path;
        int usable;
    } cases[] = {
        {"C:\\FORMS\\A?.KZP", 0}, {"C:\\FORMS\\A.KZP", 1}, {"C:\\", 1},
        {"C:\\FOR?MS\\A.KZP", 1}, {"a:b", 0},              {"x\\a<b", 0},
        {"x\\a>b", 0},            {"x\\a|b", 0},           {"x\\a\"b", 0},
        {"x\\a*b", 0},            {"x\\a;b", 0},           {"x\\a/b", 0},
        {"", 1},
    };
    for (const auto &c : cases) EXPECT_EQ(kx::IsValidFileName(c.path), c.usable) << c.path;
}

TEST(OsVersionClass, Table) {
    EXPECT_EQ(kx::OsVersionClassOf(false, 2, 5), 0);
    EXPECT_EQ(kx::OsVersionClassOf(true, 0, 3), 1);
    EXPECT_EQ(kx::OsVersionClassOf(true, 1, 4), 2);
    // With 2 as the second argument, the majors 3, 4 and 5 give 0x11, 0x12 and 0x13. From 6 on the
    // class is 0, the same as when the version is not known.
    EXPECT_EQ(kx::OsVersionClassOf(true, 2, 3), 0x11);
    EXPECT_EQ(kx::OsVersionClassOf(true, 2, 4), 0x12);
    EXPECT_EQ(kx::OsVersionClassOf(true, 2, 5), 0x13);
    EXPECT_EQ(kx::OsVersionClassOf(true, 2, 6), 0);
    EXPECT_EQ(kx::OsVersionClassOf(true, 2, 10), 0);
    EXPECT_EQ(kx::OsVersionClassOf(true, 3, 10), 0);
}

TEST(FreeSpace, SaturatesAtFourGigabytes) {
    EXPECT_EQ(kx::FreeBytesOf(8, 512, 1536), 6291456u);
    EXPECT_EQ(kx::FreeBytesOf(1, 1, 2000000), 2000000u);
    // 8 * 4096 * 196608 is 6442450944, which would wrap to 2 GiB in 32 bits.
    EXPECT_EQ(kx::FreeBytesOf(8, 4096, 196608), 0xFFFFFFFFu);  // 6 GiB
    EXPECT_EQ(kx::FreeBytesOf(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
    // One cluster less than 4 GiB still fits and is reported exactly.
    EXPECT_EQ(kx::FreeBytesOf(1, 4096, 1048575), 0xFFFFF000u);
    EXPECT_EQ(kx::FreeBytesOf(1, 4096, 1048576), 0xFFFFFFFFu);  // exactly 4 GiB
}

TEST(NumberRanges, ParseAndClamp) {
    // A maximum below the minimum is raised to it: "300,200" gives 300 to 300. The minimum has no
    // upper limit, so "5000,6000" ends as 5000 to 5000, above the usual 4096.
    struct Case {
        const char *value;
        bool form;
        uint32_t min, max;
    } cases[] = {
        {"5,100", true, 5, 100},      {"0,9000", true, 1, 4096},  {"300,200", true, 300, 300},
        {"", true, 1, 4096},          {"abc", true, 1, 4096},     {"7", true, 7, 4096},
        {"-5,10", true, 1, 10},       {"5000,6000", true, 5000, 5000},
        {"10,400", false, 10, 255},   {"", false, 0, 255},        {"300,5", false, 300, 300},
        {"3,4x", false, 3, 4},        {" 12 , 40", false, 12, 40},
    };
    for (const auto &c : cases) {
        // The range holds the defaults before parsing, and a part that is absent keeps its own:
        // "7" sets the minimum and leaves 4096.
        kx::NumberRange r = c.form ? kx::NumberRange{1, 4096} : kx::NumberRange{0, 255};
        kx::ParseRange(c.value, &r);
        if (c.form)
            kx::ClampFormRange(&r);
        else
            kx::ClampOverlayRange(&r);
        EXPECT_EQ(r.min, c.min) << c.value;
        EXPECT_EQ(r.max, c.max) << c.value;
    }
}

TEST(DriverProfile, FallbackName) {
    char out[261];
    // The result takes the first five characters of the file name, then "0P", then the eighth:
    // KXFOR, 0P, 4. A name as short as "A" has no eighth character and is refused.
    ASSERT_TRUE(kx::DriverProfileNameFor("C:\\windows\\system32\\KXFORM64.DLL", out));
    EXPECT_STREQ(out, "KXFOR0P4.DAT");
    ASSERT_TRUE(kx::DriverProfileNameFor("ABCDEFGH.DLL", out));
    EXPECT_STREQ(out, "ABCDE0PH.DAT");
    EXPECT_FALSE(kx::DriverProfileNameFor("C:\\A.DLL", out));
}

TEST(CurrentDirDefault, ByClass) {
    char out[261];
    kx::DefaultCurrentDir(0x13, "C:\\WINDOWS\\SYSTEM32", "D:\\WORK\\X", out);
    EXPECT_STREQ(out, "C:\\WINDOWS\\SYSTEM32");
    for (uint16_t cls : {uint16_t{0}, uint16_t{1}, uint16_t{0x11}}) {
        kx::DefaultCurrentDir(cls, "C:\\WINDOWS\\SYSTEM32", "D:\\WORK\\X", out);
        EXPECT_STREQ(out, "D:\\");
    }
    kx::DefaultCurrentDir(0, "C:\\W", "\\\\server\\share", out);
    EXPECT_STREQ(out, "\\\\server\\share");
}

TEST(Paths, JoinInsertsOneBackslashAndNeverOverflows) {
    char out[261];
    ASSERT_TRUE(kx::JoinPath(out, "C:\\FORMS", "A.FGP"));
    EXPECT_STREQ(out, "C:\\FORMS\\A.FGP");
    ASSERT_TRUE(kx::JoinPath(out, "C:\\", "A.FGP"));
    EXPECT_STREQ(out, "C:\\A.FGP");
    std::string dir(255, 'd');
    ASSERT_TRUE(kx::JoinPath(out, dir.c_str(), "abcd"));  // 255 + 1 + 4 = 260
    EXPECT_EQ(std::string(out).size(), 260u);
    // One character more would need 262 bytes. The join fails and empties the buffer, so the path
    // from the call before does not remain in it.
    EXPECT_FALSE(kx::JoinPath(out, dir.c_str(), "abcde"));
    EXPECT_STREQ(out, "");
}

TEST(MessageNumbers, ColumnLayout) {
    const int expected[] = {1, 33, 58, 90, 33, 110, 16, 35, 55, 90, 31, 105, 80, 80};
    // The bound 14 must match the length of the array. Index 5 is message 705, which gives 110.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(kx::LoadMessageNumber(700 + i), expected[i]);
    EXPECT_EQ(kx::LoadMessageNumber(999), 0);
    EXPECT_EQ(kx::LoadMessageNumber(201), 0);
}

}  // namespace
