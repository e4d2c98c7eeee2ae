// formtool says why: bad input is refused before the library is called, with the problem, the
// allowed values and the default; a failed export is reported with the library's own reason;
// every command uses the same exit status for the same kind of outcome.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/wintest.h"

namespace {

using kxtest::Formtool;
using kxtest::ToolRun;

class FormtoolSaysWhy : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        dir = kxtest::TempDir();
        std::string page = dir + "\\page.prn";
        kxtest::WriteText(page, "PAGE DATA");
        ASSERT_EQ(Formtool("devoverlay record form Invoice \"dir=" + dir + "\"").status, 0u);
        ASSERT_EQ(Formtool("record Invoice \"" + page + "\" res=600").status, 0u);
    }
    void TearDown() override { kxtest::ResetDatabase(); }
    std::string dir;
};

struct Case {
    std::string input;
    std::string message;  // a part of what formtool prints
    DWORD status;
};

TEST_F(FormtoolSaysWhy, BadInputAndRefusalsTable) {
    const std::string name25(25, 'N'), name30(30, 'M');
    const Case cases[] = {
        // Settings words: the problem, the allowed values, the default.
        {"search Invoice res=abc", "bad setting \"res=abc\": res is dots per inch, 1 to 65535 (default 600)", 1},
        {"search Invoice res=0", "res is dots per inch, 1 to 65535 (default 600)", 1},
        {"search Invoice zoom=-1", "zoom is percent, 0 to 65535 (default 100)", 1},
        {"search Invoice paper=b5", "paper is a4, a3, a5, letter or WIDTHxLENGTH in tenths of a millimetre", 1},
        {"search Invoice out=0x10", "out is the output paper, as paper= (default: the paper)", 1},
        {"search Invoice orient=up", "orient is portrait or landscape (default portrait)", 1},
        {"search Invoice colour=red", "colour is black or colour (default black)", 1},
        {"search Invoice mode=0x100", "mode is the print mode byte, 0 to 0xFF", 1},
        {"search Invoice caps=1,x", "caps is capability values 0 to 65535 separated by commas", 1},
        {"search Invoice foo=1", "unknown setting \"foo=1\": the keys are res, paper, out, orient, colour", 1},
        {"search Invoice 600", "\"600\" is not a setting: settings are key=value words", 1},
        {"devoverlay print form Invoice side=3", "side is 1 (front) or 2 (back) (default 1)", 1},
        // Names.
        {"formid " + name25, "the form name \"" + name25 + "\" has 25 characters: a form name has at most 24", 1},
        {"devoverlay record form " + name30, "has 30 characters: a form name has at most 24", 1},
        {"search " + name25, "has 25 characters: a form name has at most 24", 1},
        {"formid \"\"", "a form name cannot be empty", 1},
        {"devoverlay record form \"\"", "a form name cannot be empty", 1},
        // A directory for a new form that does not exist.
        {"devoverlay record form Other \"dir=C:\\no\\such\"", "the directory C:\\no\\such does not exist: dir= names "
                                                           "an existing directory for a new form's files (default: "
                                                           "the directory last used)", 1},
        // Printer form numbers.
        {"devoverlay print number 0", "printer form number 0: the printer numbers its stored forms 1 to 200", 1},
        {"devoverlay print number 201", "printer form number 201: the printer numbers its stored forms 1 to 200", 1},
        {"devoverlay print number x", "printer form number x: the printer numbers its stored forms 1 to 200", 1},
        {"devoverlay record number 5", "a printer form number is for printing only", 1},
        {"printer-number KXPrinter 0", "printer form number 0: the printer numbers its stored forms 1 to 200", 1},
        {"list -300", "the closing row carries a device overlay form number, -1 to -256", 1},
        // Lookups that find nothing and exports that refuse: the same status in every command.
        {"formid Nope", "no registered form is named \"Nope\"", 1},
        {"devname -5", "no form has the number -5", 1},
        {"search Nope", "no registered form is named \"Nope\"", 1},
        {"search Invoice paper=a3", "the library says: the last overlay entry compared was recorded on another "
                                    "paper size", 1},
        {"devoverlay print file C:\\none.KZP", "C:\\none.KZP does not exist: printing with a device overlay needs "
                                               "its file", 1},
        {"devoverlay record file C:\\x.txt", "C:\\x.txt: a device overlay is a .KZP file (or a colour .KZC file)", 1},
        {"devoverlay print file C:\\forms\\_Z300100.KZP", "names beginning with \"_\" are the library's own files", 1},
        {"record Invoice C:\\no\\page.prn", "cannot read the page file C:\\no\\page.prn", 1},
        // The command line itself.
        {"devname x", "\"x\" is not a form number", 2},
        {"devoverlay select form Invoice", "\"select\": the first word is print or record", 2},
        {"pagecolour Invoice flip", "\"flip\": the second word is set, clear or get", 2},
        {"frobnicate", "unknown command 'frobnicate'", 2},
        {"formid", "usage: formtool formid <name>", 2},
    };
    for (const Case &c : cases) {
        ToolRun r = Formtool(c.input);
        EXPECT_EQ(r.status, c.status) << c.input << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.input << "\n" << r.out;
    }
    // Refused input changed nothing: no form was made by the refused recordings.
    ToolRun list = Formtool("list");
    EXPECT_NE(list.out.find("2 row(s)"), std::string::npos) << list.out;
    // The same inputs, well formed, succeed.
    EXPECT_EQ(Formtool("formid Invoice").status, 0u);
    EXPECT_EQ(Formtool("search Invoice res=1200 zoom=100 paper=a4 orient=portrait colour=black mode=0x02").status, 0u);
}

