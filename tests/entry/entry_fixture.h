#pragma once
// The entry dialog opened from the main window of the test's process, over a ledger built
// in memory, with the dialogs it opens answered from inside their modal loops.
#include "tests/main/main_window_fixture.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/entry/entry_dialog.h"
#include <functional>
#include <vector>

// What a test does with one dialog once it shows; it ends the dialog itself.
using DialogAct = std::function<void(HWND)>;

class EntryTest : public MainWindowTest
{
  protected:
    // Runs command and gives each top-level dialog it opens, in order, to the next act. A
    // dialog beyond the acts is ended with IDABORT and counted in unexpectedDialogs.
    void AnswerDialogs(const std::function<void()> &command, const std::vector<DialogAct> &acts);
    int unexpectedDialogs = 0;

    // The entry dialog run on record as the main window's commands run it.
    INT_PTR RunEntryDialog(PaymentRecord *record, const DialogAct &act);
    // A main window command with the dialogs it opens answered.
    void RunCommand(WORD command, const std::vector<DialogAct> &acts);

    // The detail page created alone on record, as a child of a plain window (shown: the
    // platform scrolls the children of shown windows only).
    HWND OpenDetailPage(PaymentRecord *record);
    HWND OpenPage(int templateId, DLGPROC proc, PaymentRecord *record);
    HWND pageParent = nullptr;
    void TearDown() override;

    static HWND DetailPage(HWND dialog);
    static HWND NotePage(HWND dialog);
    static HWND SoftKeyBar(HWND dialog);
    // Taps a soft key of the dialog's bar (0 left, 1 right) and lets the tap be handled.
    static void TapSoftKey(HWND dialog, int index);
    // A message box's answer.
    static void Answer(HWND box, int button);

    static std::wstring ComboText(HWND combo);
    // Sets a field's text as typing does, with the notification the control sends.
    static void TypeInto(HWND page, int id, const wchar_t *text);
    // Chooses a row of the item selector as closing its list does.
    static void ChooseItem(HWND page, const wchar_t *name);

    // A new entry dated today at the time New gives it, as New allocates it.
    static PaymentRecord *NewRecord();
    static void FreeRecord(PaymentRecord *record);
    static FILETIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0,
                         WORD second = 0, WORD millisecond = 0);
    static SYSTEMTIME Time(const FILETIME &date);
};
