// The print-time confirmation and the form selection dialogs: the real DLL's exports, as a
// driver calls them, with their real message boxes and dialogs driven as a person would; the
// database's bytes afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <mutex>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/formsettings.inc"
#include "dialogs/printtime.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/messages.h"
#include "kxform.h"
#include "overlay/confirm.h"
#include "overlay/search.h"
#include "support/dialogdriver.h"
#include "support/dialogfixture.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace {

using kxtest::BoxIcon;
using kxtest::BoxSeen;
using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;
using Bytes = std::vector<unsigned char>;

// The dialogs are expected to show texts from here: the model name when the caller passes no
// printer name, and the paper names that belong to ids 9 and 8. A change to these names must be
// carried into the expected rows below.
const char kDriverConfig[] =
    "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n"
    "[PrinterSpec3]\r\nModel=KX-3000\r\nResolutions=300,600\r\n"
    "Papers1=9,2100,2970,A4 210 x 297 mm;8,2970,4200,A3 297 x 420 mm\r\n";

using kxtest::MessageText;

// The part of a stored form record that the tests compare, decoded from the file's bytes by
// Records().
struct Record {
    int32_t number;
    std::string name;
    uint8_t side;
};

// Forms are set up through the library's own functions, but results are read back from the
// database files, so a test checks what was really stored. The tests count on an empty database at
// the start: the first form added is expected to get number 1.
class PrintTime : public kxtest::DialogTest {
protected:
    void SetUp() override {
        Prepare(kDriverConfig);
    }

    // The number is allocated first because the record is stored under it. The record's location
    // is the common forms folder, not a single file as for a device overlay.
    int32_t AddForm(const char *name, const char *description) {
        int32_t n = 0;
        EXPECT_EQ(kx::AllocateFormId(0, name, &n, nullptr), 1);
        EXPECT_EQ(kx::AddFormRecord(n, name, description, forms.c_str(), 1), 1);
        return n;
    }
    // Kind 1 allocates a device overlay number. The name tells the use, "P" for printing and "C"
    // for recording; the location is either a file's path or a marker byte followed by a name in
    // the printer's storage.
    int32_t AddDevice(const char *name, const std::string &location, uint8_t side) {
        int32_t n = 0;
        uint32_t room = 0;
        EXPECT_EQ(kx::AllocateFormId(1, name, &n, &room), 1);
        EXPECT_EQ(kx::AddFormRecord(n, name, "", location.c_str(), side), 1);
        return n;
    }
    // Records an overlay for a form under settings, as the driver does; its file.
    std::string RecordOverlay(int32_t form, OverlaySettings s) {
        // The export fills in the path of the overlay file. The filler page is appended to the
        // bytes already there, so that what the export wrote at the start of the file stays
        // intact.
        char path[261] = "";
        EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", form, path), 1);
        Bytes file = kxtest::ReadBytes(path);
        Bytes page(400, 0x1B);
        file.insert(file.end(), page.begin(), page.end());
        kxtest::WriteBytes(path, file);
        return path;
    }
    // Both files joined into one value, so that a single comparison before and after shows a
    // change in either of them.
    Bytes Database() const {
        Bytes b = kxtest::ReadBytes(kxtest::SystemDir() + "\\KXZPA3.FLT");
        Bytes g = kxtest::ReadBytes(kxtest::SystemDir() + "\\KXZPA3.GLT");
        b.insert(b.end(), g.begin(), g.end());
        return b;
    }
    // Reads the record file without the library: a header of 35 bytes, then records of 290 bytes
    // each. In a record the number is at 0, the name at 4 and the side at 285, so the second
    // record starts at 325 and its side is at byte 610.
    std::vector<Record> Records() const {
        Bytes b = kxtest::ReadBytes(kxtest::SystemDir() + "\\KXZPA3.FLT");
        std::vector<Record> out;
        // Without a full header there is no count to read, and the list stays empty.
        if (b.size() < 35) return out;
        // The number of records is the sum of two header fields, 32 bits at 27 and 16 bits at 31.
        size_t count = kx::GetU32(&b[27]) + kx::GetU16(&b[31]);
        // The size check keeps a count larger than the file from reading past its end: two records
        // need 35 + 2 * 290 = 615 bytes.
        for (size_t i = 0; i < count && 35 + 290 * (i + 1) <= b.size(); ++i) {
            const unsigned char *r = &b[35 + 290 * i];
            out.push_back({kx::GetI32(r), reinterpret_cast<const char *>(r + 4), r[285]});
        }
        return out;
    }
    // The location of a device overlay form for printing, as the search reads it.
    std::string Location(int32_t number) {
        // The text starts empty, so a search that writes nothing cannot leave stray bytes to
        // compare. Only a form named "P" is asked for; a recording form "C" of the same number
        // does not match.
        char text[261] = "";
        kx::ReadFormLocation(number, "P", text, nullptr);
        return text;
    }

};

