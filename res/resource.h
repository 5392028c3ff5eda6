#pragma once

/* Strings */
#define IDS_APP_TITLE 1
#define IDS_NEW 2
#define IDS_FUNCTIONS 3
#define IDS_WINDOW_CLASS 32

/* Main window: menu 160 and its soft-key bar (RCDATA 160), accelerators, icon */
#define IDR_MAIN_MENU 160
#define IDR_ACCELERATORS 32
#define IDI_APP 64

/* Main window commands */
#define IDM_NEW 40000
#define IDM_FUNCTIONS 40001
#define IDM_ABOUT 40002
#define IDM_EXPORT 40003
#define IDM_SETTLE 40004
#define IDM_MODIFY 40005
#define IDM_DELETE 40006
#define IDM_IMPORT_ITEMS 40007
#define IDM_ITEM_SETTINGS 40008
#define IDM_INITIAL_MONEY 40009
#define IDM_DISPLAY_SETTINGS 40010
#define IDM_LINK_SETTINGS 40011
#define IDM_EXIT 40012
