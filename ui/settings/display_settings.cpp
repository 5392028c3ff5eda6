// Which entry-list columns show in portrait and in landscape, and dates without the year.
#include "ui/settings/settings.h"
#include "ui/settings/dialog_frame.h"
#include "locale/locale.h"
#include "model/app_state.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/main/main_window.h"

static DialogFrameRecord g_frame;

// Each box and the bits of DisplayFlags it stands for.
static const struct {
    int Id;
    DWORD Bits;
} DISPLAY_BOXES[] = {
    {IDC_PORTRAIT_DATE, DISP_DATE},
    {IDC_PORTRAIT_DATE + 1, DISP_ITEM},
    {IDC_PORTRAIT_DATE + 2, DISP_ARTICLE},
    {IDC_PORTRAIT_DATE + 3, DISP_MONEY},
    {IDC_LANDSCAPE_DATE, DISP_DATE << 16},
    {IDC_LANDSCAPE_DATE + 1, DISP_ITEM << 16},
    {IDC_LANDSCAPE_DATE + 2, DISP_ARTICLE << 16},
    {IDC_LANDSCAPE_DATE + 3, DISP_MONEY << 16},
    {IDC_NO_YEAR, DISP_NO_YEAR},
};

static void InitDisplaySettings(HWND dlg)
{
    OpenDialogFrame(dlg, &g_frame, IDR_SETTINGS_BAR,
                    SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
    g_frame.LastSize = 0;
    for (const auto &box : DISPLAY_BOXES) {
        // The year box shows the portrait copy of its bit pair.
        DWORD tested = box.Id == IDC_NO_YEAR ? LOWORD(DISP_NO_YEAR) : box.Bits;
        if (g_app.DisplayFlags & tested)
            SendDlgItemMessageW(dlg, box.Id, BM_SETCHECK, BST_CHECKED, 0);
    }
}

// Bits that no box stands for are dropped.
static DWORD DisplayFlagsOfBoxes(HWND dlg)
{
    DWORD flags = 0;
    for (const auto &box : DISPLAY_BOXES)
        if (SendDlgItemMessageW(dlg, box.Id, BM_GETCHECK, 0, 0))
            flags |= box.Bits;
    return flags;
}

INT_PTR CALLBACK DisplaySettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (HandleDialogFrame(dlg, &g_frame, msg, wParam, lParam, IDD_DISPLAY_SETTINGS) ||
        AnswerUnboundKeys(dlg, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG:
        InitDisplaySettings(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            g_app.DisplayFlags = DisplayFlagsOfBoxes(dlg);
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    }
    return FALSE;
}

void RunDisplaySettingsCommand(HWND hwnd)
{
    DWORD before = g_app.DisplayFlags;
    RunDialog(hwnd, IDD_DISPLAY_SETTINGS, DisplaySettingsDialogProc, 0);
    if (g_app.DisplayFlags == before)
        return;
    // The other orientation's half takes effect at the next turn and is stored at exit.
    BOOL landscape = IsLandscape();
    WORD half = OrientationHalf(g_app.DisplayFlags, landscape);
    WORD halfBefore = OrientationHalf(before, landscape);
    if (half == halfBefore)
        return;
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY);
    PostMessageW(hwnd, WM_APP_RELAYOUT, 0, 0);
    if ((half ^ halfBefore) & LOWORD(DISP_NO_YEAR)) {
        LoadShortDatePattern();
        PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
    }
}
