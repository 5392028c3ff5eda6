/*
 * Copies a text, terminator included, onto g_app.Heap, the heap from which the list-freeing
 * functions later release it.
 */
#include "model/ledger_lists.h"
#include "model/app_state.h"
#include <string.h>

WCHAR *CopyLedgerText(const WCHAR *text, LONG *length)
{
    size_t n = text ? wcslen(text) : 0;
    WCHAR *copy = (WCHAR *)HeapAlloc(g_app.Heap, 0, (n + 1) * sizeof(WCHAR));

    if (!copy)
        return NULL;
    memcpy(copy, text ? text : L"", (n + 1) * sizeof(WCHAR));
    if (length)
        *length = (LONG)n;
    return copy;
}