// ---- the confirmation -------------------------------------------------------------------------

TEST_F(PrintTime, ConfirmationQuestionsAsTheBoxesShowThem) {
    // Each form stands for one state the confirmation can meet: an overlay that fits, no overlay
    // yet, a device form for recording, a device form whose file is absent, and a group file that
    // cannot be read.
    int32_t invoice = AddForm("Invoice", "");
    RecordOverlay(invoice, kxtest::A4Settings(600));
    int32_t empty = AddForm("Empty", "");
    int32_t recording = AddDevice("C", forms + "\\REC.KZP", 1);
    int32_t goneFile = AddDevice("P", forms + "\\GONE.KZP", 1);  // the file is not there
    int32_t broken = AddForm("Broken", "");
    RecordOverlay(broken, kxtest::A4Settings(600));
    char group[261] = "";
    ASSERT_EQ(kx::GetGroupInfoPath(broken, group), 1);
    // The group file is overwritten only after an overlay was recorded, so the form's record is in
    // order and just the file behind it is damaged.
    kxtest::WriteBytes(group, Bytes(70, 0x55));  // not a group information file any more

    // Each variant departs from the recorded overlay in one respect. 300 dpi on the same paper
    // still counts as a fallback match, while another paper does not fit at all.
    OverlaySettings a4 = kxtest::A4Settings(600), a4at300 = kxtest::A4Settings(300), a3 = a4;
    a3.paper = {2970, 4200, 2970, 4200, 8, "A3"};
    // The output paper is copied after the paper was changed; in the other order it would still be
    // A4.
    a3.outputPaper = a3.paper;
    // One call and what it must lead to: the question's message id, the button pressed, and the
    // value the export returns.
    struct Case {
        const char *what;
        int16_t code;
        int32_t form;
        uint16_t mode;
        OverlaySettings s;
        bool driverGiven;
        uint32_t id;  // 0: no box at all
        int answer;
        int result;
        BoxIcon icon;
        uint32_t then = 0;  // a second question, answered No
    };
    const BoxIcon Q = BoxIcon::Question;
    // Yes does not always mean 1. For questions 600, 601, 603 and 605 Yes returns 0, and where No
    // is tried it returns 1; question 604 is the other way round. In the case with two questions
    // the first Yes already settles the result: the No to 603 that follows leaves it at 0, though
    // a No to 603 alone gives 1.
    const Case cases[] = {
        {"no form, print, Yes", -131, 0, 1, a4, true, 600, IDYES, 0, Q},
        {"no form, print, No", -131, 0, 1, a4, true, 600, IDNO, 1, Q},
        {"no form, record, Yes", -131, 0, 2, a4, true, 601, IDYES, 0, Q},
        {"overlay found, print", -131, invoice, 1, a4, true, 0, 0, 1, Q},
        {"overlay of the same resolution, record, No", -131, invoice, 2, a4, true, 604, IDNO, 0, Q},
        {"overlay of the same resolution, record, Yes", -131, invoice, 2, a4, true, 604, IDYES, 1, Q},
        {"fallback overlay, record", -131, invoice, 2, a4at300, true, 0, 0, 1, Q},
        {"no overlay fits, print, Yes", -131, invoice, 1, a3, true, 603, IDYES, 0, Q},
        {"no overlay fits, print, No", -131, invoice, 1, a3, true, 603, IDNO, 1, Q},
        {"paper differs, record, Yes", -131, invoice, 2, a3, true, 605, IDYES, 0, Q},
        {"form without overlays, record", -131, empty, 2, a4, true, 0, 0, 1, Q},
        // Not the form for printing: asked, and then the search finds no form "P" of the number.
        {"the recording form while printing, Yes", -131, recording, 1, a4, true, 600, IDYES, 0, Q, 603},
        {"a damaged group file", -131, broken, 1, a4, true, 603, IDYES, 0, Q},
        {"a device overlay file that is gone", -131, goneFile, 1, a4, true, 603, IDNO, 1, Q},
        {"a form number that names nothing", -131, 999, 1, a4, true, 603, IDNO, 1, Q},
        {"mode 3", -131, invoice, 3, a3, true, 0, 0, 1, Q},
        {"a driver without capability lists", -131, invoice, 1, a3, false, 0, 0, 1, Q},
        {"131 on a printer that is not on a network port", 131, invoice, 1, a3, true, 603, IDYES, 0, Q},
    };
    // Taken once the forms are set up and before the first question, so that any difference at the
    // end comes from the confirmations.
    Bytes before = Database();
    for (const Case &c : cases) {
        // The context holds a pointer to changeable settings, so each case gets its own copy and
        // cannot be affected by the one before.
        OverlaySettings s = c.s;
        // A driver path that names no library stands for a driver whose capability lists cannot be
        // had. That case must return 1 without asking, even though the A3 settings would otherwise
        // bring up question 603.
        ConfirmContext context{"KX Printer", c.driverGiven ? driver.c_str() : "C:\\none\\missing.dll", &s,
                               "nochannel.dll", c.form, c.mode};
        SCOPED_TRACE(c.what);
        BoxSeen box, second;
        // The first function makes the call and the second plays the user. When no further box is
        // expected, the user watches for a while, so a box that appears late still fails the case.
        INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXSetFormConfirmEx)(nullptr, c.code, &context); },
                                 [&](Person &p) {
                                     if (c.id) box = p.Answer("Form Overlay", c.answer);
                                     if (c.then) second = p.Answer("Form Overlay", IDNO);
                                     else EXPECT_TRUE(p.Absent("Form Overlay", 300)) << c.what;
                                 });
        EXPECT_EQ(r, c.result) << c.what;
        // With no question expected, the box record was never filled in and there is nothing to
        // compare.
        if (!c.id) continue;
        EXPECT_EQ(box.text, MessageText(c.id)) << c.what;
        EXPECT_EQ(box.caption, "Form Overlay") << c.what;
        EXPECT_EQ(box.icon, c.icon) << c.what;
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"})) << c.what;
        if (c.then) EXPECT_EQ(second.text, MessageText(c.then)) << c.what;
    }
    EXPECT_EQ(Database(), before) << "a confirmation changed the database";
}

