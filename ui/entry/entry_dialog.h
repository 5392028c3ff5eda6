#pragma once
// The entry dialog: a tabbed frame adding or changing one entry, with its detail page
// (date, item, article, amount, link) and its note page.
#include <windows.h>
#include "model/ledger.h"

// Posted by the dialog to itself once WM_INITDIALOG is done.
#define WM_APP_CREATE_PAGES 0x8005

// Result of a dialog ended by WM_CLOSE; like every result but IDOK it means "not filled in".
#define ENTRY_DIALOG_CLOSED 16

// Template 131; the parameter is the PaymentRecord to fill in (new) or change (linked into
// the entry list).
INT_PTR CALLBACK EntryDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Templates 132 and 133, created by the entry dialog with the same record.
INT_PTR CALLBACK DetailPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NotePageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Fills the page's article field with the item's articles, most used first; 0 when the
// field or the item is missing.
int FillArticleList(HWND page, WORD itemIndex);
// The item whose name is the window's text exactly; 0 when none, 0xFFFF when the text
// can't be read.
WORD ItemIndexFromText(HWND hwnd);
// 1 while the page holds an amount that fits 32 bits unsigned and an article (typed or
// chosen).
int IsEntryComplete(HWND page);
// Gives the page a vertical scroll bar when its rows are taller than size's height; 1 when
// it has one.
int UpdateDetailScrollBar(HWND page, LPARAM size);
