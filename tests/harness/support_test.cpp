// The test-support helpers, each proven on plain common controls.
#include "tests/harness/plain_controls.h"

namespace
{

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
    // With this flag a character the font lacks comes back as 0xFFFF instead of a default glyph.
    ASSERT_EQ(4u, GetGlyphIndicesW(dc, L"項目金額", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
    for (WORD glyph : glyphs)
        EXPECT_NE(0xFFFF, glyph);
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
}

TEST(Pump, UntilReturnsFalseAfterTheTimeout)
{
    DWORD start = GetTickCount();
    EXPECT_FALSE(PumpUntil([] { return false; }, 100));
    // The tick count advances in coarse steps, so a wait of 100 ms may measure slightly less.
    EXPECT_GE(GetTickCount() - start, 90u);
    EXPECT_TRUE(PumpUntil([] { return true; }, 100));
}

TEST(Pump, DeliversPostedMessages)
{
    // Static, so the lambda needs no capture and can convert to a window procedure.
    static int seen;
    seen = 0;
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtrW(
        hwnd, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l)->LRESULT {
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
    // Each dialog item has to start on a DWORD boundary. With 27 words written, one zero is added
    // and the item starts at word 28.
    void Align()
    {
        if (words.size() % 2)
            words.push_back(0);
    }
    // Low word first, as a DWORD lies in memory.
    void Dword(DWORD v)
    {
        words.push_back(LOWORD(v));
        words.push_back(HIWORD(v));
    }
    // The loop tests after writing, so the terminating zero goes in as well: "OK" takes three
    // words and an empty string one.
    void Text(const wchar_t *s)
    {
        do
            words.push_back(*s);
        while (*s++);
    }
    // Writes the fields in the fixed order the system reads them: style, extended style, position
    // and size, id, class, text, and the size of the creation data.
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom,
              const wchar_t *text)
    {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (short v : {x, y, cx, cy})
            words.push_back((WORD)v);
        words.push_back(id);
        // 0xFFFF announces that the next word is a predefined class atom and not the start of a
        // class name.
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
            // The value given here is what RunPlainDialog returns.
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
    // The number of items; it must match the Item calls below.
    t.words.push_back(2);
    for (short v : {0, 0, 120, 80})
        t.words.push_back((WORD)v);
    // Two zero words mean no menu and the default dialog class.
    t.words.push_back(0);
    t.words.push_back(0);
    t.Text(L"テスト");
    // Point size and font name are expected here only because the style has DS_SETFONT.
    t.words.push_back(9);
    t.Text(L"MS Shell Dlg");
    // Class atom 0x0081 is an edit, 0x0080 a button.
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 100, 14, 100, 0x0081, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 30, 50, 14, IDOK, 0x0080, L"OK");
    return DialogBoxIndirectParamW(nullptr, (DLGTEMPLATE *)t.words.data(), nullptr, PlainDialogProc,
                                   0);
}

TEST(ModalDialog, ActsInsideTheModalLoopThenConfirms)
{
    std::wstring seen;
    // The callback reads the edit before changing it, so the initial text proves that
    // WM_INITDIALOG had already run.
    INT_PTR result = DriveModal(RunPlainDialog, [&](HWND dlg) {
        seen = WindowText(GetDlgItem(dlg, 100));
        SetDlgItemTextW(dlg, 100, L"変更");
        SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"初期値", seen);
}

// The inner dialog opens and ends inside the outer one's callback; different results show that the
// two aren't mixed up.
TEST(ModalDialog, CancelsAndNestedDialogsAreDrivenInTurn)
{
    INT_PTR inner = 0;
    INT_PTR result = DriveModal(RunPlainDialog, [&](HWND outer) {
        inner = DriveModal(RunPlainDialog,
                           [](HWND dlg) { SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0); });
        SendMessageW(outer, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDCANCEL, inner);
    EXPECT_EQ(IDOK, result);
}

TEST(ModalDialog, ADialogLeftOpenIsAbortedAfterTheTimeout)
{
    // The dialog procedure ends only with IDOK or IDCANCEL, so IDABORT can only come from the
    // driver, here after 300 ms.
    EXPECT_EQ(IDABORT, DriveModal(
                           RunPlainDialog, [](HWND) {}, 300));
}

} // namespace
