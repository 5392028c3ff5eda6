// What did not happen is told to the user, always in the same form.
#include "ui/main/main_window.h"
#include "model/app_state.h"

void ShowFailureMessage(HWND owner, const WCHAR *text)
{
    MessageBoxW(owner, text, g_app.WindowTitle, MB_OK | MB_ICONEXCLAMATION);
}