TEST_F(PrintTime, ConfirmationRefusesBadRecordsWithoutABox) {
    ConfirmContext context{"KX Printer", driver.c_str(), &settings, nullptr, 0, 1};
    // A copy, so that the first context stays complete. The calls with unknown codes use that one
    // and can therefore fail for nothing but their code.
    ConfirmContext noSettings = context;
    noSettings.settings = nullptr;
    INT_PTR r = DriveDialogs(
        [&] {
            // The results are added up and returned as one value, which has to be 0. The simulated
            // user does nothing, as no box may appear.
            int sum = 0;
            for (int16_t code : {int16_t(-131), int16_t(131)}) {
                sum += KX_EXPORT(KXSetFormConfirmEx)(nullptr, code, nullptr);
                sum += KX_EXPORT(KXSetFormConfirmEx)(nullptr, code, &noSettings);
            }
            for (int16_t code : {int16_t(0), int16_t(130), int16_t(-132), int16_t(141)})
                sum += KX_EXPORT(KXSetFormConfirmEx)(nullptr, code, &context);
            // The older export takes its arguments one by one; here the settings are the null
            // argument.
            sum += KX_EXPORT(KXSetFormConfirm)(nullptr, nullptr, "KX Printer", driver.c_str(), 0, 1);
            return sum;
        },
        [](Person &) {});
    EXPECT_EQ(r, 0);
}

