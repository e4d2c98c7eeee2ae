// Form Settings, Add Form, Form/File Settings and the form name browse: the real dialogs of the
// DLL, opened through its exports as a driver opens them and driven as a person would. The
// database files' bytes are checked after each action.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dialogs/formsettings.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "kxform.h"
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


// The overlay rows and paper texts further down come from these Papers1 entries. An output paper
// with id 1 and 2159 x 2794 shows as "Letter 8.5 x 11 in", and one with id 256 of the same size
// gets the same text, so changing a name or size here changes the rows the overlay test expects.
const char kDriverConfig[] =
    "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\nHelpFile=C:\\help\\kx.hlp\r\n"
    "[PrinterSpec3]\r\nModel=KX-3000\r\nResolutions=300,600\r\n"
    "Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n";

// The helper posts clicks and selections, so that a click may open a box the person answers.
// Where no box follows, these wait until the dialog has handled the action, so that what is
// read next is what the dialog shows after it.
bool Usable(const Window &w, int id) {
    // The failure is recorded without an ASSERT, so the person's script carries on after an
    // unusable control and can still reach the clicks that close the dialog. Callers have to test
    // the result themselves before they send anything.
    HWND item = w.Item(id);
    bool ok = item && IsWindowVisible(item) && IsWindowEnabled(item);
    if (!ok) ADD_FAILURE() << "control " << id << " cannot be used";
    return ok;
}
void Press(const Window &w, int id) {
    if (!Usable(w, id)) return;
    DWORD_PTR r = 0;
    // BM_CLICK is sent, not posted, so the return means the dialog has finished with the click. If
    // the click opened a modal box the call would sit here until the five seconds ran out, because
    // the box keeps the dialog from returning. Use Window::Click for those buttons.
    SendMessageTimeoutA(w.Item(id), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &r);
}
// Selects the row whose text equals the argument exactly and then tells the dialog about it. Where
// two rows have the same text the last one wins, as the loop runs to its end. A missing text fails
// the test and leaves this function, but the caller's script goes on.
void Choose(const Window &w, int id, const std::string &text) {
    if (!Usable(w, id)) return;
    std::vector<std::string> rows = w.Rows(id);
    int index = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == text) index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0) << text;
    char cls[16] = "";
    // The rows may be in a combo box or in a list box, and the two take different messages and
    // notification codes. The window class decides which set is used; anything that is not a combo
    // box is treated as a list box.
    GetClassNameA(w.Item(id), cls, sizeof cls);
    bool combo = lstrcmpiA(cls, "ComboBox") == 0;
    SendMessageA(w.Item(id), combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    DWORD_PTR r = 0;
    // Setting the selection by message does not make the control notify its parent, so the dialog
    // would keep showing the previous row's description and overlays. The notification is
    // therefore sent by hand, with the control id in the low word and the code in the high word,
    // as the control itself would send it.
    SendMessageTimeoutA(w.Handle(), WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(w.Item(id)), SMTO_NORMAL, 5000, &r);
}

// A database record as the file holds it.
struct Record {
    int32_t number;
    std::string name;
    std::string description;
    // Becomes 1 when a paper source is assigned to the form and is 0 for a form added without one.
    uint16_t flags;
    // The source's own code from the driver's table, not its row in the list: choosing "Tray 1" in
    // row 1 stores 4.
    uint16_t source;
    // 1 is shown as "Front" and 2 as "Back".
    uint8_t side;
};

// Gives each test the prepared driver configuration, a way to open the dialog, and direct access
// to the database beneath it. Forms can be put there without the dialog, and what the dialog wrote
// is read back from the raw bytes, so a mistake in the dialog is not hidden by reading through the
// same dialog.
class FormSettings : public kxtest::DialogTest {
protected:
    void SetUp() override {
        Prepare(kDriverConfig);
    }

    // Opens Form Settings through KXCreateFormDlgEx with the driver's form number; the person
    // drives it. The export's result.
    int Open(int32_t *number, const std::function<void(Person &)> &person, int16_t code = -111,
             std::vector<PaperSourceEntry> sources = {}) {
        // The number goes in as the form the driver has now and comes back changed if the dialog
        // ends with OK. The result is 1 after OK and 0 after Cancel. The default code -111 gives a
        // dialog without paper source controls; 111 brings them in, and they show when a table is
        // passed.
        return OpenRequest<FormSettingsRequest>(KX_EXPORT(KXCreateFormDlgEx), number, person, code, sources);
    }

    // Stores a named form without going through the dialog. The number has to be allocated first,
    // since the record is filed under it; in a new database the first form gets 1 and the next 2,
    // which several tests rely on. The checks are EXPECTs because an ASSERT cannot leave a
    // function that returns a value.
    int32_t AddForm(const char *name, const char *description, uint8_t side = 1) {
        int32_t n = 0;
        EXPECT_EQ(kx::AllocateFormId(0, name, &n, nullptr), 1);
        EXPECT_EQ(kx::AddFormRecord(n, name, description, forms.c_str(), side), 1);
        return n;
    }

    // Records an overlay for a form under settings, as the driver does.
    void RecordOverlay(int32_t form, OverlaySettings s) {
        char path[261] = "";
        // The export comes first because it supplies the path. What the file holds by then is read
        // back and 400 bytes are added behind it, so whatever stood at its start stays in place.
        // The settings were passed by value, so the caller's copy stays the same whatever the
        // export does with them.
        ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", form, path), 1);
        Bytes page(400, 0x1B);
        Bytes file = kxtest::ReadBytes(path);
        file.insert(file.end(), page.begin(), page.end());
        kxtest::WriteBytes(path, file);
    }

