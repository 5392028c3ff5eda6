// The emulated screen: how its bars are sized and drawn, and its turning.
#include "platform/shell/shell_internal.h"

// 26 pixels on the handheld's 96 dpi screen, scaled for the VGA screen.
int ShellBarHeight(void)
{
    static int height;
    if (!height) {
        HDC screen = GetDC(nullptr);
        height = MulDiv(26, GetDeviceCaps(screen, LOGPIXELSY), 96);
        ReleaseDC(nullptr, screen);
    }
    return height;
}

HFONT CreateShellBarFont(void)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMessageFont.lfHeight = -ShellBarHeight() * 6 / 13;
    metrics.lfMessageFont.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

void FillSolid(HDC dc, const RECT *rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, rc, brush);
    DeleteObject(brush);
}

// The orientation field must be given: without it Wine picks a turned mode of the old size
// and draws the picture sideways.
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