TEST_F(PrintTime, ComparisonDialogListsWhatDiffers) {
    // Starting from a copy of the driver's settings and changing three things means that exactly
    // three rows must appear. The paper is given without a name, so its text has to be looked up
    // by id 8 in the driver's paper list.
    OverlaySettings form = settings;
    form.paper = {2970, 4200, 2970, 4200, 8, nullptr};
    form.resolution = 300;
    form.printLayout = 2;
    for (int button : {IDOK, IDCANCEL}) {
        INT_PTR r = DriveDialogs(
            [&] { return kx::ShowNotFoundDialog(nullptr, "KX Printer", driver.c_str(), &settings, &form); },
            [&](Person &p) {
                Window d = p.Find("Cannot find the overlay data");
                ASSERT_TRUE(d);
                // A row holds the name of the setting, the driver's value and the form's value,
                // parted by tabs.
                std::vector<std::string> rows = d.Rows(IDC_NF_LIST);
                ASSERT_EQ(rows.size(), 3u);
                EXPECT_EQ(rows[0], "Paper Size\tA4 210 x 297 mm\tA3 297 x 420 mm");  // names from the paper list
                EXPECT_EQ(rows[1], "Resolution\t600dpi\t300dpi");
                // Only the label and its tab, 13 characters, are compared; the wording of the two
                // layout values is left open.
                EXPECT_EQ(rows[2].substr(0, 13), "Print Layout\t");
                EXPECT_EQ(d.Text(IDC_NF_HEAD_DRIVER), "Driver");
                EXPECT_EQ(d.Text(IDC_NF_HEAD_FORM), "Form");
                EXPECT_EQ(d.Text(IDOK), "&Yes");
                if (button == IDOK) d.Picture("mesnotfound");
                d.Click(IDC_NF_LIST);  // other commands are ignored
                d.Click(button);
                p.Gone("Cannot find the overlay data");
            });
        // The returned values equal the button ids, IDOK being 1 and IDCANCEL 2.
        EXPECT_EQ(r, button == IDOK ? 1 : 2);
    }
}

// ---- the selection ------------------------------------------------------------------------------

TEST_F(PrintTime, SelectionExportsRefuseBadInputBeforeAnyWindow) {
    int32_t number = 0;
    // This context is complete, so the calls that use it fail because of a missing help argument
    // or a wrong code, not because of its contents.
    SelectContext context{"KX Printer", driver.c_str(), 0, &settings, nullptr, 0, 1, 0};
    INT_PTR r = DriveDialogs(
        [&] {
            // Each call leaves out just one thing: the help argument in the first four, the
            // context in the fifth, the place for the chosen number in the last.
            int sum = KX_EXPORT(KXFormDetailsDlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, &number,
                                                  nullptr) +
                      KX_EXPORT(KXFormDetails2Dlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, 1,
                                                   &number, nullptr) +
                      KX_EXPORT(KXFormDetails3Dlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, 1,
                                                   &number, nullptr) +
                      KX_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, &context, nullptr) +
                      KX_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, nullptr, &help) +
                      KX_EXPORT(KXFormDetailsDlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, nullptr,
                                                  &help);
            // Code 101 is the one the other tests open the dialog with. Its negative and its
            // neighbours must be refused even with a complete context and help.
            for (int16_t code : {int16_t(-101), int16_t(0), int16_t(100), int16_t(102)})
                sum += KX_EXPORT(KXFormDetailsDlgEx)(nullptr, code, &context, &help);
            return sum;
        },
        [](Person &) {});
    EXPECT_EQ(r, 0);
    // No form is added in this test, so the absent record file shows that the refused calls did
    // not create a database.
    EXPECT_FALSE(kxtest::Exists(kxtest::SystemDir() + "\\KXZPA3.FLT"));
}

