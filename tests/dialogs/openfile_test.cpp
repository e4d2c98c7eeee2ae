// The decisions of the open-file dialogs: the hooks' file-name rule and the fields' texts.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/openfile.h"

namespace {

TEST(OpenFile, FileNameRuleOfTheHooks) {
    struct Case {
        const char *name;
        bool kzcFilter;
        bool accepted;
    } cases[] = {
        {"", false, true},  // the system dialog handles an empty name
        {"A.kzp", false, true},
        {"A.KZP", false, true},
        {"C:\\forms\\A.Kzp", false, true},
        {"_A.KZP", false, false},
        {"C:\\forms\\_A.KZP", false, false},
        {"C:\\_forms\\A.KZP", false, true},  // only the file's own name counts
        {"_A.KZP", true, true},             // a filter with ".KZC" lets "_" names through
        {"A.TXT", false, false},
        {"A.TXT", true, false},
        {"A", false, false},
        {"A.KZP.TXT", false, false},
        {"A.TXT.KZP", false, true},
        {"C:\\a.kzp\\B", false, false},
        {"A.KZC", true, false},  // the rule's extension is ".KZP" whatever the filter
    };
    for (const Case &c : cases) {
        EXPECT_EQ(kx::AcceptsChosenFileName(c.name, c.kzcFilter), c.accepted) << c.name;
    }
}

TEST(OpenFile, FilterMentionsKzcInAnyOfItsTexts) {
    EXPECT_FALSE(kx::FilterMentionsKzc("Form File(*.KZP)\0*.KZP\0"));
    EXPECT_TRUE(kx::FilterMentionsKzc("Form File (*.KZP,*.KZC)\0*.KZP;*.KZC\0"));
    EXPECT_TRUE(kx::FilterMentionsKzc("Colour\0*.kzc\0"));
    EXPECT_FALSE(kx::FilterMentionsKzc(""));
    EXPECT_FALSE(kx::FilterMentionsKzc(nullptr));
}

TEST(OpenFile, FieldTexts) {
    struct Case {
        const char *field, *name, *directory;
    } cases[] = {
        {"C:\\forms\\a.kzp", "a.kzp", "C:\\forms"},
        {"C:\\a.kzp", "a.kzp", "C:\\"},  // the root keeps its "\"
        {"a.kzp", "a.kzp", ""},          // no directory: the remembered one is used
        {"", "", ""},
        {"C:\\forms\\a?.kzp", "", "C:\\forms"},  // a name the file rules refuse starts empty
        {"C:\\forms\\", "", "C:\\forms"},
        {"\\\\srv\\share\\a.kzp", "a.kzp", "\\\\srv\\share"},
    };
    for (const Case &c : cases) {
        char name[261], directory[261];
        kx::SplitFileField(c.field, name, directory);
        EXPECT_STREQ(name, c.name) << c.field;
        EXPECT_STREQ(directory, c.directory) << c.field;
    }
    // A field of more than 260 characters is cut, never written past the buffers.
    std::string longField = "C:\\" + std::string(300, 'd') + "\\" + std::string(300, 'n');
    char name[261], directory[261];
    kx::SplitFileField(longField.c_str(), name, directory);
    EXPECT_EQ(std::string(name).size(), 260u);
    EXPECT_EQ(std::string(directory).size(), 260u);
}

TEST(OpenFile, DirectoryAnswerOfTheClassicHook) {
    struct Case {
        const char *directory, *text;
    } cases[] = {{"C:\\", "C:\\@"},
                 {"D:\\", "D:\\@"},
                 {"C:\\forms", "C:\\forms\\@"},
                 {"\\\\srv\\share\\", "\\\\srv\\share\\@"}};
    for (const Case &c : cases) {
        char out[261];
        kx::DirectoryAnswerText(c.directory, out);
        EXPECT_STREQ(out, c.text);
    }
    // A directory of 259 characters has no room for the name: it stays as it is, uncut.
    std::string full = "C:\\" + std::string(256, 'd');
    char out[261];
    kx::DirectoryAnswerText(full.c_str(), out);
    EXPECT_EQ(out, full);
    full.pop_back();  // 258: "\@" fits
    kx::DirectoryAnswerText(full.c_str(), out);
    EXPECT_EQ(out, full + "\\@");
}

}  // namespace
