// What the main window shows first: nothing until the ledger is loaded and laid out, then
// dates that fit their column on a ledger without stored widths.
#include "tests/main/main_window_fixture.h"

namespace
{

TEST_F(MainWindowTest, HiddenWithTheWaitCursorUntilTheLoadedLedgerIsLaidOut)
{
    AddArticle(AddItem(1, L"食費"), 1, L"昼食");
    AddEntry(2026, 12, 20, 1, 1, 1200);
    ItemRecord items = g_app.Items;
    PaymentRecord payments = g_app.Payments;
    g_app.Items.Next = nullptr;
    g_app.Payments.Next = nullptr;

    main = CreateWindowExW(0, L"NuvaroMemoWM", g_app.WindowTitle, WS_VISIBLE, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           g_app.Instance, nullptr);
    ASSERT_TRUE(main);
    EXPECT_FALSE(IsWindowVisible(main)) << "shown before the ledger was loaded";
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
    EXPECT_EQ(0, ListViewColumnCount(List()));

    // What start-up does next: its settings, the ledger, the formats, the fit.
    SetStartValues();
    g_app.Items = items;
    g_app.Payments = payments;
    items.Next->Prev = &g_app.Items;
    payments.Next->Prev = &g_app.Payments;
    LoadLocaleFormats();
    EXPECT_FALSE(IsWindowVisible(main));
    FitMainWindow(main);
    ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(main); }));
    EXPECT_NE(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
    EXPECT_EQ(4, ListViewColumnCount(List()));
    ASSERT_TRUE(PumpUntil([this] { return ListViewRowCount(List()) == 1; }));
}

TEST_F(MainWindowTest, WithoutStoredWidthsTheWidestDatesFitTheirColumn)
{
    ItemRecord *food = AddItem(1, L"食費");
    AddArticle(food, 1, L"昼食");
    // Two-digit months and days: the widest texts of a numeric short date.
    for (WORD month : {12, 11, 10})
        for (WORD day : {28, 22, 10})
            AddEntry(2026, month, day, 1, 1, 100);
    OpenMainWindow();

    int width = ListViewColumnWidth(List(), 0);
    EXPECT_EQ(width, LOWORD(g_app.ListColumnWidths[COLUMN_DATE])) << "the default is stored";
    EXPECT_GE(width, ListViewAutosizeWidth(List(), 0));
}

TEST_F(MainWindowTest, StoredDateWidthIsUsedAsStored)
{
    AddArticle(AddItem(1, L"食費"), 1, L"昼食");
    AddEntry(2026, 12, 28, 1, 1, 100);
    g_app.ListColumnWidths[COLUMN_DATE] = 21;
    OpenMainWindow();
    EXPECT_EQ(21, ListViewColumnWidth(List(), 0));
}

// The four statics are drawn on the white of the window, not on the grey of dialogs.
TEST_F(MainWindowTest, TotalsStandOnTheWindowsBackground)
{
    OpenMainWindow();
    UpdateWindow(main);
    HDC windowDc = GetDC(main);
    RECT client;
    GetClientRect(main, &client);
    COLORREF background = GetPixel(windowDc, client.left + 1, client.bottom - 1);
    ReleaseDC(main, windowDc);
    EXPECT_EQ(RGB(255, 255, 255), background);
    for (HWND control :
         {g_app.SubtotalLabel, g_app.SubtotalText, g_app.CashLabel, g_app.CashText}) {
        UpdateWindow(control);
        HDC dc = GetDC(control);
        COLORREF corner = GetPixel(dc, 0, 0);
        ReleaseDC(control, dc);
        EXPECT_EQ(background, corner) << GetDlgCtrlID(control);
    }
}

} // namespace