TEST_F(PrintTime, FormDetailsReturnsTheChosenForm) {
    AddForm("Alpha", "The first form");
    int32_t beta = AddForm("Beta", "The second form");
    // Cancel goes first and OK second, each from the same starting number, to show that the number
    // changes only on OK.
    for (bool ok : {false, true}) {
        // The number works in both directions: on entry it chooses the row to select, here Beta in
        // row 1, and after OK it holds the chosen form.
        int32_t number = beta;
        INT_PTR r = DriveDialogs(
            [&] {
                return KX_EXPORT(KXFormDetails2Dlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, 1,
                                                    &number, &help);
            },
            [&](Person &p) {
                Window d = p.Find("Form Details");
                ASSERT_TRUE(d);
                EXPECT_EQ(d.Rows(IDC_FD_LIST), (std::vector<std::string>{"Alpha", "Beta"}));
                EXPECT_EQ(d.Selected(IDC_FD_LIST), 1);
                EXPECT_EQ(d.Text(IDC_FD_DESCRIPTION), "The second form");
                d.Select(IDC_FD_LIST, 0);
                // The description may follow the selection with a delay, so it is polled for up to
                // 100 * 20 ms = 2 seconds. The check after the loop reports a text that never
                // came.
                for (int i = 0; i < 100 && d.Text(IDC_FD_DESCRIPTION) != "The first form"; ++i) Sleep(20);
                EXPECT_EQ(d.Text(IDC_FD_DESCRIPTION), "The first form");
                if (ok) d.Picture("detail");
                d.Click(ok ? IDOK : IDCANCEL);
                p.Gone("Form Details");
            });
        EXPECT_EQ(r, ok ? 1 : 0);
        EXPECT_EQ(number, ok ? 1 : beta);
    }
}

TEST_F(PrintTime, FileSelectionChecksTheFileAndSavesItAsTheDeviceOverlayForPrinting) {
    int32_t form = AddForm("Invoice", "Monthly invoice");
    // A file of the user's own name: the library's own overlay files begin with "_".
    std::string file = forms + "\\INVOICE.KZP";
    // Copying a recorded overlay gives the dialog a file with real contents to check. The
    // recording itself runs inside this call, so the database is captured only afterwards.
    ASSERT_TRUE(CopyFileA(RecordOverlay(form, kxtest::A4Settings(600)).c_str(), file.c_str(), FALSE));
    Bytes before = Database();
    int32_t number = 0;  // registered forms exist, but none is current: the file choice opens
    INT_PTR r = DriveDialogs(
        [&] {
            return KX_EXPORT(KXFormDetailsDlg)(nullptr, &settings, 0, nullptr, driver.c_str(), 0, &number, &help);
        },
        [&](Person &p) {
            Window d = p.Find("Form Selection");
            ASSERT_TRUE(d);
            EXPECT_EQ(d.Text(IDC_D1_PRINTER), "KX-3000");  // the specification's name without a printer
            EXPECT_EQ(d.Text(IDC_D1_FILE), "");
            struct Case {
                std::string text;
                uint32_t id;
            } cases[] = {
                {"", 411},
                {" \t ", 411},
                {forms + "\\_A.KZP", 411},
                {forms + "\\A.TXT", 411},
                {forms + "\\A", 411},
                {forms + "\\a|b.KZP", 411},
                {forms + "\\a?.kzp", 411},
                {"C:\\" + std::string(290, 'd') + "\\A.KZP", 411},
                {forms + "\\MISSING.kzp", 615},
            };
            // Message 411 answers a name that is not acceptable, and 615 an acceptable name with
            // no file behind it. MISSING.kzp gets as far as 615, so the extension counts in lower
            // case too. The path of 290 letters comes to 299 characters and is refused for its
            // form before the file is looked for.
            for (const Case &c : cases) {
                SetWindowTextA(d.Item(IDC_D1_FILE), c.text.c_str());
                d.Click(IDOK);
                BoxSeen box = p.Answer("Form Overlay");
                EXPECT_EQ(box.text, MessageText(c.id)) << c.text;
                EXPECT_EQ(box.icon, BoxIcon::Stop) << c.text;
                // A refusal must leave the dialog open, since the next case types into the same
                // window.
                EXPECT_TRUE(d.Exists()) << c.text;
            }
            // Checked while the dialog is still open, before the accepted file below adds its
            // record.
            EXPECT_EQ(Database(), before) << "a refused file changed the database";
            SetWindowTextA(d.Item(IDC_D1_FILE), file.c_str());
            // OK is pressed only after the description has appeared or 2 seconds have passed,
            // which gives the dialog time to take in the new file name.
            for (int i = 0; i < 100 && d.Text(IDC_D1_DESCRIPTION).empty(); ++i) Sleep(20);
            d.Picture("detail1");
            d.Click(IDOK);
            p.Gone("Form Selection");
        });
    EXPECT_EQ(r, 1);
    // Device overlay forms have negative numbers, registered forms positive ones. The test stops
    // here otherwise, as the lookups below depend on the number.
    ASSERT_LT(number, 0);
    EXPECT_EQ(Location(number), file);
    std::vector<Record> records = Records();
    // One record is the invoice form and the other the new device overlay. The count is asserted
    // because the next checks read the second element.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].number, number);
    EXPECT_EQ(records[1].name, "P");
    EXPECT_EQ(records[1].side, 1);  // the file's own side

    // Opened again from the saved form, it shows the file and keeps the same form.
    int32_t again = number;
    r = DriveDialogs(
        [&] {
            return KX_EXPORT(KXFormDetailsDlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, &again,
                                               &help);
        },
        [&](Person &p) {
            Window d = p.Find("Form Selection");
            ASSERT_TRUE(d);
            EXPECT_EQ(d.Text(IDC_D1_PRINTER), "KX Printer");
            EXPECT_EQ(d.Text(IDC_D1_FILE), file);
            d.Click(IDOK);
            p.Gone("Form Selection");
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(again, number);
    // Still two records: OK on an unchanged file reuses the form and does not add another.
    EXPECT_EQ(Records().size(), 2u);
}

// The access keys of a dialog's controls ("&x" in their texts, "&&" being a plain "&"), each
// with the text it comes from; a key that two controls share reaches only the first of them.
std::vector<std::pair<char, std::string>> AccessKeys(HWND dialog) {
    std::vector<std::pair<char, std::string>> keys;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
            char text[256] = "";
            GetWindowTextA(child, text, sizeof text);
            for (const char *c = text; *c; ++c) {
                if (*c != '&') continue;
                if (c[1] == '&') {
                    ++c;
                    continue;
                }
                if (c[1]) {
                    reinterpret_cast<std::vector<std::pair<char, std::string>> *>(out)->emplace_back(
                        static_cast<char>(toupper(static_cast<unsigned char>(c[1]))), text);
                }
                break;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&keys));
    return keys;
}

void ExpectDistinctAccessKeys(HWND dialog) {
    std::vector<std::pair<char, std::string>> keys = AccessKeys(dialog);
    EXPECT_GE(keys.size(), 8u);
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = i + 1; j < keys.size(); ++j) {
            EXPECT_NE(keys[i].first, keys[j].first) << keys[i].second << " and " << keys[j].second;
        }
    }
}

