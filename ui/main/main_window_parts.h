#pragma once
// The handlers that MainWindowProc hands its messages to, one file each.
#include <windows.h>
#include <commctrl.h>
#include "model/ledger.h"

// entry_list.cpp
void RefillEntryList(HWND hwnd, WPARAM mode, PaymentRecord *shown);
LONG WholeAmount(float money);
const ItemRecord *FindItem(WORD itemIndex);
const ArticleRecord *FindArticle(const ItemRecord *item, WORD articleIndex);
// entry_sort.cpp
void SortEntryListByColumn(int column);
// column_widths.cpp
void StoreColumnWidth(HWND hwnd, const NMHEADERW *notification);
// main_commands.cpp
int RunMainCommand(HWND hwnd, WORD command);
void UpdateMainMenu(void);
