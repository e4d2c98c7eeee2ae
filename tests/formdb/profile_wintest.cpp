// The database profile and the driver settings profile, in a real system directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/profile.h"
#include "frame/work.h"
#include "frame/module.h"
#include "support/wintest.h"
#include "support/allocations.h"

namespace {

using kxtest::SystemDir;

// Goes through the platform's own reader, so a missing file, a missing section or key and an empty
// value all come back as an empty string. A caller that must tell these apart needs another check.
// The buffer holds 1023 characters and a terminating null.
std::string Value(const std::string &file, const char *section, const char *key) {
    char buf[1024] = "";
    GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file.c_str());
    return buf;
}

// A reset runs before and after each test, so no profile or list file passes from one test to the
// next. The path in dat is built anew for each test, since a fixture object serves one test.
class Profile : public ::testing::Test {
protected:
    void SetUp() override { kxtest::ResetDatabase(); }
    void TearDown() override { kxtest::ResetDatabase(); }
    std::string dat = SystemDir() + "\\KXZPA3.DAT";
};

TEST_F(Profile, FirstUseWritesTheDefaultsAndNoListFile) {
    // 260 characters and a terminating null, the size these tests use for each path buffer.
    char forms[261], groups[261];
    ASSERT_EQ(kx::GetDatabasePaths(forms, groups), 1);
    EXPECT_EQ(kx::PendingMessageId, 0u);
    EXPECT_EQ(std::string(forms), SystemDir() + "\\KXZPA3.FLT");
    EXPECT_EQ(std::string(groups), SystemDir() + "\\KXZPA3.GLT");
    EXPECT_EQ(Value(dat, "ENVIRONMENT", "USER"), "DEFAULT");
    EXPECT_EQ(Value(dat, "DEFAULT", "FormName"), SystemDir() + "\\KXZPA3.FLT");
    EXPECT_EQ(Value(dat, "DEFAULT", "GroupName"), SystemDir() + "\\KXZPA3.GLT");
    // Class 0: the current directory cut to its drive root.
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    // For a current directory C:\work\tests the first three characters are C:\, the form in which
    // the setting is stored.
    EXPECT_EQ(Value(dat, "ENVIRONMENT", "CURRENTDIR"), std::string(cwd).substr(0, 3));
    // The call names the list files but does not create them.
    EXPECT_FALSE(kxtest::Exists(forms));
    EXPECT_FALSE(kxtest::Exists(groups));
}

TEST_F(Profile, TheEarlierProfileIsCopiedAndStays) {
    std::string ini = SystemDir() + "\\KXZPA3.INI";
    // The user is OLD and not DEFAULT, and the paths differ from the defaults, so a freshly
    // written default profile could not pass for the copy.
    std::string text = "[ENVIRONMENT]\r\nUSER=OLD\r\n[OLD]\r\nFormName=C:\\old\\F.FLT\r\nGroupName=C:\\old\\G.GLT\r\n";
    kxtest::WriteText(ini, text);
    char forms[261], groups[261];
    ASSERT_EQ(kx::GetDatabasePaths(forms, groups), 1);
    EXPECT_STREQ(forms, "C:\\old\\F.FLT");
    EXPECT_STREQ(groups, "C:\\old\\G.GLT");
    EXPECT_TRUE(kxtest::Exists(ini));
    // The comparison is byte for byte: setting the keys one by one in a new file could change the
    // line layout and would fail here.
    auto copied = kxtest::ReadBytes(dat);
    EXPECT_EQ(std::string(copied.begin(), copied.end()), text);
}

