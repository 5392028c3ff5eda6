#include "model/ledger_lists.h"
#include "model/app_state.h"

static ULONGLONG DateValue(const FILETIME *date)
{
    return (ULONGLONG)date->dwHighDateTime << 32 | date->dwLowDateTime;
}

// The list is newest first, so an entry belongs in front of the first element that is not
// later than it; equal dates put the new entry in front.
PaymentRecord *FindInsertPosition(const PaymentRecord *entry)
{
    ULONGLONG date = DateValue(&entry->Date);
    PaymentRecord *p;

    for (p = g_app.Payments.Next; p; p = p->Next) {
        if (DateValue(&p->Date) <= date)
            return p;
    }
    return NULL;
}

// The time of day becomes an ordering stamp: the first entry of a day gets hh:00:00.000,
// each later one of that day 10 ms after the newest, so list order survives sorting by date.
BOOL InsertPaymentByDate(PaymentRecord *entry)
{
    PaymentRecord *q = FindInsertPosition(entry);
    // A stored date beyond the calendar does not split and leaves its fields zero: that is
    // no neighbour's day, and an entry with such a date keeps it, as zero never joins back.
    SYSTEMTIME time = {}, qtime = {};
    FILETIME stamped;

    FileTimeToSystemTime(&entry->Date, &time);
    if (q) {
        FileTimeToSystemTime(&q->Date, &qtime);
        entry->Next = q;
        entry->Prev = q->Prev;
        q->Prev->Next = entry;
        q->Prev = entry;
        if (qtime.wYear == time.wYear && qtime.wMonth == time.wMonth && qtime.wDay == time.wDay) {
            time.wHour = qtime.wHour;
            time.wMinute = qtime.wMinute;
            time.wSecond = qtime.wSecond;
            time.wMilliseconds = qtime.wMilliseconds + 10;
            if (time.wMilliseconds >= 1000) {
                time.wMilliseconds = 0;
                time.wSecond = qtime.wSecond + 1;
                if (time.wSecond >= 60) {
                    time.wSecond = 0;
                    time.wMinute = qtime.wMinute + 1;
                }
            }
        } else {
            time.wMinute = time.wSecond = time.wMilliseconds = 0;
        }
    } else {
        PaymentRecord *last = g_app.Payments.Next;
        while (last->Next)
            last = last->Next;
        last->Next = entry;
        entry->Prev = last;
        entry->Next = NULL;
        time.wMinute = time.wSecond = time.wMilliseconds = 0;
    }
    // Minute 60 cannot be converted; the entry then keeps the date it came with.
    if (SystemTimeToFileTime(&time, &stamped))
        entry->Date = stamped;
    return TRUE;
}
