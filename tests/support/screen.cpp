/*
 * Changes the screen size if needed, then pumps messages until both metrics match; false means a
 * refused change or a timeout.
 */
#include "tests/support/test_support.h"
#include "platform/shell/device_screen.h"

bool TurnScreen(int width, int height)
{
    if (GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height)
        return true;
    if (!SetDeviceScreenSize(width, height))
        return false;
    return PumpUntil([=] {
        return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height;
    });
}
