/*
 * Turns an in-memory item, article or payment into the property array a database write takes. The
 * slots follow the property order of the schema row. Texts go in as pointers into the record, so
 * the record must stay alive and unchanged until the write is done.
 */
#include "storage/ledger_schema.h"

// Sets the id and clears the flags; the caller then fills the union member that fits the type in
// the id's low 16 bits.
static void SetProp(CEPROPVAL *prop, CEPROPID id)
{
    prop->propid = id;
    prop->wFlags = 0;
}

// Amounts are whole numbers held as floats; anything a 32-bit unsigned cannot hold gets
// the nearest value it can instead of an undefined conversion.
static DWORD StoredMoney(float money)
{
    // The negated test also catches NaN, for which every ordered comparison is false; negative
    // amounts and fractions below 1 give 0 too.
    if (!(money >= 1.0f))
        return 0;
    // A float holds 2^32 exactly, while 4294967295 would round up to it. The largest float below
    // it, 4294967040, still converts.
    if (money >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return (DWORD)money;
}

BOOL FillRecordProps(DWORD selector, CEPROPVAL *props, int count, const void *record)
{
    if (!LedgerSchema(selector) || !props || !record)
        return FALSE;
    switch (selector) {
    // Success here leaves props as it was; configuration records are filled by
    // WriteConfigurationRecord.
    case DBSEL_INITIAL_MONEY:
    case DBSEL_CONFIGURE:
        return TRUE;
    case DBSEL_ITEM: {
        const ItemRecord *item = (const ItemRecord *)record;
        // A wrong count is refused before any slot is written, so a shorter array is not overrun.
        if (count != 3)
            return FALSE;
        SetProp(&props[0], PROP_ITEM_INDEX);
        props[0].val.uiVal = item->ItemIndex;
        SetProp(&props[1], PROP_ITEM_NAME);
        props[1].val.lpwstr = item->Name;
        SetProp(&props[2], PROP_ITEM_FLAG);
        props[2].val.ulVal = item->Flag;
        return TRUE;
    }
    case DBSEL_ARTICLE: {
        const ArticleRecord *article = (const ArticleRecord *)record;
        if (count != 4)
            return FALSE;
        SetProp(&props[0], PROP_ARTICLE_ITEM);
        props[0].val.uiVal = article->ItemIndex;
        SetProp(&props[1], PROP_ARTICLE_INDEX);
        props[1].val.uiVal = article->ArticleIndex;
        SetProp(&props[2], PROP_ARTICLE_FLAG);
        props[2].val.ulVal = article->Flag;
        SetProp(&props[3], PROP_ARTICLE_NAME);
        props[3].val.lpwstr = article->Name;
        return TRUE;
    }
    case DBSEL_PAYMENTS: {
        const PaymentRecord *entry = (const PaymentRecord *)record;
        if (count != 6)
            return FALSE;
        SetProp(&props[0], PROP_PAYMENTS_DATE);
        props[0].val.filetime = entry->Date;
        SetProp(&props[1], PROP_PAYMENTS_ITEM);
        props[1].val.uiVal = entry->ItemIndex;
        SetProp(&props[2], PROP_PAYMENTS_INDEX);
        props[2].val.uiVal = entry->ArticleIndex;
        SetProp(&props[3], PROP_PAYMENTS_MONEY);
        props[3].val.ulVal = StoredMoney(entry->Money);
        SetProp(&props[4], PROP_PAYMENTS_NOTE);
        props[4].val.lpwstr = entry->Note;
        SetProp(&props[5], PROP_PAYMENTS_LINK);
        props[5].val.ulVal = entry->Link;
        return TRUE;
    }
    }
    return FALSE;
}
