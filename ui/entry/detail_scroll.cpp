// The detail page scrolls its rows when they are taller than the space the dialog gives it.
#include "ui/entry/detail_page_parts.h"
#include "ui/entry/entry_dialog.h"
#include "model/app_state.h"
#include "res/resource.h"
#include "ui/layout/layout.h"

// The scroll bar itself carries the range and position between the two functions.
// UpdateDetailScrollBar measures the laid out rows and sets the range. ScrollDetailPage reads it
// back, limits the new position and shifts the child windows by the difference from the caller's
// *position. That offset must match where the rows really are, so the caller resets it to 0 after
// each layout.
#define LINE_STEP 4

int UpdateDetailScrollBar(HWND page, LPARAM size)
{
    HWND last = GetDlgItem(page, g_app.LinkEnabled ? IDC_DETAIL_LINK : IDC_DETAIL_AMOUNT);
    HWND first = GetDlgItem(page, IDC_DETAIL_DATE_LABEL);
    if (!last || !first)
        return 0;
    RECT top, bottom;
    GetWindowRect(first, &top);
    GetWindowRect(last, &bottom);
    RectToClient(page, &top);
    RectToClient(page, &bottom);
    // The top margin is repeated below the last row.
    WORD content = (WORD)(top.top + bottom.bottom);
    WORD height = HIWORD(size);
    LONG style = GetWindowLongW(page, GWL_STYLE);
    int scrolls = content > height;
    if (scrolls) {
        SetWindowLongW(page, GWL_STYLE, style | WS_VSCROLL);
        // The zeroed nMin and nPos go in with SIF_ALL, so the bar is rewound to the top as well.
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        si.nMax = content;
        si.nPage = height;
        SetScrollInfo(page, SB_VERT, &si, TRUE);
    } else {
        SetWindowLongW(page, GWL_STYLE, style & ~WS_VSCROLL);
    }
    // A changed WS_VSCROLL bit shows only once the frame is recalculated, which SWP_FRAMECHANGED
    // forces.
    SetWindowPos(page, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return scrolls;
}

void ScrollDetailPage(HWND page, WORD code, WORD thumb, int *position)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(page, SB_VERT, &si);
    int pos = si.nPos;
    // Codes not listed, such as SB_ENDSCROLL, keep the current position and so scroll by 0.
    switch (code) {
    case SB_LINEUP:
        pos -= LINE_STEP;
        break;
    case SB_LINEDOWN:
        pos += LINE_STEP;
        break;
    case SB_PAGEUP:
        pos -= (int)si.nPage;
        break;
    case SB_PAGEDOWN:
        pos += (int)si.nPage;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = thumb;
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    }
    // With nMax 300 and nPage 200 the last position is 101. The lower limit is applied second, so
    // a negative end still results in 0.
    int end = si.nMax - (int)si.nPage + 1;
    if (pos > end)
        pos = end;
    if (pos < 0)
        pos = 0;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(page, SB_VERT, &si, TRUE);
    // Old minus new: going from 0 to 4 gives -4, which moves the rows up.
    ScrollWindowEx(page, 0, *position - pos, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_ERASE);
    *position = pos;
}
