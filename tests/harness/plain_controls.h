/*
 * Gives each test a visible popup frame that can hold common controls and records the column
 * clicks its lists report. SetUp registers the control classes, creates the frame from the STATIC
 * class and then replaces its window procedure, so notifications from child controls arrive in
 * FrameProc. A list from CreateReportList is a child of that frame and needs SetUp to have run.
 */
#pragma once
// A frame with plain common controls for the harness's own tests.
#include "tests/support/test_support.h"
#include <commctrl.h>
#include <gtest/gtest.h>

class PlainControls : public ::testing::Test
{
  protected:
    HWND frame = nullptr;

    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        frame = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 230, 300,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame);
        SetWindowLongPtrW(frame, GWLP_WNDPROC, (LONG_PTR)FrameProc);
    }
    void TearDown() override
    {
        // Destroying the frame destroys its child controls too, so tests don't have to.
        DestroyWindow(frame);
    }

    // Static because the window callback has no fixture object to reach. It outlives a test, so
    // clear it before counting clicks.
    static inline std::vector<int> clickedColumns;
    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NOTIFY && ((NMHDR *)lParam)->code == LVN_COLUMNCLICK)
            clickedColumns.push_back(((NMLISTVIEW *)lParam)->iSubItem);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND CreateReportList()
    {
        HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                                    230, 200, frame, (HMENU)33, nullptr, nullptr);
        const wchar_t *titles[] = {L"日付", L"項目名", L"金額"};
        for (int i = 0; i < 3; i++) {
            LVCOLUMNW col = {};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = (wchar_t *)titles[i];
            // Three columns of 70 take 210 of the list's 230 pixels, so every header is in view.
            col.cx = 70;
            SendMessageW(list, LVM_INSERTCOLUMNW, i, (LPARAM)&col);
        }
        const wchar_t *rows[][3] = {{L"2026/12/1", L"食費", L"￥1,200"},
                                    {L"2026/11/30", L"交通費", L"￥300"}};
        for (int r = 0; r < 2; r++) {
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.pszText = (wchar_t *)rows[r][0];
            // The row must exist before its other cells can be set, and it is inserted with
            // iSubItem still 0.
            SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
            for (int c = 1; c < 3; c++) {
                item.iSubItem = c;
                item.pszText = (wchar_t *)rows[r][c];
                SendMessageW(list, LVM_SETITEMTEXTW, r, (LPARAM)&item);
            }
        }
        return list;
    }
};