    std::string ListPath() const { return kxtest::SystemDir() + "\\KXZPA3.FLT"; }
    // Joins the bytes of the three files in a fixed order, so that one comparison before and after
    // an action notices a change in any of them. The overlay data files and the remembered
    // directory are not part of it and need checks of their own.
    Bytes Database() const {
        Bytes b = kxtest::ReadBytes(ListPath());
        Bytes g = kxtest::ReadBytes(kxtest::SystemDir() + "\\KXZPA3.GLT");
        Bytes p = kxtest::ReadBytes(kxtest::SystemDir() + "\\KXZPA3.DAT");
        b.insert(b.end(), g.begin(), g.end());
        b.insert(b.end(), p.begin(), p.end());
        return b;
    }
    // Parses the list file by its layout: a 35 byte header, then records of 290 bytes. The record
    // total is the sum of two counts in the header, at 27 and 31. A file shorter than the header
    // gives an empty result.
    std::vector<Record> Records() const {
        Bytes b = kxtest::ReadBytes(ListPath());
        std::vector<Record> out;
        if (b.size() < 35) return out;
        size_t count = kx::GetU32(&b[27]) + kx::GetU16(&b[31]);
        // The size is tested along with the count, so a count larger than the file holds cannot
        // lead to a read past its end. Record 1 starts at 35 + 290 = 325 and is taken if the file
        // has at least 615 bytes.
        for (size_t i = 0; i < count && 35 + 290 * (i + 1) <= b.size(); ++i) {
            const unsigned char *r = &b[35 + 290 * i];
            // The name has 25 bytes, from 4 up to 29, which leaves room for 24 characters and the
            // terminating zero. The numbers sit at odd offsets such as 281 and 283, so they are
            // read through the byte helpers and not through a cast pointer.
            out.push_back({kx::GetI32(r), reinterpret_cast<const char *>(r + 4),
                           reinterpret_cast<const char *>(r + 29), kx::GetU16(r + 281), kx::GetU16(r + 283),
                           r[285]});
        }
        return out;
    }
    // For a named form this is its name, for a device form with a negative number the path of its
    // file. The buffer starts empty, so a call that writes nothing gives an empty string.
    std::string Location(int32_t number) {
        char text[261] = "";
        KX_EXPORT(KXGetDevFormName)(number, text);
        return text;
    }

};

// ---- the exports' checks ----------------------------------------------------------------------

TEST_F(FormSettings, ExportsRefuseTheirRecordsBeforeAnyWindow) {
    int32_t number = 0;
    FormSettingsRequest r{"KX Printer", driver.c_str(), &settings, &number, nullptr, nullptr, 0, nullptr};
    auto ex = KX_EXPORT(KXCreateFormDlgEx);
    auto plain = KX_EXPORT(KXCreateFormDlg);
    // A person who never sees a window: any dialog that opened would fail the test.
    INT_PTR result = DriveDialogs(
        [&] {
            // A null last argument is refused by the extended export with both valid codes and by
            // the plain export as well. The results are added up, and since a refusal gives 0, one
            // comparison at the end covers all ten calls.
            int sum = ex(nullptr, -111, &r, nullptr) + ex(nullptr, 111, &r, nullptr) +
                      plain(nullptr, &settings, "KX Printer", driver.c_str(), &number, nullptr, nullptr, nullptr);
            // The codes lie just beside -111 and 111 on both sides, plus 0, so a range test in
            // place of an exact one would let some of them through and open a dialog.
            for (int16_t code : {int16_t(-112), int16_t(110), int16_t(0), int16_t(112), int16_t(-110)})
                sum += ex(nullptr, code, &r, &help);
            sum += ex(nullptr, -111, nullptr, &help);
            // Works on a copy, so that the missing number is the one difference from the record
            // used before.
            FormSettingsRequest noNumber = r;
            noNumber.formNumber = nullptr;
            sum += ex(nullptr, -111, &noNumber, &help);
            return sum;
        },
        [](Person &) {});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(number, 0);
    // No form was added in this test, so the list file would exist only if a refused call had
    // created it.
    EXPECT_FALSE(kxtest::Exists(ListPath()));
}

