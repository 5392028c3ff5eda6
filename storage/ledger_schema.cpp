/*
 * Keeps one constant row per database and hands it out by selector, so that creating, opening and
 * writing a database all work from the same description. Callers get a pointer into static storage
 * that they must not free.
 */
#include "storage/ledger_schema.h"

// LedgerSchema reaches these rows by position, so a row that moves needs its index there changed
// too.
static const LedgerSchemaRecord schemas[] = {
    {L"InitialMoney", 2, {PROP_INIT_MONEY, PROP_DB_VERSION}, {L"InitMoney", L"DBVersion"}, 0, 0},
    {L"ItemData",
     3,
     {PROP_ITEM_INDEX, PROP_ITEM_NAME, PROP_ITEM_FLAG},
     {L"ItemIndex", L"ItemName", L"ItemFlag"},
     PROP_ITEM_INDEX,
     0},
    {L"ArticleData",
     4,
     {PROP_ARTICLE_ITEM, PROP_ARTICLE_INDEX, PROP_ARTICLE_FLAG, PROP_ARTICLE_NAME},
     {L"ArticleItem", L"ArticleIndex", L"ArticleFlag", L"ArticleName"},
     PROP_ARTICLE_ITEM,
     0},
    {L"PaymentsData",
     6,
     {PROP_PAYMENTS_DATE, PROP_PAYMENTS_ITEM, PROP_PAYMENTS_INDEX, PROP_PAYMENTS_MONEY,
      PROP_PAYMENTS_NOTE, PROP_PAYMENTS_LINK},
     {L"PaymentsDate", L"PaymentsItem", L"PaymentsIndex", L"PaymentsMoney", L"PaymentsNote",
      L"PaymentsLink"},
     PROP_PAYMENTS_DATE,
     CEDB_SORT_DESCENDING},
    {L"ConfigureData",
     2,
     {PROP_CONFIGURE_TYPE_ID, PROP_CONFIGURE_VALUE},
     {L"ConfigureTypeID", L"ConfigureValue"},
     PROP_CONFIGURE_TYPE_ID,
     0},
};

const LedgerSchemaRecord *LedgerSchema(DWORD selector)
{
    // Selectors are single bits: a mask such as 0x06, item and article together, matches no case
    // and gives null.
    switch (selector) {
    case DBSEL_INITIAL_MONEY:
        return &schemas[0];
    case DBSEL_ITEM:
        return &schemas[1];
    case DBSEL_ARTICLE:
        return &schemas[2];
    case DBSEL_PAYMENTS:
        return &schemas[3];
    case DBSEL_CONFIGURE:
        return &schemas[4];
    }
    return NULL;
}
