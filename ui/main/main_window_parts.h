#pragma once
// The handlers that MainWindowProc hands its messages to, one file each.
#include <windows.h>
#include <commctrl.h>
#include "model/ledger.h"

// entry_list.cpp
void RefillEntryList(HWND hwnd, WPARAM mode, PaymentRecord *shown);
void ShowEntryCell(NMLVDISPINFOW *request);
int KindOfColumn(int column);
LONG WholeAmount(float money);
const ItemRecord *FindItem(WORD itemIndex);
const ArticleRecord *FindArticle(const ItemRecord *item, WORD articleIndex);
// entry_rows.cpp
// Takes rows (from g_app.Heap, count entries in row order, or null) in place of the rows
// held so far, which it releases.
void SetEntryRows(PaymentRecord **rows, LONG count);
// entry_sort.cpp
void SortEntryListByColumn(int column);
// Sorts the rows by SortState. Selection, focus and mark move with their entries; the list
// stays scrolled where it was.
void SortEntryRows(HWND list);
// column_widths.cpp
void StoreColumnWidth(HWND hwnd, const NMHEADERW *notification);
// main_commands.cpp
int RunMainCommand(HWND hwnd, WORD command);
void UpdateMainMenu(void);