TEST_F(PrintTime, OverlaySourceSavesAStoredFormWithItsSide) {
    int32_t recording = AddDevice("C", forms + "\\REC.KZP", 1);
    int32_t printing = AddDevice("P", std::string("\x01") + "FORM1", 1);
    struct Open {
        int32_t start;
        uint32_t mode;
    };
    // The stored form in print mode: storage layout, the name after the marker, To Front.
    int32_t number = printing;
    INT_PTR r = DriveDialogs(
        [&] {
            return KX_EXPORT(KXFormDetails2Dlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, 1,
                                                &number, &help);
        },
        [&](Person &p) {
            Window d = p.Find("Form Selection");
            ASSERT_TRUE(d);
            EXPECT_TRUE(d.Checked(IDC_D2_STORAGE_CHOICE));
            EXPECT_FALSE(d.Checked(IDC_D2_FILE_CHOICE));
            EXPECT_EQ(d.Text(IDC_D2_STORAGE_NAME), "FORM1");
            EXPECT_FALSE(d.Enabled(IDC_D2_FILE));
            EXPECT_FALSE(d.Enabled(IDC_D2_BROWSE));  // no browse of the storage without the channel
            EXPECT_TRUE(d.Enabled(IDC_D2_PRINT_SAMPLE));
            EXPECT_TRUE(d.Enabled(IDC_D2_PRINT_LIST));
            EXPECT_EQ(d.Item(IDC_D2_THUMBNAIL), nullptr);  // removed for the driver's -102
            EXPECT_TRUE(d.Checked(IDC_FRONT));
            ExpectDistinctAccessKeys(d.Handle());
            d.Picture("detail2-storage");
            // A name the storage does not accept is refused, for Print Sample and for OK.
            SetWindowTextA(d.Item(IDC_D2_STORAGE_NAME), "bad name");
            d.Click(IDC_D2_PRINT_SAMPLE);
            EXPECT_EQ(p.Answer("Form Overlay").text, MessageText(405));
            d.Click(IDOK);
            EXPECT_EQ(p.Answer("Form Overlay").text, MessageText(405));
            SetWindowTextA(d.Item(IDC_D2_STORAGE_NAME), "FORM2");
            d.Click(IDC_BACK);
            d.Click(IDOK);
            p.Gone("Form Selection");
        });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(number, printing);
    EXPECT_EQ(Location(printing), std::string("\x02") + "FORM2");
    std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].side, 2);

    // Record mode offers only the file; from the recording form it starts empty, and OK makes a
    // new device overlay form for printing only when a file is chosen.
    number = recording;
    r = DriveDialogs(
        [&] {
            return KX_EXPORT(KXFormDetails3Dlg)(nullptr, &settings, 0, "KX Printer", driver.c_str(), 0, 2,
                                                &number, &help);
        },
        [&](Person &p) {
            Window d = p.Find("Form Selection");
            ASSERT_TRUE(d);
            EXPECT_TRUE(d.Checked(IDC_D2_FILE_CHOICE));
            EXPECT_FALSE(d.Enabled(IDC_D2_STORAGE_CHOICE));
            EXPECT_FALSE(d.Enabled(IDC_D2_PRINT_SAMPLE));
            EXPECT_FALSE(d.Enabled(IDC_D2_PRINT_LIST));
            EXPECT_FALSE(d.Enabled(IDC_FRONT));
            EXPECT_EQ(d.Text(IDC_D2_FILE), "");
            d.Picture("detail2-file");
            d.Click(IDCANCEL);
            p.Gone("Form Selection");
        });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(number, recording);
}

