// The overlay lists: filled from a form's group information file, measured and drawn by the
// owner-draw handlers in a real dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "support/dbfiles.h"
#include "support/dialogdriver.h"
#include "support/faultfile.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace {

using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;

constexpr const char *kGroup = "C:\\FORMS\\_Z3001.FGP";

using kxtest::Paper;
const PaperEntry kPapers[] = {Paper(9, 2100, 2970, "A4 210 x 297 mm"),
                              Paper(8, 2970, 4200, "A3 297 x 420 mm"),
                              Paper(256, 0, 0, "User Defined Size")};

// Form 1 with n entries: resolutions 300, 600, 1200 in turn; every third in colour with a
// 2-page layout; output paper A4 by id, A3 by size only (id 99), or unknown (user-defined).
void MakeForm(int n) {
    dbtest::FreshDrive();
    ASSERT_EQ(kx::AddFormRecord(1, "Invoice", "first", kGroup, 1), 1);
    for (int i = 0; i < n; ++i) {
        unsigned char img[34];
        dbtest::Image(img, 1, uint16_t(300 << (i % 3)), 9);
        img[19] = i % 3 == 2 ? 1 : 2;               // colour
        img[20] = uint8_t(i % 3 == 1 ? 0x10 : 0x02);  // print mode
        img[21] = i % 3 == 2 ? 2 : 0;               // layout
        if (i % 3 == 1) {                           // output paper A3 by size
            img[22] = uint8_t(2970 & 0xFF), img[23] = uint8_t(2970 >> 8);
            img[24] = uint8_t(4200 & 0xFF), img[25] = uint8_t(4200 >> 8);
            img[30] = 99;
        } else if (i % 3 == 2) {
            img[30] = 77;  // no paper of the table
        } else {
            img[22] = uint8_t(2100 & 0xFF), img[23] = uint8_t(2100 >> 8);
            img[30] = 9;
        }
        char name[32];
        std::snprintf(name, sizeof name, "_Z3001%02X.KZP", i);
        ASSERT_EQ(kx::AddOverlayEntry(kGroup, name, img, nullptr, nullptr), 1);
    }
}

const std::string kRow0 = "Black,300dpi,High Quality,100%,A4 210 x 297 mm, -";
const std::string kRow1 = "Black,600dpi,Halftoning,100%,A3 297 x 420 mm, -";
const std::string kRow2 = "Color,1200dpi,High Quality, ,User Defined Size, 2Pages";

struct ListRecord {
    kx::DialogRecord dialog;
    int32_t form = 1;
    int filled = -1;
    bool single = false;
};

INT_PTR ListHandler(HWND dlg, UINT message, WPARAM, LPARAM lParam, kx::DialogRecord *record) {
    auto *r = reinterpret_cast<ListRecord *>(record);
    switch (message) {
    case WM_INITDIALOG:
        r->filled = kx::FillOverlayList(dlg, 2307, r->form, 3, kPapers);
        kx::FillOverlayList(dlg, 1204, r->form, 3, kPapers);
        return TRUE;
    case WM_MEASUREITEM: {
        auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (m->CtlID == 2307) kx::MeasureOverlayRow(dlg, m);
        else kx::MeasureCheckedOverlayRow(dlg, m);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        if (d->CtlID == 2307) kx::DrawOverlayRow(dlg, d);
        else kx::DrawCheckedOverlayRow(dlg, d, d->itemID % 2 ? 1 : 0, r && r->single);
        return TRUE;
    }
    }
    return FALSE;
}

INT_PTR ListCommands(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, kx::DialogRecord *r) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        kx::EndFormDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return ListHandler(dlg, message, wParam, lParam, r);
}

const kx::FormDialogClass kListDialog{"KXTESTLISTS", kx::HelpDialog::DeleteFormData, false,
                                      ListCommands};

COLORREF PixelOf(HWND list, int x, int y) {
    HDC dc = GetDC(list);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(list, dc);
    return c;
}

