// The diagnostic log's switches and appending.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "printercomm/fmi.h"
#include "printercomm/log.h"
#include "printercomm/settings.h"
#include "support/hosttest.h"
#include "support/libraryvalues.h"

namespace {

// Binary mode keeps the "\r\n" line ends comparable. A file that cannot be opened reads as an
// empty string.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DiagnosticLog, Switches) {
    // Starts non-empty to show that a disabled log also clears the caller's path. The lengths
    // passed below include the terminator, so 300 characters make 301 bytes against a buffer of
    // 261.
    char path[261] = "x";
    kxtest::ClearLibraryValues();
    EXPECT_EQ(kx::IsDiagnosticLogEnabled(path), 0);
    EXPECT_EQ(path[0], 0);
    kxtest::SetLibraryValue("Logout File", "", 1);  // empty: off
    EXPECT_EQ(kx::IsDiagnosticLogEnabled(path), 0);
    std::string tooLong(300, 'p');
    kxtest::SetLibraryValue("Logout File", tooLong.c_str(), 301);  // larger than the buffer: off
    EXPECT_EQ(kx::IsDiagnosticLogEnabled(path), 0);
    kxtest::SetLibraryValue("Logout File", "C:\\kx.log", 10);
    EXPECT_EQ(kx::IsDiagnosticLogEnabled(path), 1);
    EXPECT_STREQ(path, "C:\\kx.log");
    // The log's own value does not switch on the dump.
    EXPECT_EQ(kx::IsKJLDumpEnabled(path), 0);

    struct Case {
        const char *value;
        uint32_t length;
        int on;
    } cases[] = {{"1", 2, 1}, {"10", 3, 1}, {"0", 2, 0}, {"", 1, 0}, {"11111111111", 12, 0}};
    // Any non-zero number tried turns it on, except the eleven-digit one, which counts as off.
    for (const auto &c : cases) {
        kxtest::SetLibraryValue("Port Info", c.value, c.length);
        EXPECT_EQ(kx::IsPortInfoEnabled(), c.on) << c.value;
    }
    kxtest::ClearLibraryValues();
    EXPECT_EQ(kx::IsPortInfoEnabled(), 0);
}

TEST(DiagnosticLog, LinesAreAppended) {
    std::string root = kxtest::MakeHostRoot();
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the log appends to it.
        std::ofstream(root + "/C/kx.log") << "earlier\r\n";
    }
    kxtest::SetLibraryValue("Logout File", "C:\\kx.log", 10);
    // Two failures in a row: two lines after what the file held.
    const unsigned char bad[] = "@KJL";
    uint32_t n = 0;
    EXPECT_EQ(kx::LKJLCheck(bad, 4, &n), nullptr);
    // The log is opened by path through the setting, so lines from different callers end up in one
    // file in call order.
    kx::LogChannelLine("%s OpenChannel Error: %d\r\n", kx::kChannelLogPrefix, -3);
    kxtest::ClearLibraryValues();
    EXPECT_EQ(kx::LKJLCheck(bad, 4, &n), nullptr);  // off again: nothing more
    EXPECT_EQ(Slurp(root + "/C/kx.log"),
              "earlier\r\n[FMI] LKJLCheck Error(1): 4\r\n[KBAPI] OpenChannel Error: -3\r\n");
    // A missing folder makes the append fail with 0; it is not created.
    EXPECT_EQ(kx::AppendLogText("C:\\missing\\dir\\kx.log", "x"), 0);
    // The byte count decides what is written, so a zero byte does not end the data, and a missing
    // file is created.
    EXPECT_EQ(kx::AppendLogBytes("C:\\new.bin", "\0\1", 2), 1);
    EXPECT_EQ(Slurp(root + "/C/new.bin"), std::string("\0\1", 2));
}

}  // namespace
