// New, Modify and Delete: the commands that change one entry, each storing its change at
// once and asking for a refill.
#include "ui/main/entry_commands.h"
#include "ui/main/main_window.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/entry/entry_dialog.h"
#include <commctrl.h>
#include <wchar.h>

static const WCHAR NO_DATA[] = L"No Data";

void ClearSelectionMark(void)
{
    SendMessageW(g_app.EntryList, LVM_SETSELECTIONMARK, 0, -1);
}

static PaymentRecord *EntryOfSelectionMark(void)
{
    if (!g_app.EntryList)
        return nullptr;
    return EntryOfRow((int)SendMessageW(g_app.EntryList, LVM_GETSELECTIONMARK, 0, 0));
}

static void SetTimeOfDay(PaymentRecord *entry, WORD minute, WORD second, WORD millisecond)
{
    SYSTEMTIME st;
    FILETIME date;
    if (!FileTimeToSystemTime(&entry->Date, &st))
        return;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = millisecond;
    if (SystemTimeToFileTime(&st, &date))
        entry->Date = date;
}

// An entry of the last millisecond of its hour becomes the newest of its day.
static void LinkEntryByDate(PaymentRecord *entry)
{
    if (g_app.Payments.Next) {
        InsertPaymentByDate(entry);
        return;
    }
    g_app.Payments.Next = entry;
    entry->Prev = &g_app.Payments;
    entry->Next = nullptr;
    SetTimeOfDay(entry, 0, 0, 0);
}

static void UnlinkEntry(PaymentRecord *entry)
{
    entry->Prev->Next = entry->Next;
    if (entry->Next)
        entry->Next->Prev = entry->Prev;
    entry->Prev = entry->Next = nullptr;
}

void RunNewEntryCommand(HWND hwnd)
{
    PaymentRecord *entry =
        (PaymentRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(PaymentRecord));
    if (!entry)
        return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    st.wHour = 0;
    st.wMinute = 59;
    st.wSecond = 59;
    st.wMilliseconds = 999;
    SystemTimeToFileTime(&st, &entry->Date);
    if (RunDialog(hwnd, IDD_ENTRY, EntryDialogProc, (LPARAM)entry) != IDOK ||
        entry->ItemIndex == 0) {
        FreePaymentRecord(entry);
        return;
    }
    LinkEntryByDate(entry);
    BOOL stored = WriteLedgerEntry(entry);
    ClearSelectionMark();
    PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_SHOW, (LPARAM)entry);
    CheckStored(hwnd, stored, DBSEL_PAYMENTS);
}

void RunModifyEntryCommand(HWND hwnd)
{
    PaymentRecord *entry = EntryOfSelectionMark();
    if (!entry)
        return;
    FILETIME before = entry->Date;
    if (RunDialog(hwnd, IDD_ENTRY, EntryDialogProc, (LPARAM)entry) != IDOK)
        return;
    if (CompareFileTime(&before, &entry->Date) != 0) {
        UnlinkEntry(entry);
        SetTimeOfDay(entry, 59, 59, 999);
        LinkEntryByDate(entry);
    }
    BOOL stored = WriteLedgerEntry(entry);
    ClearSelectionMark();
    PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_SHOW_SELECT, (LPARAM)entry);
    CheckStored(hwnd, stored, DBSEL_PAYMENTS);
}

// "MM/DD", the item's name, the article's name and the question, one line each; a name
// that no longer exists shows as "No Data". Null when memory runs out.
static WCHAR *DeleteQuestion(const PaymentRecord *entry, ArticleRecord **article)
{
    const ItemRecord *item = FindItemRecord(entry->ItemIndex);
    *article = FindArticleRecord(item, entry->ArticleIndex);
    const WCHAR *itemName = item && item->Name ? item->Name : NO_DATA;
    const WCHAR *articleName = *article && (*article)->Name ? (*article)->Name : NO_DATA;
    SYSTEMTIME st = {};
    FileTimeToSystemTime(&entry->Date, &st);
    size_t capacity = wcslen(itemName) + wcslen(articleName) + 17;
    WCHAR *text = (WCHAR *)HeapAlloc(g_app.Heap, 0, capacity * sizeof(WCHAR));
    if (text)
        swprintf(text, capacity, L"%02d/%02d\n%ls\n%ls\nを削除しますか？", st.wMonth % 100,
                 st.wDay % 100, itemName, articleName);
    return text;
}

void RunDeleteEntryCommand(HWND hwnd)
{
    PaymentRecord *entry = EntryOfSelectionMark();
    if (!entry)
        return;
    ArticleRecord *article;
    WCHAR *text = DeleteQuestion(entry, &article);
    if (!text)
        return;
    int answer = MessageBoxW(hwnd, text, g_app.WindowTitle, MB_YESNO | MB_ICONQUESTION);
    HeapFree(g_app.Heap, 0, text);
    if (answer != IDYES)
        return;
    if (article && article->UseCount)
        article->UseCount--;
    // An entry that never reached the volume has nothing there to delete.
    BOOL stored = entry->RecordId ? DeleteLedgerEntry(entry) : TRUE;
    UnlinkEntry(entry);
    ForgetEntryRows(entry);
    FreePaymentRecord(entry);
    ClearSelectionMark();
    PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
    // Not deleted from the volume, the entries are marked and rewritten without it.
    CheckStored(hwnd, stored, DBSEL_PAYMENTS);
}
