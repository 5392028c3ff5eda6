// The entries behind the rows of the entry list. The list holds no data of its own: it asks
// for each cell as it draws it, and row n stands for g_app.EntryRows[n].
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "model/app_state.h"
#include <commctrl.h>

PaymentRecord *EntryOfRow(int row)
{
    if (row < 0 || row >= g_app.EntryRowCount)
        return nullptr;
    return g_app.EntryRows[row];
}

void ForgetEntryRows(const PaymentRecord *entry)
{
    if (entry) {
        for (LONG row = 0; row < g_app.EntryRowCount; row++)
            if (g_app.EntryRows[row] == entry)
                g_app.EntryRows[row] = nullptr;
        return;
    }
    SetEntryRows(nullptr, 0);
}

void SetEntryRows(PaymentRecord **rows, LONG count)
{
    if (g_app.EntryRows)
        HeapFree(g_app.Heap, 0, g_app.EntryRows);
    g_app.EntryRows = rows;
    g_app.EntryRowCount = rows ? count : 0;
}

void SetRowState(HWND list, int row, UINT mask, UINT state)
{
    LVITEMW lvi = {};
    lvi.stateMask = mask;
    lvi.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, row, (LPARAM)&lvi);
}