TEST_F(Profile, TheUserSectionNamesTheLists) {
    // The DEFAULT section is complete as well. A lookup that ignored USER would succeed with
    // C:\d\F and C:\d\G, and the comparisons below would show it.
    kxtest::WriteText(dat, "[ENVIRONMENT]\r\nUSER=Alice\r\n[DEFAULT]\r\nFormName=C:\\d\\F\r\nGroupName=C:\\d\\G\r\n"
                           "[Alice]\r\nFormName=C:\\alice\\A.FLT\r\nGroupName=C:\\alice\\A.GLT\r\n");
    char forms[261], groups[261];
    ASSERT_EQ(kx::GetDatabasePaths(forms, groups), 1);
    EXPECT_STREQ(forms, "C:\\alice\\A.FLT");
    EXPECT_STREQ(groups, "C:\\alice\\A.GLT");
}

// A lookup goes from USER to the section of that name and then to FormName and GroupName. Each
// text breaks this chain at a different place: no USER key, an empty USER, a section with neither
// name, a section with FormName alone. A complete DEFAULT section does not stand in for a missing
// USER.
TEST_F(Profile, MissingKeysAreNeverRepaired) {
    struct Case {
        const char *text;
        bool formsOnly;  // succeeds when only the form name list is asked for
    } cases[] = {
        {"[ENVIRONMENT]\r\nCURRENTDIR=C:\\\r\n[DEFAULT]\r\nFormName=C:\\F\r\nGroupName=C:\\G\r\n", false},
        {"[ENVIRONMENT]\r\nUSER=\r\n[DEFAULT]\r\nFormName=C:\\F\r\n", false},
        {"[ENVIRONMENT]\r\nUSER=Bob\r\n[Bob]\r\n", false},
        {"[ENVIRONMENT]\r\nUSER=Bob\r\n[Bob]\r\nFormName=C:\\F\r\n", true},
    };
    for (const auto &c : cases) {
        kxtest::WriteText(dat, c.text);
        // With four nulls the platform drops what it has cached of profile files, so its next read
        // sees the text just written and not that of the case before.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        char forms[261], groups[261];
        // A non-zero start value makes the check for 0 below prove that the call cleared it. A
        // missing key is a plain failure without a message.
        kx::PendingMessageId = 77;
        EXPECT_EQ(kx::GetDatabasePaths(forms, groups), 0) << c.text;
        EXPECT_EQ(kx::PendingMessageId, 0u) << c.text;
        // A null second buffer means that the group name list is not asked for. The last case has
        // FormName and lacks GroupName, so it fails with both buffers and succeeds with one.
        EXPECT_EQ(kx::GetDatabasePaths(forms, nullptr), c.formsOnly ? 1 : 0) << c.text;
        auto after = kxtest::ReadBytes(dat);
        EXPECT_EQ(std::string(after.begin(), after.end()), c.text) << "the profile was changed";
    }
}

TEST_F(Profile, ValuesTooLongForAPathCountAsMissing) {
    std::string p260 = "C:\\" + std::string(257, 'a');  // 260 characters: fits
    std::string p261 = p260 + "b";                        // 261: would be cut into another path
    kxtest::WriteText(dat, "[ENVIRONMENT]\r\nUSER=DEFAULT\r\n[DEFAULT]\r\nFormName=" + p260 +
                               "\r\nGroupName=" + p261 + "\r\n");
    char forms[261] = "", groups[261] = "";
    // The group name is too long, but that does not matter while its buffer is null.
    EXPECT_EQ(kx::GetDatabasePaths(forms, nullptr), 1);
    EXPECT_EQ(std::string(forms), p260);
    EXPECT_EQ(kx::GetDatabasePaths(forms, groups), 0);
    // The buffer ends up empty and does not hold the first 260 characters of the long value.
    EXPECT_STREQ(groups, "");
}

