// The dialog framework: a small dialog of the tests run through it and driven by the
// dialog-driving helper as a person would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialog.h"
#include "support/dialogdriver.h"
#include "testdialog.h"
#include "support/wintest.h"

namespace {

using kxtest::BoxIcon;
using kxtest::BoxSeen;
using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;

}  // namespace

// The cast back to TestRecord works only while the DialogRecord is its first member: the tests
// hand over &record.dialog, and the first test checks that DWLP_USER equals the address of the
// whole record. TRUE means the message was dealt with here, FALSE that it was not.
INT_PTR TestHandler(HWND dlg, UINT message, WPARAM wParam, LPARAM, kx::DialogRecord *record) {
    auto *r = reinterpret_cast<TestRecord *>(record);
    switch (message) {
    case WM_INITDIALOG: {
        // The same limit of 5 is passed again when OK reads the field, so seven typed letters
        // "abcdefg" arrive in the record as "abcde".
        kx::LimitText(dlg, 101, 5);
        kx::LimitText(dlg, 109, 260);
        for (const char *row : {"first", "second", "third"}) {
            SendDlgItemMessageA(dlg, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        }
        // No item's data equals its position, so choosing by data cannot be mistaken for choosing
        // by index. The -1 shows that a negative value survives the trip through the item data.
        const struct {
            const char *text;
            int32_t data;
        } items[] = {{"ten", 10}, {"twenty", 20}, {"minus one", -1}};
        for (const auto &item : items) {
            // The data is attached to the index that CB_ADDSTRING returns, not to a loop counter,
            // so it would stay with its text even in a sorted box.
            LRESULT i = SendDlgItemMessageA(dlg, 104, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
            SendDlgItemMessageA(dlg, 104, CB_SETITEMDATA, i, static_cast<LPARAM>(item.data));
        }
        // This has to follow the loop, because an empty box would be left without a selection.
        // Data 20 belongs to "twenty", so index 1 is selected.
        kx::SelectComboItemByData(dlg, 104, 20);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 105:
            // The answer reaches field 106 only once the question has been closed; the record
            // notes that it was asked whichever button was pressed.
            kx::SetItemText(dlg, 106, kx::AskQuestion(dlg, 604) ? "yes" : "no");
            r->asked = true;
            return TRUE;
        case 108:
            r->chosen = kx::ChooseIntoField(dlg, 109, r->kind, &r->request);
            return TRUE;
        case IDOK:
            // The record is filled on OK alone, and before the dialog is ended, while its controls
            // still exist to be read.
            kx::GetItemTextLimited(dlg, 101, r->name, 5);
            r->marked = kx::IsChecked(dlg, 102);
            r->row = static_cast<int>(SendDlgItemMessageA(dlg, 103, LB_GETCURSEL, 0, 0));
            // The selected index is looked up first and then turned into its data. The cast keeps
            // the low 32 bits, so "minus one" comes back as -1.
            r->data = static_cast<int32_t>(SendDlgItemMessageA(
                dlg, 104, CB_GETITEMDATA, SendDlgItemMessageA(dlg, 104, CB_GETCURSEL, 0, 0), 0));
            kx::EndFormDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            // Nothing is copied here, so a cancelled dialog leaves the caller's record as it was.
            kx::EndFormDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// This stands outside the unnamed namespace because the context help tests run the same dialog.
// They also copy it and clear quitsHelp to get a child dialog that leaves the help open.
const kx::FormDialogClass kTestDialog{"KXTESTDIALOG", kx::HelpDialog::FormSettings, true,
                                      TestHandler, nullptr, 101};

namespace {

// The first function blocks in the dialog while the second plays the person. What OK stored can
// therefore be checked only after DriveDialogs has returned.
TEST(DialogFramework, APersonDrivesADialogThroughTheSharedProcedure) {
    TestRecord record;
    INT_PTR result = DriveDialogs(
        [&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
        [&](Person &p) {
            Window d = p.Find("Framework Test");
            ASSERT_TRUE(d);
            // The conventions every dialog gets: its record in DWLP_USER, the "?" button,
            // the caption text of its questions.
            EXPECT_EQ(GetWindowLongPtrA(d.Handle(), DWLP_USER), reinterpret_cast<LONG_PTR>(&record));
            EXPECT_TRUE(GetWindowLongPtrA(d.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
            EXPECT_STREQ(record.dialog.caption, "Form Overlay");
            // The combo box starts on the item whose data is 20.
            EXPECT_EQ(d.Selected(104), 1);
            // The rows are in the order they were added, which the index 1 expected for "twenty"
            // relies on.
            EXPECT_EQ(d.Rows(104), (std::vector<std::string>{"ten", "twenty", "minus one"}));
            // Typing stops at the field's limit, as it does for a person.
            d.Type(101, "abcdefg");
            EXPECT_EQ(d.Text(101), "abcde");
            d.Click(102);
            d.Select(103, 1);
            d.SelectText(104, "minus one");
            // TestHandler never touches 107, so its disabled state is not the result of any click
            // made here.
            EXPECT_FALSE(d.Enabled(107));
            EXPECT_EQ(d.Rows(103), (std::vector<std::string>{"first", "second", "third"}));
            // A question: the caption, the text, the icon and the buttons, answered No.
            d.Click(105);
            // The box must be answered before field 106 is read, since the handler writes "yes" or
            // "no" there only after AskQuestion returns.
            BoxSeen box = p.Answer("Form Overlay", IDNO);
            EXPECT_EQ(box.icon, BoxIcon::Question);
            EXPECT_EQ(box.text,
                      "There is already an overlay data file which matches the current driver "
                      "settings.\nAre you sure you want to overwrite?");
            EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
            EXPECT_EQ(d.Text(106), "no");
            d.Picture("framework");
            d.Click(IDOK);
            p.Gone("Framework Test");
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(record.name, "abcde");
    EXPECT_TRUE(record.marked);
    // Rows count from 0, so 1 is "second", the row picked above.
    EXPECT_EQ(record.row, 1);
    EXPECT_EQ(record.data, -1);
    EXPECT_TRUE(record.asked);
}

TEST(DialogFramework, TheCloseBoxCancelsAndAMissingTemplateFails) {
    TestRecord record;
    INT_PTR result = DriveDialogs(
        [&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
        [&](Person &p) {
            Window d = p.Find("Framework Test");
            d.Type(101, "xy");
            d.Close();
            p.Gone("Framework Test");
        });
    EXPECT_EQ(result, IDCANCEL);
    // "xy" was in the field when the dialog closed, but only OK copies it into the record.
    EXPECT_STREQ(record.name, "");

    // A copy is changed so that the shared kTestDialog keeps its template for the run that
    // follows. The failing call is made without DriveDialogs, as there is no window for a person
    // to find.
    kx::FormDialogClass missing = kTestDialog;
    missing.templateName = "NOSUCHTEMPLATE";
    EXPECT_EQ(kx::RunFormDialog(missing, nullptr, &record.dialog), -1);
    // A dialog started after the failed one gets its own class, not a stale one.
    result = DriveDialogs([&] { return kx::RunFormDialog(kTestDialog, nullptr, &record.dialog); },
                          [&](Person &p) { p.Find("Framework Test").Click(IDCANCEL); });
    EXPECT_EQ(result, IDCANCEL);
}

// Selecting by item data: the first item with the value, compared as 32-bit signed numbers,
// else item 0; an empty box stays without selection.
TEST(DialogFramework, SelectComboItemByData) {
    // The vector holds one data value for each item to add, and selected is the index expected
    // afterwards, with -1 for no selection. With data 5, 7, 7 the value 7 gives index 1, not 2;
    // with 5, 7 the value 9 matches nothing and gives 0.
    struct Case {
        std::vector<LONG_PTR> data;
        int32_t value;
        int selected;
    } cases[] = {
        {{5, 7, 7}, 7, 1},
        {{5, 7}, 9, 0},
        {{5, static_cast<LONG_PTR>(0xFFFFFFFFu)}, -1, 1},  // the low 32 bits decide
        {{}, 3, -1},
    };
    // SelectComboItemByData takes a parent window and a control id. The box is therefore created
    // on its own, then given a parent, the id 55 and the child style, so that it can be found as a
    // dialog's control would be.
    HWND combo = CreateWindowA("COMBOBOX", "", CBS_DROPDOWNLIST | WS_POPUP, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetParent(combo, parent);
    SetWindowLongPtrA(combo, GWLP_ID, 55);
    SetWindowLongPtrA(combo, GWL_STYLE, GetWindowLongPtrA(combo, GWL_STYLE) | WS_CHILD);
    for (const Case &c : cases) {
        // Clearing the box also drops its selection, so a case cannot pass on what the one before
        // it left.
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (LONG_PTR d : c.data) {
            LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
            SendMessageA(combo, CB_SETITEMDATA, i, d);
        }
        // The result is 1 even when no item matches or the box is empty; it does not tell whether
        // the value was found.
        EXPECT_EQ(kx::SelectComboItemByData(parent, 55, c.value), 1);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selected) << "value " << c.value;
    }
    // The box goes first, because destroying the parent would destroy its children too and leave
    // this handle stale.
    DestroyWindow(combo);
    DestroyWindow(parent);
}

}  // namespace