TEST_F(PrintTime, OverlaySourceOfTheExtendedExport) {
    // Code 101 without a channel library: port kind 0, so neither Browse nor Thumbnail serve
    // the storage; the Thumbnail stays in the dialog.
    SelectContext context{"KX Printer", driver.c_str(), 0, &settings, nullptr, 0, 1, 0};
    // This export has no separate argument for the number: the context brings in 0, meaning no
    // current form, and receives the new form's number on OK.
    INT_PTR r = DriveDialogs([&] { return KX_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, &context, &help); },
                             [&](Person &p) {
                                 Window d = p.Find("Form Selection");
                                 ASSERT_TRUE(d);
                                 EXPECT_NE(d.Item(IDC_D2_THUMBNAIL), nullptr);
                                 EXPECT_FALSE(d.Enabled(IDC_D2_THUMBNAIL));
                                 // Browse is available at first because the file choice is active.
                                 // It goes off below once the storage is chosen, as there is no
                                 // channel to list the storage through.
                                 EXPECT_TRUE(d.Enabled(IDC_D2_BROWSE));
                                 d.Click(IDC_D2_STORAGE_CHOICE);
                                 // The file field going grey is the sign that the dialog has
                                 // handled the click, so the other controls are checked only after
                                 // that.
                                 for (int i = 0; i < 100 && d.Enabled(IDC_D2_FILE); ++i) Sleep(20);
                                 EXPECT_FALSE(d.Enabled(IDC_D2_FILE));
                                 EXPECT_FALSE(d.Enabled(IDC_D2_BROWSE));
                                 EXPECT_FALSE(d.Enabled(IDC_D2_THUMBNAIL));
                                 EXPECT_TRUE(d.Enabled(IDC_D2_STORAGE_NAME));
                                 EXPECT_TRUE(d.Enabled(IDC_FRONT));
                                 d.Type(IDC_D2_STORAGE_NAME, "STORED_1");
                                 d.Click(IDOK);
                                 p.Gone("Form Selection");
                             });
    EXPECT_EQ(r, 1);
    ASSERT_LT(context.formNumber, 0);
    // No side button was clicked, and the stored name carries marker 1, the front.
    EXPECT_EQ(Location(context.formNumber), std::string("\x01") + "STORED_1");
}

// ---- help ---------------------------------------------------------------------------------------

