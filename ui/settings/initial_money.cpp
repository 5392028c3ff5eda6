// The amount of cash the book starts from, also the balance a settlement carried forward.
#include "ui/settings/settings.h"
#include "ui/settings/dialog_frame.h"
#include "model/app_state.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/entry/input_method.h"
#include "ui/main/main_window.h"

#define INITIAL_MONEY_DIGITS 10

static const WCHAR NOT_A_NUMBER[] =
    L"初期金額は -2147483648 から 2147483647 までの数で入力してください。";

static DialogFrameRecord g_frame;

static void InitInitialMoney(HWND dlg)
{
    OpenDialogFrame(dlg, &g_frame, IDR_INITIAL_MONEY_BAR,
                    SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
    g_frame.LastSize = 0;
    // A negative balance shows with its sign, though the keyboard gives digits only.
    SetDlgItemInt(dlg, IDC_INITIAL_MONEY, (UINT)g_app.InitMoney, TRUE);
    SendDlgItemMessageW(dlg, IDC_INITIAL_MONEY, EM_LIMITTEXT, INITIAL_MONEY_DIGITS, 0);
}

// An empty field is 0; a text that is no signed 32-bit number is refused rather than
// stored as 0.
static BOOL StoreInitialMoney(HWND dlg)
{
    BOOL converted = FALSE;
    LONG value = (LONG)GetDlgItemInt(dlg, IDC_INITIAL_MONEY, &converted, TRUE);
    if (!converted && GetWindowTextLengthW(GetDlgItem(dlg, IDC_INITIAL_MONEY)) > 0) {
        ShowFailureMessage(dlg, NOT_A_NUMBER);
        SetFocus(GetDlgItem(dlg, IDC_INITIAL_MONEY));
        return FALSE;
    }
    g_app.InitMoney = converted ? value : 0;
    return TRUE;
}

INT_PTR CALLBACK InitialMoneyDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (HandleDialogFrame(dlg, &g_frame, msg, wParam, lParam, IDD_INITIAL_MONEY) ||
        AnswerUnboundKeys(dlg, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG:
        InitInitialMoney(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (StoreInitialMoney(dlg))
                EndDialog(dlg, IDOK);
        } else if (LOWORD(wParam) == IDC_INITIAL_MONEY && HIWORD(wParam) == EN_SETFOCUS) {
            SetInputMethod(dlg, FALSE);
        }
        return TRUE;
    }
    return FALSE;
}

void RunInitialMoneyCommand(HWND hwnd)
{
    if (RunDialog(hwnd, IDD_INITIAL_MONEY, InitialMoneyDialogProc, 0) != IDOK)
        return;
    CheckStored(hwnd, RewriteLedger(DBSEL_INITIAL_MONEY), DBSEL_INITIAL_MONEY);
    // Plain digits until the next refill writes the cash in the currency format.
    SetDlgItemInt(hwnd, IDC_CASH, (UINT)((DWORD)g_app.InitMoney - (DWORD)g_app.NetTotal), TRUE);
}
