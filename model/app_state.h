#pragma once
// The one global record of application state. The shared fields come first; each subsystem
// that keeps fields of its own adds them as a group headed by its owner's name.
#include "model/ledger.h"
#include "platform/shell/shell.h"

// DisplayFlags: portrait columns in the low half, landscape in the high half.
#define DISP_DATE 0x1
#define DISP_ITEM 0x2
#define DISP_ARTICLE 0x4
#define DISP_MONEY 0x8
#define DISP_NO_YEAR 0x80008000u
#define DISP_DEFAULT 0x000F000Fu

// Main window: the column last sorted on and, per kind, its direction (bit n set: kind n
// sorts ascending). Lives for the process; never stored.
struct SortStateRecord {
    DWORD Kind;
    DWORD AscendingMask;
};

struct AppState {
    // Shared by every subsystem.
    HINSTANCE Instance;
    HANDLE Heap;
    WCHAR WindowTitle[100];
    HWND MenuBar;
    DWORD DisplayFlags;
    DWORD ListColumnWidths[4]; // portrait width low 16 bits, landscape high 16 bits
    DWORD ItemColumnWidths[2];
    WORD LinkItems[4];
    LONG LinkEnabled;
    LONG NetTotal;
    LONG InitMoney;
    PaymentRecord Payments;
    ItemRecord Items;
    DWORD MaxLinkCount;
    DWORD *LinkChoices; // 4 * MaxLinkTargets + 1 entries, or null
    LONG MaxLinkTargets;
    LONG MaxItemNameLength;
    LONG MaxArticleNameLength;

    // Locale formatting.
    WCHAR LongDatePattern[128];
    WCHAR ShortDatePattern[128];
    WCHAR CurrencySymbol[32];
    WCHAR ThousandSeparator[32];
    WCHAR DecimalSeparator[32];
    CURRENCYFMTW CurrencyFormat; // its three texts point at the fields above

    // Ledger storage.
    ArticleRecord OrphanArticles; // read with no item in memory to hang under; written back
    DWORD UnloadedDatabases;      // DBSEL_ bits of databases not read whole; never written

    // Main window.
    HWND EntryList;
    HWND SubtotalLabel;
    HWND SubtotalText;
    HWND CashLabel;
    HWND CashText;
    HPEN DashPen;
    DWORD LastClientSize; // lParam of the last WM_SIZE laid out, 0 when none
    BOOL LedgerLoaded;    // set by start-up once the ledger is in memory; sizes wait for it
    SHACTIVATEINFO MainActivateInfo;
    SortStateRecord SortState;
    PaymentRecord **EntryRows; // the entry of each row of the entry list, in row order
    LONG EntryRowCount;
    DWORD UnstoredDatabases; // DBSEL_ bits of databases whose last change was not stored
};

extern AppState g_app;