TEST(OverlayList, RowsOfEveryEntryInRunsOf134AndTheirPictures) {
    MakeForm(140);
    ListRecord record;
    std::vector<std::string> rows, checkedRows;
    DriveDialogs([&] { return kx::RunFormDialog(kListDialog, nullptr, &record.dialog); },
                 [&](Person &p) {
                     Window d = p.Find("Overlay Lists");
                     rows = d.Rows(2307);
                     checkedRows = d.Rows(1204);
                     d.Picture("overlay-lists");
                     // The check box images: item 0 an empty box, item 1 a ticked one, at
                     // x = 3 and one pixel below the text.
                     HWND list = d.Item(1204);
                     RECT item0, item1;
                     SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item0));
                     SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item1));
                     HDC dc = GetDC(list);
                     HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
                     TEXTMETRICA tm;
                     GetTextMetricsA(dc, &tm);
                     SelectObject(dc, old);
                     ReleaseDC(list, dc);
                     EXPECT_EQ(item0.bottom - item0.top, tm.tmHeight + 2);
                     // The fixed-height list is measured while it is made, before it has its
                     // font: its rows still have the height of the font they are drawn in.
                     EXPECT_EQ(SendMessageA(d.Item(2307), LB_GETITEMHEIGHT, 0, 0), tm.tmHeight);
                     int y0 = (item0.top + item0.bottom - tm.tmHeight) / 2 + 1;
                     int y1 = (item1.top + item1.bottom - tm.tmHeight) / 2 + 1;
                     EXPECT_EQ(PixelOf(list, 3, y0), RGB(128, 128, 128));      // frame
                     EXPECT_EQ(PixelOf(list, 3 + 5, y0 + 5), RGB(255, 255, 255));  // empty
                     EXPECT_EQ(PixelOf(list, 3 + 5, y1 + 5), RGB(0, 0, 0));       // tick
                     EXPECT_EQ(PixelOf(list, 3 + 11, y1 + 5), GetSysColor(COLOR_WINDOW));
                     d.Click(IDOK);
                 });
    EXPECT_EQ(record.filled, 1);
    ASSERT_EQ(rows.size(), 140u);
    EXPECT_EQ(rows[0], kRow0);
    EXPECT_EQ(rows[1], kRow1);
    EXPECT_EQ(rows[2], kRow2);
    EXPECT_EQ(rows[135], kRow0);  // the second run
    EXPECT_EQ(rows[139], kRow1);
    EXPECT_EQ(checkedRows, rows);
}

// Each failure leaves the list empty (it is emptied first) and reports 0; a file form has no
// overlay list.
TEST(OverlayList, FailuresLeaveAnEmptyList) {
    struct Case {
        const char *name;
        std::function<void()> setup;
        int32_t form;
        int result;
    } cases[] = {
        {"damaged group file", [] { auto b = dbtest::Read(kGroup); b.pop_back(); dbtest::Write(kGroup, b); }, 1, 0},
        {"missing group file", [] { dbtest::Remove(kGroup); }, 1, 0},
        {"unknown form", [] {}, 7, 0},
        {"file form", [] { ASSERT_EQ(kx::AddFormRecord(-1, "C", "", "C:\\NEW\\X.KZP", 1), 1); }, -1, 1},
    };
    for (const Case &c : cases) {
        MakeForm(3);
        c.setup();
        ListRecord record;
        record.form = c.form;
        size_t shown = 99;
        DriveDialogs([&] { return kx::RunFormDialog(kListDialog, nullptr, &record.dialog); },
                     [&](Person &p) {
                         Window d = p.Find("Overlay Lists");
                         shown = d.Rows(2307).size();
                         // An empty list that gets the focus draws no row.
                         d.Focus(2307);
                         d.Focus(1204);
                         RedrawWindow(d.Item(1204), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                         // The list paints on its own thread: read once it has (a row drawn
                         // would stay).
                         COLORREF window = GetSysColor(COLOR_WINDOW);
                         EXPECT_EQ(kxtest::Soon([&] { return PixelOf(d.Item(1204), 8, 6); }, window), window)
                             << c.name;
                         d.Click(IDOK);
                     });
        EXPECT_EQ(record.filled, c.result) << c.name;
        EXPECT_EQ(shown, 0u) << c.name;
    }
}

// A read that fails in the second run ends the list with the rows of the first run and
// reports the failure: no rows are made up from the first run's buffer.
TEST(OverlayList, AFailedReadEndsTheList) {
    MakeForm(140);
    ListRecord record;
    size_t shown = 0;
    // Count the reads of a whole fill, then fail the last one (the second run).
    kxtest::StartFaultLayer(0);
    DriveDialogs([&] { return kx::RunFormDialog(kListDialog, nullptr, &record.dialog); },
                 [&](Person &p) { p.Find("Overlay Lists").Click(IDOK); });
    uint32_t calls = kxtest::StopFaultLayer();
    ASSERT_GT(calls, 2u);
    // The dialog fills two lists; the first list's last call is its second run's read.
    kxtest::StartFaultLayer(calls / 2);
    DriveDialogs([&] { return kx::RunFormDialog(kListDialog, nullptr, &record.dialog); },
                 [&](Person &p) {
                     Window d = p.Find("Overlay Lists");
                     shown = d.Rows(2307).size();
                     d.Click(IDOK);
                 });
    EXPECT_TRUE(kxtest::FaultFired());
    kxtest::StopFaultLayer();
    EXPECT_EQ(record.filled, 0);
    EXPECT_EQ(shown, 134u);
}

TEST(OverlayList, OneRowForOneEntry) {
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowA("LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, parent,
                              reinterpret_cast<HMENU>(1204), nullptr, nullptr);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old row"));
    kx::OverlayEntry e{};
    e.colour = 2;
    e.resolution = 600;
    e.printMode = 2;
    e.zoomRate = 100;
    e.outputPaper = {2970, 4200, 0, 0, 99};  // A3 by size, which the single row does not match
    EXPECT_EQ(kx::AddOverlayRow(parent, 1204, e, 3, kPapers), 1);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
    char row[200];
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
    EXPECT_STREQ(row, "Black,600dpi,High Quality,100%,User Defined Size, -");
    DestroyWindow(parent);
}

}  // namespace
