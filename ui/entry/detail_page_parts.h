#pragma once
// The pieces the detail page's procedure is made of, one concern per file.
#include <windows.h>
#include "model/ledger.h"

// detail_articles.cpp
// The first row of the combo box whose text is name exactly, letter case included; -1 when
// none.
int FindExactRow(HWND combo, const WCHAR *name);
// Gives the record the article of its item named text exactly, adding one use; a name the
// item does not have becomes a new article, stored at once (a failed store is told to
// owner and kept for later). Takes text over. 0 when the record keeps its ArticleIndex.
int TakeArticleByName(HWND owner, PaymentRecord *record, WCHAR *text);
// One use less for the article named by key (ItemIndex << 16 | ArticleIndex), if it exists.
void ReleaseArticleUse(DWORD key);

// detail_links.cpp
// Fills the link selector from the link targets of the link types' items and shows it with
// its label; returns the number of rows, 0 when it stays hidden.
int FillLinkSelector(HWND page, const PaymentRecord *record);
// Sets the record's Link to the chosen row and moves one link count from the old target to
// the new one.
void TakeLinkChoice(HWND page, PaymentRecord *record, int rows);

// detail_scroll.cpp
// Handles WM_VSCROLL of the page's own scroll bar; *position is the offset in pixels.
void ScrollDetailPage(HWND page, WORD code, WORD thumb, int *position);
