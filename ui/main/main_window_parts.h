#pragma once
// The handlers that MainWindowProc hands its messages to, one file each.
#include <windows.h>
#include <commctrl.h>
#include "model/ledger.h"

// entry_list.cpp
void RefillEntryList(HWND hwnd, WPARAM mode, PaymentRecord *shown);
void ShowEntryCell(NMLVDISPINFOW *request);
int FindEntryRow(const NMLVFINDITEMW *request);
int KindOfColumn(int column);
LONG WholeAmount(float money);
// entry_rows.cpp
// Takes rows (from g_app.Heap, count entries in row order, or null) in place of the rows
// held so far, which it releases.
void SetEntryRows(PaymentRecord **rows, LONG count);
// The list view keeps selection and focus by row number.
void SetRowState(HWND list, int row, UINT mask, UINT state);
// Calls visit(row) for the selected rows in order while it returns TRUE. The search ends at
// the last selected row rather than at the end of a long list.
template <typename Visit> void ForEachSelectedRow(HWND list, Visit visit)
{
    int left = (int)SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0);
    for (int row = -1; left > 0; left--) {
        row = (int)SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED);
        if (row < 0 || !visit(row))
            break;
    }
}
// entry_sort.cpp
void SortEntryListByColumn(int column);
// Sorts the rows by SortState. Selection, focus and mark move with their entries; the list
// stays scrolled where it was.
void SortEntryRows(HWND list);
// column_widths.cpp
void StoreColumnWidth(HWND hwnd, const NMHEADERW *notification);
// main_commands.cpp
int RunMainCommand(HWND hwnd, WORD command);
void UpdateMainMenu(void);