// The plain export takes its values one by one in place of a record and has no table of sources.
// The source control is then absent from the dialog altogether, whereas code 111 without a table
// has the control but hides it.
TEST_F(FormSettings, ThePlainExportOpensTheDialogWithoutPaperSources) {
    AddForm("Alpha", "");
    int32_t beta = AddForm("Beta", "");
    int32_t number = 1;
    INT_PTR result = DriveDialogs(
        [&] {
            return KX_EXPORT(KXCreateFormDlg)(nullptr, &settings, "KX Printer", driver.c_str(), &number, nullptr,
                                              nullptr, &help);
        },
        [&](Person &p) {
            Window d = p.Find("Form Settings");
            ASSERT_TRUE(d);
            EXPECT_EQ(d.Item(IDC_FS_SOURCE), nullptr);
            Choose(d, IDC_FS_FORM_LIST, "Beta");
            d.Click(IDOK);
            p.Gone("Form Settings");
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(number, beta);
}

// ---- form names -----------------------------------------------------------------------------

TEST_F(FormSettings, AFormAddedIsInTheDatabaseAtOnceAlsoWhenFormSettingsIsCancelled) {
    // Number 0 leads to form names here because the database has no named form. As soon as one
    // exists, the same 0 opens the dialog in file mode, as the recording file test shows.
    int32_t number = 0;
    int result = Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        ASSERT_TRUE(d);
        // No named forms and the driver's number 0: form names, nothing to choose.
        EXPECT_TRUE(d.Checked(IDC_FS_USE_FORM_NAME));
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{"Undefined"});
        EXPECT_EQ(d.Selected(IDC_FS_FORM_LIST), 0);
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_EQ(d.Text(IDC_FS_ADD), "&Add Form Name...");
        EXPECT_EQ(d.Text(IDC_FS_NAME_LABEL), "&Form Name:");
        EXPECT_TRUE(d.Enabled(IDC_FS_OVERLAY_LIST));
        EXPECT_EQ(d.Item(IDC_FS_ASSIGN_SOURCE), nullptr);  // "FORMINFO" has no paper sources
        EXPECT_TRUE(GetWindowLongPtrA(d.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        d.Picture("formsettings-empty");

        d.Click(IDC_FS_ADD);
        Window a = p.Find("Add Form");
        ASSERT_TRUE(a);
        EXPECT_FALSE(a.Enabled(IDC_NF_BROWSE));  // nothing to browse yet
        EXPECT_TRUE(a.Checked(IDC_FRONT));
        EXPECT_EQ(a.Text(IDC_NF_DIRECTORY), forms);  // the remembered directory
        EXPECT_EQ(a.Text(IDC_NF_NAME_RULE),
                  "The printer's storage will accept the following characters:\nA-Z, a-z, 0-9, and ! ' ) ( - _ %");
        a.Type(IDC_NF_NAME, "Invoice");
        a.Type(IDC_NF_DESCRIPTION, "Monthly invoice");
        // Press waits for the radio button to change before the picture is taken; a posted click
        // might still be in the queue by then.
        Press(a, IDC_BACK);
        a.Picture("addform");
        a.Click(IDOK);
        p.Gone("Add Form");

        // The refresh shows the new form, selected, with its description and side.
        EXPECT_SOON_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{"Invoice"});
        EXPECT_EQ(d.Selected(IDC_FS_FORM_LIST), 0);
        EXPECT_EQ(d.Text(IDC_FS_DESCRIPTION), "Monthly invoice");
        EXPECT_EQ(d.Text(IDC_FS_SIDE), "Back");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Picture("formsettings-added");
        d.Click(IDCANCEL);
        p.Gone("Form Settings");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(number, 0);  // the driver's number changes only on OK
    // The record was written when Add Form was confirmed, so cancelling the parent dialog
    // afterwards does not take it back.
    auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].number, 1);
    EXPECT_EQ(records[0].name, "Invoice");
    EXPECT_EQ(records[0].description, "Monthly invoice");
    EXPECT_EQ(records[0].side, 2);
    char dir[261] = "";
    ASSERT_EQ(kx::GetCurrentDirSetting(dir), 1);
    EXPECT_EQ(std::string(dir), forms);
    EXPECT_EQ(Location(1), "Invoice");
}

TEST_F(FormSettings, AddFormRefusesBadNamesAndWritesNothing) {
    AddForm("Alpha", "The first form");
    AddForm("Beta", "The second form", 2);
    // Taken after both forms are stored, so the comparison at the end covers the dialog's doings
    // alone.
    Bytes before = Database();
    int32_t number = 2;
    Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        ASSERT_TRUE(d);
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(d.Selected(IDC_FS_FORM_LIST), 1);  // the driver's form
        EXPECT_EQ(d.Text(IDC_FS_SIDE), "Back");
        d.Click(IDC_FS_ADD);
        Window a = p.Find("Add Form");
        ASSERT_TRUE(a);
        // The cases are an empty name, one of blanks, both kinds of path separator, a name already
        // in the database, and 25 characters, one more than a record's name field can hold. The
        // duplicate has a message of its own; the others share one.
        struct Case {
            std::string name;
            const char *message;
        } cases[] = {
            {"", "Cannot use this form name. Specify another form name."},
            {"  \t", "Cannot use this form name. Specify another form name."},
            {"a\\b", "Cannot use this form name. Specify another form name."},
            {"x/y", "Cannot use this form name. Specify another form name."},
            {"Alpha", "Specified form name already exists. Specify another form name."},
            {std::string(25, 'n'), "Cannot use this form name. Specify another form name."},
        };
        for (const Case &c : cases) {
            // Set as a paste of any length would: the field's limit holds typing only.
            SetWindowTextA(a.Item(IDC_NF_NAME), c.name.c_str());
            // The click is posted, since the dialog answers it with a box and does not return
            // until that box is closed. The script must be free to go on to Answer.
            a.Click(IDOK);
            BoxSeen box = p.Answer("Form Overlay");
            EXPECT_EQ(box.text, c.message) << c.name;
            EXPECT_EQ(box.icon, BoxIcon::Stop) << c.name;
            EXPECT_TRUE(a.Exists()) << c.name;
        }
        // Typing stops at the limits: 24 characters of name, 249 of description.
        a.Type(IDC_NF_NAME, std::string(30, 'k'));
        EXPECT_EQ(a.Text(IDC_NF_NAME), std::string(24, 'k'));
        SetWindowTextA(a.Item(IDC_NF_DESCRIPTION), "");
        a.Type(IDC_NF_DESCRIPTION, std::string(251, 'd'));
        EXPECT_EQ(a.Text(IDC_NF_DESCRIPTION).size(), 249u);

        // Browse: the typed name picks its row; another row brings its name and description.
        a.Type(IDC_NF_NAME, "Beta");
        EXPECT_TRUE(a.Enabled(IDC_NF_BROWSE));
        a.Click(IDC_NF_BROWSE);
        Window b = p.Find("Form Details");
        ASSERT_TRUE(b);
        EXPECT_EQ(b.Rows(IDC_FD_LIST), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(b.Selected(IDC_FD_LIST), 1);
        EXPECT_EQ(b.Text(IDC_FD_DESCRIPTION), "The second form");
        Choose(b, IDC_FD_LIST, "Alpha");
        EXPECT_EQ(b.Text(IDC_FD_DESCRIPTION), "The first form");
        b.Picture("formdetails-browse");
        b.Click(IDOK);
        p.Gone("Form Details");
        EXPECT_SOON_EQ(a.Text(IDC_NF_NAME), "Alpha");
        EXPECT_SOON_EQ(a.Text(IDC_NF_DESCRIPTION), "The first form");
        // A name that matches nothing starts on the first row, and that row is the choice.
        a.Type(IDC_NF_NAME, "Nothing");
        a.Click(IDC_NF_BROWSE);
        b = p.Find("Form Details");
        EXPECT_EQ(b.Selected(IDC_FD_LIST), 0);
        EXPECT_EQ(b.Text(IDC_FD_DESCRIPTION), "The first form");
        b.Click(IDCANCEL);
        p.Gone("Form Details");
        EXPECT_EQ(a.Text(IDC_NF_NAME), "Nothing");  // Cancel leaves the fields
        a.Click(IDCANCEL);
        p.Gone("Add Form");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Database(), before);
}

