// The schema the volume file holds, read back by the platform's own volume reader and set
// against the stored names, property values, sort orders and setting type ids written out
// here as numbers and texts: every volume ever written relies on them.
#include "tests/storage/ledger_fixture.h"
#include "platform/cedb/volume_file.h"
#include "platform/cedb/volume_image.h"
#include <set>

namespace
{

// The low word of an Id is the CEDB value type: 0x0012 and 0x0013 are unsigned 16 and 32 bits,
// 0x0003 is signed 32 bits, 0x001F is text and 0x0040 is a FILETIME. The high word tells the
// properties apart.
struct StoredProperty {
    CEPROPID Id;
    const WCHAR *Name;
};

struct StoredDatabase {
    const WCHAR *Name;
    CEPROPID SortProperty; // 0: no sort order
    DWORD SortFlags;       // 1: descending
    std::vector<StoredProperty> Properties;
};

// Rows and their properties are matched by position, so they must stay in the order in which the
// volume holds them. The payments database is the only one sorted in descending order.
const StoredDatabase SCHEMA[] = {
    {L"InitialMoney", 0, 0, {{0x00110003, L"InitMoney"}, {0x00120012, L"DBVersion"}}},
    {L"ItemData",
     0x00210012,
     0,
     {{0x00210012, L"ItemIndex"}, {0x0022001F, L"ItemName"}, {0x00230013, L"ItemFlag"}}},
    {L"ArticleData",
     0x00310012,
     0,
     {{0x00310012, L"ArticleItem"},
      {0x00320012, L"ArticleIndex"},
      {0x00330013, L"ArticleFlag"},
      {0x0034001F, L"ArticleName"}}},
    {L"PaymentsData",
     0x00410040,
     1,
     {{0x00410040, L"PaymentsDate"},
      {0x00420012, L"PaymentsItem"},
      {0x00430012, L"PaymentsIndex"},
      {0x00440013, L"PaymentsMoney"},
      {0x0045001F, L"PaymentsNote"},
      {0x00460013, L"PaymentsLink"}}},
    {L"ConfigureData",
     0x00510012,
     0,
     {{0x00510012, L"ConfigureTypeID"}, {0x00520013, L"ConfigureValue"}}},
};

// The volume file as the platform reads it when mounting.
VolumeImage *ReadVolumeFile(const std::wstring &path)
{
    // Write access is not shared, so the open fails while another handle holds the file for
    // writing; the volume has to be unmounted first.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    std::vector<BYTE> bytes(GetFileSize(file, nullptr));
    DWORD got = 0;
    BOOL read = ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, nullptr);
    CloseHandle(file);
    VolumeImage *image = NewVolumeImage();
    VolumeReport report;
    DWORD error;
    // The size is compared before the bytes are moved into the parser, and they must not be used
    // after that. On a short read or a parse failure the image is freed here; otherwise the caller
    // has to free it.
    if (!read || got != bytes.size() || !ParseVolume(std::move(bytes), image, &report, &error)) {
        FreeVolumeImage(image);
        return nullptr;
    }
    return image;
}

TEST_F(LedgerStore, VolumeHoldsTheStoredSchema)
{
    ASSERT_NE(0, EnsureLedgerVolume());
    VolumeImage *image = ReadVolumeFile(VolumeFile());
    ASSERT_NE(nullptr, image);
    // Has to stop the test on a mismatch, because the loop indexes SCHEMA with the same i and a
    // sixth database would run past the table.
    ASSERT_EQ(5u, image->databases.size());
    for (size_t i = 0; i < image->databases.size(); i++) {
        // Belongs to the image and is valid only until FreeVolumeImage below.
        const Database *db = image->databases[i];
        const StoredDatabase &expected = SCHEMA[i];
        SCOPED_TRACE(testing::Message() << "database " << i);
        EXPECT_EQ(std::wstring(expected.Name), db->name);
        EXPECT_EQ(0u, db->type);
        EXPECT_EQ(expected.SortProperty, db->sort.propid);
        EXPECT_EQ(expected.SortFlags, db->sort.flags);
        ASSERT_EQ(expected.Properties.size(), db->props.size());
        for (size_t p = 0; p < db->props.size(); p++) {
            EXPECT_EQ(expected.Properties[p].Id, db->props[p].propid) << p;
            EXPECT_TRUE(db->props[p].hasName) << p;
            EXPECT_EQ(std::wstring(expected.Properties[p].Name), db->props[p].name) << p;
        }
    }
    FreeVolumeImage(image);
}

// What one record of each database carries, by property value, once the program stored a
// ledger with every field set.
TEST_F(LedgerStore, RecordsCarryTheStoredPropertiesAndSettingTypes)
{
    ASSERT_NE(0, EnsureLedgerVolume());
    ItemRecord *item = AppendItem(1, L"食費", ITEM_INCOME);
    AppendArticle(item, 2, L"昼食", ARTICLE_LINK_TARGET);
    // The note is not null and the link not zero, so no property of the entry is left without a
    // value of its own.
    AddEntry(0x01DA000000000100ull, 1, 2, 300.0f, L"メモ", 0x00010002);
    g_app.InitMoney = -5;
    ASSERT_NE(0, RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    // 15 sets the four lowest group bits, which produces the eleven settings listed at the end.
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, 15));

    struct Case {
        DWORD selector;
        std::set<CEPROPID> properties;
    } cases[] = {
        {DBSEL_INITIAL_MONEY, {0x00110003, 0x00120012}},
        {DBSEL_ITEM, {0x00210012, 0x0022001F, 0x00230013}},
        {DBSEL_ARTICLE, {0x00310012, 0x00320012, 0x00330013, 0x0034001F}},
        {DBSEL_PAYMENTS, {0x00410040, 0x00420012, 0x00430012, 0x00440013, 0x0045001F, 0x00460013}},
    };
    for (const Case &c : cases) {
        std::vector<StoredRecord> records = ReadAll(c.selector);
        ASSERT_EQ(1u, records.size()) << c.selector;
        std::set<CEPROPID> stored;
        for (const auto &value : records[0].Values)
            stored.insert(value.first);
        // Comparing whole sets catches an extra property as well as a missing one.
        EXPECT_EQ(c.properties, stored) << c.selector;
    }
    std::vector<StoredRecord> money = ReadAll(DBSEL_INITIAL_MONEY);
    // The amount is signed but read back as a DWORD, so -5 appears as 0xFFFFFFFB.
    EXPECT_EQ((DWORD)-5, money[0].Number(0x00110003));
    EXPECT_EQ(0x400u, money[0].Number(0x00120012));

    std::vector<DWORD> types;
    for (const StoredRecord &setting : ReadAll(DBSEL_CONFIGURE))
        types.push_back(setting.Number(0x00510012));
    // One display setting, four list columns, two item columns and four links. The low digit is
    // the index in the group's array, and the ascending order comes from the database's sort on
    // the type id.
    EXPECT_EQ(std::vector<DWORD>(
                  {0x100, 0x200, 0x201, 0x202, 0x203, 0x300, 0x301, 0x400, 0x401, 0x402, 0x403}),
              types);
}

} // namespace