// The profile's text read whole must give what the platform's profile reading gives, key by
// key; where it is not sure, it says so and the platform is asked.
TEST_F(Profile, TheTextReadWholeGivesWhatThePlatformGives) {
    // One value exactly at the limit and one just above it; 260 characters must be found and 261
    // must count as missing.
    std::string long260(260, 'v'), long261(261, 'v');
    struct Case {
        std::string text;
        const char *section, *key;
        bool sure;  // the text is read without asking the platform
    } cases[] = {
        {"[ENVIRONMENT]\r\nUSER=DEFAULT\r\n", "ENVIRONMENT", "USER", true},
        {"  [environment]  \r\n\t user \t=  Alice Smith \t\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\nUSER=lf\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\rUSER=cr\r", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=\"C:\\a b\"\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER='single'\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=\"open\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=\"\"\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=\"x'\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER = a=b\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER\r\nUSER=later\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=first\r\nUSER=second\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\n;USER=comment\r\n", "ENVIRONMENT", "USER", true},
        {"USER=outside\r\n[ENVIRONMENT]\r\nCURRENTDIR=C:\\\r\n", "ENVIRONMENT", "USER", true},
        {"[OTHER]\r\nUSER=other\r\n[ENVIRONMENT]\r\nX=1\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=v\x1A\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=" + long260 + "\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=" + long261 + "\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=\"" + long260 + "\"\r\n", "ENVIRONMENT", "USER", true},
        {"[ENVIRONMENT]\r\nUSER=one\r\n[ENVIRONMENT]\r\nUSER=two\r\n", "ENVIRONMENT", "USER", true},
        {"[Alice]\r\nformname=C:\\F.FLT\r\n", "ALICE", "FormName", true},
        {"", "ENVIRONMENT", "USER", true},
        // Texts whose reading is left to the platform.
        {"\xEF\xBB\xBF[ENVIRONMENT]\r\nUSER=bom\r\n", "ENVIRONMENT", "USER", false},
        {std::string("[ENVIRONMENT]\r\nUSER=a\0b\r\n", 23), "ENVIRONMENT", "USER", false},
        {"[ ENVIRONMENT ]\r\nUSER=spaced\r\n", "ENVIRONMENT", "USER", false},
        {"[ENVIRONMENT] ;note\r\nUSER=after\r\n", "ENVIRONMENT", "USER", false},
        {"[ENVIRONMENT]\r\nX=1\r\n[ENVIRONMENT]\r\nUSER=second\r\n", "ENVIRONMENT", "USER", false},
    };
    // Each text takes two ways: through the file to the platform, and straight from memory to
    // LookUpProfileText. The expected value is worked out from the platform's answer, so the table
    // holds none.
    for (const Case &c : cases) {
        kxtest::WriteText(dat, c.text);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        // The database paths' rule: 1 to 260 characters, else missing.
        char platform[263] = "";
        // The buffer has room for 262 characters, so a value of 261 arrives whole, n is 261 and
        // the value counts as missing. With a buffer of 261 bytes it would be cut to 260 and look
        // like one that fits.
        DWORD n = GetPrivateProfileStringA(c.section, c.key, "", platform, sizeof platform, dat.c_str());
        std::string expected = n == 0 || n > 260 ? "" : platform;
        // The start value shows whether a missing key really empties the buffer: an untouched "x"
        // would differ from the expected empty string.
        char got[261] = "x";
        // The length is passed, so a null byte inside the text does not end it. The row with a
        // null has 23 bytes and stops right after the "b".
        kx::ProfileLookup r = kx::LookUpProfileText(c.text.data(), static_cast<uint32_t>(c.text.size()),
                                                    c.section, c.key, got);
        // This works in both directions: a reader that gave up on an ordinary text would fail here
        // just as one that claimed to be sure of a doubtful text.
        EXPECT_EQ(r != kx::ProfileLookup::Unsure, c.sure) << c.text;
        if (r == kx::ProfileLookup::Unsure) continue;
        // An empty value, as in "USER=", is not Found; for this lookup it is the same as no key.
        EXPECT_EQ(r == kx::ProfileLookup::Found, !expected.empty()) << c.text;
        EXPECT_EQ(std::string(got), expected) << c.text;
    }
}

