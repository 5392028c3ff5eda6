// The detail page of the entry dialog: date, item, article, amount and link of one entry,
// written into the entry only when the dialog is confirmed.
#include "ui/entry/entry_dialog.h"
#include "ui/entry/detail_page_parts.h"
#include "ui/entry/input_method.h"
#include "locale/locale.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "ui/layout/layout.h"
#include "ui/main/main_window.h"
#include <commctrl.h>

#define ARTICLE_TEXT_LIMIT 259
#define AMOUNT_TEXT_LIMIT 10
#define NEW_ENTRY_KEY 0xFFFFFFFFu
#define LAST_SIZE_INITIALISING ((LPARAM)-1)

// One detail page exists at a time.
static struct {
    PaymentRecord *Record;
    DWORD StartKey; // ItemIndex << 16 | ArticleIndex the entry opened with; NEW_ENTRY_KEY
    LPARAM LastSize;
    int ScrollPosition;
    int LinkRows; // rows of the link selector, 0 while it is hidden
} s_detail;

static BOOL IsModifyMode(void)
{
    return s_detail.StartKey != NEW_ENTRY_KEY;
}

static void SetPickerDate(HWND page, const PaymentRecord *record)
{
    HWND picker = GetDlgItem(page, IDC_DETAIL_DATE);
    SYSTEMTIME st;
    if (FileTimeToSystemTime(&record->Date, &st))
        SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    SendMessageW(picker, DTM_SETFORMATW, 0, (LPARAM)g_app.LongDatePattern);
}

// Items that are not hidden, and in modify mode the entry's own item even when it is; the
// entry's item or else the first one offered is selected. Returns the selected item.
static WORD FillItemSelector(HWND page, const PaymentRecord *record)
{
    HWND selector = GetDlgItem(page, IDC_DETAIL_ITEM);
    int position = 0, selected = -1;
    WORD selectedItem = 0;
    for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
        BOOL own = IsModifyMode() && item->ItemIndex == record->ItemIndex;
        if (!own && (item->Flag & ITEM_HIDDEN))
            continue;
        SendMessageW(selector, CB_INSERTSTRING, position, (LPARAM)(item->Name ? item->Name : L""));
        if (own || selected < 0) {
            selected = position;
            selectedItem = item->ItemIndex;
        }
        position++;
    }
    SendMessageW(selector, CB_SETCURSEL, selected, 0);
    return selected < 0 ? 0 : selectedItem;
}

// The entry's own article when the field shows its item's articles, else the first row. An
// entry opens on its own article or on none, not on another item's.
static void SelectStartArticle(HWND page, WORD shownItem, BOOL opening)
{
    HWND field = GetDlgItem(page, IDC_DETAIL_ARTICLE);
    int row = 0;
    if (IsModifyMode() && (opening || shownItem == HIWORD(s_detail.StartKey))) {
        const ArticleRecord *article = FindArticleByKey(s_detail.StartKey);
        row = article ? FindExactRow(field, article->Name) : -1;
    }
    SendMessageW(field, CB_SETCURSEL, row, 0);
}

