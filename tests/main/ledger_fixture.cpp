/*
 * Builds and reads the global ledger for tests: items first, then their articles, and entries that
 * refer to both by index. Clearing frees the records before g_app is reset, since the reset drops
 * the list heads.
 */
#include "tests/main/ledger_fixture.h"
#include "model/ledger_lists.h"

ItemRecord *AddItem(WORD itemIndex, const WCHAR *name, DWORD flag)
{
    return AppendItem(itemIndex, name, flag);
}

ArticleRecord *AddArticle(ItemRecord *item, WORD articleIndex, const WCHAR *name)
{
    return AppendArticle(item, articleIndex, name, 0);
}

PaymentRecord *AddEntry(WORD year, WORD month, WORD day, WORD itemIndex, WORD articleIndex,
                        float money, DWORD link, const WCHAR *note)
{
    SYSTEMTIME st = {};
    FILETIME date = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    SystemTimeToFileTime(&st, &date);
    return AppendPayment(&g_app.Payments, date, itemIndex, articleIndex, money, note, link);
}

PaymentRecord *EntryAt(int number)
{
    PaymentRecord *entry = g_app.Payments.Next;
    // Counts from 0 and yields null when the number is past the last entry.
    while (entry && number-- > 0)
        entry = entry->Next;
    return entry;
}

void ClearLedger()
{
    FreeLedger();
    HINSTANCE instance = g_app.Instance;
    HANDLE heap = g_app.Heap;
    g_app = AppState{};
    g_app.Instance = instance;
    g_app.Heap = heap;
}
