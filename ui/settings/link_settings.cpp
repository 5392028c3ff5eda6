// The item assigned to each of the four link types A to D. Assignments change only while
// the ledger holds no entries; afterwards the dialog shows them.
#include "ui/settings/settings.h"
#include "ui/settings/dialog_frame.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/main/main_window.h"
#include <wchar.h>

#define LINK_TYPE_COUNT 4

static const WCHAR NOT_SET[] = L"未設定";

static DialogFrameRecord g_frame;

static BOOL HasEntries(void)
{
    return g_app.Payments.Next != nullptr;
}

static HWND LinkCombo(HWND dlg, int type)
{
    return GetDlgItem(dlg, IDC_LINK_COMBO_A + type);
}

// Walked afresh rather than taken from MaxItemNameLength, so that a name the buffer is
// sized for is always read back whole.
static LONG LongestItemName(void)
{
    LONG longest = 0;
    for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
        LONG length = item->Name ? (LONG)wcslen(item->Name) : 0;
        if (length > longest)
            longest = length;
    }
    return longest;
}

// The first item in list order that has the name.
static const ItemRecord *FindItemByName(const WCHAR *name)
{
    for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        if (item->Name && !wcscmp(item->Name, name))
            return item;
    return nullptr;
}

// The combo's chosen text into text (capacity characters, the terminator included).
static void ReadComboText(HWND combo, WCHAR *text, int capacity)
{
    text[0] = 0;
    GetWindowTextW(combo, text, capacity);
}

// A buffer for a combo's text: the longest item name or "未設定"; null when memory runs out.
static WCHAR *AllocComboText(int *capacity)
{
    *capacity = LongestItemName() + 1;
    if (*capacity < (int)ARRAYSIZE(NOT_SET))
        *capacity = ARRAYSIZE(NOT_SET);
    return (WCHAR *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, *capacity * sizeof(WCHAR));
}

// Rebuilds the four link combos so that an item chosen in one is offered in none of the
// others, keeping each one's choice. 0 when its text buffer can't be had.
static int FillLinkCombos(HWND dlg)
{
    int capacity;
    WCHAR *text = AllocComboText(&capacity);
    if (!text)
        return 0;
    WORD chosen[LINK_TYPE_COUNT];
    for (int type = 0; type < LINK_TYPE_COUNT; type++) {
        ReadComboText(LinkCombo(dlg, type), text, capacity);
        const ItemRecord *item = wcscmp(text, NOT_SET) ? FindItemByName(text) : nullptr;
        chosen[type] = item ? item->ItemIndex : 0;
    }
    for (int type = 0; type < LINK_TYPE_COUNT; type++) {
        HWND combo = LinkCombo(dlg, type);
        ReadComboText(combo, text, capacity);
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)NOT_SET);
        int keep = 0;
        for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
            BOOL taken = FALSE;
            for (int other = 0; other < LINK_TYPE_COUNT; other++)
                if (other != type && chosen[other] == item->ItemIndex)
                    taken = TRUE;
            if (taken || !item->Name)
                continue;
            int position = (int)SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)item->Name);
            if (!wcscmp(item->Name, text))
                keep = position;
        }
        SendMessageW(combo, CB_SETCURSEL, keep, 0);
    }
    HeapFree(g_app.Heap, 0, text);
    return 1;
}

static void InitLinkSettings(HWND dlg)
{
    BOOL readOnly = HasEntries();
    // Read-only: "ok" in the title bar; editing: a cancel button there.
    OpenDialogFrame(dlg, &g_frame, readOnly ? IDR_LINK_VIEW_BAR : IDR_LINK_EDIT_BAR,
                    readOnly ? SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN
                             : SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON);
    g_frame.LastSize = 0;
    for (int type = 0; type < LINK_TYPE_COUNT; type++) {
        HWND combo = LinkCombo(dlg, type);
        const WCHAR *shown = NOT_SET;
        if (g_app.LinkItems[type]) {
            const ItemRecord *item = FindItemRecord(g_app.LinkItems[type]);
            shown = item ? item->Name : nullptr;
        }
        if (!shown)
            continue;
        int position = (int)SendMessageW(combo, CB_INSERTSTRING, 0, (LPARAM)shown);
        SendMessageW(combo, CB_SETCURSEL, position, 0);
    }
    if (!readOnly)
        FillLinkCombos(dlg);
}

static void StoreLinkChoices(HWND dlg)
{
    int capacity;
    WCHAR *text = AllocComboText(&capacity);
    if (!text)
        return;
    for (int type = 0; type < LINK_TYPE_COUNT; type++) {
        ReadComboText(LinkCombo(dlg, type), text, capacity);
        if (!wcscmp(text, NOT_SET)) {
            g_app.LinkItems[type] = 0;
        } else if (const ItemRecord *item = FindItemByName(text)) {
            g_app.LinkItems[type] = item->ItemIndex;
        }
    }
    HeapFree(g_app.Heap, 0, text);
}

INT_PTR CALLBACK LinkSettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (HandleDialogFrame(dlg, &g_frame, msg, wParam, lParam, IDD_LINK_SETTINGS) ||
        AnswerUnboundKeys(dlg, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG:
        InitLinkSettings(dlg);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == CBN_CLOSEUP && !HasEntries())
            FillLinkCombos(dlg);
        if (LOWORD(wParam) == IDOK) {
            // Shown only: two items of one name would otherwise move a shown assignment
            // to the first of them.
            if (!HasEntries())
                StoreLinkChoices(dlg);
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    }
    return FALSE;
}

void RunLinkSettingsCommand(HWND hwnd)
{
    if (!g_app.Items.Next)
        return;
    if (RunDialog(hwnd, IDD_LINK_SETTINGS, LinkSettingsDialogProc, 0) != IDOK)
        return;
    g_app.LinkEnabled = 0;
    for (WORD item : g_app.LinkItems)
        if (item)
            g_app.LinkEnabled = 1;
    CheckStored(hwnd, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS), DBSEL_CONFIGURE);
    PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
}
