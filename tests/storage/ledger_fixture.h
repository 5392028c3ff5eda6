#pragma once
// A fresh object store per test and a direct look at what the volume holds.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "storage/storage.h"

class LedgerStore : public ::testing::Test
{
  protected:
    std::wstring root; // host folder of the emulated object store

    void SetUp() override;
    void TearDown() override;
    std::wstring VolumeFile() const;
};

// g_app as start-up leaves it before the volume is touched.
void ResetAppState();

// One stored record, every property it has.
struct StoredRecord {
    CEOID Id;
    std::map<CEPROPID, CEPROPVAL> Values; // texts are in Texts, their pointers cleared
    std::map<CEPROPID, std::wstring> Texts;

    bool Has(CEPROPID prop) const
    {
        return Values.count(prop) != 0;
    }
    DWORD Number(CEPROPID prop) const;
    bool NullText(CEPROPID prop) const
    {
        return Has(prop) && !Texts.count(prop);
    }
    std::wstring Text(CEPROPID prop) const;
};

// Every record of the selector's database in its sort order; false when the volume or the
// database can't be opened.
bool ReadDatabase(DWORD selector, std::vector<StoredRecord> *records);
std::vector<StoredRecord> ReadAll(DWORD selector);
bool DatabaseExists(DWORD selector);
int RecordCount(DWORD selector);

// Writes one record straight into the database (id 0 adds); the stored id or 0.
CEOID WriteRaw(DWORD selector, CEOID id, std::vector<CEPROPVAL> props);
CEPROPVAL Prop(CEPROPID prop, DWORD number);
CEPROPVAL TextProp(CEPROPID prop, const WCHAR *text);

// Entries are appended last, so they are added newest first; a ledger's items and articles
// are built with AppendItem and AppendArticle.
PaymentRecord *AddEntry(ULONGLONG date, WORD itemIndex, WORD articleIndex, float money,
                        const WCHAR *note, DWORD link);
ULONGLONG DateOf(const PaymentRecord *entry);
int ListLength(const PaymentRecord *head);
int ListLength(const ArticleRecord *head);
