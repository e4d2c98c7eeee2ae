// formtool confirm, run as a person runs it: the questions told with their reasons, the answer
// given, and what the driver is told.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/wintest.h"

namespace {

using kxtest::Formtool;
using kxtest::ToolRun;

bool Has(const ToolRun &r, const std::string &text) { return r.out.find(text) != std::string::npos; }

TEST(FormtoolConfirm, TellsEachQuestionAndTheAnswer) {
    kxtest::ResetDatabase();
    std::string dir = kxtest::TempDir();
    std::string page = dir + "\\page.prn";
    kxtest::WriteText(page, "PAGE DATA");
    std::string driver = dir + "\\drv.dll";
    ASSERT_TRUE(CopyFileA((kxtest::BinDir() + "\\sampledrv.dll").c_str(), driver.c_str(), FALSE));
    kxtest::WriteText(dir + "\\drv.ini", "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n[PrinterSpec3]\r\n"
                                         "Papers1=9,2100,2970,A4 210 x 297 mm\r\n");
    // The form has to be registered before a page can be recorded for it. The cases below depend
    // on this one overlay at 600 dpi.
    ASSERT_EQ(Formtool("devoverlay record form Invoice \"dir=" + dir + "\"").status, 0u);
    ASSERT_EQ(Formtool("record Invoice \"" + page + "\" res=600").status, 0u);
    const std::string d = " --driver \"" + driver + "\"";

    // says is the question or reason expected in the output, and told is the answer passed to the
    // driver.
    struct Case {
        std::string args;
        const char *says;
        const char *told;
    } cases[] = {
        {"confirm 0" + d, "message 600 (Yes/No, question icon)", "the driver is told: 1 (go on)"},
        {"confirm 0 --answer yes" + d, "answered: Yes", "the driver is told: 0 (return to the settings)"},
        {"confirm Invoice res=600" + d, "nothing is asked", "the driver is told: 1"},
        {"confirm Invoice res=600 paper=a3" + d, "why: no overlay of the form fits", "the driver is told: 1"},
        {"confirm Invoice res=600 --mode 2" + d, "message 604", "the driver is told: 0"},
        {"confirm Invoice res=300 --mode 2" + d, "nothing is asked", "the driver is told: 1"},
        {"confirm Invoice --mode 3" + d, "nothing is asked", "the driver is told: 1"},
    };
    for (const Case &c : cases) {
        // The exit status is 0 whether the driver is told 0 or 1, so the answer can only be read
        // from the text. In mode 2 the question appears at res=600, where the page was recorded,
        // and not at res=300.
        ToolRun r = Formtool(c.args);
        EXPECT_EQ(r.status, 0u) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.says)) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.told)) << c.args << "\n" << r.out;
    }
    // Badly formed commands end with status 2, even with no driver named.
    for (const char *bad : {"confirm", "confirm 0 --mode x", "confirm 0 --code 141", "confirm 0 --answer maybe"})
        EXPECT_EQ(Formtool(bad).status, 2u) << bad;
    // This command is well formed but names an unregistered form, so it ends with 1 instead of the
    // usage status.
    EXPECT_EQ(Formtool("confirm Nothing" + d).status, 1u);
}

}  // namespace
