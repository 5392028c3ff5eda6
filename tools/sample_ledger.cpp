// Writes a small household ledger into the emulated device's object store, for trying the
// program and for its screenshots: four items, a card as link target, nine entries of
// December 2026 (one with a note) and an initial amount of cash. A ledger that holds items
// or entries already is left alone.
//   sample-ledger        (the object store is NUVARO_OBJECT_STORE, or the default one)
// Exit code 0 on success, 1 on failure.
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "storage/storage.h"
#include <stdio.h>
#include <wchar.h>

static void AddArticles(ItemRecord *item, const WCHAR *const *names, DWORD flag)
{
    for (WORD index = 1; *names; index++, names++)
        AppendArticle(item, index, *names, flag);
}

struct SampleEntry {
    WORD day, item, article;
    float money;
    DWORD link;
    const WCHAR *note;
};

int wmain()
{
    g_app.Heap = GetProcessHeap();
    if (!EnsureLedgerVolume() || !LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS))
        return 1;
    if (g_app.Items.Next || g_app.Payments.Next) {
        puts("sample-ledger: the ledger holds items or entries already; left alone");
        return 0;
    }
    static const WCHAR *const food[] = {L"昼食", L"夕食", L"食料品", nullptr};
    static const WCHAR *const fares[] = {L"電車", L"バス", nullptr};
    static const WCHAR *const goods[] = {L"洗剤", L"文具", nullptr};
    static const WCHAR *const income[] = {L"給与", nullptr};
    static const WCHAR *const card[] = {L"カード払い", nullptr};
    AddArticles(AppendItem(1, L"食費", 0), food, 0);
    AddArticles(AppendItem(2, L"交通費", 0), fares, 0);
    AddArticles(AppendItem(3, L"日用品", 0), goods, 0);
    AddArticles(AppendItem(4, L"収入", ITEM_INCOME), income, 0);
    AddArticles(AppendItem(5, L"カード", 0), card, ARTICLE_LINK_TARGET);

    // Newest first, as the list is held.
    static const SampleEntry entries[] = {
        {20, 1, 2, 1850, 0, nullptr},
        {19, 3, 1, 398, 0, nullptr},
        {18, 1, 3, 2460, (5 << 16) | 1, L"年末の買い出し\r\n米、卵、牛乳"},
        {17, 2, 1, 420, 0, nullptr},
        {15, 4, 1, 180000, 0, nullptr},
        {12, 1, 1, 780, 0, nullptr},
        {10, 2, 2, 230, 0, nullptr},
        {7, 3, 2, 650, 0, nullptr},
        {3, 1, 3, 3120, 0, nullptr},
    };
    PaymentRecord *last = &g_app.Payments;
    for (const SampleEntry &e : entries) {
        SYSTEMTIME st = {2026, 12, 0, e.day, 0, 0, 0, 0};
        FILETIME date;
        SystemTimeToFileTime(&st, &date);
        last = AppendPayment(last, date, e.item, e.article, e.money, e.note, e.link);
    }
    g_app.InitMoney = 50000;
    g_app.LinkItems[0] = 5;
    // No column widths: the program measures them on the screen it runs on, whatever its size.
    BOOL stored =
        RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS) &&
        WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS);
    FreeLedger();
    puts(stored ? "sample-ledger: written" : "sample-ledger: the volume could not be written");
    return stored ? 0 : 1;
}
