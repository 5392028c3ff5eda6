#include "tests/support/test_support.h"

bool TurnScreen(int width, int height)
{
    if (GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height)
        return true;
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    // Without the orientation field a landscape size comes as a portrait mode drawn sideways.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYORIENTATION;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmDisplayOrientation = DMDO_DEFAULT;
    if (ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL)
        return false;
    return PumpUntil([=] {
        return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height;
    });
}
