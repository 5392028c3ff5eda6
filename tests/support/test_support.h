#pragma once
// Helpers for tests that drive real windows and controls by messages and input.
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

// Message pumping on the calling thread.
bool PumpUntil(const std::function<bool()> &condition, DWORD timeoutMs = 5000);
void PumpFor(DWORD ms);

// Runs open() (which enters a modal loop, e.g. DialogBoxIndirectParamW) and calls
// act(dialog) from inside that loop once the first top-level dialog it creates is visible.
// act ends the dialog itself; a dialog still open after timeoutMs is ended with IDABORT.
INT_PTR DriveModal(const std::function<INT_PTR()> &open, const std::function<void(HWND)> &act,
                   DWORD timeoutMs = 5000);

// Control contents.
std::wstring WindowText(HWND hwnd);
std::wstring ClassNameOf(HWND hwnd);
int ListViewColumnCount(HWND listView);
std::wstring ListViewColumnTitle(HWND listView, int column);
int ListViewColumnWidth(HWND listView, int column);
// The width the list itself gives a column to show its widest row whole; the column keeps
// its own width.
int ListViewAutosizeWidth(HWND listView, int column);
int ListViewRowCount(HWND listView);
std::wstring ListViewCellText(HWND listView, int row, int column);
std::vector<std::vector<std::wstring>> ListViewRows(HWND listView);
int ListViewSelectedRow(HWND listView);
// The message a message box shows, its longest static text; read by message, so that a box
// of another process answers too.
std::wstring MessageBoxMessage(HWND box);
// The texts of a combo box's list, in order.
std::vector<std::wstring> ComboBoxRows(HWND combo);

// Real input through the system's input queue, then pumped until processed.
void ClickScreen(POINT screen, bool rightButton = false);
void ClickClient(HWND hwnd, POINT client, bool rightButton = false);
// A click queued without pumping, for a tap made from inside another message loop.
void QueueClick(POINT screen);
void PressKey(WORD virtualKey, bool withCtrl = false);
void TypeText(const std::wstring &text);

// Another program next to the test executable, started as its own process.
std::wstring PathNextToTest(const wchar_t *fileName);
struct ChildProcess {
    HANDLE process = nullptr;
    DWORD id = 0;
};
// Starts the program with extra environment entries ("NAME=value") added to this process's.
bool StartChild(const std::wstring &path, ChildProcess *child,
                const std::vector<std::wstring> &extraEnvironment = {});
// Waits for the child to end and returns its exit code, or -1 on timeout (the child is then
// killed).
long WaitChild(ChildProcess *child, DWORD timeoutMs = 10000);
HWND WaitForWindow(const wchar_t *className, const wchar_t *title, DWORD timeoutMs = 10000);

// The whole content of a file; false (and no bytes) when it can't be opened.
bool ReadFileBytes(const std::wstring &path, std::string *bytes);

// The texts the emulated device of the run's system locale (the Japanese or the US one)
// shows for an amount and for the short date of a day, written out in the test support.
std::wstring DeviceMoney(long amount);
std::wstring DeviceShortDate(int year, int month, int day);
// The short date without its year, which both devices show as month/day.
std::wstring DeviceMonthDay(int month, int day);

// A fresh, empty object store: a new folder under the temporary folder, which
// NUVARO_OBJECT_STORE then points at. RemoveObjectStore deletes a folder with all it holds.
std::wstring MakeObjectStore(const wchar_t *prefix);
void RemoveObjectStore(const std::wstring &folder);

// Turns the emulated screen to width x height (for example 320x240 for landscape) and waits
// until the system metrics show it. Tests that call it must be SERIAL.
bool TurnScreen(int width, int height);
