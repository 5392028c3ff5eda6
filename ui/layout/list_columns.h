#pragma once
// The main list's columns: one per shown kind, in kind order, with per-orientation widths.
#include <windows.h>

// Empties the list and gives it one column per kind in columnSet.
void RebuildListColumns(HWND listView, DWORD columnSet);
// Measures a default into each unset width of the orientation, for a list width of width.
void SetDefaultColumnWidths(HWND listView, int width, BOOL landscape);
void ApplyColumnWidths(HWND listView, DWORD columnSet, BOOL landscape);
