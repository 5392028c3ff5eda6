/*
 * Checks where a payment goes in the date-ordered list and which time it is given on insertion.
 * The list hangs off g_app.Payments, newest first, with links both ways. The fixture links records
 * from its own vector, the tests insert local entries among them, and IndexOf and Length then walk
 * the result. Because the list points into test storage, it has to be reset before another list is
 * built.
 */
#include <gtest/gtest.h>
#include <vector>
#include "model/app_state.h"
#include "model/ledger_lists.h"

static FILETIME MakeDate(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                         WORD ms)
{
    // The zero is the day of the week, which SystemTimeToFileTime ignores.
    SYSTEMTIME st = {year, month, 0, day, hour, minute, second, ms};
    FILETIME ft = {0, 0};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

static SYSTEMTIME Split(const FILETIME &ft)
{
    // Starts zeroed, so a date that cannot be converted gives zero fields rather than random ones.
    SYSTEMTIME st = {};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

// Builds g_app.Payments from dates given newest first, as the list holds them.
class PaymentList : public ::testing::Test
{
  protected:
    std::vector<PaymentRecord> records;

    void SetUp() override
    {
        // Drops links to records of an earlier test or case, which no longer exist.
        g_app.Payments = PaymentRecord();
    }
    void Build(const std::vector<FILETIME> &dates)
    {
        // The vector gets its full size before any address is taken, since growing it later would
        // move the records and break the links.
        records.assign(dates.size(), PaymentRecord());
        PaymentRecord *prev = &g_app.Payments;
        for (size_t i = 0; i < dates.size(); i++) {
            records[i].Date = dates[i];
            records[i].Prev = prev;
            prev->Next = &records[i];
            prev = &records[i];
        }
    }
    // Position of the record in the list, checking every Prev link on the way.
    int IndexOf(const PaymentRecord *wanted)
    {
        // Position 0 is the first record after the head, and -1 means the record was not found.
        int index = 0;
        PaymentRecord *prev = &g_app.Payments;
        for (PaymentRecord *p = g_app.Payments.Next; p; prev = p, p = p->Next, index++) {
            EXPECT_EQ(prev, p->Prev) << "element " << index;
            if (p == wanted)
                return index;
        }
        return -1;
    }
    int Length()
    {
        int n = 0;
        for (PaymentRecord *p = g_app.Payments.Next; p; p = p->Next)
            n++;
        return n;
    }
};

TEST_F(PaymentList, FindInsertPositionOnEmptyList)
{
    PaymentRecord entry = {};
    entry.Date = MakeDate(2024, 5, 10, 12, 0, 0, 0);
    // Null means that no record is at or before the entry's date, so it belongs at the end; an
    // empty list is the simplest such case.
    EXPECT_EQ(nullptr, FindInsertPosition(&entry));
}

TEST_F(PaymentList, FindInsertPositionReturnsFirstNotLater)
{
    Build({MakeDate(2024, 5, 12, 9, 0, 0, 0), MakeDate(2024, 5, 10, 9, 0, 0, 0),
           MakeDate(2024, 5, 9, 9, 0, 0, 0)});
    PaymentRecord entry = {};

    // 11 May falls between the 12th and the 10th, and the 10th is the first record that is not
    // later.
    entry.Date = MakeDate(2024, 5, 11, 0, 0, 0, 0);
    EXPECT_EQ(&records[1], FindInsertPosition(&entry));
    entry.Date = records[1].Date;
    EXPECT_EQ(&records[1], FindInsertPosition(&entry)) << "a tie goes in front";
    entry.Date = MakeDate(2025, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(&records[0], FindInsertPosition(&entry));
    entry.Date = MakeDate(2024, 5, 1, 0, 0, 0, 0);
    EXPECT_EQ(nullptr, FindInsertPosition(&entry));
    EXPECT_EQ(3, Length());
}

// Halves that differ only in the low word must compare as one 64-bit number.
TEST_F(PaymentList, FindInsertPositionComparesLowHalfUnsigned)
{
    // FILETIME lists its low half first. As unsigned numbers 0x80000000 is later than 0x7FFFFFFF,
    // so the search passes it and stops at the second record. A signed comparison would take it
    // for negative and stop at the first.
    FILETIME high = {0x80000000u, 7}, low = {0x00000001u, 7};
    Build({high, low});
    PaymentRecord entry = {};
    entry.Date.dwHighDateTime = 7;
    entry.Date.dwLowDateTime = 0x7FFFFFFFu;
    EXPECT_EQ(&records[1], FindInsertPosition(&entry));
}

// The list is given newest first, position is the zero-based place after insertion, and expected
// is the date after stamping, not the one handed in.
struct InsertCase {
    const char *name;
    std::vector<FILETIME> list;
    FILETIME entry;
    int position;
    FILETIME expected;
};

// The record found at the insert position decides the stamp. If it is of the same day, the entry
// takes its time plus 10 ms: 23:59:59.999 in front of 9:00:00.020 becomes 9:00:00.030. Otherwise
// the entry keeps its own hour and the rest is cleared: 14:59:59.999 becomes 14:00:00.000.
TEST_F(PaymentList, InsertPaymentByDateStampsTheTime)
{
    // The carry cases follow the added 10 ms. 30.990 gives 1000 ms and becomes 31.000; 30.995
    // gives 1005 and also becomes 31.000, as the extra 5 is dropped. 9:15:59.990 moves on to
    // 9:16:00.000. From 9:59:59.990 the minute would reach 60, and there the entry keeps its own
    // 23:59:59.999. The last case has the top bit set, which sorts it as the newest but cannot be
    // turned into calendar fields.
    const InsertCase cases[] = {
        {"same day as the first element",
         {MakeDate(2024, 5, 10, 9, 0, 0, 0)},
         MakeDate(2024, 5, 10, 15, 59, 59, 999),
         0,
         MakeDate(2024, 5, 10, 9, 0, 0, 10)},
        {"later day than every element",
         {MakeDate(2024, 5, 10, 9, 0, 0, 0)},
         MakeDate(2024, 5, 11, 10, 59, 59, 999),
         0,
         MakeDate(2024, 5, 11, 10, 0, 0, 0)},
        {"same day in the middle",
         {MakeDate(2024, 5, 12, 9, 0, 0, 0), MakeDate(2024, 5, 10, 9, 0, 0, 20),
          MakeDate(2024, 5, 10, 9, 0, 0, 10), MakeDate(2024, 5, 9, 9, 0, 0, 0)},
         MakeDate(2024, 5, 10, 23, 59, 59, 999),
         1,
         MakeDate(2024, 5, 10, 9, 0, 0, 30)},
        {"earlier day in the middle",
         {MakeDate(2024, 5, 12, 9, 0, 0, 0), MakeDate(2024, 5, 9, 9, 0, 0, 0)},
         MakeDate(2024, 5, 10, 14, 59, 59, 999),
         1,
         MakeDate(2024, 5, 10, 14, 0, 0, 0)},
        {"earlier than every element",
         {MakeDate(2024, 5, 10, 9, 0, 0, 0), MakeDate(2024, 5, 9, 8, 0, 0, 0)},
         MakeDate(2024, 5, 1, 7, 59, 59, 999),
         2,
         MakeDate(2024, 5, 1, 7, 0, 0, 0)},
        {"equal to an element",
         {MakeDate(2024, 5, 10, 9, 0, 0, 40)},
         MakeDate(2024, 5, 10, 9, 0, 0, 40),
         0,
         MakeDate(2024, 5, 10, 9, 0, 0, 50)},
        {"millisecond carries into the second",
         {MakeDate(2024, 5, 10, 9, 15, 30, 990)},
         MakeDate(2024, 5, 10, 9, 59, 59, 999),
         0,
         MakeDate(2024, 5, 10, 9, 15, 31, 0)},
        {"carry past 1000 drops the excess",
         {MakeDate(2024, 5, 10, 9, 15, 30, 995)},
         MakeDate(2024, 5, 10, 9, 59, 59, 999),
         0,
         MakeDate(2024, 5, 10, 9, 15, 31, 0)},
        {"second carries into the minute",
         {MakeDate(2024, 5, 10, 9, 15, 59, 990)},
         MakeDate(2024, 5, 10, 9, 59, 59, 999),
         0,
         MakeDate(2024, 5, 10, 9, 16, 0, 0)},
        {"minute 60 keeps the date the entry came with",
         {MakeDate(2024, 5, 10, 9, 59, 59, 990)},
         MakeDate(2024, 5, 10, 23, 59, 59, 999),
         0,
         MakeDate(2024, 5, 10, 23, 59, 59, 999)},
        {"a date that has no calendar fields is kept",
         {MakeDate(2024, 5, 10, 9, 0, 0, 0)},
         {0x00000100u, 0x80000000u},
         0,
         {0x00000100u, 0x80000000u}},
    };

    for (const InsertCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's list still points at an entry whose scope has ended, so the head is
        // cleared before building.
        SetUp();
        Build(c.list);
        PaymentRecord entry = {};
        entry.Date = c.entry;

        EXPECT_NE(0, InsertPaymentByDate(&entry));

        EXPECT_EQ(c.position, IndexOf(&entry));
        EXPECT_EQ((int)c.list.size() + 1, Length());
        // Reached by the case older than the whole list, where position 2 equals the list's size
        // and the entry must end the chain.
        if (c.position == (int)c.list.size()) {
            EXPECT_EQ(nullptr, entry.Next);
        }
        // The raw halves are the real check for the date without calendar fields; the split fields
        // below make other mismatches readable.
        EXPECT_EQ(c.expected.dwHighDateTime, entry.Date.dwHighDateTime);
        EXPECT_EQ(c.expected.dwLowDateTime, entry.Date.dwLowDateTime);
        SYSTEMTIME got = Split(entry.Date), want = Split(c.expected);
        EXPECT_EQ(want.wYear, got.wYear);
        EXPECT_EQ(want.wMonth, got.wMonth);
        EXPECT_EQ(want.wDay, got.wDay);
        EXPECT_EQ(want.wHour, got.wHour);
        EXPECT_EQ(want.wMinute, got.wMinute);
        EXPECT_EQ(want.wSecond, got.wSecond);
        EXPECT_EQ(want.wMilliseconds, got.wMilliseconds);
    }
}

// Entries of one day handed in the way new entries are (the last millisecond of their hour)
// come out in insertion order, the latest first, and sorting by date gives the same order.
TEST_F(PaymentList, EntriesOfOneDayKeepInsertionOrder)
{
    PaymentRecord first = {};
    // Linked by hand so that it keeps exactly midnight as the base for the stamps that follow.
    first.Date = MakeDate(2024, 5, 10, 0, 0, 0, 0);
    first.Prev = &g_app.Payments;
    g_app.Payments.Next = &first;

    PaymentRecord more[150] = {};
    for (PaymentRecord &entry : more) {
        // 0:59:59.999 is later than any stamp given so far, so each entry goes to the front and
        // takes the time of the one before it plus 10 ms.
        entry.Date = MakeDate(2024, 5, 10, 0, 59, 59, 999);
        InsertPaymentByDate(&entry);
        EXPECT_EQ(&entry, g_app.Payments.Next);
    }
    // Larger than any date in the list, so the first comparison passes; the strict comparison also
    // rules out two equal stamps.
    ULONGLONG previous = ~0ull;
    for (PaymentRecord *p = g_app.Payments.Next; p; p = p->Next) {
        ULONGLONG date = (ULONGLONG)p->Date.dwHighDateTime << 32 | p->Date.dwLowDateTime;
        EXPECT_LT(date, previous);
        previous = date;
    }
    // The 150th entry is 150 * 10 = 1500 ms after midnight, which is 1 second and 500 ms.
    SYSTEMTIME newest = Split(more[149].Date);
    EXPECT_EQ(1, newest.wSecond);
    EXPECT_EQ(500, newest.wMilliseconds);
}
