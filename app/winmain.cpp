/*
 * Runs start-up, message loop and shut-down in turn; failed start-up skips both.
 */
#include "app/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    if (!InitInstance(instance, showCommand))
        return 0;
    int exitCode = RunMessageLoop(instance);
    ShutDownInstance();
    return exitCode;
}