TEST_F(FormtoolSaysWhy, AFailedExportCarriesTheLibrarysReason) {
    // A damaged form name list: the library refuses to register a form and says why.
    std::string forms = kxtest::SystemDir() + "\\KXZPA3.FLT";
    auto bytes = kxtest::ReadBytes(forms);
    bytes.push_back(0);
    kxtest::WriteBytes(forms, bytes);
    ToolRun r = Formtool("devoverlay record form Other \"dir=" + dir + "\"");
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("the library says: Failed to register form. (message 404)"), std::string::npos) << r.out;
}

TEST_F(FormtoolSaysWhy, AFailedPlatformCallIsNamedWithItsName) {
    // The form name list held by another program: the library's message and the platform's
    // own reason, with the file it failed on.
    std::string forms = kxtest::SystemDir() + "\\KXZPA3.FLT";
    HANDLE held = CreateFileA(forms.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ToolRun r = Formtool("devoverlay record form Other \"dir=" + dir + "\"");
    CloseHandle(held);
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("KXZPA3.FLT is in use by another program"), std::string::npos) << r.out;
    // A driver module that is not there.
    r = Formtool("papers C:\\no\\drv.dll 3");
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("C:\\no\\drv.dll does not exist"), std::string::npos) << r.out;
}

TEST(FormtoolExitStatus, ALibraryThatCannotBeLoaded) {
    SetEnvironmentVariableA("KX_DLL", "C:\\no\\such\\KXFORM64.DLL");
    ToolRun r = Formtool("formid Invoice");
    SetEnvironmentVariableA("KX_DLL", nullptr);
    EXPECT_EQ(r.status, 3u) << r.out;
    EXPECT_NE(r.out.find("cannot load C:\\no\\such\\KXFORM64.DLL"), std::string::npos) << r.out;
}

TEST(FormtoolUsage, NamesTheExitStatusAndTheInspectionCommands) {
    ToolRun r = Formtool("help");
    EXPECT_EQ(r.status, 0u);
    size_t road = r.out.find("The driver's road"), inspection = r.out.find("Inspection:");
    ASSERT_NE(road, std::string::npos) << r.out;
    ASSERT_NE(inspection, std::string::npos) << r.out;
    // The commands that only inspect the files are listed under inspection, the road's above it.
    for (const char *command : {"\n  show ", "\n  check ", "\n  where "})
        EXPECT_GT(r.out.find(command), inspection) << command;
    for (const char *command : {"\n  search ", "\n  record ", "\n  formid ", "\n  list "})
        EXPECT_LT(r.out.find(command), inspection) << command;
    for (const char *line : {"0  done", "1  not done", "2  usage", "3  the library cannot be loaded"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace
