// The print-time confirmation and the overlay source choice with real printers: kbapi.dll
// reaches printersim on the loopback (KXNetwork by SNMP, KXLocal by the job language), and
// the storage list and sample jobs go through wine's spooler and CUPS to printersim's job port,
// and the Thumbnail opens the printer's page through the shell's http handler.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/printtime.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/messages.h"
#include "kxform.h"
#include "printercomm/port.h"
#include "support/dialogdriver.h"
#include "support/dialogfixture.h"
#include "support/printersim.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace {

using kxtest::BoxIcon;
using kxtest::BoxSeen;
using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;

using kxtest::MessageText;

// Copies by iterators, so zero bytes in a job or log file are kept instead of ending the text
// early.
std::string FileText(const std::vector<unsigned char> &b) { return std::string(b.begin(), b.end()); }

class PrintTimePrinter : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::Printersim sim = kxtest::FindPrintersim();
        if (!sim.missing.empty()) GTEST_SKIP() << sim.missing;
        sim_ = sim.dir;
        int snmp = 0, kjl = 0, job = 0;
        // All three ports must be read, so a line that lacks one stops the set-up here, before a
        // port left at 0 reaches QueueSections.
        ASSERT_EQ(std::sscanf(sim.ports.c_str(), "snmp %d kjl %d job %d", &snmp, &kjl, &job), 3);
        char port[261];
        // Checked before the database is reset, so a machine without the queue skips with nothing
        // changed.
        if (!kx::GetPrinterPortName("KXLocal", port, sizeof port))
            GTEST_SKIP() << "no CUPS queue KXLocal (is cupsd installed?)";
        kxtest::ResetDatabase();
        ASSERT_EQ(kx::EnsureProfile(), 1);
        std::string d = kxtest::TempDir();
        lib_ = kxtest::ChannelCopy(d, "kbtime", kxtest::QueueSections(snmp, kjl));
        ASSERT_FALSE(lib_.empty());
        // Sizes are in tenths of a millimetre: 2100 by 2970 is the 210 x 297 mm of the A4 name.
        drv_ = kxtest::StandInDriver(d, "drv", "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n"
                                               "[PrinterSpec3]\r\nPapers1=9,2100,2970,A4 210 x 297 mm\r\n"
                                               "Resolutions=300,600\r\n");
        ASSERT_FALSE(drv_.empty());
        // The printer holds Inv as number 3 and Letter as number 5. GONE must stay out of this
        // list, because the first test needs a form the printer lacks.
        kxtest::WriteText(sim_ + "\\state", "form 3 1 7 Inv\nform 5 2 9 Letter\n");
        settings_ = kxtest::A4Settings(600);
    }
    // The device overlay form for printing, naming a stored form.
    int32_t StoredDevice(const std::string &name) {
        // The checks here are EXPECT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        int32_t n = 0;
        uint32_t room = 0;
        EXPECT_EQ(kx::AllocateFormId(1, "P", &n, &room), 1);
        // A leading byte 1 marks the place as a stored form's name, where a file form has its
        // directory. Adding the name with + keeps the escape to one byte: in a single literal, the
        // B and e of "\x01Beta" would be read as more hex digits.
        EXPECT_EQ(kx::AddFormRecord(n, "P", "", ("\x01" + name).c_str(), 1), 1);
        return n;
    }
    // The journal may already hold jobs, so compare this with a count taken before the action.
    size_t JournalLines() { return kxtest::FileLines(sim_ + "\\jobs").size(); }

    std::string sim_, lib_, drv_;
    OverlaySettings settings_{};
};

// One context goes through three cases in turn: a form the printer lacks, a form whose record
// differs from the stored one, and a local printer. The second case rewrites the same form number,
// so the order matters.
TEST_F(PrintTimePrinter, ConfirmationAsksTheNetworkPrinterAboutItsStoredForm) {
    // Missing from the printer's storage: 607, and the job goes back to the settings.
    ConfirmContext c{"KXNetwork", drv_.c_str(), &settings_, lib_.c_str(), StoredDevice("GONE"), 1};
    BoxSeen box;
    // The first lambda makes the call that blocks in its dialog; the second plays the person who
    // answers it.
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXSetFormConfirmEx)(nullptr, 131, &c); },
                             [&](Person &p) { box = p.Answer("Form Overlay", IDOK); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(box.text, MessageText(607));
    EXPECT_EQ(box.icon, BoxIcon::Question);
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});

    // Held, but recorded in colour with a print layout: the comparison dialog shows how.
    kx::UpdateFormRecord(c.formNumber, "P", "", "\x01Inv", 1, nullptr, nullptr);
    // The same call runs twice, once for each answer: Cancel gives 1 and the job prints, OK gives
    // 0.
    for (int button : {IDCANCEL, IDOK}) {
        r = DriveDialogs([&] { return KX_EXPORT(KXSetFormConfirmEx)(nullptr, 131, &c); },
                         [&](Person &p) {
                             Window d = p.Find("Cannot find the overlay data");
                             ASSERT_TRUE(d);
                             std::vector<std::string> rows = d.Rows(IDC_NF_LIST);
                             // Must hold before rows[0] and rows[1] are read; it also shows that
                             // no third difference is listed.
                             ASSERT_EQ(rows.size(), 2u);
                             // Only the first column and its tab are compared, 6 characters here
                             // and 13 in the next row, so the values after it are free to vary.
                             EXPECT_EQ(rows[0].substr(0, 6), "Color\t");
                             EXPECT_EQ(rows[1].substr(0, 13), "Print Layout\t");
                             d.Click(button);
                             p.Gone("Cannot find the overlay data");
                         });
        EXPECT_EQ(r, button == IDOK ? 0 : 1);  // Yes: back to the settings
    }

    // A local printer is not asked: exactly as -131, which prints with the stored form.
    ConfirmContext local = c;
    local.printerName = "KXLocal";
    // The form still differs from its record, so a local printer that was asked would bring up a
    // dialog.
    for (int16_t code : {int16_t(131), int16_t(-131)}) {
        r = DriveDialogs([&] { return KX_EXPORT(KXSetFormConfirmEx)(nullptr, code, &local); },
                         [&](Person &p) { EXPECT_TRUE(p.Absent("Form Overlay", 300)); });
        EXPECT_EQ(r, 1) << code;
    }
}

TEST_F(PrintTimePrinter, OverlaySourcePrintsAtThePrinterAndOpensItsPreview) {
    // The shell's http handler is a recorder: the URL the Thumbnail opens lands in a file.
    std::string log = kxtest::TempDir() + "\\urls.txt";
    SetEnvironmentVariableA("KX_URL_LOG", log.c_str());
    // Both parts are quoted, so a space in the program's path or in the URL does not split the
    // command.
    std::string command = "\"" + kxtest::BinDir() + "\\urlrecorder.exe\" \"%1\"";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // A REG_SZ value's size includes the closing zero, hence the + 1.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
    RegCloseKey(key);
    // Replaces the state from set-up. The address given here is the one the preview URL must
    // carry.
    kxtest::WriteText(sim_ + "\\state", "address 192.0.2.7\nform 3 1 7 Inv\n");

    int32_t device = StoredDevice("Inv");
    SelectContext c{"KXNetwork", drv_.c_str(), 0, &settings_, lib_.c_str(), 0, 1, device};
    HelpWindowState help{};
    // Taken before the dialog opens, so both jobs count as new.
    size_t before = JournalLines();
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, &c, &help); },
                             [&](Person &p) {
                                 Window d = p.Find("Form Selection");
                                 ASSERT_TRUE(d);
                                 EXPECT_TRUE(d.Checked(IDC_D2_STORAGE_CHOICE));
                                 EXPECT_EQ(d.Text(IDC_D2_STORAGE_NAME), "Inv");
                                 // A network printer: the storage is browsed and previewed.
                                 EXPECT_TRUE(d.Enabled(IDC_D2_BROWSE));
                                 EXPECT_TRUE(d.Enabled(IDC_D2_THUMBNAIL));
                                 d.Click(IDC_D2_THUMBNAIL);
                                 d.Click(IDC_D2_PRINT_LIST);
                                 // The list and the sample each ask first and are sent only on
                                 // Yes; the Thumbnail click before them asks nothing.
                                 BoxSeen ask = p.Answer("Form Overlay", IDYES);
                                 EXPECT_EQ(ask.text, MessageText(505));
                                 d.Click(IDC_D2_PRINT_SAMPLE);
                                 EXPECT_EQ(p.Answer("Form Overlay", IDYES).text, MessageText(506));
                                 // Cancel gives 0 but does not take back the two jobs already
                                 // sent.
                                 d.Click(IDCANCEL);
                                 p.Gone("Form Selection");
                             });
    EXPECT_EQ(r, 0);
    // Jobs pass through the spooler and arrive later: up to 600 waits of 100 ms, about a minute.
    for (int i = 0; i < 600 && JournalLines() < before + 2; ++i) Sleep(100);
    ASSERT_EQ(JournalLines(), before + 2) << "the list and sample jobs did not arrive at the printer";
    std::string journal = FileText(kxtest::ReadBytes(sim_ + "\\jobs"));
    std::vector<std::string> lines = kxtest::FileLines(sim_ + "\\jobs");
    ASSERT_GE(lines.size(), 2u);
    // The list was clicked first, so it is the last line but one and the sample is the last.
    EXPECT_NE(lines[lines.size() - 2].find(" list "), std::string::npos) << journal;
    EXPECT_NE(lines.back().find(" sample Inv "), std::string::npos) << journal;
    std::string urls;
    // Waits up to about 30 seconds for a line end, since a read before it could catch a URL only
    // partly written.
    for (int i = 0; i < 300 && urls.find('\n') == std::string::npos; ++i) {
        urls = FileText(kxtest::ReadBytes(log));
        if (urls.find('\n') == std::string::npos) Sleep(100);
    }
    // Cutting at the first CR or LF accepts either style of line end.
    EXPECT_EQ(urls.substr(0, urls.find_first_of("\r\n")), "http://192.0.2.7/formpreview.cgi?form=Inv");

    // A local printer: browsed, not previewed.
    c.printerName = "KXLocal";
    // Same context and form; only the printer name has changed, so the Thumbnail's state depends
    // on that alone.
    r = DriveDialogs([&] { return KX_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, &c, &help); },
                     [&](Person &p) {
                         Window d = p.Find("Form Selection");
                         ASSERT_TRUE(d);
                         EXPECT_TRUE(d.Enabled(IDC_D2_BROWSE));
                         EXPECT_FALSE(d.Enabled(IDC_D2_THUMBNAIL));
                         d.Click(IDCANCEL);
                         p.Gone("Form Selection");
                     });
    EXPECT_EQ(r, 0);
}

}  // namespace
