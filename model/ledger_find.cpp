// Lookups by key: linear walks from the list heads.
#include "model/ledger_lists.h"
#include "model/app_state.h"

ItemRecord *FindItemRecord(WORD itemIndex)
{
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        if (item->ItemIndex == itemIndex)
            return item;
    return nullptr;
}

ArticleRecord *FindArticleRecord(const ItemRecord *item, WORD articleIndex)
{
    // Accepting null lets FindArticleByKey pass on a failed item lookup unchecked.
    if (!item)
        return nullptr;
    for (ArticleRecord *article = item->Articles.Next; article; article = article->Next)
        if (article->ArticleIndex == articleIndex)
            return article;
    return nullptr;
}

// The high word selects the item and the low word the article within it: 0x00020005 looks for
// article 5 of item 2.
ArticleRecord *FindArticleByKey(DWORD key)
{
    return FindArticleRecord(FindItemRecord(HIWORD(key)), LOWORD(key));
}
