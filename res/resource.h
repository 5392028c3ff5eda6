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

/* Entry dialog (131) with its detail (132) and note (133) pages, soft-key bars 163 (new)
   and 166 (modify) */
#define IDS_CANCEL 5 /* also the settings dialogs' */
#define IDS_ADD 6
#define IDS_MODIFY 7
#define IDD_ENTRY 131
#define IDD_DETAIL_PAGE 132
#define IDD_NOTE_PAGE 133
#define IDR_ENTRY_NEW_BAR 163
#define IDR_ENTRY_MODIFY_BAR 166
#define IDC_ENTRY_TABS 224
#define IDC_DETAIL_DATE_LABEL 192
#define IDC_DETAIL_ITEM_LABEL 193
#define IDC_DETAIL_ARTICLE_LABEL 194
#define IDC_DETAIL_AMOUNT_LABEL 195
#define IDC_DETAIL_LINK_LABEL 196
#define IDC_DETAIL_DATE 232
#define IDC_DETAIL_ITEM 233
#define IDC_DETAIL_ARTICLE 234
#define IDC_DETAIL_AMOUNT 235
#define IDC_DETAIL_LINK 236
#define IDC_NOTE_TEXT 248

/* Settings dialogs: About (128), initial money (129), item settings (130), link settings
   (134), display settings (135) and their soft-key bars */
#define IDS_SETTINGS 4
#define IDS_CONFIRM 8

#define IDD_ABOUT 128
#define IDD_INITIAL_MONEY 129
#define IDD_ITEM_SETTINGS 130
#define IDD_LINK_SETTINGS 134
#define IDD_DISPLAY_SETTINGS 135

#define IDR_INITIAL_MONEY_BAR 161
#define IDR_SETTINGS_BAR 162
#define IDR_LINK_EDIT_BAR 164
#define IDR_LINK_VIEW_BAR 165

#define IDC_ABOUT_ICON 192
#define IDC_ABOUT_VERSION 193
#define IDC_ABOUT_NOTICE 194

#define IDC_INITIAL_MONEY_LABEL 192
#define IDC_INITIAL_MONEY 208

#define IDC_ITEM_LEGEND 192
#define IDC_ITEM_LIST 216

#define IDC_LINK_LABEL_A 192 /* 192 to 195: types A to D */
#define IDC_LINK_COMBO_A 280 /* 280 to 283: types A to D */

#define IDC_PORTRAIT_GROUP 192
#define IDC_LANDSCAPE_GROUP 193
#define IDC_PORTRAIT_DATE 264  /* 264 to 267: date, item, article, amount in portrait */
#define IDC_LANDSCAPE_DATE 268 /* 268 to 271: the same in landscape */
#define IDC_NO_YEAR 272
