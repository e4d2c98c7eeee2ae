// The platform layer's host stand-ins and the sentences of the platform error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "frame/owner.h"
#include "frame/platform.h"
#include "registry_cases.h"

namespace {

// These tests put an error into the platform layer's single last-error record, or let a failing
// call do so, and read it back as fields or as a sentence. Describe does both steps; it fills the
// buffer with 'x' first, so that a missing terminator would show, and checks that the returned
// length is that of the text. The module test installs named entries and then loads them as if
// they were a library. The owner test counts releases in a global. The registry cases from the
// included header run in this program too.
std::string Describe(kx::PlatformCall call, const char *name, const char *item, uint32_t code,
                     size_t size = 600) {
    kx::NotePlatformError(call, name, item, code);
    char text[600];
    std::memset(text, 'x', sizeof text);
    size_t n = kx::DescribePlatformError(kx::LastPlatformError(), text, size);
    EXPECT_EQ(n, std::strlen(text));
    return text;
}

TEST(PlatformError, OneSentencePerKindOfFailure) {
    using kx::PlatformCall;
    // The code picks the wording and the call supplies the verb or the kind of object. EIO has no
    // wording of its own, so it falls to the general form with its number, 5. The item is used
    // where a name has two parts, such as an entry of a module or a value of a key.
    struct Case {
        PlatformCall call;
        const char *name, *item;
        uint32_t code;
        const char *sentence;
    } cases[] = {
        {PlatformCall::OpenFile, "C:\\forms", nullptr, ENOENT, "C:\\forms does not exist"},
        {PlatformCall::OpenFile, "C:\\a.kzp", nullptr, EACCES, "access to C:\\a.kzp is denied"},
        {PlatformCall::OpenFile, "C:\\a.kzp", nullptr, EWOULDBLOCK, "C:\\a.kzp is in use by another program"},
        {PlatformCall::OpenFile, "C:\\a.kzp", nullptr, EEXIST, "C:\\a.kzp already exists"},
        {PlatformCall::MoveFile, "C:\\a.kzp", nullptr, ENOSPC, "the disk is full: move C:\\a.kzp failed"},
        {PlatformCall::LoadModule, "C:\\d.dll", nullptr, ENOMEM, "not enough memory to load C:\\d.dll"},
        {PlatformCall::OpenFile, "C:\\a?", nullptr, ENAMETOOLONG, "C:\\a? is not a valid name"},
        {PlatformCall::DeleteFile, "C:\\a.kzp", nullptr, EIO, "delete C:\\a.kzp failed with error 5"},
        {PlatformCall::FindEntry, "C:\\d.dll", "KXFormHelpFile", ENOENT,
         "entry KXFormHelpFile of C:\\d.dll does not exist"},
        {PlatformCall::OpenKey, "HKEY_CURRENT_USER\\Software\\K", nullptr, ENOENT,
         "registry key HKEY_CURRENT_USER\\Software\\K does not exist"},
        {PlatformCall::ReadValue, "HKEY_CURRENT_USER\\Software\\K", "Port Info", ENOENT,
         "registry value HKEY_CURRENT_USER\\Software\\K\\Port Info does not exist"},
    };
    for (const auto &c : cases) EXPECT_EQ(Describe(c.call, c.name, c.item, c.code), c.sentence);

    // Cut to the buffer, always terminated; nothing kept says so.
    EXPECT_EQ(Describe(kx::PlatformCall::OpenFile, "C:\\forms", nullptr, ENOENT, 6), "C:\\fo");
    kx::ClearPlatformError();
    char text[40];
    kx::DescribePlatformError(kx::LastPlatformError(), text, sizeof text);
    EXPECT_STREQ(text, "no platform error");
    // With a size of 0 there is no room even for a terminator, and the length returned is 0.
    EXPECT_EQ(kx::DescribePlatformError(kx::LastPlatformError(), text, 0), 0u);

    // A name longer than the record's field is cut, not written past it.
    std::string longName(400, 'n');
    kx::NotePlatformError(kx::PlatformCall::OpenFile, longName.c_str(), longName.c_str(), ENOENT);
    EXPECT_EQ(std::strlen(kx::LastPlatformError().name), 260u);
    EXPECT_EQ(std::strlen(kx::LastPlatformError().item), 260u);
}

TEST(ModuleSeam, HostModulesAreTheirInstalledEntries) {
    static int a, b;
    // An entry is found by name or by ordinal: the first has the ordinal 0 and the second a null
    // name. The variables serve just as distinct addresses.
    const kx::HostModuleEntry entries[] = {{"First", 0, &a}, {nullptr, 14, &b}};
    kx::InstallHostModule("help.ocx", entries, 2);
    {
        kx::ModuleOwner m(kx::LoadModule("help.ocx"));
        ASSERT_TRUE(m);
        EXPECT_EQ(kx::FindEntry(m.get(), "First"), &a);
        EXPECT_EQ(kx::FindEntryByOrdinal(m.get(), 14), &b);
        EXPECT_EQ(kx::FindEntry(m.get(), "Second"), nullptr);
        EXPECT_STREQ(kx::LastPlatformError().name, "help.ocx");
        EXPECT_STREQ(kx::LastPlatformError().item, "Second");
        // "First" carries 0 in its ordinal field, yet a search for ordinal 0 must not find it.
        EXPECT_EQ(kx::FindEntryByOrdinal(m.get(), 0), nullptr);
    }
    // Installing an empty list takes the module away again. The block above ends first, so its
    // owner is gone by then.
    kx::InstallHostModule("help.ocx", nullptr, 0);
    EXPECT_FALSE(kx::ModuleOwner(kx::LoadModule("help.ocx")));
    EXPECT_EQ(kx::LastPlatformError().call, kx::PlatformCall::LoadModule);
}

// The release function is a template argument and cannot carry state, so the count lives here and
// is set to 0 at the start of the test.
int g_released = 0;
void CountRelease(int *) { ++g_released; }

TEST(OwnerTemplate, ReleasesOnceOnEveryPathAndNotWhatWasHandedOn) {
    static int x, y;
    g_released = 0;
    {
        kx::Owner<int, CountRelease> o(&x);
        o.reset(&y);  // the first is released at once
        EXPECT_EQ(g_released, 1);
        EXPECT_EQ(o.get(), &y);
    }
    EXPECT_EQ(g_released, 2);
    {
        kx::Owner<int, CountRelease> o(&x);
        // After release() the owner is empty, so leaving the block adds nothing and the count
        // stays at 2.
        EXPECT_EQ(o.release(), &x);
        EXPECT_FALSE(o);
    }
    EXPECT_EQ(g_released, 2);
    { kx::Owner<int, CountRelease> empty; }
    EXPECT_EQ(g_released, 2);
}

}  // namespace
