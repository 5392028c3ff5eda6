/*
 * Builds mouse and keyboard events, puts them in the system input queue and, except for
 * QueueClick, pumps messages for a while so that the calling thread's windows handle them before
 * the helper returns.
 */
#include "tests/support/test_support.h"

static void SendAndSettle(INPUT *inputs, UINT count)
{
    SendInput(count, inputs, sizeof(INPUT));
    PumpFor(60);
}

// Move, press, release.
static void FillClick(INPUT (&inputs)[3], POINT screen, bool rightButton)
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    for (INPUT &input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute coordinates run over 65536 steps per screen, whatever its size; half a screen
        // width is added to round. On a 240 wide screen x = 120 gives (7864320 + 120) / 240 =
        // 32768.
        input.mi.dx = (screen.x * 65536 + cx / 2) / cx;
        input.mi.dy = (screen.y * 65536 + cy / 2) / cy;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags =
        MOUSEEVENTF_ABSOLUTE | (rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    inputs[2].mi.dwFlags =
        MOUSEEVENTF_ABSOLUTE | (rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void ClickScreen(POINT screen, bool rightButton)
{
    INPUT inputs[3] = {};
    FillClick(inputs, screen, rightButton);
    // The move settles on its own first, so the window under the pointer has handled it before the
    // button goes down.
    SendAndSettle(&inputs[0], 1);
    SendAndSettle(&inputs[1], 2);
}

void QueueClick(POINT screen)
{
    INPUT inputs[3] = {};
    FillClick(inputs, screen, false);
    SendInput(3, inputs, sizeof(INPUT));
}

void ClickClient(HWND hwnd, POINT client, bool rightButton)
{
    ClientToScreen(hwnd, &client);
    ClickScreen(client, rightButton);
}

void PressKey(WORD virtualKey, bool withCtrl)
{
    INPUT inputs[4] = {};
    UINT n = 0;
    if (withCtrl) {
        inputs[n].type = INPUT_KEYBOARD;
        inputs[n++].ki.wVk = VK_CONTROL;
    }
    // Ctrl has to enclose the key: with it, four events go out as Ctrl down, key down, key up,
    // Ctrl up; without it, two.
    inputs[n].type = INPUT_KEYBOARD;
    inputs[n++].ki.wVk = virtualKey;
    inputs[n].type = INPUT_KEYBOARD;
    inputs[n].ki.wVk = virtualKey;
    inputs[n++].ki.dwFlags = KEYEVENTF_KEYUP;
    if (withCtrl) {
        inputs[n].type = INPUT_KEYBOARD;
        inputs[n].ki.wVk = VK_CONTROL;
        inputs[n++].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendAndSettle(inputs, n);
}

void TypeText(const std::wstring &text)
{
    for (wchar_t ch : text) {
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
        // Unicode input carries a UTF-16 unit in wScan and needs wVk to stay 0. Each unit settles
        // separately, so ten characters take at least 600 ms.
        inputs[0].ki.wScan = inputs[1].ki.wScan = ch;
        inputs[0].ki.dwFlags = KEYEVENTF_UNICODE;
        inputs[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendAndSettle(inputs, 2);
    }
}