// What wine's WinHelpA hands to the WinHelp window: the command and data of each request.
std::mutex g_helpLock;
// Filled by the window procedure and read by the test, with g_helpLock held for both.
std::vector<std::pair<UINT, LONG>> g_helpRequests;

LRESULT CALLBACK HelpViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcA(hwnd, message, wParam, lParam);
    // The command is 16 bits at offset 2 and its data 32 bits at offset 4. They are copied out at
    // once, because the memory behind WM_COPYDATA is valid only while the message is being
    // handled.
    const auto *bytes = static_cast<const unsigned char *>(reinterpret_cast<const COPYDATASTRUCT *>(lParam)->lpData);
    std::lock_guard<std::mutex> hold(g_helpLock);
    g_helpRequests.push_back({kx::GetU16(bytes + 2), static_cast<LONG>(kx::GetU32(bytes + 4))});
    return TRUE;
}

TEST_F(PrintTime, EachSelectionDialogHasItsHelpTopicAndClosesItsHelp) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HelpViewerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MS_WINHELP";
    // The class stays another test's when it registered it first; a class of this test's own
    // goes again with its window, so that later tests register theirs.
    bool own = RegisterClassA(&wc) != 0;
    // A window of this class is what WinHelpA looks for before it starts a viewer, so the requests
    // come here. It is never shown.
    HWND viewer = CreateWindowA("MS_WINHELP", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    // The assertion below leaves the test at once, so the class has to be given back before it.
    if (!viewer && own) UnregisterClassA("MS_WINHELP", wc.hInstance);
    ASSERT_NE(viewer, nullptr);
    // If another test registered the class, the new window has that test's procedure. Setting it
    // on the window makes the requests arrive here in either case.
    SetWindowLongPtrA(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HelpViewerProc));
    int32_t alpha = AddForm("Alpha", "");
    // The number decides which dialog opens: a registered form brings up the details list, 0 the
    // selection. For the selection, the variant then picks the export and with it the layout.
    struct Open {
        int variant;
        int32_t number;
        const char *title;
    } opens[] = {{2, alpha, "Form Details"}, {1, 0, "Form Selection"}, {2, 0, "Form Selection"}};
    for (const Open &o : opens) {
        g_helpRequests.clear();
        int32_t number = o.number;
        DriveDialogs(
            [&] {
                return o.variant == 1 ? KX_EXPORT(KXFormDetailsDlg)(nullptr, &settings, 0, "KX Printer",
                                                                    driver.c_str(), 0, &number, &help)
                                      : KX_EXPORT(KXFormDetails2Dlg)(nullptr, &settings, 0, "KX Printer",
                                                                     driver.c_str(), 0, 1, &number, &help);
            },
            [&](Person &p) {
                Window d = p.Find(o.title);
                ASSERT_TRUE(d);
                EXPECT_TRUE(GetWindowLongPtrA(d.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
                DWORD_PTR r = 0;
                // The call waits for the click to be handled, up to 5 seconds, so that the topic
                // request is recorded before Cancel closes the dialog and its help.
                SendMessageTimeoutA(d.Item(IDC_HELP_BUTTON), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &r);
                d.Click(IDCANCEL);
                p.Gone(o.title);
            });
        std::lock_guard<std::mutex> hold(g_helpLock);
        // Two requests are expected, the topic from the Help button and the closing one when the
        // dialog ends. With another count the checks below could read past the end, so this dialog
        // is reported and skipped.
        if (g_helpRequests.size() != 2u) {
            ADD_FAILURE() << o.title << " " << o.variant << ": " << g_helpRequests.size() << " help requests";
            continue;
        }
        if (o.variant == 2 && o.number == 0) {
            // The overlay source's Help button shows the topic of a control.
            EXPECT_EQ(g_helpRequests[0].second, 12651);
        } else {
            // Topic 300001 belongs to the details list and 300002 to the file selection.
            EXPECT_EQ(g_helpRequests[0], (std::pair<UINT, LONG>{HELP_CONTEXT, o.number ? 300001 : 300002}));
        }
        EXPECT_EQ(g_helpRequests[1].first, static_cast<UINT>(HELP_QUIT)) << o.title;
    }
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(viewer);
    if (own) UnregisterClassA("MS_WINHELP", wc.hInstance);
}

}  // namespace