// The driver settings' marked keys: the first key whose name holds the mark, as the platform
// lists the keys, and the value the platform gives for that name.
TEST_F(Profile, TheMarkedKeyOfATextReadWholeIsThePlatformsToo) {
    // 265 characters with the mark at the end, too long for the 261-byte key buffer. The expected
    // result is no key at all: the search does not go on to ZZGRP, which follows it.
    std::string longKey = std::string(262, 'K') + "GRP";
    struct Case {
        std::string section;  // the ENVIRONMENT section's lines
        const char *marker;
        bool sure;
    } cases[] = {
        {"Z9GRP=5,100\r\nZ9CMD=10,400\r\n", "GRP", true},
        {"Z9GRP=5,100\r\nZ9CMD=10,400\r\n", "CMD", true},
        {"  z9grp = 1,2\r\nZ9GRP=3,4\r\n", "GRP", true},
        {"A=1\r\nBGRPX = \"7,8\"\r\n", "GRP", true},
        {"ABGRP=\r\n", "GRP", true},
        {"A=1\r\nB=2\r\n", "GRP", true},
        {longKey + "=1,2\r\nZZGRP=3,4\r\n", "GRP", true},
        {"", "GRP", true},
        {";ZZGRP=1,2\r\nYYGRP=3,4\r\n", "GRP", false},
        {"ZZGRP\r\nYYGRP=3,4\r\n", "GRP", false},
    };
    for (const Case &c : cases) {
        // The sections before and after also hold a GRP key. A search that strayed out of
        // ENVIRONMENT would return QQGRP or WWGRP, most visibly in the row whose section is empty.
        std::string text = "[OTHER]\r\nQQGRP=9,9\r\n[ENVIRONMENT]\r\n" + c.section + "[AFTER]\r\nWWGRP=8,8\r\n";
        kxtest::WriteText(dat, text);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        // What the keys listed by the platform and its value for the name give.
        std::vector<char> keys(8192);
        // With a null key the platform returns the names of the section's keys, each ended by a
        // null, and one more null after the last.
        DWORD n = GetPrivateProfileStringA("ENVIRONMENT", nullptr, "", keys.data(), 8192, dat.c_str());
        std::string expectedKey, expectedValue;
        for (const char *k = keys.data(); *k && k < keys.data() + n; k += std::strlen(k) + 1) {
            // The mark is matched with regard to case, while the platform looks up a key without
            // it. For "z9grp = 1,2" followed by "Z9GRP=3,4" the marked key is Z9GRP, but its value
            // is 1,2, that of the first line.
            if (!std::strstr(k, c.marker)) continue;
            if (std::strlen(k) <= 260) {
                expectedKey = k;
                expectedValue = Value(dat, "ENVIRONMENT", k);
                // A value that is too long is emptied but the key stays found, unlike a key name
                // that is too long, which leaves both empty.
                if (expectedValue.size() > 260) expectedValue.clear();
            }
            // The search ends at the first marked key even if its name was too long to use.
            break;
        }
        char key[261] = "x", value[261] = "x";
        kx::ProfileLookup r = kx::FindMarkedProfileKey(text.data(), static_cast<uint32_t>(text.size()),
                                                       "ENVIRONMENT", c.marker, key, value);
        EXPECT_EQ(r != kx::ProfileLookup::Unsure, c.sure) << c.section;
        if (r == kx::ProfileLookup::Unsure) continue;
        // Found depends on the key and not on its value: "ABGRP=" is Found with an empty value.
        // LookUpProfileText differs here, since it takes an empty value as missing.
        EXPECT_EQ(r == kx::ProfileLookup::Found, !expectedKey.empty()) << c.section;
        EXPECT_EQ(std::string(key), expectedKey) << c.section;
        EXPECT_EQ(std::string(value), expectedValue) << c.section;
    }
}