TEST_F(FormSettings, TheMaximumNumberOfFormsKeepsAddFormClosed) {
    // The second number is the limit that comes back in the message, 2. Two forms already fill the
    // database, so the button brings up the box in place of Add Form, and there is no child dialog
    // to close.
    kxtest::WriteText(kxtest::SystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nZ3GRP=1,2\r\n");
    AddForm("One", "");
    AddForm("Two", "");
    int32_t number = 1;
    Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        d.Click(IDC_FS_ADD);
        BoxSeen box = p.Answer("Form Overlay");
        EXPECT_EQ(box.text, "Cannot create a form with more than 2 data elements.");
        EXPECT_EQ(box.icon, BoxIcon::Stop);
        d.Click(IDCANCEL);
        p.Gone("Form Settings");
    });
}

TEST_F(FormSettings, OkAsksBeforeOverwritingAndKeepsRoomForOverlays) {
    int32_t invoice = AddForm("Invoice", "");
    int32_t letter = AddForm("Letter", "");
    RecordOverlay(invoice, settings);                     // fits the settings at 600 dpi
    OverlaySettings a3 = settings;
    // The A3 size keeps this recording from matching the A4 settings the dialog is opened with.
    // Letter thus has an overlay, but none that could be overwritten for the current settings.
    a3.paper = {2970, 4200, 2970, 4200, 8, "A3"};
    a3.outputPaper = a3.paper;
    RecordOverlay(letter, a3);  // nothing for A4 paper
    // Written after both recordings, so they are made before this limit applies. With it a form
    // may have a single overlay: Invoice can only overwrite its own, and Letter, whose one place
    // is taken by A3, is refused.
    kxtest::WriteText(kxtest::SystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nZ3CMD=0,0\r\n");
    Bytes before = Database();
    int32_t number = invoice;
    int result = Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        d.Click(IDOK);
        BoxSeen box = p.Answer("Form Overlay", IDNO);
        EXPECT_EQ(box.text,
                  "There is already an overlay data file which matches the current driver settings.\n"
                  "Are you sure you want to overwrite?");
        EXPECT_EQ(box.icon, BoxIcon::Question);
        EXPECT_TRUE(d.Exists());
        // Letter has no overlay for these settings and no room for another one.
        Choose(d, IDC_FS_FORM_LIST, "Letter");
        d.Click(IDOK);
        box = p.Answer("Form Overlay");
        EXPECT_EQ(box.text, "Cannot create a form overlay data with more than 1 data elements.");
        EXPECT_EQ(box.icon, BoxIcon::Stop);
        EXPECT_TRUE(d.Exists());
        Choose(d, IDC_FS_FORM_LIST, "Invoice");
        // The question is asked again on this second OK; the earlier No is not remembered, and
        // neither is the refusal for Letter.
        d.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        p.Gone("Form Settings");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(number, invoice);
    // Yes only closes the dialog with result 1. The overlay information stays as it was, byte for
    // byte, since the dialog itself records nothing.
    EXPECT_EQ(Database(), before);
}

TEST_F(FormSettings, TheSelectedFormShowsItsOverlaysPaperAndOrientation) {
    int32_t invoice = AddForm("Invoice", "With two recordings");
    AddForm("Empty", "Nothing recorded");
    RecordOverlay(invoice, settings);
    // This recording differs from the first in resolution, quality, colour, layout and output
    // paper, so each of those columns has a second value to show. Its scale column is expected to
    // be blank, and layout 2 reads "2Pages".
    OverlaySettings colour = kxtest::A4Settings(300, 0x01);
    colour.colour = 1;
    colour.printLayout = 2;
    colour.outputPaper = {2159, 2794, 2159, 2794, 1, "Letter"};
    RecordOverlay(invoice, colour);
    OverlaySettings halftone = kxtest::A4Settings(1200, 0x10);
    halftone.outputPaper = {2159, 2794, 2159, 2794, 256, nullptr};  // found by its size
    RecordOverlay(invoice, halftone);
    int32_t number = invoice;
    Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        ASSERT_TRUE(d);
        EXPECT_EQ(d.Rows(IDC_FS_OVERLAY_LIST), (std::vector<std::string>{
                                                   "Black,600dpi,High Quality,100%,A4 210 x 297 mm, -",
                                                   "Color,300dpi,High Speed, ,Letter 8.5 x 11 in, 2Pages",
                                                   "Black,1200dpi,Halftoning,100%,Letter 8.5 x 11 in, -",
                                               }));
        // The paper line reads A4 although two of the three rows end in Letter, so it does not
        // simply repeat the output paper of the last recording.
        EXPECT_EQ(d.Text(IDC_FS_PAPER_SIZE), "A4 210 x 297 mm");
        EXPECT_EQ(d.Text(IDC_FS_ORIENTATION), "Portrait");
        EXPECT_EQ(d.Text(IDC_FS_SIDE), "Front");
        d.Picture("formsettings-overlays");
        // Going to a form without recordings must clear the list and both texts; leftovers from
        // Invoice would otherwise pass for its own.
        Choose(d, IDC_FS_FORM_LIST, "Empty");
        EXPECT_TRUE(d.Rows(IDC_FS_OVERLAY_LIST).empty());
        EXPECT_EQ(d.Text(IDC_FS_DESCRIPTION), "Nothing recorded");
        EXPECT_EQ(d.Text(IDC_FS_PAPER_SIZE), "");
        EXPECT_EQ(d.Text(IDC_FS_ORIENTATION), "");
        d.Click(IDOK);
        p.Gone("Form Settings");
    });
    // Numbers are handed out in order, so the form added right after Invoice is one higher. OK
    // asked nothing, as this form has no overlay that could be overwritten.
    EXPECT_EQ(number, invoice + 1);
}

