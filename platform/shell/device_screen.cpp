// Turning the emulated screen. The orientation field must be given: without it Wine picks
// a turned mode of the old size and draws the picture sideways.
#include "platform/shell/device_screen.h"

int SetDeviceScreenSize(int width, int height)
{
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYORIENTATION;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmDisplayOrientation = DMDO_DEFAULT;
    return ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL;
}
