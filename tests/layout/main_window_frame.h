#pragma once
// A window with the main window's five children, laid out by calling the layout directly.
#include "model/app_state.h"
#include "tests/support/test_support.h"
#include "ui/layout/layout.h"
#include "ui/layout/orientation.h"
#include "ui/main/main_window.h"
#include <commctrl.h>
#include <gtest/gtest.h>

// The child's rectangle in its parent's client coordinates.
inline RECT PlaceOf(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), (POINT *)&rect, 2);
    return rect;
}

inline SIZE Extent(HWND control, const WCHAR *text)
{
    SIZE size = {};
    HDC dc = GetDC(control);
    GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
    ReleaseDC(control, dc);
    return size;
}

// The width of a text in the list's own font.
inline int ListTextWidth(HWND list, const WCHAR *text)
{
    return (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)text);
}

class MainWindowFrame : public ::testing::Test
{
  protected:
    HWND frame = nullptr;
    HWND list = nullptr, subtotalLabel = nullptr, subtotal = nullptr, cashLabel = nullptr,
         cash = nullptr;

    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        g_app = AppState{};
        g_app.DisplayFlags = DISP_DEFAULT;
        frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(frame);
        list = Child(WC_LISTVIEWW, L"", 0x50800001, IDC_ENTRY_LIST);
        subtotalLabel = Child(L"Static", L"小計", 0x50000002, IDC_SUBTOTAL_LABEL);
        subtotal = Child(L"Static", L"", 0x50000002, IDC_SUBTOTAL);
        cashLabel = Child(L"Static", L"現金", 0x50000002, IDC_CASH_LABEL);
        cash = Child(L"Static", L"", 0x50000002, IDC_CASH);
        DropRefillRequests();
    }
    void TearDown() override
    {
        DestroyWindow(frame);
    }

    HWND Child(const WCHAR *className, const WCHAR *text, DWORD style, int id)
    {
        return CreateWindowExW(0, className, text, style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, frame, (HMENU)(INT_PTR)id, nullptr,
                               nullptr);
    }

    // Refill requests the layout posted to the frame, taken off its queue.
    int DropRefillRequests()
    {
        MSG msg;
        int count = 0;
        while (PeekMessageW(&msg, frame, WM_APP_REFRESH_LIST, WM_APP_REFRESH_LIST, PM_REMOVE)) {
            EXPECT_EQ(0u, msg.wParam);
            EXPECT_EQ(0, msg.lParam);
            count++;
        }
        return count;
    }

    // Narrows the list by a pixel, as a window that wants its columns redone does.
    void NarrowList()
    {
        RECT rect = PlaceOf(list);
        MoveWindow(list, rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top,
                   FALSE);
    }

    int LayoutAt(int width, int height)
    {
        return LayoutWindow(frame, MAKELPARAM(width, height), 0);
    }
};
