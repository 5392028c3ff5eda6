/*
 * Checks how an in-memory record becomes the array of property values that the database engine
 * takes, without opening a volume. One test follows the fields of an item, an article and an entry
 * into their slots, one pins how a float amount becomes an unsigned 32-bit number, and one
 * tabulates which selectors, counts and pointers are accepted. Records and arrays are locals, so
 * the tests share no state and can run in any order.
 */
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_schema.h"

TEST(RecordProps, FillsEachDatabaseInSchemaOrder)
{
    ItemRecord item = {};
    item.ItemIndex = 7;
    item.Name = (WCHAR *)L"食費";
    item.Flag = ITEM_INCOME;
    ArticleRecord article = {};
    article.ItemIndex = 7;
    article.ArticleIndex = 3;
    article.Flag = ARTICLE_LINK_TARGET | 2;
    article.Name = (WCHAR *)L"パン";
    // Note is left null by the zero initialisation; the check of slot 4 further down relies on it.
    PaymentRecord entry = {};
    entry.Date.dwLowDateTime = 0x89ABCDEF;
    entry.Date.dwHighDateTime = 0x01234567;
    entry.ItemIndex = 7;
    entry.ArticleIndex = 3;
    entry.Money = 1234.75f;
    entry.Link = 0x00070001;
    CEPROPVAL props[6];

    memset(props, 0, sizeof(props));
    ASSERT_NE(0, FillRecordProps(DBSEL_ITEM, props, 3, &item));
    EXPECT_EQ(PROP_ITEM_INDEX, props[0].propid);
    EXPECT_EQ(7, props[0].val.uiVal);
    EXPECT_EQ(PROP_ITEM_NAME, props[1].propid);
    EXPECT_EQ(item.Name, props[1].val.lpwstr) << "points into the record";
    EXPECT_EQ(PROP_ITEM_FLAG, props[2].propid);
    EXPECT_EQ((ULONG)ITEM_INCOME, props[2].val.ulVal);

    memset(props, 0, sizeof(props));
    ASSERT_NE(0, FillRecordProps(DBSEL_ARTICLE, props, 4, &article));
    const CEPROPID articleProps[] = {PROP_ARTICLE_ITEM, PROP_ARTICLE_INDEX, PROP_ARTICLE_FLAG,
                                     PROP_ARTICLE_NAME};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(articleProps[i], props[i].propid) << i;
    EXPECT_EQ(3, props[1].val.uiVal);
    // 0x102 is the link target bit 0x100 together with the low bits 2, so the flag word passes
    // through whole.
    EXPECT_EQ(0x102u, props[2].val.ulVal);

    memset(props, 0, sizeof(props));
    // Dirties the flags of the note's slot after the memset, so the loop below proves that the
    // fill clears them itself and does not count on a zeroed array.
    props[4].wFlags = 0xFFFF;
    ASSERT_NE(0, FillRecordProps(DBSEL_PAYMENTS, props, 6, &entry));
    const CEPROPID entryProps[] = {PROP_PAYMENTS_DATE,  PROP_PAYMENTS_ITEM, PROP_PAYMENTS_INDEX,
                                   PROP_PAYMENTS_MONEY, PROP_PAYMENTS_NOTE, PROP_PAYMENTS_LINK};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(entryProps[i], props[i].propid) << i;
        EXPECT_EQ(0, props[i].wFlags) << i;
        EXPECT_EQ(0, props[i].wLenData) << i;
    }
    EXPECT_EQ(0x89ABCDEFu, props[0].val.filetime.dwLowDateTime);
    EXPECT_EQ(0x01234567u, props[0].val.filetime.dwHighDateTime);
    // 1234.75 is cut to 1234, not rounded to 1235.
    EXPECT_EQ(1234u, props[3].val.ulVal);
    EXPECT_EQ(nullptr, props[4].val.lpwstr);
    EXPECT_EQ(0x00070001u, props[5].val.ulVal);
}

TEST(RecordProps, AmountsOutsideTheStoredRange)
{
    // 16777216 is 2^24, up to which a float holds every whole number, and 4294967040 is the
    // largest float below 2^32. 5e9 is capped and -3 becomes 0; a plain cast is undefined for
    // both.
    const struct {
        float Money;
        DWORD Stored;
    } cases[] = {{0.0f, 0},
                 {0.99f, 0},
                 {1.0f, 1},
                 {16777216.0f, 16777216},
                 {4294967040.0f, 4294967040u},
                 {5e9f, 0xFFFFFFFF},
                 {-3.0f, 0}};
    for (const auto &c : cases) {
        PaymentRecord entry = {};
        entry.Money = c.Money;
        CEPROPVAL props[6] = {};
        ASSERT_NE(0, FillRecordProps(DBSEL_PAYMENTS, props, 6, &entry));
        EXPECT_EQ(c.Stored, props[3].val.ulVal) << c.Money;
    }
}

TEST(RecordProps, RefusesWhatItCannotFill)
{
    ItemRecord item = {};
    CEPROPVAL props[6] = {};
    // An item needs exactly 3 slots, so 2 and 4 both fail. Initial money and configuration accept
    // the odd counts 0 and 9, but a null array is still refused.
    const struct {
        DWORD Selector;
        int Count;
        bool WithProps, WithRecord;
        BOOL Result;
    } cases[] = {
        {DBSEL_ITEM, 3, true, true, TRUE},
        {DBSEL_ITEM, 4, true, true, FALSE},
        {DBSEL_ITEM, 2, true, true, FALSE},
        {DBSEL_ARTICLE, 3, true, true, FALSE},
        {DBSEL_PAYMENTS, 5, true, true, FALSE},
        {DBSEL_PAYMENTS, 7, true, true, FALSE},
        {DBSEL_ITEM, 3, false, true, FALSE},
        {DBSEL_ITEM, 3, true, false, FALSE},
        {DBSEL_INITIAL_MONEY, 0, true, true, TRUE},
        {DBSEL_CONFIGURE, 9, true, true, TRUE},
        {DBSEL_CONFIGURE, 2, false, true, FALSE},
        {DBSEL_ITEM | DBSEL_ARTICLE, 3, true, true, FALSE},
        {0, 3, true, true, FALSE},
        {0x20, 3, true, true, FALSE},
    };
    for (const auto &c : cases) {
        BOOL result = FillRecordProps(c.Selector, c.WithProps ? props : NULL, c.Count,
                                      c.WithRecord ? &item : NULL);
        EXPECT_EQ(c.Result, result != 0)
            << c.Selector << " " << c.Count << " " << c.WithProps << c.WithRecord;
    }
}