// Both texts are of kinds that the direct reader answers with Unsure, so GetDatabasePaths has to
// ask the platform. The expected paths are read from the platform too, so the test makes no claim
// of its own about how such texts are understood.
TEST_F(Profile, ATextLeftToThePlatformGivesThePlatformsPaths) {
    const char *texts[] = {
        "\xEF\xBB\xBF[ENVIRONMENT]\r\nUSER=Bob\r\n[Bob]\r\nFormName=C:\\b\\F.FLT\r\nGroupName=C:\\b\\G.GLT\r\n",
        "[ENVIRONMENT]\r\nX=1\r\n[ENVIRONMENT]\r\nUSER=Bob\r\n[Bob]\r\nFormName=C:\\b\\F.FLT\r\nGroupName=C:\\b\\G.GLT\r\n",
    };
    for (const char *text : texts) {
        kxtest::WriteText(dat, text);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        std::string user = Value(dat, "ENVIRONMENT", "USER");
        // Follows the same chain as the code under test; without a user there is no section to
        // look in and both names stay empty.
        std::string forms = user.empty() ? "" : Value(dat, user.c_str(), "FormName");
        std::string groups = user.empty() ? "" : Value(dat, user.c_str(), "GroupName");
        char f[261], g[261];
        EXPECT_EQ(kx::GetDatabasePaths(f, g), forms.empty() || groups.empty() ? 0 : 1) << text;
        // The buffers are compared after a failure as well, so a name that was not found must
        // leave an empty string behind.
        EXPECT_EQ(std::string(f), forms) << text;
        EXPECT_EQ(std::string(g), groups) << text;
    }
    // A profile longer than what is read whole is read key by key.
    std::string text = "[ENVIRONMENT]\r\nUSER=Bob\r\n[Bob]\r\nFormName=C:\\b\\F.FLT\r\nGroupName=C:\\b\\G.GLT\r\n";
    // The 300 sections take 19 to 21 bytes each and add 6190 bytes together.
    for (int i = 0; i < 300; ++i) text += "[Pad" + std::to_string(i) + "]\r\nKey=value\r\n";
    // Guards the test itself: with less padding the text could be read whole and the key by key
    // way would no longer be tried.
    ASSERT_GT(text.size(), 4096u);
    kxtest::WriteText(dat, text);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    char f[261], g[261];
    EXPECT_EQ(kx::GetDatabasePaths(f, g), 1);
    EXPECT_STREQ(f, "C:\\b\\F.FLT");
    EXPECT_STREQ(g, "C:\\b\\G.GLT");
}

TEST_F(Profile, CurrentDirectorySetting) {
    char dir[261];
    // The return value tells a stored setting from the fallback; the buffer is filled in both
    // cases, here with a drive root such as C:\.
    EXPECT_EQ(kx::GetCurrentDirSetting(dir), 0);  // no profile yet: the fallback
    EXPECT_EQ(std::string(dir).size(), 3u);
    EXPECT_FALSE(kxtest::Exists(dat));
    // The earlier read did not create the profile, so it is created here before a setting is
    // stored in it.
    ASSERT_EQ(kx::EnsureProfile(), 1);
    EXPECT_EQ(kx::SetCurrentDirSetting("D:\\FORMS"), 1);
    EXPECT_EQ(kx::GetCurrentDirSetting(dir), 1);
    EXPECT_STREQ(dir, "D:\\FORMS");
}

TEST_F(Profile, AProfilePathThatIsNoFileAndNoMemory) {
    // A directory in the way of the profile file: it "exists", so nothing is written, and
    // the user section cannot be read from it.
    CreateDirectoryA(dat.c_str(), nullptr);
    kx::PendingMessageId = 0;
    EXPECT_EQ(kx::EnsureProfile(), 1);  // it exists (as a directory) and is not touched
    char forms[261];
    EXPECT_EQ(kx::GetDatabasePaths(forms, nullptr), 0);
    // The directory has to go first, so that the failure below comes from the memory and not from
    // the path.
    RemoveDirectoryA(dat.c_str());
    // The memory failure of the work block.
    kxtest::FailNextAllocations(1);
    EXPECT_EQ(kx::GetDatabasePaths(forms, nullptr), 0);
    // Message 401 sets a memory failure apart from a missing name, which also returns 0 but leaves
    // the message at 0.
    EXPECT_EQ(kx::PendingMessageId, 401u);
}

