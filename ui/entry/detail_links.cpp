// The link selector of the detail page: no link first, then the link targets of the items
// of link types A to D, most linked first. g_app.LinkChoices holds each row's Link value.
#include "ui/entry/detail_page_parts.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include <algorithm>
#include <vector>

#define LINK_TYPE_COUNT 4

struct LinkRow {
    int Type;
    const ArticleRecord *Target;
};

static LONG TargetCount(WORD itemIndex)
{
    const ItemRecord *item = itemIndex ? FindItemRecord(itemIndex) : nullptr;
    LONG count = 0;
    for (const ArticleRecord *article = item ? item->Articles.Next : nullptr; article;
         article = article->Next)
        if (article->Flag & ARTICLE_LINK_TARGET)
            count++;
    return count;
}

// The bound that an import computes may fall short of what an item holds now; the choices
// grow to hold every target rather than leave some out. Returns the number of rows they
// hold.
static LONG LinkChoiceCapacity(void)
{
    LONG largest = 0;
    for (int type = 0; type < LINK_TYPE_COUNT; type++)
        largest = std::max(largest, TargetCount(g_app.LinkItems[type]));
    if (largest > g_app.MaxLinkTargets) {
        void *grown = HeapReAlloc(g_app.Heap, 0, g_app.LinkChoices,
                                  (4 * (SIZE_T)largest + 1) * sizeof(DWORD));
        if (grown) {
            g_app.LinkChoices = (DWORD *)grown;
            g_app.MaxLinkTargets = largest;
        }
    }
    return 4 * g_app.MaxLinkTargets + 1;
}

static DWORD LinkValue(const ArticleRecord *article)
{
    return ((DWORD)article->ItemIndex << 16) | article->ArticleIndex;
}

// Rows by link type A to D and the articles' order, then most linked first, equal counts
// keeping that order.
static std::vector<LinkRow> LinkRows(void)
{
    std::vector<LinkRow> rows;
    for (int type = 0; type < LINK_TYPE_COUNT; type++) {
        const ItemRecord *item =
            g_app.LinkItems[type] ? FindItemRecord(g_app.LinkItems[type]) : nullptr;
        for (const ArticleRecord *article = item ? item->Articles.Next : nullptr; article;
             article = article->Next)
            if (article->Flag & ARTICLE_LINK_TARGET)
                rows.push_back({type, article});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const LinkRow &a, const LinkRow &b) {
        return a.Target->LinkCount > b.Target->LinkCount;
    });
    return rows;
}

int FillLinkSelector(HWND page, const PaymentRecord *record)
{
    HWND selector = GetDlgItem(page, IDC_DETAIL_LINK);
    if (!g_app.LinkEnabled || !g_app.LinkChoices || !selector)
        return 0;
    LONG capacity = LinkChoiceCapacity();
    ZeroMemory(g_app.LinkChoices, capacity * sizeof(DWORD));
    SIZE_T textCapacity = (SIZE_T)g_app.MaxArticleNameLength + 3;
    WCHAR *text = (WCHAR *)HeapAlloc(g_app.Heap, 0, textCapacity * sizeof(WCHAR));
    if (!text)
        return 0;

    SendMessageW(selector, CB_ADDSTRING, 0, (LPARAM)L"リンク情報なし");
    g_app.LinkChoices[0] = 0;
    int rows = 1, selected = 0;
    for (const LinkRow &row : LinkRows()) {
        if (rows >= capacity)
            break;
        lstrcpyW(text, L"A-");
        text[0] += (WCHAR)row.Type;
        lstrcpynW(text + 2, row.Target->Name ? row.Target->Name : L"", (int)textCapacity - 2);
        SendMessageW(selector, CB_ADDSTRING, 0, (LPARAM)text);
        g_app.LinkChoices[rows] = LinkValue(row.Target);
        if (record->Link && record->Link == g_app.LinkChoices[rows])
            selected = rows;
        rows++;
    }
    SendMessageW(selector, CB_SETCURSEL, selected, 0);
    HeapFree(g_app.Heap, 0, text);
    ShowWindow(GetDlgItem(page, IDC_DETAIL_LINK_LABEL), SW_SHOW);
    ShowWindow(selector, SW_SHOW);
    return rows;
}

void TakeLinkChoice(HWND page, PaymentRecord *record, int rows)
{
    int row = (int)SendDlgItemMessageW(page, IDC_DETAIL_LINK, CB_GETCURSEL, 0, 0);
    DWORD link = row > 0 && row < rows ? g_app.LinkChoices[row] : 0;
    if (link == record->Link)
        return;
    ArticleRecord *old = HIWORD(record->Link) ? FindArticleByKey(record->Link) : nullptr;
    if (old && old->LinkCount)
        old->LinkCount--;
    ArticleRecord *target = link ? FindArticleByKey(link) : nullptr;
    if (target && (target->Flag & ARTICLE_LINK_TARGET) && ++target->LinkCount > g_app.MaxLinkCount)
        g_app.MaxLinkCount = target->LinkCount;
    record->Link = link;
}
