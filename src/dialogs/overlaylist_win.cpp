// The overlay lists on Windows: filling them from a form's group information file, and
// measuring and drawing their owner-drawn rows.
#include <windows.h>

#include <cstring>

#include "dialogs/dialog.h"
#include "dialogs/overlaylist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "frame/module.h"
#include "frame/platform.h"
#include "frame/work.h"

namespace kx {

namespace {

void EmptyList(HWND list) {
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

void AppendRow(HWND list, const char *row) {
    ::SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row));
}

// One run of 134 entries of 38 bytes and the group information file's path.
struct FillWork {
    unsigned char entries[kEntryRun * kOverlayEntrySize];
    char path[261];
    char row[kOverlayRowSize];
};

struct RowWork {
    char row[kOverlayRowSize];
};

void MeasureRow(HWND dialog, MEASUREITEMSTRUCT *measure, int extra) {
    HWND list = ::GetDlgItem(dialog, static_cast<int>(measure->CtlID));
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(list, WM_GETFONT, 0, 0));
    // A list of fixed height is measured while it is made, before it has a font: it gets the
    // dialog's font right after, so its rows are measured in that one. (The stock system font
    // is smaller than a scaled dialog font, and the rows then overlap.)
    if (!font) font = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    HDC dc = ::GetDC(list);
    if (!dc) return;
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm{};
    if (::GetTextMetricsA(dc, &tm)) measure->itemHeight = static_cast<UINT>(tm.tmHeight + extra);
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
}

// Draws a row's columns; the y position of its text, or -1 when nothing was drawn.
int DrawRow(const DRAWITEMSTRUCT *draw, OverlayListKind kind) {
    if (draw->itemID == static_cast<UINT>(-1)) return -1;  // an empty list with the focus
    auto work = NewWork<RowWork>();
    if (!work) return -1;
    HWND list = draw->hwndItem;
    LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, draw->itemID, 0);
    if (length < 0 || length >= static_cast<LRESULT>(sizeof work->row)) return -1;
    ::SendMessageA(list, LB_GETTEXT, draw->itemID, reinterpret_cast<LPARAM>(work->row));
    HDC dc = draw->hDC;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const bool disabled = (draw->itemState & ODS_DISABLED) != 0;
    COLORREF text = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                           : disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF oldText = ::SetTextColor(dc, text);
    COLORREF oldBack = ::SetBkColor(dc, back);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    const RECT &item = draw->rcItem;
    int y = (item.top + item.bottom - tm.tmHeight) / 2;
    int32_t x[kOverlayColumns];
    ColumnPositions(LoadColumnLayout(kind), item.left, tm.tmMaxCharWidth, x);
    RowColumns columns = SplitOverlayRow(work->row);
    for (int i = 0; i < kOverlayColumns; ++i) {
        if (!columns.drawn[i]) break;
        const std::string_view &t = columns.text[i];
        UINT options = ETO_CLIPPED;
        RECT clip = item;
        // The first column paints the row's background; the last wipes what the one before
        // it wrote beyond its start.
        if (i == 0) options |= ETO_OPAQUE;
        if (i == kOverlayColumns - 1) {
            options |= ETO_OPAQUE;
            clip.left = x[i] - 3;
        }
        ::ExtTextOutA(dc, x[i], y, options, &clip, t.data(), static_cast<UINT>(t.size()), nullptr);
    }
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    return y;
}

}  // namespace

int FillOverlayList(HWND dialog, int listId, int32_t formNumber, uint16_t paperCount,
                    const PaperEntry *papers) {
    HWND list = ::GetDlgItem(dialog, listId);
    EmptyList(list);
    auto work = NewWork<FillWork>();
    if (!work) return 0;
    if (!GetGroupInfoPath(formNumber, work->path)) return 0;
    if (formNumber < 0) return 1;  // a file: no overlay list
    FileOwner file(OpenFile(work->path, FileMode::Read));
    if (!file) return 0;
    GroupInfoHeader header{};
    if (!ValidateGroupInfo(file.get(), &header)) return 0;
    for (uint32_t first = 0; first < header.entryCount; first += kEntryRun) {
        uint32_t n = header.entryCount - first < kEntryRun ? header.entryCount - first : kEntryRun;
        // A run that cannot be read ends the list: its buffer holds no entries of this run.
        if (!ReadAt(file.get(), EntryOffset(first), work->entries, n * kOverlayEntrySize)) return 0;
        for (uint32_t i = 0; i < n; ++i) {
            OverlayEntry entry;
            DecodeOverlayEntry(work->entries + i * kOverlayEntrySize, &entry);
            if (FormatOverlayRow(entry, papers, paperCount, PaperLookup::IdSizeUserDefined,
                                 work->row, sizeof work->row)) {
                AppendRow(list, work->row);
            }
        }
    }
    return 1;
}

int AddOverlayRow(HWND dialog, int listId, const OverlayEntry &entry, uint16_t paperCount,
                  const PaperEntry *papers) {
    HWND list = ::GetDlgItem(dialog, listId);
    EmptyList(list);
    auto work = NewWork<RowWork>();
    if (!work) return 0;
    if (FormatOverlayRow(entry, papers, paperCount, PaperLookup::IdUserDefined, work->row,
                         sizeof work->row)) {
        AppendRow(list, work->row);
    }
    return 1;
}

void MeasureOverlayRow(HWND dialog, MEASUREITEMSTRUCT *measure) { MeasureRow(dialog, measure, 0); }

void MeasureCheckedOverlayRow(HWND dialog, MEASUREITEMSTRUCT *measure) {
    MeasureRow(dialog, measure, 2);
}

void DrawOverlayRow(HWND, const DRAWITEMSTRUCT *draw) { DrawRow(draw, OverlayListKind::FormSettings); }

void DrawCheckedOverlayRow(HWND, const DRAWITEMSTRUCT *draw, int checkState, bool singleFile) {
    int y = DrawRow(draw, OverlayListKind::CheckBoxes);
    if (y < 0 || singleFile) return;
    HBITMAP box = ::LoadBitmapA(static_cast<HINSTANCE>(ModuleHandle()),
                                MAKEINTRESOURCEA(checkState == 1 ? IDB_CHECKED : IDB_UNCHECKED));
    if (!box) return;
    HDC memory = ::CreateCompatibleDC(draw->hDC);
    if (memory) {
        HGDIOBJ old = ::SelectObject(memory, box);
        ::BitBlt(draw->hDC, 3, y + 1, 11, 11, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::DeleteObject(box);
}

}  // namespace kx