// The stored amount of an entry as it is typed: the largest one, held as a float, rounds
// up beyond what 32 bits hold and would not convert.
static UINT AmountOfMoney(float money)
{
    if (!(money >= 1.0f))
        return 0;
    if (money >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return (UINT)money;
}

static void OnInitDialog(HWND page, PaymentRecord *record)
{
    s_detail.LastSize = LAST_SIZE_INITIALISING;
    s_detail.StartKey =
        record->Prev ? ((DWORD)record->ItemIndex << 16) | record->ArticleIndex : NEW_ENTRY_KEY;
    s_detail.Record = record;

    LoadLongDatePattern();
    SetPickerDate(page, record);
    WORD item = FillItemSelector(page, record);
    if (item)
        FillArticleList(page, item);
    SelectStartArticle(page, item, TRUE);
    if (IsModifyMode())
        SetDlgItemInt(page, IDC_DETAIL_AMOUNT, AmountOfMoney(record->Money), FALSE);
    SendDlgItemMessageW(page, IDC_DETAIL_ARTICLE, CB_LIMITTEXT, ARTICLE_TEXT_LIMIT, 0);
    SendDlgItemMessageW(page, IDC_DETAIL_AMOUNT, EM_LIMITTEXT, AMOUNT_TEXT_LIMIT, 0);
    s_detail.LinkRows = FillLinkSelector(page, record);

    s_detail.ScrollPosition = 0;
    s_detail.LastSize = 0;
}

// The amount as typed: digits only, and no more than an unsigned 32-bit number holds.
static BOOL ReadAmount(HWND page, DWORD *amount)
{
    WCHAR text[AMOUNT_TEXT_LIMIT + 2];
    int length = GetDlgItemTextW(page, IDC_DETAIL_AMOUNT, text, AMOUNT_TEXT_LIMIT + 2);
    if (length < 1 || length > AMOUNT_TEXT_LIMIT)
        return FALSE;
    ULONGLONG value = 0;
    for (int i = 0; i < length; i++) {
        if (text[i] < L'0' || text[i] > L'9')
            return FALSE;
        value = value * 10 + (text[i] - L'0');
    }
    if (value > 0xFFFFFFFFull)
        return FALSE;
    *amount = (DWORD)value;
    return TRUE;
}

int IsEntryComplete(HWND page)
{
    HWND field = GetDlgItem(page, IDC_DETAIL_ARTICLE);
    DWORD amount;
    if (!field || !GetDlgItem(page, IDC_DETAIL_AMOUNT) || !ReadAmount(page, &amount))
        return 0;
    return GetWindowTextLengthW(field) > 0 || SendMessageW(field, CB_GETCURSEL, 0, 0) != CB_ERR;
}

static void ReportCompleteness(HWND page)
{
    PostMessageW(GetParent(page), WM_APP_UPDATE_MENU, IsEntryComplete(page), 0);
}

// The time of day of the entry stays: it orders the entries of a day.
static void TakeDate(HWND page, PaymentRecord *record)
{
    SYSTEMTIME picked, kept;
    if (SendDlgItemMessageW(page, IDC_DETAIL_DATE, DTM_GETSYSTEMTIME, 0, (LPARAM)&picked) !=
            GDT_VALID ||
        !FileTimeToSystemTime(&record->Date, &kept))
        return;
    kept.wYear = picked.wYear;
    kept.wMonth = picked.wMonth;
    kept.wDay = picked.wDay;
    kept.wDayOfWeek = picked.wDayOfWeek;
    FILETIME date;
    if (SystemTimeToFileTime(&kept, &date))
        record->Date = date;
}

// 0 when the record keeps its article, as it does when memory runs out.
static int TakeArticle(HWND page, PaymentRecord *record)
{
    HWND field = GetDlgItem(page, IDC_DETAIL_ARTICLE);
    int length = GetWindowTextLengthW(field);
    WCHAR *text = (WCHAR *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, (length + 1) * sizeof(WCHAR));
    if (!text)
        return 0;
    GetWindowTextW(field, text, length + 1);
    return TakeArticleByName(GetParent(page), record, text);
}

// Confirmed: the fields go into the entry. An entry that is not complete (the OK key is
// disabled then, but Enter still confirms a dialog) keeps the dialog open.
static BOOL OnOk(HWND page)
{
    PaymentRecord *record = s_detail.Record;
    DWORD amount;
    if (!record || !IsEntryComplete(page) || !ReadAmount(page, &amount))
        return FALSE;
    WORD item = ItemIndexFromText(GetDlgItem(page, IDC_DETAIL_ITEM));
    if (item == 0xFFFF)
        return FALSE;
    TakeDate(page, record);
    record->ItemIndex = item;
    // The entry gives up the use of the article it opened with when it took one or left that
    // article's item, not when it stays on it because memory ran out.
    int taken = TakeArticle(page, record);
    DWORD key = ((DWORD)record->ItemIndex << 16) | record->ArticleIndex;
    if (IsModifyMode() && (taken || key != s_detail.StartKey))
        ReleaseArticleUse(s_detail.StartKey);
    record->Money = (float)amount;
    // A new entry without an item is discarded; its link would count for nothing.
    if (g_app.LinkEnabled && s_detail.LinkRows && item)
        TakeLinkChoice(page, record, s_detail.LinkRows);
    return TRUE;
}

static void OnItemCloseUp(HWND page)
{
    WORD item = ItemIndexFromText(GetDlgItem(page, IDC_DETAIL_ITEM));
    FillArticleList(page, item);
    SelectStartArticle(page, item, FALSE);
}

static BOOL OnCommand(HWND page, WORD id, WORD code)
{
    switch (id) {
    case IDOK:
        return OnOk(page);
    case IDCANCEL:
        return TRUE;
    case IDC_DETAIL_AMOUNT:
        if (code == EN_SETFOCUS)
            SetInputMethod(page, FALSE);
        else if (code == EN_UPDATE)
            ReportCompleteness(page);
        break;
    case IDC_DETAIL_ARTICLE:
        if (code == CBN_SETFOCUS)
            SetInputMethod(page, TRUE);
        else if (code == CBN_EDITCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK)
            ReportCompleteness(page);
        break;
    case IDC_DETAIL_ITEM:
        if (code == CBN_CLOSEUP)
            OnItemCloseUp(page);
        break;
    }
    return TRUE;
}

static void OnSize(HWND page, LPARAM size)
{
    if (s_detail.LastSize == LAST_SIZE_INITIALISING || s_detail.LastSize == size)
        return;
    LayoutWindow(page, size, IDD_DETAIL_PAGE);
    s_detail.LastSize = size;
    // The layout puts the rows back at their unscrolled places.
    UpdateDetailScrollBar(page, size);
    s_detail.ScrollPosition = 0;
}

static void OnSettingChange(HWND page, WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 && lParam == INI_INTL && LoadLongDatePattern())
        SendDlgItemMessageW(page, IDC_DETAIL_DATE, DTM_SETFORMATW, 0,
                            (LPARAM)g_app.LongDatePattern);
}

INT_PTR CALLBACK DetailPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(page, (PaymentRecord *)lParam);
        return TRUE;
    case WM_COMMAND:
        SetWindowLongPtrW(page, DWLP_MSGRESULT, OnCommand(page, LOWORD(wParam), HIWORD(wParam)));
        return TRUE;
    case WM_SIZE:
        OnSize(page, lParam);
        return TRUE;
    case WM_VSCROLL:
        // The page's own scroll bar names no window here; on the handheld it names the page.
        if (!lParam || (HWND)lParam == page)
            ScrollDetailPage(page, LOWORD(wParam), HIWORD(wParam), &s_detail.ScrollPosition);
        return TRUE;
    case WM_SETTINGCHANGE:
        OnSettingChange(page, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
    case WM_CLOSE:
        s_detail.Record = nullptr;
        return TRUE;
    }
    return FALSE;
}
