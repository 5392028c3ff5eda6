#pragma once
// A top-level test window the shell makes full-screen, with what reached it, and in-memory
// dialog templates for the full-screen dialogs.
#include "platform/shell/device_screen.h"
#include "platform/shell/shell.h"
#include "tests/shell/shell_test_ids.h"
#include "tests/support/test_support.h"
#include <gtest/gtest.h>

// What the test window and test dialogs were sent.
struct Received {
    std::vector<WORD> commands;
    std::vector<SIZE> sizes; // client sizes of WM_SIZE
};
extern Received g_received;

#define TEST_WINDOW_CLASS L"ShellTestWindow"

// An overlapped window as the program's main window is made: WS_VISIBLE only, CW_USEDEFAULT.
void RegisterTestWindowClass();
HWND CreateTestWindow(const wchar_t *title);
// Its soft-key bar from resource id, or null when SHCreateMenuBar fails.
HWND CreateTestMenuBar(HWND parent, UINT id);

RECT WindowRectOf(HWND hwnd);
std::string RectText(RECT rc); // "left,top-right,bottom", for readable failures
SIZE ClientSizeOf(HWND hwnd);

// Clicks by messages at a client point of a bar, as a tap would.
void TapBar(HWND bar, POINT client);
void TapSoftKey(HWND bar, int index); // the middle of the index-th of two soft keys
void TapNavigationButton();

// A dialog template of the given caption and size in dialog units, no controls.
std::vector<WORD> DialogTemplate(const wchar_t *caption, DWORD style, short cx, short cy);

// How a test dialog initialises: the menu bar it creates (0 for none) and the SHInitDialog
// flags (-1: no SHInitDialog call at all).
struct TestDialog {
    UINT menuBarId;
    LONG initFlags;
};
INT_PTR CALLBACK TestDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

class ShellTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SHInitExtraControls();
        RegisterTestWindowClass();
        g_received = Received();
    }
    void TearDown() override
    {
        for (HWND hwnd : windows)
            DestroyWindow(hwnd);
        PumpFor(10);
    }
    HWND Window(const wchar_t *title = L"テスト")
    {
        HWND hwnd = CreateTestWindow(title);
        windows.push_back(hwnd);
        return hwnd;
    }
    std::vector<HWND> windows;
};
