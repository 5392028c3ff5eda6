#pragma once
// Operations on the ledger's lists in g_app. Every record and string they release comes
// from g_app.Heap.
#include "model/ledger.h"

PaymentRecord *FindInsertPosition(const PaymentRecord *entry);
BOOL InsertPaymentByDate(PaymentRecord *entry);
// The first item with the index, the first article of the item with the index, and the
// article named by a key of ItemIndex << 16 | ArticleIndex (the form of an entry's Link);
// null when there is none.
ItemRecord *FindItemRecord(WORD itemIndex);
ArticleRecord *FindArticleRecord(const ItemRecord *item, WORD articleIndex);
ArticleRecord *FindArticleByKey(DWORD key);

BOOL FreeArticleList(ArticleRecord *head);
BOOL FreeItemList(ItemRecord *head);
BOOL FreePaymentList(PaymentRecord *head);
// One entry taken out of its list already, with its note.
void FreePaymentRecord(PaymentRecord *entry);
// Every list of the ledger in g_app, the set-aside articles included, and the link choices.
BOOL FreeLedger(void);

// An exact-length copy; a null text gives an empty copy, so that a loaded name is never null.
// *length (when asked for) gets the length without the terminator. Null when memory runs out.
WCHAR *CopyLedgerText(const WCHAR *text, LONG *length);

// Zero-filled records appended at the end of their list with copies of the texts (a null
// text stays null); null, and nothing appended, when memory runs out.
ItemRecord *AppendItem(WORD itemIndex, const WCHAR *name, DWORD flag);
ArticleRecord *AppendArticle(ItemRecord *item, WORD articleIndex, const WCHAR *name, DWORD flag);
// at is the entry list's head or any entry of it: the last entry appends in one step, which
// keeps building a long list linear.
PaymentRecord *AppendPayment(PaymentRecord *at, FILETIME date, WORD itemIndex, WORD articleIndex,
                             float money, const WCHAR *note, DWORD link);
