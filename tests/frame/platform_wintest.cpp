// The platform layer on the real platform: modules by name and ordinal, registry values, and
// the last platform error as a sentence.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "frame/platform.h"
#include "kxform.h"
#include "registry_cases.h"
#include "support/wintest.h"

namespace {

// Real modules and files are used here to provoke failures, and Sentence() turns the platform
// layer's last-error record into text for comparison. That record is shared by all calls and stays
// until another failure or a clear, so Sentence() has to be read before the next call that may
// fail. The module test looks up entries of the DLL and of the help viewer in both ways. The table
// test runs one failing call per row.
std::string Sentence() {
    char text[600];
    kx::DescribePlatformError(kx::LastPlatformError(), text, sizeof text);
    return text;
}

TEST(ModuleSeam, EntriesByNameAndByOrdinal) {
    std::string path = kxtest::BinDir() + "\\KXFORM64.DLL";
    kx::ModuleOwner m(kx::LoadModule(path.c_str()));
    ASSERT_TRUE(m);
    void *byName = kx::FindEntry(m.get(), "KXGetFormListNum");
    ASSERT_NE(byName, nullptr);
    // Ordinal 2 is the first one the DLL assigns and belongs to KXGetFormListNum; ordinal 1, tried
    // further down, is free.
    EXPECT_EQ(kx::FindEntryByOrdinal(m.get(), 2), byName);
    EXPECT_EQ(kx::FindEntryAs<decltype(&KXGetFormListNum)>(m.get(), "KXGetFormListNum"),
              reinterpret_cast<decltype(&KXGetFormListNum)>(byName));

    EXPECT_EQ(kx::FindEntry(m.get(), "KXNoSuchExport"), nullptr);
    EXPECT_EQ(kx::LastPlatformError().call, kx::PlatformCall::FindEntry);
    // The module's name as the loader has it: compare without regard to case.
    std::string expected = "entry KXNoSuchExport of " + path + " does not exist";
    EXPECT_EQ(_stricmp(Sentence().c_str(), expected.c_str()), 0) << Sentence();
    EXPECT_EQ(kx::FindEntryByOrdinal(m.get(), 1), nullptr);
    // A failed search by ordinal is recorded with the number as text after a '#'.
    EXPECT_STREQ(kx::LastPlatformError().item, "#1");

    // The help viewer's entry that help is shown through, by its ordinal.
    kx::ModuleOwner help(kx::LoadModule("hhctrl.ocx"));
    ASSERT_TRUE(help);
    EXPECT_EQ(kx::FindEntryByOrdinal(help.get(), 14), kx::FindEntry(help.get(), "HtmlHelpA"));
    // Without this check, two failed lookups would compare equal above and pass.
    EXPECT_NE(kx::FindEntryByOrdinal(help.get(), 14), nullptr);
}

TEST(PlatformError, FailedCallsSayWhatFailedOnWhichName) {
    std::string dir = kxtest::TempDir();
    std::string held = dir + "\\held.dat";
    kxtest::WriteText(held, "x");
    // This handle stays open through the whole table, because the "held by an update" row needs
    // the file to be in use.
    kx::FileOwner update(kx::OpenFile(held.c_str(), kx::FileMode::Update));
    ASSERT_TRUE(update);

    struct Case {
        const char *what;
        // A plain function pointer takes just lambdas without captures, so the paths are passed in
        // as arguments.
        bool (*call)(const std::string &dir, const std::string &held);
        std::string sentence;
    } cases[] = {
        {"missing directory",
         [](const std::string &d, const std::string &) {
             return kx::OpenFile((d + "\\nodir\\a.dat").c_str(), kx::FileMode::Read) != nullptr;
         },
         dir + "\\nodir\\a.dat does not exist"},
        {"held by an update",
         [](const std::string &, const std::string &h) {
             return kx::OpenFile(h.c_str(), kx::FileMode::Update) != nullptr;
         },
         held + " is in use by another program"},
        {"made anew where it exists",
         [](const std::string &, const std::string &h) {
             kx::FileOwner f(kx::OpenFile((h + ".new").c_str(), kx::FileMode::CreateNew));
             return f && kx::OpenFile((h + ".new").c_str(), kx::FileMode::CreateNew) != nullptr;
         },
         held + ".new already exists"},
        {"delete of a missing file",
         [](const std::string &d, const std::string &) { return kx::DeletePath((d + "\\none").c_str()); },
         dir + "\\none does not exist"},
        {"missing module",
         [](const std::string &d, const std::string &) {
             return kx::LoadModule((d + "\\none.dll").c_str()) != nullptr;
         },
         dir + "\\none.dll does not exist"},
    };
    for (const auto &c : cases) {
        // Clearing first keeps a row from passing on the sentence left by the row before it.
        kx::ClearPlatformError();
        // Each call returns true if the operation that should fail went through.
        EXPECT_FALSE(c.call(dir, held)) << c.what;
        EXPECT_EQ(Sentence(), c.sentence) << c.what;
    }
    // Success leaves the last failure in place.
    update.reset();
    kx::FileOwner read(kx::OpenFile(held.c_str(), kx::FileMode::Read));
    EXPECT_TRUE(read);
    // The sentence is that of the table's last row, so a row added after it changes what is
    // expected here.
    EXPECT_EQ(Sentence(), dir + "\\none.dll does not exist");
}

}  // namespace
