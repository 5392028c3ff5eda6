/*
 * Measures text in the font a window draws with and turns extents into control sizes. The other
 * measuring functions go through MeasureText, which writes the size only on success, so a caller's
 * preset value survives a failure.
 */
#include "ui/layout/layout.h"
#include <wchar.h>

int MeasureText(HWND hwnd, const WCHAR *text, SIZE *size)
{
    if (!hwnd || !text || !size)
        return 0;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return 0;
    // The context starts with the system font; a control draws in the font it was given.
    HFONT font = (HFONT)SendMessageW(hwnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE extent;
    // Without a pointer for the fitting count, the maximum width of 0 is ignored and the whole
    // string is measured.
    int measured = GetTextExtentExPointW(dc, text, (int)wcslen(text), 0, nullptr, nullptr, &extent);
    // The font belongs to the window, so it is only deselected before the context is released, not
    // deleted.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (!measured)
        return 0;
    *size = extent;
    return 1;
}

int MeasureWindowText(HWND hwnd, SIZE *size)
{
    if (!hwnd || !size)
        return 0;
    int length = GetWindowTextLengthW(hwnd);
    // Two extra characters, for the leading space and the terminator: a text of 5 takes 7.
    WCHAR *text =
        (WCHAR *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (length + 2) * sizeof(WCHAR));
    if (!text)
        return 0;
    // The space in front gives the text a little room from its neighbour.
    text[0] = L' ';
    GetWindowTextW(hwnd, text + 1, length + 1);
    int measured = MeasureText(hwnd, text, size);
    HeapFree(GetProcessHeap(), 0, text);
    return measured;
}

int RectToClient(HWND hwnd, RECT *rect)
{
    if (!hwnd || !rect)
        return 0;
    ScreenToClient(hwnd, (POINT *)&rect->left);
    ScreenToClient(hwnd, (POINT *)&rect->right);
    return 1;
}

void MeasureControl(HWND control, const WCHAR *text, SIZE *size)
{
    SIZE extent;
    if (!MeasureText(control, text, &extent))
        return;
    // The rectangle grows outwards, so its left and top may turn negative: 80 by 16 with a border
    // of 1 becomes -1, -1, 81, 17, a size of 82 by 18.
    RECT rect = {0, 0, extent.cx, extent.cy};
    AdjustWindowRectEx(&rect, (DWORD)GetWindowLongW(control, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongW(control, GWL_EXSTYLE));
    size->cx = rect.right - rect.left;
    size->cy = rect.bottom - rect.top;
}

int WindowWidth(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect.right - rect.left;
}
