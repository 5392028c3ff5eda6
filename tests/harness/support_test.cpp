// The test-support helpers, each proven on plain common controls.
#include "tests/support/test_support.h"
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

class PlainControls : public ::testing::Test {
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
        DestroyWindow(frame);
    }

    static std::vector<int> clickedColumns;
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

std::vector<int> PlainControls::clickedColumns;

TEST_F(PlainControls, ReportListViewReadsBackJapaneseRows)
{
    HWND list = CreateReportList();
    ASSERT_EQ(3, ListViewColumnCount(list));
    EXPECT_EQ(L"項目名", ListViewColumnTitle(list, 1));
    EXPECT_EQ(70, ListViewColumnWidth(list, 2));
    std::vector<std::vector<std::wstring>> expected = {{L"2026/12/1", L"食費", L"￥1,200"},
                                                       {L"2026/11/30", L"交通費", L"￥300"}};
    EXPECT_EQ(expected, ListViewRows(list));
}

TEST_F(PlainControls, JapaneseTextRendersWithRealGlyphs)
{
    HDC dc = GetDC(frame);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    WORD glyphs[4];
    ASSERT_EQ(4u, GetGlyphIndicesW(dc, L"項目金額", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
    for (WORD glyph : glyphs)
        EXPECT_NE(0xFFFF, glyph);
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
}

TEST_F(PlainControls, RealClicksOnTheHeaderReachTheParent)
{
    HWND list = CreateReportList();
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    clickedColumns.clear();
    for (int column : {2, 0}) {
        RECT rc;
        SendMessageW(header, HDM_GETITEMRECT, column, (LPARAM)&rc);
        ClickClient(header, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }
    ASSERT_TRUE(PumpUntil([] { return clickedColumns.size() == 2; }, 2000));
    EXPECT_EQ(2, clickedColumns[0]);
    EXPECT_EQ(0, clickedColumns[1]);
}

TEST_F(PlainControls, RealClickDropsAComboBoxDown)
{
    HWND combo = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10,
                                 10, 150, 120, frame, (HMENU)40, nullptr, nullptr);
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"食費");
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"交通費");
    RECT rc;
    GetClientRect(combo, &rc);
    ClickClient(combo, {rc.right - 5, rc.bottom / 2});
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 2000));
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 2000));
    EXPECT_EQ(L"食費", WindowText(combo));
}

TEST_F(PlainControls, TypedTextAndKeysReachAFocusedEdit)
{
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 24,
                                frame, (HMENU)41, nullptr, nullptr);
    SetForegroundWindow(frame);
    SetFocus(edit);
    TypeText(L"12a食費");
    PressKey(VK_BACK);
    EXPECT_TRUE(PumpUntil([&] { return WindowText(edit) == L"12a食"; }, 2000)) << WindowText(edit).size();
}

TEST(Pump, UntilReturnsFalseAfterTheTimeout)
{
    DWORD start = GetTickCount();
    EXPECT_FALSE(PumpUntil([] { return false; }, 100));
    EXPECT_GE(GetTickCount() - start, 90u);
    EXPECT_TRUE(PumpUntil([] { return true; }, 100));
}

TEST(Pump, DeliversPostedMessages)
{
    static int seen;
    seen = 0;
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP + 7)
            seen = (int)w;
        return DefWindowProcW(h, m, w, l);
    });
    PostMessageW(hwnd, WM_APP + 7, 42, 0);
    EXPECT_TRUE(PumpUntil([] { return seen == 42; }, 1000));
    DestroyWindow(hwnd);
}

// A dialog template in memory: one edit (id 100) and an OK button.
struct TemplateBuilder {
    std::vector<WORD> words;
    void Align()
    {
        if (words.size() % 2)
            words.push_back(0);
    }
    void Dword(DWORD v)
    {
        words.push_back(LOWORD(v));
        words.push_back(HIWORD(v));
    }
    void Text(const wchar_t *s)
    {
        do
            words.push_back(*s);
        while (*s++);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const wchar_t *text)
    {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (short v : {x, y, cx, cy})
            words.push_back((WORD)v);
        words.push_back(id);
        words.push_back(0xFFFF);
        words.push_back(classAtom);
        Text(text);
        words.push_back(0);
    }
};

INT_PTR CALLBACK PlainDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dlg, 100, L"初期値");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR RunPlainDialog()
{
    TemplateBuilder t;
    t.Dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
    t.Dword(0);
    t.words.push_back(2);
    for (short v : {0, 0, 120, 80})
        t.words.push_back((WORD)v);
    t.words.push_back(0);
    t.words.push_back(0);
    t.Text(L"テスト");
    t.words.push_back(9);
    t.Text(L"MS Shell Dlg");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 100, 14, 100, 0x0081, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 30, 50, 14, IDOK, 0x0080, L"OK");
    return DialogBoxIndirectParamW(nullptr, (DLGTEMPLATE *)t.words.data(), nullptr, PlainDialogProc, 0);
}

TEST(ModalDialog, ActsInsideTheModalLoopThenConfirms)
{
    std::wstring seen;
    INT_PTR result = DriveModal(RunPlainDialog, [&](HWND dlg) {
        seen = WindowText(GetDlgItem(dlg, 100));
        SetDlgItemTextW(dlg, 100, L"変更");
        SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"初期値", seen);
}

TEST(ModalDialog, CancelsAndNestedDialogsAreDrivenInTurn)
{
    INT_PTR inner = 0;
    INT_PTR result = DriveModal(RunPlainDialog, [&](HWND outer) {
        inner = DriveModal(RunPlainDialog, [](HWND dlg) { SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0); });
        SendMessageW(outer, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDCANCEL, inner);
    EXPECT_EQ(IDOK, result);
}

TEST(ModalDialog, ADialogLeftOpenIsAbortedAfterTheTimeout)
{
    EXPECT_EQ(IDABORT, DriveModal(RunPlainDialog, [](HWND) {}, 300));
}

} // namespace