TEST_F(FormSettings, PaperSourcesOfCallCode111) {
    int32_t a = AddForm("Alpha", "first");
    int32_t b = AddForm("Beta", "second", 2);
    // The codes have gaps on purpose of the checks below: row 2 carries 7 and row 1 carries 4, so
    // storing a row index in place of the code would be noticed.
    std::vector<PaperSourceEntry> sources = {{0, "Auto"}, {4, "Tray 1"}, {7, "Cassette"}};
    int32_t number = a;
    int result = Open(
        &number,
        [&](Person &p) {
            Window d = p.Find("Form Settings");
            ASSERT_TRUE(d);
            EXPECT_EQ(d.Rows(IDC_FS_SOURCE), (std::vector<std::string>{"Auto", "Tray 1", "Cassette"}));
            EXPECT_EQ(d.Data(IDC_FS_SOURCE, 2), 7);
            EXPECT_TRUE(d.Enabled(IDC_FS_ASSIGN_SOURCE));
            EXPECT_FALSE(d.Checked(IDC_FS_ASSIGN_SOURCE));
            EXPECT_FALSE(d.Enabled(IDC_FS_SOURCE));
            Choose(d, IDC_FS_FORM_LIST, "Beta");
            EXPECT_EQ(d.Text(IDC_FS_DESCRIPTION), "second");
            // The list of sources stays disabled until this box is checked, and Choose fails on a
            // disabled control, so the order of these two steps matters.
            Press(d, IDC_FS_ASSIGN_SOURCE);
            EXPECT_TRUE(d.Enabled(IDC_FS_SOURCE));
            Choose(d, IDC_FS_SOURCE, "Tray 1");
            d.Picture("formsettings-sources");
            d.Click(IDOK);  // no overlay yet: nothing asked, the assignment is written
            p.Gone("Form Settings");
        },
        111, sources);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(number, b);
    auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    // The assignment changes the flags and the source of Beta's record. Its description and side
    // must come through the rewrite intact, and Alpha's record must stay unassigned.
    EXPECT_EQ(records[1].flags, 1u);
    EXPECT_EQ(records[1].source, 4u);
    EXPECT_EQ(records[1].description, "second");
    EXPECT_EQ(records[1].side, 2);
    EXPECT_EQ(records[0].flags, 0u);

    // Opened again: the assignment shows; clearing the box keeps what is stored.
    Bytes before = Database();
    result = Open(
        &number,
        [&](Person &p) {
            Window d = p.Find("Form Settings");
            EXPECT_TRUE(d.Checked(IDC_FS_ASSIGN_SOURCE));
            EXPECT_EQ(d.Selected(IDC_FS_SOURCE), 1);
            Press(d, IDC_FS_ASSIGN_SOURCE);
            EXPECT_FALSE(d.Enabled(IDC_FS_SOURCE));
            d.Click(IDOK);
            p.Gone("Form Settings");
        },
        111, sources);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Database(), before);

    // Call code 111 without a table: the paper source controls are hidden.
    Open(&number, [&](Person &p) {
        // No table is passed this time. The controls still belong to the dialog for code 111, so
        // the check is for visibility and not for a missing window.
        Window d = p.Find("Form Settings");
        EXPECT_FALSE(d.Visible(IDC_FS_ASSIGN_SOURCE));
        EXPECT_FALSE(d.Visible(IDC_FS_SOURCE));
        d.Click(IDCANCEL);
    }, 111);
}

// ---- files ------------------------------------------------------------------------------------

