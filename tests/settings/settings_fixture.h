#pragma once
// The main window of the main tests, with a volume to store into, and the settings dialogs
// run through the window's commands.
#include "tests/main/main_window_fixture.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/settings/settings.h"
#include <functional>
#include <string>
#include <vector>

class SettingsDialogTest : public MainWindowTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the command to the main window; act(dialog) runs once the dialog it opens shows.
    void RunCommand(WORD command, const std::function<void(HWND)> &act);
    // Runs the template with its procedure as the commands do; returns the dialog's result.
    INT_PTR RunTemplate(int templateId, DLGPROC proc, const std::function<void(HWND)> &act);
    // Ends the dialog as its soft keys do: the command is posted.
    static void Press(HWND dlg, WORD command);

    // Queues the keys for the dialog's own loop, which hands them to the dialog manager as
    // it does the user's; then() runs from that loop once they were handled.
    static void KeysThen(const std::vector<WORD> &keys, std::function<void()> then);

    // While held, every store fails: the volume can't be opened.
    void BlockVolume();
    void UnblockVolume();
    HANDLE blocker = INVALID_HANDLE_VALUE;

    // Message boxes shown meanwhile are answered with OK and their texts kept here.
    std::vector<std::wstring> messages;

    // The items' flags as the item database holds them, in list order.
    static std::vector<DWORD> StoredItemFlags();
};

// A field of g_app as the database of selector holds it, or sentinel when nothing is stored;
// g_app is left as it was.
template <typename T> T StoredValue(DWORD selector, T *field, T sentinel)
{
    AppState held = g_app;
    *field = sentinel;
    LoadLedger(selector);
    T stored = *field;
    g_app = held;
    return stored;
}
