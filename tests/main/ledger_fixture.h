#pragma once
// A ledger built in memory, records and strings from g_app.Heap as the loader makes them.
#include "model/app_state.h"

ItemRecord *AddItem(WORD itemIndex, const WCHAR *name, DWORD flag = 0);
ArticleRecord *AddArticle(ItemRecord *item, WORD articleIndex, const WCHAR *name);
// Appends at the end of the entry list, which is held newest first: add the newest first.
PaymentRecord *AddEntry(WORD year, WORD month, WORD day, WORD itemIndex, WORD articleIndex,
                        float money, DWORD link = 0, const WCHAR *note = nullptr);
// The entries in list order.
PaymentRecord *EntryAt(int number);
// Releases the lists and clears every field of g_app but the instance and the heap.
void ClearLedger();
