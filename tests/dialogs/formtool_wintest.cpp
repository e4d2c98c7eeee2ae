// formtool dialog formsettings: Form Settings opened from the console tool as a driver opens
// it, a form added through Add Form by the tool's scripted person, and what the driver gets
// back printed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "support/wintest.h"

namespace {

// What the tool printed, without the console's carriage returns.
std::string Printed(const kxtest::ToolRun &run) {
    std::string out;
    for (char c : run.out) {
        if (c != '\r') out += c;
    }
    return out;
}

TEST(FormtoolDialog, TheAddFormRoadWithoutAPersonPrintsTheChosenForm) {
    kxtest::ResetDatabase();
    ASSERT_EQ(kx::EnsureProfile(), 1);
    std::string forms = kxtest::TempDir();
    ASSERT_EQ(kx::SetCurrentDirSetting(forms.c_str()), 1);
    kxtest::ToolRun run = kxtest::Formtool("dialog formsettings res=600 --add-form Invoice --description \"Monthly\"");
    EXPECT_EQ(run.status, 0u) << run.out;
    EXPECT_EQ(Printed(run),
              "person: clicks \"Add Form Name...\"\n"
              "person: types \"Invoice\" and registers it\n"
              "person: presses OK\n"
              "KXCreateFormDlgEx(-111) = 1\nform number 0 -> 1\nform Invoice\n");
    char description[250] = "";
    EXPECT_EQ(kx::FindFormRecord(1, nullptr, description, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(description, "Monthly");

    // The same name again, from file mode (the driver's 0 with a named form there): refused,
    // both dialogs cancelled, the driver's number kept.
    run = kxtest::Formtool("dialog formsettings --add-form Invoice");
    EXPECT_EQ(run.status, 1u) << run.out;
    EXPECT_EQ(Printed(run),
              "person: checks \"Use Form Name\"\n"
              "person: clicks \"Add Form Name...\"\n"
              "person: types \"Invoice\" and registers it\n"
              "person: the library said: Specified form name already exists. Specify another form name.\n"
              "KXCreateFormDlgEx(-111) = 0\nform number 0 -> 0\n");

    // Codes the export refuses come back at once, without a window.
    run = kxtest::Formtool("dialog formsettings --code 5");
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(Printed(run), "KXCreateFormDlgEx(5) = 0\nform number 0 -> 0\n");
    run = kxtest::Formtool("dialog nosuchdialog");
    EXPECT_EQ(run.status, 1u);
    EXPECT_NE(run.out.find("unknown dialog"), std::string::npos) << run.out;
    run = kxtest::Formtool("dialog formsettings --sources 1");
    EXPECT_EQ(run.status, 1u);
}

}  // namespace
