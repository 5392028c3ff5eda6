#pragma once
// The handheld shell that the windows and dialogs rely on: soft-key menu bars, full-screen
// dialogs with a button in the navigation bar, activation and setting-change handling and
// the documents folder. Emulated over desktop Win32 on a screen of the device's size.
//
// Call SHInitExtraControls first, on the thread that creates the windows: it puts up the
// navigation bar and makes that thread's top-level windows full-screen. Do not include
// <shlobj.h> next to this header; it declares its own SHGetSpecialFolderPath.
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Soft-key menu bar, from an RCDATA resource of the tool-bar id: menu number, button count,
// then per button seven 16-bit words: image, command, state, style, string number, 0,
// submenu index (-1 for none).
typedef struct tagSHMENUBARINFO {
    DWORD cbSize; // sizeof(SHMENUBARINFO)
    HWND hwndParent;
    DWORD dwFlags; // SHCMBF_*
    UINT nToolBarId;
    HINSTANCE hInstRes; // module holding the menu-bar, menu and string resources
    int nBmpId;
    int cBmpImages;
    HWND hwndMB; // out: the bar
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

#define SHCMBF_EMPTYBAR 0x0001 // a bar without buttons; no resource is read

// Returns FALSE when the resource or the menu it names is missing or malformed.
BOOL SHCreateMenuBar(SHMENUBARINFO *pmbi);
// Enables or disables a soft key, counted by position (bByIndex) or found by its command.
BOOL SHEnableSoftkey(HWND hwndMenuBar, UINT uid, BOOL bByIndex, BOOL bEnable);

// Sent to a menu bar: returns the popup menu (HMENU) of the button whose command is lParam.
#define SHCMBM_GETSUBMENU (WM_USER + 401)

// Full-screen dialogs: between the navigation bar and the dialog's menu bar.
typedef struct tagSHINITDLGINFO {
    DWORD dwMask; // SHIDIM_*
    HWND hDlg;
    DWORD dwFlags; // SHIDIF_*
} SHINITDLGINFO, *PSHINITDLGINFO;

#define SHIDIM_FLAGS 0x0001

#define SHIDIF_DONEBUTTON 0x0001 // "ok" in the navigation bar sends IDOK
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_EMPTYMENU 0x0020    // the dialog gets an empty menu bar
#define SHIDIF_CANCELBUTTON 0x0080 // "×" in the navigation bar sends IDCANCEL

// Called from WM_INITDIALOG; the dialog is sized once that message has been handled.
BOOL SHInitDialog(SHINITDLGINFO *pshidi);

// A dialog template's extended style asking for "ok" in the navigation bar.
#define WS_EX_CAPTIONOKBTN 0x80000000L

// Activation and setting changes: there is no soft input panel here; both keep a
// full-screen window sized to the current screen.
typedef struct tagSHACTIVATEINFO {
    DWORD cbSize; // sizeof(SHACTIVATEINFO)
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
} SHACTIVATEINFO, *PSHACTIVATEINFO;

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO *psai,
                        DWORD dwFlags);
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO *psai);

// WM_SETTINGCHANGE wParam of a change of the soft input panel.
#ifndef SPI_SETSIPINFO
#define SPI_SETSIPINFO 224
#endif

// Starts the emulated shell for the calling thread. Returns TRUE.
BOOL SHInitExtraControls(void);

// Special folders of the emulated device; lpszPath holds MAX_PATH characters.
#ifndef CSIDL_PERSONAL
#define CSIDL_PERSONAL 0x0005 // "My Documents"
#endif

BOOL SHGetSpecialFolderPath(HWND hwndOwner, LPWSTR lpszPath, int nFolder, BOOL fCreate);

#ifdef __cplusplus
}
#endif
