#pragma once

/* Strings */
#define IDS_APP_TITLE 1
#define IDS_WINDOW_CLASS 32
