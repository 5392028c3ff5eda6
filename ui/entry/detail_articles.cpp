// The article field of the detail page: the item's articles most used first, and a typed
// name taken as one of them or as a new one.
#include "ui/entry/detail_page_parts.h"
#include "ui/entry/entry_dialog.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/main/main_window.h"
#include <algorithm>
#include <vector>
#include <wchar.h>

// The item list under g_app supplies both the combo rows and the answers to what was typed. The
// detail page fills the combo here, and again whenever its item selector closes. On OK it turns
// the item text into an index with ItemIndexFromText, stores that in the record, and only then
// calls TakeArticleByName, which looks in the record's item. ReleaseArticleUse afterwards gives
// back the use held by the article the entry opened with.
int FillArticleList(HWND page, WORD itemIndex)
{
    HWND field = GetDlgItem(page, IDC_DETAIL_ARTICLE);
    if (!field)
        return 0;
    SendMessageW(field, CB_RESETCONTENT, 0, 0);
    const ItemRecord *item = FindItemRecord(itemIndex);
    if (!item)
        return 0;
    // Most used first, equal counts in list order: one stable sort rather than a walk of
    // the articles for every count up to the largest.
    std::vector<const ArticleRecord *> articles;
    for (const ArticleRecord *article = item->Articles.Next; article; article = article->Next)
        articles.push_back(article);
    std::stable_sort(
        articles.begin(), articles.end(),
        [](const ArticleRecord *a, const ArticleRecord *b) { return a->UseCount > b->UseCount; });
    SendMessageW(field, WM_SETREDRAW, FALSE, 0);
    for (const ArticleRecord *article : articles)
        SendMessageW(field, CB_ADDSTRING, 0, (LPARAM)(article->Name ? article->Name : L""));
    SendMessageW(field, WM_SETREDRAW, TRUE, 0);
    return 1;
}

// The first item whose name matches exactly wins. 0 means no item has this name, while 0xFFFF
// means there was no memory to read the text, so callers have to tell the two apart.
WORD ItemIndexFromText(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    WCHAR *text = (WCHAR *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, (length + 1) * sizeof(WCHAR));
    if (!text)
        return 0xFFFF;
    GetWindowTextW(hwnd, text, length + 1);
    WORD found = 0;
    for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        if (item->Name && !wcscmp(item->Name, text)) {
            found = item->ItemIndex;
            break;
        }
    HeapFree(g_app.Heap, 0, text);
    return found;
}

int FindExactRow(HWND combo, const WCHAR *name)
{
    if (!name)
        return -1;
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    size_t length = wcslen(name);
    for (int row = 0; row < count; row++) {
        // CB_GETLBTEXT takes no buffer size. Only rows of exactly this length get past here, so
        // length + 1 characters hold the text and its terminator.
        if ((size_t)SendMessageW(combo, CB_GETLBTEXTLEN, row, 0) != length)
            continue;
        std::vector<WCHAR> text(length + 1);
        SendMessageW(combo, CB_GETLBTEXT, row, (LPARAM)text.data());
        if (!wcscmp(text.data(), name))
            return row;
    }
    return -1;
}

// One past the largest index rather than the number of articles, so a gap cannot lead to an index
// in use: 1, 2 and 5 give 6, and an item without articles gives 1.
static WORD NextArticleIndex(const ItemRecord *item)
{
    WORD largest = 0;
    for (const ArticleRecord *article = item->Articles.Next; article; article = article->Next)
        if (article->ArticleIndex > largest)
            largest = article->ArticleIndex;
    return largest + 1;
}

// On success the new article keeps the name pointer itself, not a copy. On nullptr the name still
// belongs to the caller.
static ArticleRecord *AddTypedArticle(ItemRecord *item, WCHAR *name)
{
    ArticleRecord *article =
        (ArticleRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ArticleRecord));
    if (!article)
        return nullptr;
    article->ItemIndex = item->ItemIndex;
    article->ArticleIndex = NextArticleIndex(item);
    article->Flag = ARTICLE_ADDED;
    article->UseCount = 1;
    article->Name = name;
    // Starting at the head embedded in the item lets an empty list take the same path.
    ArticleRecord *last = &item->Articles;
    while (last->Next)
        last = last->Next;
    last->Next = article;
    article->Prev = last;
    // FillLinkSelector sizes its row text from this maximum, so a longer name has to raise it.
    LONG length = (LONG)wcslen(name);
    if (length > g_app.MaxArticleNameLength)
        g_app.MaxArticleNameLength = length;
    return article;
}

int TakeArticleByName(HWND owner, PaymentRecord *record, WCHAR *text)
{
    ItemRecord *item = FindItemRecord(record->ItemIndex);
    if (item) {
        for (ArticleRecord *article = item->Articles.Next; article; article = article->Next) {
            if (article->Name && !wcscmp(article->Name, text)) {
                record->ArticleIndex = article->ArticleIndex;
                // Confirming an entry with its article unchanged adds a use here, and OnOk then
                // releases the old one: 3 goes to 4 and back to 3.
                article->UseCount++;
                HeapFree(g_app.Heap, 0, text);
                return 1;
            }
        }
        ArticleRecord *added = AddTypedArticle(item, text);
        if (added) {
            record->ArticleIndex = added->ArticleIndex;
            // The record already refers to the new article in memory, so the result is 1 whether
            // or not the store succeeded.
            CheckStored(owner, WriteLedgerRecord(DBSEL_ARTICLE, 0), DBSEL_ARTICLE);
            return 1;
        }
    }
    HeapFree(g_app.Heap, 0, text);
    return 0;
}

void ReleaseArticleUse(DWORD key)
{
    ArticleRecord *article = FindArticleByKey(key);
    if (article && article->UseCount)
        article->UseCount--;
}