TEST_F(FormSettings, ARecordingFileBecomesTheDeviceOverlayFormC) {
    AddForm("Alpha", "");
    int32_t number = 0;  // named forms exist: the driver's 0 opens file mode
    Bytes before = Database();
    std::string existing = forms + "\\there.KZP";
    kxtest::WriteBytes(existing, Bytes(10, 1));
    int result = Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        ASSERT_TRUE(d);
        EXPECT_FALSE(d.Checked(IDC_FS_USE_FORM_NAME));
        EXPECT_EQ(d.Text(IDC_FS_NAME_LABEL), "&File:");
        EXPECT_EQ(d.Text(IDC_FS_ADD), "&Setting File...");
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{"Undefined"});
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_FALSE(d.Enabled(IDC_FS_OVERLAY_LIST));
        d.Picture("formsettings-file-empty");
        d.Click(IDC_FS_ADD);
        Window f = p.Find("Form/File Settings");
        ASSERT_TRUE(f);
        EXPECT_TRUE(f.Checked(IDC_FRONT));
        // The reserved name "_A.KZP" is refused both alone and behind a directory, so the check
        // must look at the last part of the path. A missing directory and a name of 255 characters
        // behind the directory each have a message of their own.
        struct Case {
            std::string text;
            const char *message;
        } cases[] = {
            {"", "Cannot use this file name. Specify another file name."},
            {"  ", "Cannot use this file name. Specify another file name."},
            {"_A.KZP", "Cannot use this file name. Specify another file name."},
            {forms + "\\_A.KZP", "Cannot use this file name. Specify another file name."},
            {"a?b", "Cannot use this file name. Specify another file name."},
            {forms + "\\nowhere\\a.kzp", "Specified directory does not exist. Specify another directory."},
            {forms + "\\" + std::string(255, 'n'), "The length of the file name is too long. Please shorten the name."},
        };
        for (const Case &c : cases) {
            SetWindowTextA(f.Item(IDC_NL_FILE), c.text.c_str());
            f.Click(IDOK);
            BoxSeen box = p.Answer("Form Overlay");
            EXPECT_EQ(box.text, c.message) << c.text;
            EXPECT_TRUE(f.Exists());
        }
        // An existing file: No keeps the dialog and writes nothing.
        SetWindowTextA(f.Item(IDC_NL_FILE), "there");
        // A bare name gets the remembered directory and the extension: "there" becomes the path of
        // the file created above, which is why the question appears.
        f.Click(IDOK);
        BoxSeen box = p.Answer("Form Overlay", IDNO);
        EXPECT_EQ(box.text, "Specified file already exists.\nAre you sure you want to overwrite?");
        EXPECT_EQ(box.icon, BoxIcon::Question);
        EXPECT_EQ(Database(), before);
        // "report" names no existing file, so OK closes the child dialog without a question.
        f.Type(IDC_NL_FILE, "report");
        f.Type(IDC_NL_DESCRIPTION, "Quarterly report");
        Press(f, IDC_BACK);
        f.Picture("filesettings");
        f.Click(IDOK);
        p.Gone("Form/File Settings");
        EXPECT_SOON_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{forms + "\\report.KZP"});
        EXPECT_EQ(d.Text(IDC_FS_DESCRIPTION), "Quarterly report");
        EXPECT_EQ(d.Text(IDC_FS_SIDE), "Back");
        EXPECT_EQ(d.Text(IDC_FS_PAPER_SIZE), "A4");
        EXPECT_EQ(d.Text(IDC_FS_ORIENTATION), "Portrait");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Picture("formsettings-file");
        d.Click(IDOK);
        p.Gone("Form Settings");
    });
    EXPECT_EQ(result, 1);
    // File mode hands the driver a negative number. The first device form gets -1, and its record
    // follows Alpha's in the list.
    EXPECT_EQ(number, -1);
    auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].number, -1);
    EXPECT_EQ(records[1].name, "C");
    EXPECT_EQ(records[1].description, "Quarterly report");
    EXPECT_EQ(records[1].side, 2);
    EXPECT_EQ(Location(-1), forms + "\\report.KZP");
    EXPECT_FALSE(kxtest::Exists(forms + "\\report.KZP"));  // the driver records into it later
}

TEST_F(FormSettings, BrowseChoosesAFileAndShowsItsDescription) {
    AddForm("Alpha", "");
    // An overlay data file with a header: its description at 29, its side at 287.
    Bytes plan(400, 0);
    kx::PutU32(&plan[0], 319);
    const char text[] = "Plan of the month";
    std::memcpy(&plan[29], text, sizeof text);
    plan[287] = 2;
    kxtest::WriteBytes(forms + "\\plan.kzp", plan);
    std::string elsewhere = kxtest::TempDir();
    ASSERT_EQ(kx::SetCurrentDirSetting(elsewhere.c_str()), 1);
    int32_t number = 0;
    Open(&number, [&](Person &p) {
        auto [d, f] = p.OpenChild("Form Settings", IDC_FS_ADD, "Form/File Settings");
        f.Type(IDC_NL_FILE, forms + "\\x.kzp");  // the dialog starts in this file's directory
        f.Click(IDC_NL_BROWSE);
        Window o = p.Find("Open File");
        ASSERT_TRUE(o);
        o.Type(o.Item(1148) ? 1148 : 1152, "plan.kzp");
        o.Click(IDOK);
        p.Gone("Open File");
        EXPECT_SOON_EQ(f.Text(IDC_NL_FILE), forms + "\\plan.kzp");
        EXPECT_SOON_EQ(f.Text(IDC_NL_DESCRIPTION), "Plan of the month");
        f.Click(IDCANCEL);
        p.Gone("Form/File Settings");
        d.Click(IDCANCEL);
    });
    // The directory is remembered, even though both dialogs were cancelled.
    char dir[261] = "";
    ASSERT_EQ(kx::GetCurrentDirSetting(dir), 1);
    EXPECT_EQ(std::string(dir), forms);
}

