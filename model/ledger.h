#pragma once
// The ledger's records. Every list is doubly linked behind a head record of its own type:
// the head's Next is the first element, the first element's Prev is the head.
#include <windows.h>

typedef DWORD CEOID;

#define ITEM_HIDDEN 0x1
#define ITEM_INCOME 0x2

#define ARTICLE_IDLE_MASK 0x0F
#define ARTICLE_LINK_TARGET 0x100
#define ARTICLE_ADDED 0x200

struct ArticleRecord {
    WORD ItemIndex;
    WORD ArticleIndex;
    DWORD Flag;
    DWORD UseCount;
    DWORD LinkCount;
    CEOID RecordId;
    WCHAR *Name;
    ArticleRecord *Prev;
    ArticleRecord *Next;
};

struct ItemRecord {
    WORD ItemIndex;
    WCHAR *Name;
    DWORD Flag; // low half: ITEM_ flags; high half: the flags saved while item settings are open
    ArticleRecord Articles;
    ItemRecord *Prev;
    ItemRecord *Next;
};

struct PaymentRecord {
    FILETIME Date; // local date; the time of day orders entries within the day
    WORD ItemIndex;
    WORD ArticleIndex;
    float Money;
    WCHAR *Note;
    DWORD Link; // ItemIndex << 16 | ArticleIndex of a link target, 0 for none
    CEOID RecordId;
    PaymentRecord *Prev;
    PaymentRecord *Next;
};
