// formtool's overlay road, run as a person runs it: the form made, overlays recorded, the
// search's choice and its reasons, a recording undone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/wintest.h"

namespace {

using kxtest::Formtool;
using kxtest::ToolRun;

bool Has(const ToolRun &r, const std::string &text) { return r.out.find(text) != std::string::npos; }

TEST(FormtoolOverlay, RecordSearchAndUndo) {
    kxtest::ResetDatabase();
    std::string dir = kxtest::TempDir();
    std::string page = dir + "\\page.prn";
    kxtest::WriteText(page, "PAGE DATA");
    // The quotes go round the whole dir= argument, so a temporary path with blanks still arrives
    // as one argument.
    ToolRun made = Formtool("devoverlay record form Invoice \"dir=" + dir + "\"");
    ASSERT_EQ(made.status, 0u) << made.out;
    EXPECT_TRUE(Has(made, "form number 1")) << made.out;
    ToolRun r600 = Formtool("record Invoice \"" + page + "\" res=600");
    ASSERT_EQ(r600.status, 0u) << r600.out;
    // This recording names the form by its number, the one above by its name. Its zoom of 50 is
    // what keeps it from fitting the searches below.
    ASSERT_EQ(Formtool("record 1 \"" + page + "\" res=300 zoom=50").status, 0u);
    // The recorded file: the library's header, then the page.
    std::string upper = dir;
    for (char &c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    auto bytes = kxtest::ReadBytes(upper + "\\_Z300100.KZP");
    // The header takes 319 bytes, and the 9 characters of the page text follow it.
    ASSERT_EQ(bytes.size(), 319u + 9);
    EXPECT_EQ(std::string(bytes.begin() + 319, bytes.end()), "PAGE DATA");

    // Neither recording has 1200 dpi. The 300 dpi entry drops out on its zoom, so the 600 dpi
    // entry is left and is reported as a fallback, not as an exact match.
    ToolRun found = Formtool("search Invoice res=1200");
    EXPECT_EQ(found.status, 0u);
    EXPECT_TRUE(Has(found, "_Z300100.KZP")) << found.out;
    EXPECT_TRUE(Has(found, "a fallback")) << found.out;
    EXPECT_TRUE(Has(found, "[0] _Z300100.KZP")) << found.out;
    EXPECT_TRUE(Has(found, "zoom rate differs")) << found.out;  // the 300 dpi entry, zoom 50

    // 16385 is 0x4001, a colour capability at level 1, so the colour of the recordings is what
    // decides here.
    ToolRun none = Formtool("search Invoice res=600 colour=colour caps=16385");
    EXPECT_TRUE(Has(none, "nothing fits (detail -3)")) << none.out;
    EXPECT_TRUE(Has(none, "colour differs")) << none.out;

    EXPECT_EQ(Formtool("search Invoice res=abc").status, 1u);
    // Undoing the second recording must delete its file and leave the 600 dpi entry as the only
    // one.
    ToolRun undo = Formtool("undo Invoice \"" + upper + "\\_Z300101.KZP\"");
    EXPECT_EQ(undo.status, 0u) << undo.out;
    EXPECT_FALSE(kxtest::Exists(upper + "\\_Z300101.KZP"));
    ToolRun after = Formtool("search Invoice res=600");
    EXPECT_TRUE(Has(after, "1 entry")) << after.out;
}

}  // namespace