TEST_F(FormSettings, AFileUpdatedInPlaceKeepsEveryOtherDeviceNumber) {
    AddForm("Alpha", "");
    // Three recording files, each set up from a fresh start (the driver's number 0).
    for (int i = 0; i < 3; ++i) {
        int32_t number = 0;
        std::string name = "f" + std::to_string(i);
        Open(&number, [&](Person &p) {
            auto [d, f] = p.OpenChild("Form Settings", IDC_FS_ADD, "Form/File Settings");
            f.Type(IDC_NL_FILE, name);
            f.Click(IDOK);
            p.Gone("Form/File Settings");
            d.Click(IDOK);
        });
        EXPECT_EQ(number, -1 - i);
    }
    // The first one opened again and changed in place.
    int32_t number = -1;
    Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{forms + "\\f0.KZP"});
        d.Click(IDC_FS_ADD);
        Window f = p.Find("Form/File Settings");
        EXPECT_EQ(f.Text(IDC_NL_FILE), forms + "\\f0.KZP");
        f.Type(IDC_NL_FILE, "g");
        f.Click(IDOK);
        p.Gone("Form/File Settings");
        d.Click(IDOK);
    });
    EXPECT_EQ(number, -1);
    // A new file now gets the next free number, not -2 again.
    number = 0;
    Open(&number, [&](Person &p) {
        auto [d, f] = p.OpenChild("Form Settings", IDC_FS_ADD, "Form/File Settings");
        f.Type(IDC_NL_FILE, "h");
        f.Click(IDOK);
        p.Gone("Form/File Settings");
        d.Click(IDOK);
    });
    EXPECT_EQ(number, -4);
    const char *files[] = {"g", "f1", "f2", "h"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Location(-1 - i), forms + "\\" + files[i] + ".KZP") << i;
    auto records = Records();
    ASSERT_EQ(records.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(records[1 + i].number, -1 - i);
}

TEST_F(FormSettings, APrintingDeviceFormOpensFileModeWithoutAFile) {
    AddForm("Alpha", "");
    int32_t p = 0;
    uint32_t room = 0;
    // The first argument 1 asks for a device form number, where AddForm passes 0 for a named form.
    // The record is named "P", while a recording file's record is named "C".
    ASSERT_EQ(kx::AllocateFormId(1, "P", &p, &room), 1);
    ASSERT_EQ(kx::AddFormRecord(p, "P", "", (forms + "\\print.KZP").c_str(), 1), 1);
    int32_t number = p;
    int result = Open(&number, [&](Person &person) {
        Window d = person.Find("Form Settings");
        // The record does have a path, print.KZP, but it is not offered here: the dialog opens in
        // file mode as if no file had been set.
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{"Undefined"});
        EXPECT_FALSE(d.Enabled(IDOK));
        // To form names and back: the list and the texts follow the mode.
        Press(d, IDC_FS_USE_FORM_NAME);
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{"Alpha"});
        EXPECT_EQ(d.Text(IDC_FS_ADD), "&Add Form Name...");
        EXPECT_TRUE(d.Enabled(IDC_FS_OVERLAY_LIST));
        // Switching to form names selects Alpha straight away, so OK becomes available without a
        // choice by the person. Switching back takes it away again.
        EXPECT_TRUE(d.Enabled(IDOK));
        Press(d, IDC_FS_USE_FORM_NAME);
        EXPECT_EQ(d.Text(IDC_FS_NAME_LABEL), "&File:");
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(number, p);
}

// ---- help ---------------------------------------------------------------------------------------

// What wine's WinHelpA delivers to the WinHelp window: the command and its data of each request.
std::mutex g_helpLock;
// Shared by the window procedure, which adds to it, and the test, which compares it at the end;
// both do so under the lock.
std::vector<std::pair<UINT, LONG>> g_helpRequests;

// Stands in for the help program's window. The data of WM_COPYDATA is valid only while the message
// is being handled, so the command at offset 2 and its value at offset 4 are copied out before
// returning. Other messages get the default treatment.
LRESULT CALLBACK HelpViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcA(hwnd, message, wParam, lParam);
    const auto *copy = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    const auto *bytes = static_cast<const unsigned char *>(copy->lpData);
    std::lock_guard<std::mutex> hold(g_helpLock);
    g_helpRequests.push_back({kx::GetU16(bytes + 2), static_cast<LONG>(kx::GetU32(bytes + 4))});
    return TRUE;
}

