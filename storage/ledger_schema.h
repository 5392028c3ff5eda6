#pragma once
// The volume's five databases: names, properties in the order they are created, written and
// requested, and sort orders.
#include "storage/storage.h"

// A property value: the property number in the high 16 bits, the value type in the low 16.
#define PROP_INIT_MONEY 0x00110003u
#define PROP_DB_VERSION 0x00120012u
#define PROP_ITEM_INDEX 0x00210012u
#define PROP_ITEM_NAME 0x0022001Fu
#define PROP_ITEM_FLAG 0x00230013u
#define PROP_ARTICLE_ITEM 0x00310012u
#define PROP_ARTICLE_INDEX 0x00320012u
#define PROP_ARTICLE_FLAG 0x00330013u
#define PROP_ARTICLE_NAME 0x0034001Fu
#define PROP_PAYMENTS_DATE 0x00410040u
#define PROP_PAYMENTS_ITEM 0x00420012u
#define PROP_PAYMENTS_INDEX 0x00430012u
#define PROP_PAYMENTS_MONEY 0x00440013u
#define PROP_PAYMENTS_NOTE 0x0045001Fu
#define PROP_PAYMENTS_LINK 0x00460013u
#define PROP_CONFIGURE_TYPE_ID 0x00510012u
#define PROP_CONFIGURE_VALUE 0x00520013u

#define LEDGER_MAX_PROPS 6

struct LedgerSchemaRecord {
    const WCHAR *Name;
    WORD PropCount;
    CEPROPID Props[LEDGER_MAX_PROPS];
    const WCHAR *PropNames[LEDGER_MAX_PROPS];
    CEPROPID SortProp; // 0: no sort order
    DWORD SortFlags;
};

// The schema of the database a selector names, or null unless it names exactly one.
const LedgerSchemaRecord *LedgerSchema(DWORD selector);