// min, max and prefix are what GetFormNumberRange must give, from the GRP key; omin and omax are
// what GetOverlayNumberRange must give, from the CMD key.
struct RangeCase {
    const char *settings;  // ENVIRONMENT section of KXZ3.INI, or null for no file
    uint32_t min, max;
    const char *prefix;
    uint32_t omin, omax;
};

TEST_F(Profile, DriverSettingsRangesAndPrefix) {
    // Form numbers lie in 1 to 4096 and overlays in 0 to 255, which are also the defaults.
    // "0,9000" becomes 1 to 4096 and "10,400" becomes 10 to 255. A maximum below the minimum is
    // raised to it: "300,200" gives 300 to 300, and so does an overlay range of "300,5", although
    // 300 is above 255. The prefix is "_" and the two characters before GRP. The first GRP key
    // counts even with an empty value, so ABGRP gives "_AB" and CDGRP is not used.
    const RangeCase cases[] = {
        {nullptr, 1, 4096, "_Z3", 0, 255},
        {"Z9GRP=5,100\r\nZ9CMD=10,400", 5, 100, "_Z9", 10, 255},
        {"Z9GRP=0,9000", 1, 4096, "_Z9", 0, 255},
        {"Z9GRP=300,200", 300, 300, "_Z9", 0, 255},
        {"EDITOR=x\r\nABGRP=\r\nCDGRP=7,8", 1, 4096, "_AB", 0, 255},
        {"GRP=2,3", 2, 3, "_Z3", 0, 255},          // no two-character mark: default prefix
        {"LONGGRP=2,3", 2, 3, "_Z3", 0, 255},
        {"A?GRP=2,3", 2, 3, "_Z3", 0, 255},        // not a file name character
        {"XXCMD=300,5", 1, 4096, "_Z3", 300, 300},
    };
    for (const auto &c : cases) {
        // Each row starts without the settings file of the row before.
        kxtest::ResetDatabase();
        if (c.settings)
            kxtest::WriteText(kxtest::CompatSystemDir() + "\\KXZ3.INI",
                              std::string("[ENVIRONMENT]\r\n") + c.settings + "\r\n");
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        // None of these start values occurs as a result in the table, so an output that was left
        // unwritten fails.
        uint32_t min = 0, max = 0, omin = 9, omax = 9;
        char prefix[4] = "";
        kx::GetFormNumberRange(&min, &max, prefix);
        kx::GetOverlayNumberRange(&omin, &omax);
        const char *label = c.settings ? c.settings : "(none)";
        EXPECT_EQ(min, c.min) << label;
        EXPECT_EQ(max, c.max) << label;
        EXPECT_STREQ(prefix, c.prefix) << label;
        EXPECT_EQ(omin, c.omin) << label;
        EXPECT_EQ(omax, c.omax) << label;
    }
}

