#pragma once
// Operations on the ledger's lists in g_app. Every record and string they release comes
// from g_app.Heap.
#include "model/ledger.h"

PaymentRecord *FindInsertPosition(const PaymentRecord *entry);
BOOL InsertPaymentByDate(PaymentRecord *entry);
BOOL FreeArticleList(ArticleRecord *head);
BOOL FreeItemList(ItemRecord *head);
BOOL FreePaymentList(PaymentRecord *head);
