// Header notifications store a width only for a shown column of the entry list's header.
#include "tests/main/main_window_fixture.h"
#include "ui/layout/orientation.h"

namespace
{

TEST_F(MainWindowTest, HeaderNotificationsStoreWidthsOnlyForTheEntryListsShownColumns)
{
    AddArticle(AddItem(1, L"食費"), 1, L"昼食");
    AddEntry(2026, 12, 1, 1, 1, 500);
    // Portrait: item name and amount only.
    g_app.ListColumnWidths[COLUMN_ITEM] = (90u << 16) | 60;
    // The high half is the landscape width, the low half the portrait one. 90 and 91 must survive
    // while 60 and 61 are replaced.
    g_app.ListColumnWidths[COLUMN_MONEY] = (91u << 16) | 61;
    // The high word selects the landscape columns, the low word the portrait ones, so header item
    // 0 is the item name and item 1 the amount.
    OpenMainWindow(0x000F0000 | DISP_ITEM | DISP_MONEY);
    HWND header = (HWND)SendMessageW(List(), LVM_GETHEADER, 0, 0);
    SendMessageW(List(), LVM_SETCOLUMNWIDTH, 1, 47); // as a double click on its divider does

    struct Case {
        const char *name;
        UINT code;
        bool fromHeader;
        int column, width;
        // The stored widths expected after the case. The cases share one window, so 70 and then 47
        // carry over into the later rows.
        DWORD itemWidths, moneyWidths;
    } cases[] = {
        {"end of a drag on the first shown column", HDN_ENDTRACKW, true, 0, 70, (90u << 16) | 70,
         (91u << 16) | 61},
        {"double click on the second's divider", HDN_DIVIDERDBLCLICKW, true, 1, 0, (90u << 16) | 70,
         (91u << 16) | 47},
        {"a column that shows no kind", HDN_ENDTRACKW, true, 2, 30, (90u << 16) | 70,
         (91u << 16) | 47},
        {"not from the entry list's header", HDN_ENDTRACKW, false, 0, 30, (90u << 16) | 70,
         (91u << 16) | 47},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HDITEMW item = {};
        item.mask = HDI_WIDTH;
        // The double click sends 0 here, so the 47 it stores must come from the list's column
        // itself.
        item.cxy = c.width;
        NMHEADERW nm = {};
        nm.hdr.hwndFrom = c.fromHeader ? header : List();
        nm.hdr.idFrom = c.fromHeader ? GetDlgCtrlID(header) : IDC_ENTRY_LIST;
        nm.hdr.code = c.code;
        nm.iItem = c.column;
        nm.pitem = &item;
        SendMessageW(main, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
        EXPECT_EQ(c.itemWidths, g_app.ListColumnWidths[COLUMN_ITEM]);
        EXPECT_EQ(c.moneyWidths, g_app.ListColumnWidths[COLUMN_MONEY]);
    }
}

} // namespace
