// Message boxes on the small screen. Wine makes a box wide enough for its caption and its
// row of buttons and centres it, which on a 240-pixel screen puts both edges off the screen.
// A box wider than the screen is narrowed to it, its buttons spread across the new width and
// its text wrapped anew; a box that only reaches past an edge is moved in. Boxes that fit
// are left as Wine made them.
#include "platform/shell/shell_internal.h"

#define MESSAGE_BOX_TEXT_ID 0xFFFF
#define MAX_BOX_BUTTONS 8

struct BoxParts {
    HWND text;
    HWND buttons[MAX_BOX_BUTTONS]; // the visible ones, left to right
    int buttonCount;
    int margin; // from the client's left edge to its leftmost icon or text
};

static BOOL HasClass(HWND hwnd, const WCHAR *className)
{
    WCHAR name[16];
    return GetClassNameW(hwnd, name, 16) && !lstrcmpiW(name, className);
}

static RECT ClientRectOf(HWND child, HWND box)
{
    RECT rc;
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, box, (POINT *)&rc, 2);
    return rc;
}

// A message box holds its text, an icon and buttons, nothing else. The program's own dialogs
// call SHInitDialog and are made full-screen instead of coming here.
static BOOL FindBoxParts(HWND box, BoxParts *parts)
{
    ZeroMemory(parts, sizeof(*parts));
    parts->margin = MAXLONG;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rc = ClientRectOf(child, box);
        if (HasClass(child, L"Static")) {
            if (GetDlgCtrlID(child) == MESSAGE_BOX_TEXT_ID)
                parts->text = child;
            if (rc.left < parts->margin)
                parts->margin = rc.left;
        } else if (!HasClass(child, L"Button")) {
            return FALSE;
        } else if (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) {
            if (parts->buttonCount == MAX_BOX_BUTTONS)
                return FALSE;
            int i = parts->buttonCount++;
            for (; i > 0 && ClientRectOf(parts->buttons[i - 1], box).left > rc.left; i--)
                parts->buttons[i] = parts->buttons[i - 1];
            parts->buttons[i] = child;
        }
    }
    return parts->text != nullptr;
}

// Wraps the text within the width left right of its left edge, with the box's margin on the
// right; returns how much taller the text became.
static int WrapText(HWND box, HWND text, int clientWidth, int margin)
{
    RECT rc = ClientRectOf(text, box);
    int length = GetWindowTextLengthW(text);
    WCHAR *chars = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(WCHAR));
    if (!chars)
        return 0;
    GetWindowTextW(text, chars, length + 1);
    HDC dc = GetDC(text);
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageW(text, WM_GETFONT, 0, 0));
    RECT need = {0, 0, clientWidth - margin - rc.left, 0};
    DrawTextW(dc, chars, length, &need,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, oldFont);
    ReleaseDC(text, dc);
    HeapFree(GetProcessHeap(), 0, chars);
    int height = need.bottom > rc.bottom - rc.top ? need.bottom : rc.bottom - rc.top;
    SetWindowPos(text, nullptr, rc.left, rc.top, clientWidth - margin - rc.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return height - (rc.bottom - rc.top);
}

// Even gaps around buttons of their own width, or, with less room than a gap of four dialog
// units each, buttons shrunk alike between such gaps.
static void SpreadButtons(HWND box, const BoxParts *parts, int clientWidth, int lower)
{
    int n = parts->buttonCount, total = 0;
    if (!n)
        return;
    for (int i = 0; i < n; i++) {
        RECT rc = ClientRectOf(parts->buttons[i], box);
        total += rc.right - rc.left;
    }
    RECT units = {0, 0, 4, 0};
    MapDialogRect(box, &units);
    int minGap = units.right, shrunk = 0;
    if (total + (n + 1) * minGap > clientWidth) {
        shrunk = (clientWidth - (n + 1) * minGap) / n;
        total = shrunk * n;
    }
    int gap = (clientWidth - total) / (n + 1);
    int x = (clientWidth - total - (n - 1) * gap) / 2;
    for (int i = 0; i < n; i++) {
        RECT rc = ClientRectOf(parts->buttons[i], box);
        int width = shrunk ? shrunk : rc.right - rc.left;
        SetWindowPos(parts->buttons[i], nullptr, x, rc.top + lower, width, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        x += width + gap;
    }
}

static void NarrowBox(HWND box, const BoxParts *parts, const RECT *work)
{
    RECT window, client;
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    int workWidth = work->right - work->left;
    int clientWidth = client.right - (window.right - window.left - workWidth);
    int taller = WrapText(box, parts->text, clientWidth, parts->margin);
    SpreadButtons(box, parts, clientWidth, taller);
    SetWindowPos(box, nullptr, work->left, window.top - taller / 2, workWidth,
                 window.bottom - window.top + taller, SWP_NOZORDER | SWP_NOACTIVATE);
}

static int ShiftInto(LONG low, LONG high, LONG workLow, LONG workHigh)
{
    if (low < workLow)
        return workLow - low;
    if (high > workHigh)
        return workHigh - high > workLow - low ? workHigh - high : workLow - low;
    return 0;
}

void FitMessageBox(HWND box)
{
    BoxParts parts;
    RECT work, rc;
    if (!FindBoxParts(box, &parts) || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return;
    GetWindowRect(box, &rc);
    if (rc.right - rc.left > work.right - work.left) {
        NarrowBox(box, &parts, &work);
        GetWindowRect(box, &rc);
    }
    int dx = ShiftInto(rc.left, rc.right, work.left, work.right);
    int dy = ShiftInto(rc.top, rc.bottom, work.top, work.bottom);
    if (dx || dy)
        SetWindowPos(box, nullptr, rc.left + dx, rc.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
