// The note page of the entry dialog: one edit holding the entry's note, line breaks and
// all.
#include "ui/entry/entry_dialog.h"
#include "ui/entry/input_method.h"
#include "model/app_state.h"
#include "res/resource.h"
#include <wchar.h>

// While LastSize holds this value, OnSize ignores whatever size arrives.
#define LAST_SIZE_INITIALISING ((LPARAM)-1)

// One note page exists at a time.
static struct {
    // Borrowed from the dialog's creator: the page replaces the record's Note but does not free
    // the record itself. Null once the page closes, which turns OnOk into a no-op.
    PaymentRecord *Record;
    LPARAM LastSize;
} s_note;

static void OnInitDialog(HWND page, PaymentRecord *record)
{
    s_note.LastSize = LAST_SIZE_INITIALISING;
    s_note.Record = record;
    if (record->Note)
        SetDlgItemTextW(page, IDC_NOTE_TEXT, record->Note);
    // From here on sizes are acted on. Zero matches no real area, so the first size other than 0
    // by 0 moves the edit.
    s_note.LastSize = 0;
}

static void OnSize(HWND page, LPARAM size)
{
    if (s_note.LastSize == LAST_SIZE_INITIALISING || s_note.LastSize == size)
        return;
    MoveWindow(GetDlgItem(page, IDC_NOTE_TEXT), 0, 0, LOWORD(size), HIWORD(size), TRUE);
    s_note.LastSize = size;
}

// An unchanged note keeps its string; an emptied one is removed.
static void OnOk(HWND page)
{
    PaymentRecord *record = s_note.Record;
    if (!record)
        return;
    HWND edit = GetDlgItem(page, IDC_NOTE_TEXT);
    int length = GetWindowTextLengthW(edit);
    if (length == 0) {
        if (record->Note)
            HeapFree(g_app.Heap, 0, record->Note);
        record->Note = nullptr;
        return;
    }
    // Room for the terminator: a note of 12 characters takes 13 WCHARs. If memory runs out, the
    // old note stays as it was.
    WCHAR *text = (WCHAR *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, (length + 1) * sizeof(WCHAR));
    if (!text)
        return;
    GetWindowTextW(edit, text, length + 1);
    // The comparison is exact, case included. On a match the fresh copy is dropped, so the
    // record's pointer does not change.
    if (record->Note && !wcscmp(record->Note, text)) {
        HeapFree(g_app.Heap, 0, text);
        return;
    }
    if (record->Note)
        HeapFree(g_app.Heap, 0, record->Note);
    // The record now owns the string. It has to come from g_app.Heap, because the next change or
    // removal frees it there.
    record->Note = text;
}

INT_PTR CALLBACK NotePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(page, (PaymentRecord *)lParam);
        return TRUE;
    case WM_SIZE:
        OnSize(page, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            OnOk(page);
        else if (LOWORD(wParam) == IDC_NOTE_TEXT && HIWORD(wParam) == EN_SETFOCUS)
            SetInputMethod(page, TRUE);
        // Returning TRUE from a dialog procedure only says the message was handled; the value the
        // sender gets back is the one stored here.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_DESTROY:
    case WM_CLOSE:
        s_note.Record = nullptr;
        return TRUE;
    }
    return FALSE;
}