TEST_F(Profile, DriverSettingsAreLookedForInOrder) {
    char path[261];
    EXPECT_FALSE(kx::FindDriverProfile(path));
    kxtest::WriteText(SystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nQQGRP=1,2\r\n");
    ASSERT_TRUE(kx::FindDriverProfile(path));
    EXPECT_EQ(std::string(path), SystemDir() + "\\KXZ3.INI");
    // Both files exist from here on, so the path found shows which directory is asked first.
    kxtest::WriteText(kxtest::CompatSystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nRRGRP=1,2\r\n");
    ASSERT_TRUE(kx::FindDriverProfile(path));
    EXPECT_EQ(std::string(path), kxtest::CompatSystemDir() + "\\KXZ3.INI");
    // Reset first, so that the two earlier files do not compete with the one beside the module.
    kxtest::ResetDatabase();
    // Beside the module: its name with the mark "0P" at the 6th and 7th characters.
    char module[261], name[261];
    // The handle is that of the module holding the kx code, which need not be the running program;
    // the settings file name is derived from this module's name.
    GetModuleFileNameA(static_cast<HMODULE>(kx::ModuleHandle()), module, sizeof module);
    ASSERT_TRUE(kx::DriverProfileNameFor(module, name));
    // BinDir has to be the directory the module was loaded from, or the file would not lie beside
    // it.
    std::string beside = kxtest::BinDir() + "\\" + name;
    kxtest::WriteText(beside, "[ENVIRONMENT]\r\nSSGRP=4,9\r\n");
    ASSERT_TRUE(kx::FindDriverProfile(path));
    EXPECT_EQ(std::string(path), beside);
    uint32_t min, max;
    char prefix[4];
    kx::GetFormNumberRange(&min, &max, prefix);
    // The values 4 and "_SS" stand in this file alone, so the file is read and not just found.
    EXPECT_EQ(min, 4u);
    EXPECT_STREQ(prefix, "_SS");
    // This file lies in the program directory; left there, it could be found by later tests that
    // expect the default settings.
    DeleteFileA(beside.c_str());
}

// Sets a directory's last write an hour back, as a directory that has not changed lately.
void AgeDirectory(const std::string &dir) {
    HANDLE h = CreateFileA(dir.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << dir;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= 3600ull * 10000000ull;
    FILETIME old{t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
    CloseHandle(h);
}

TEST_F(Profile, ADriverSettingsProfileMadeBehindTheLibraryIsFoundAtTheNextCall) {
    // The library keeps "no driver settings profile" between calls while the directories it
    // looks in are unchanged; a profile written or moved into any of them by someone else is
    // seen by the very next call.
    char module[261], name[261];
    GetModuleFileNameA(static_cast<HMODULE>(kx::ModuleHandle()), module, sizeof module);
    ASSERT_TRUE(kx::DriverProfileNameFor(module, name));
    const std::string dirs[] = {kxtest::CompatSystemDir(), SystemDir(), kxtest::BinDir()};
    const std::string profiles[] = {dirs[0] + "\\KXZ3.INI", dirs[1] + "\\KXZ3.INI", dirs[2] + "\\" + name};
    struct Case {
        int place;
        bool moved;  // moved in from another directory instead of written there
    } cases[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};
    for (const Case &c : cases) {
        const std::string label = profiles[c.place] + (c.moved ? " moved in" : " written");
        for (const std::string &d : dirs) AgeDirectory(d);
        char path[261] = "x";
        EXPECT_FALSE(kx::FindDriverProfile(path)) << label;  // searched, and its absence kept
        EXPECT_STREQ(path, "");
        EXPECT_FALSE(kx::FindDriverProfile(path)) << label;  // the kept absence answers
        const std::string text = "[ENVIRONMENT]\r\nQQGRP=7,9\r\n";
        if (c.moved) {
            std::string other = kxtest::CompatSystemDir() + "\\..\\moved-in.tmp";
            kxtest::WriteText(other, text);
            ASSERT_TRUE(MoveFileA(other.c_str(), profiles[c.place].c_str())) << label;
        } else {
            kxtest::WriteText(profiles[c.place], text);
        }
        ASSERT_TRUE(kx::FindDriverProfile(path)) << label;
        EXPECT_EQ(std::string(path), profiles[c.place]) << label;
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        uint32_t min = 0, max = 0;
        char prefix[4] = "";
        kx::GetFormNumberRange(&min, &max, prefix);
        EXPECT_EQ(min, 7u) << label;
        EXPECT_STREQ(prefix, "_QQ") << label;
        // Taken away again: the next call finds none.
        DeleteFileA(profiles[c.place].c_str());
        EXPECT_FALSE(kx::FindDriverProfile(path)) << label;
    }
}

}  // namespace