TEST_F(FormSettings, HelpTopicsFollowTheModeAndTheHelpClosesWithTheDialog) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HelpViewerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MS_WINHELP";
    UnregisterClassA("MS_WINHELP", wc.hInstance);  // another test's window procedure
    RegisterClassA(&wc);
    HWND viewer = CreateWindowA("MS_WINHELP", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(viewer, nullptr);
    // The class may have been registered by another test of the program with its own procedure.
    SetWindowLongPtrA(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HelpViewerProc));
    // The vector is global and would otherwise still hold requests from an earlier run of this
    // test in the same process.
    g_helpRequests.clear();
    AddForm("Alpha", "");
    int32_t number = 1;
    Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        // Press waits until the dialog has dealt with the button. With a posted click the mode
        // could be read at another moment than the one meant, and the topics are compared in
        // order.
        Press(d, IDC_HELP_BUTTON);
        Press(d, IDC_FS_USE_FORM_NAME);
        Press(d, IDC_HELP_BUTTON);
        d.Click(IDC_FS_ADD);
        Window f = p.Find("Form/File Settings");
        Press(f, IDC_HELP_BUTTON);
        f.Click(IDCANCEL);
        p.Gone("Form/File Settings");
        d.Click(IDCANCEL);
        p.Gone("Form Settings");
    });
    DestroyWindow(viewer);
    // The order follows the script: help in form name mode, then in file mode, then from Form/File
    // Settings. HELP_QUIT comes once, last, when the parent closes; closing the child sends none.
    std::vector<std::pair<UINT, LONG>> expected = {
        {HELP_CONTEXT, 300003}, {HELP_CONTEXT, 300004}, {HELP_CONTEXT, 300006}, {HELP_QUIT, 0}};
    std::lock_guard<std::mutex> hold(g_helpLock);
    EXPECT_EQ(g_helpRequests, expected);
}

// ---- what goes wrong ----------------------------------------------------------------------------

TEST_F(FormSettings, TheDatabaseHeldByAnotherProcessFailsTheChildDialogsCleanly) {
    AddForm("Alpha", "");
    Bytes before = Database();
    // Another process reads the form name list: an update cannot open it.
    HANDLE reader = CreateFileA(ListPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    int32_t number = 1;
    Open(&number, [&](Person &p) {
        auto [d, a] = p.OpenChild("Form Settings", IDC_FS_ADD, "Add Form");
        a.Type(IDC_NF_NAME, "Beta");
        a.Click(IDOK);
        EXPECT_EQ(p.Answer("Form Overlay").text, "Failed to register form.");
        a.Click(IDCANCEL);
        p.Gone("Add Form");
        Press(d, IDC_FS_USE_FORM_NAME);
        d.Click(IDC_FS_ADD);
        Window f = p.Find("Form/File Settings");
        f.Type(IDC_NL_FILE, "report");
        f.Click(IDOK);
        EXPECT_EQ(p.Answer("Form Overlay").text, "Cannot save the form overlay information.");
        f.Click(IDCANCEL);
        d.Click(IDCANCEL);
    });
    CloseHandle(reader);
    EXPECT_EQ(Database(), before);
}

TEST_F(FormSettings, ADamagedListOrAMissingDriverGivesEmptyListsAndNoCrash) {
    int32_t form = AddForm("Alpha", "kept");
    RecordOverlay(form, settings);
    char group[261] = "";
    ASSERT_EQ(kx::GetGroupInfoPath(form, group), 1);
    kxtest::WriteBytes(group, Bytes(70, 0x55));  // not a group information file any more
    driver = "C:\\no\\such\\driver.dll";
    // Taken after the damage, so it shows that the dialog neither repairs nor rewrites what it
    // could not read.
    Bytes before = Database();
    int32_t number = form;
    Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        ASSERT_TRUE(d);
        EXPECT_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{"Alpha"});
        EXPECT_EQ(d.Text(IDC_FS_DESCRIPTION), "kept");
        EXPECT_TRUE(d.Rows(IDC_FS_OVERLAY_LIST).empty());
        EXPECT_EQ(d.Text(IDC_FS_PAPER_SIZE), "");
        d.Click(IDC_HELP_BUTTON);  // no driver, no help
        d.HelpKey(IDC_FS_DESCRIPTION);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Database(), before);

    // A damaged form name list: the message is shown, the lists stay empty, OK cannot be had.
    Bytes list = kxtest::ReadBytes(ListPath());
    // A single extra byte is enough. By the layout in Records one form takes 35 + 290 = 325 bytes,
    // and the file now has 326.
    list.push_back(0);
    kxtest::WriteBytes(ListPath(), list);
    Open(&number, [&](Person &p) {
        // The message comes before the dialog can be used, so it must be answered before looking
        // for Form Settings.
        EXPECT_EQ(p.Answer("Form Overlay").text, "The form name list file is damaged.");
        Window d = p.Find("Form Settings");
        EXPECT_TRUE(d.Rows(IDC_FS_FORM_LIST).empty());
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Click(IDCANCEL);
    });
}

TEST_F(FormSettings, ACancelledDialogChangesNoByte) {
    AddForm("Alpha", "first");
    AddForm("Beta", "second");
    int32_t number = 1;
    Bytes before = Database();
    // Goes through a changed selection, both child dialogs with text typed in, and a change of
    // mode, and cancels each dialog. Beta was selected on the way, yet the driver's number must
    // still be 1.
    int result = Open(&number, [&](Person &p) {
        Window d = p.Find("Form Settings");
        Choose(d, IDC_FS_FORM_LIST, "Beta");
        d.Click(IDC_FS_ADD);
        Window a = p.Find("Add Form");
        a.Type(IDC_NF_NAME, "Gamma");
        a.Click(IDCANCEL);
        p.Gone("Add Form");
        Press(d, IDC_FS_USE_FORM_NAME);
        d.Click(IDC_FS_ADD);
        Window f = p.Find("Form/File Settings");
        f.Type(IDC_NL_FILE, "x");
        f.Click(IDCANCEL);
        p.Gone("Form/File Settings");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Database(), before);
}

}  // namespace
