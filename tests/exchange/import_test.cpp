// The item import from files written in the test, in Shift-JIS and in UTF-8 with the mark.
#include "model/ledger_lists.h"
#include "storage/storage.h"
#include "tests/exchange/exchange_fixture.h"
#include <iterator>
#include <random>

namespace
{

// An item reduced to its name and the names of its articles, so that a whole import can be
// compared with one literal.
struct ImportedItem {
    std::wstring name;
    std::vector<std::wstring> articles;
};

// Writes import files, runs the import without a window, and checks the lists both by name,
// through Items(), and by structure, through ExpectNumbered().
class ImportTest : public ExchangeTest
{
  protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        CreateDirectoryW(Documents().c_str(), nullptr);
    }
    // Writes the lines, each ended by CR LF, in the code page: CP_UTF8 gets the mark first.
    void WriteLines(const std::wstring &name, const std::vector<std::wstring> &lines, UINT codePage)
    {
        // The mark at the front is what sets a UTF-8 file apart from a Shift-JIS one; the rows
        // themselves are the same text.
        std::string bytes = codePage == CP_UTF8 ? "\xEF\xBB\xBF" : "";
        for (const std::wstring &line : lines)
            bytes += Encode(line, codePage) + "\r\n";
        WriteBytes(name, bytes);
    }
    static std::vector<ImportedItem> Items()
    {
        std::vector<ImportedItem> items;
        for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next)
            items.push_back({item->Name, ArticleNames(item)});
        return items;
    }
    // Indexes, flags and links as the import makes them.
    static void ExpectNumbered()
    {
        // Items count from 1 without gaps, while articles start at 0 again in each item.
        WORD itemIndex = 1;
        // The first record's Prev points to the head in g_app and not to null, so the check starts
        // from the head.
        const ItemRecord *prev = &g_app.Items;
        for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
            EXPECT_EQ(itemIndex++, item->ItemIndex);
            EXPECT_EQ(0u, item->Flag);
            EXPECT_EQ(prev, item->Prev);
            prev = item;
            WORD articleIndex = 0;
            const ArticleRecord *prevArticle = &item->Articles;
            for (const ArticleRecord *a = item->Articles.Next; a; a = a->Next) {
                EXPECT_EQ(item->ItemIndex, a->ItemIndex);
                EXPECT_EQ(articleIndex++, a->ArticleIndex);
                EXPECT_EQ((DWORD)ARTICLE_LINK_TARGET, a->Flag);
                // The record ids are 0 after an import, old ones being of no use to new articles.
                EXPECT_EQ(0u, a->RecordId);
                EXPECT_EQ(prevArticle, a->Prev);
                prevArticle = a;
            }
            // Every link target of an item has a row in the link choices.
            EXPECT_GE(g_app.MaxLinkTargets, (LONG)(articleIndex));
        }
        ASSERT_TRUE(g_app.LinkChoices);
        // The block must hold as many targets as the largest item has, for each of the four link
        // items, and one DWORD more. With a maximum of 3 that is 13 DWORDs, or 52 bytes.
        EXPECT_GE(HeapSize(g_app.Heap, 0, g_app.LinkChoices),
                  (4 * (SIZE_T)g_app.MaxLinkTargets + 1) * sizeof(DWORD));
    }
};

// Needed by EXPECT_EQ on vectors of items. It has to stay in the namespace of ImportedItem, where
// argument-dependent lookup finds it.
bool operator==(const ImportedItem &a, const ImportedItem &b)
{
    return a.name == b.name && a.articles == b.articles;
}

// Called by GoogleTest when a comparison fails. The names are turned into UTF-8 so that the
// message shows text and not a dump of bytes.
void PrintTo(const ImportedItem &item, std::ostream *os)
{
    *os << Encode(item.name, CP_UTF8) << ":";
    for (const std::wstring &a : item.articles)
        *os << " [" << Encode(a, CP_UTF8) << "]";
}

// The import skips the first line whatever it says, so each file of rows starts with one.
const std::wstring HEADER = L"項目,品名,金額";

TEST_F(ImportTest, RowsBecomeItemsAndLinkTargets)
{
    // In UTF-8 this name takes 9000 bytes on a single line.
    std::wstring longName(3000, L'長');
    // A row's number is cut from the front of its article name, and a 合計 row starts the count
    // again: 10円 after the total is row 1 and becomes 0円. A その他 row creates no article but is
    // counted, so 2b after it becomes b. On the twelfth row 1x keeps its digit, since the prefix
    // there would be 12.
    struct Case {
        const char *name;
        std::vector<std::wstring> rows; // after the header
        std::vector<ImportedItem> items;
    } cases[] = {
        {"groups closed by total rows, an item of other rows only",
         {L"A,x1,100", L"A,x2,200", L"A,合計,300", L"B,その他,50", L"B,合計,50"},
         {{L"A", {L"x1", L"x2"}}, {L"B", {}}}},
        {"the row number is cut from the front",
         {L"A,1x,10", L"A,2y,20", L"A,合計,30", L"A,10円,10"},
         {{L"A", {L"x", L"y", L"0円"}}}},
        {"a prefix of two digits",
         {L"A,1a,1", L"A,2b,1", L"A,3c,1", L"A,4d,1", L"A,5e,1", L"A,6f,1", L"A,7g,1", L"A,8h,1",
          L"A,9i,1", L"A,10j,1", L"A,11k,1", L"A,1x,1"},
         {{L"A", {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k", L"1x"}}}},
        {"rows that create nothing are counted", {L"A,その他,1", L"A,2b,2"}, {{L"A", {L"b"}}}},
        {"quoted fields with and without commas",
         {L"\"食費,外食\",\"昼,夕\",100", L"\"食費,外食\",\"夜食\",5"},
         {{L"食費,外食", {L"昼,夕", L"夜食"}}}},
        {"empty fields and runs of commas are skipped",
         {L"w,v,1", L",x,10,5", L",,,A,,,y,,", L"A,,z"},
         {{L"w", {L"v"}}, {L"x", {L"10"}}, {L"A", {L"y", L"z"}}}},
        {"the same name after other items is another item",
         {L"A,x,1", L"B,y,2", L"A,z,3"},
         {{L"A", {L"x"}}, {L"B", {L"y"}}, {L"A", {L"z"}}}},
        {"the line end is no part of the last field", {L"A,x", L"A,合計"}, {{L"A", {L"x"}}}},
        {"a line of fewer than two fields is no row",
         {L"", L"A", L",,,", L"A,x,1"},
         {{L"A", {L"x"}}}},
        {"a line longer than any buffer", {L"A," + longName + L",1"}, {{L"A", {longName}}}},
        {"Japanese names of every kind",
         {L"ｶﾞｿﾘﾝ代,ﾊｲｵｸ,1", L"ソ表能,～①髙,2", L"ひらがな,カタカナ漢字ＡＢＣ,3"},
         {{L"ｶﾞｿﾘﾝ代", {L"ﾊｲｵｸ"}},
          {L"ソ表能", {L"～①髙"}},
          {L"ひらがな", {L"カタカナ漢字ＡＢＣ"}}}},
    };
    // Each case runs in both encodings and must give the same items.
    for (UINT codePage : {932u, (UINT)CP_UTF8}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (codePage == CP_UTF8 ? " (UTF-8)" : ""));
            std::vector<std::wstring> lines = {HEADER};
            lines.insert(lines.end(), c.rows.begin(), c.rows.end());
            WriteLines(L"特別品名.csv", lines, codePage);
            ASSERT_TRUE(ImportItems(nullptr));
            EXPECT_EQ(c.items, Items());
            ExpectNumbered();
            ClearLedger();
        }
    }
}

// The last line ends in a lone line feed, and its その他 row makes ① an item without articles. The
// trail byte 0x5C equals a backslash and must stay part of its character.
TEST_F(ImportTest, ShiftJisBytesAreReadByteForByte)
{
    // 食費 / ソ表 (a trail byte 0x5C) / half-width ﾗｰﾒﾝ / ①, then 合計 and その他.
    WriteBytes(L"特別品名.csv", "header\r\n"
                                "\x90\x48\x94\xEF,\x83\x5C\x95\x5C,1\r\n"
                                "\x90\x48\x94\xEF,2\xD7\xB0\xD2\xDD\r\n"
                                "\x90\x48\x94\xEF,\x8D\x87\x8C\x76,3\r\n"
                                "\x87\x40,\x82\xBB\x82\xCC\x91\xBC\n");
    ASSERT_TRUE(ImportItems(nullptr));
    EXPECT_EQ((std::vector<ImportedItem>{{L"食費", {L"ソ表", L"ﾗｰﾒﾝ"}}, {L"①", {}}}), Items());
    // The lengths count characters and not bytes: two in 食費, four in the half-width ﾗｰﾒﾝ.
    EXPECT_EQ(2, g_app.MaxItemNameLength);
    EXPECT_EQ(4, g_app.MaxArticleNameLength);
}

// A name further down the order is used only if the ones before it can't be opened. Files are not
// merged.
TEST_F(ImportTest, TheFirstFileThatOpensIsRead)
{
    struct Case {
        const char *name;
        std::vector<const WCHAR *> files;
        // Doubles as the expected item name, because each file is written with its own name as its
        // item.
        const WCHAR *read; // the file whose item is read; null: none
    } cases[] = {
        {"all three", {L"特別品名.csv", L"特別品名.txt", L"NUVARO.CSV"}, L"特別品名.csv"},
        {"the text file and the CSV file", {L"特別品名.txt", L"NUVARO.CSV"}, L"特別品名.txt"},
        {"the CSV file only", {L"NUVARO.CSV"}, L"NUVARO.CSV"},
        {"no file", {}, nullptr},
    };
    for (bool withItems : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (withItems ? ", items present" : ""));
            if (withItems)
                AddArticle(AddItem(1, L"前の項目"), 0, L"前の品名");
            for (const WCHAR *file : c.files)
                WriteLines(file, {HEADER, std::wstring(file) + L",品名"}, 932);
            // With no file to open, the import still succeeds if items are present, and leaves
            // them alone; it fails only when the list is empty too. The double negation makes the
            // result a bool that compares with the left side.
            EXPECT_EQ(c.read || withItems, !!ImportItems(nullptr));
            if (c.read)
                EXPECT_EQ((std::vector<ImportedItem>{{c.read, {L"品名"}}}), Items());
            else if (withItems)
                EXPECT_EQ((std::vector<ImportedItem>{{L"前の項目", {L"前の品名"}}}), Items());
            else
                EXPECT_EQ(nullptr, g_app.Items.Next);
            // Files left from this case would be found first in the next one.
            for (const WCHAR *file : c.files)
                DeleteFileW(DocumentPath(file).c_str());
            ClearLedger();
        }
    }
}

// A spreadsheet or editor that still has the file open for writing does not make the import
// pass it over for an older file further down the order.
TEST_F(ImportTest, AFileHeldOpenForWritingIsStillTheOneRead)
{
    WriteLines(L"特別品名.csv", {HEADER, L"新しい項目,品名"}, 932);
    WriteLines(L"NUVARO.CSV", {HEADER, L"古い項目,品名"}, 932);
    // Write access held here means that another open succeeds only if it shares writing as well.
    // An import that shared only reading would fail on this file and go on to the older one.
    HANDLE held =
        CreateFileW(DocumentPath(L"特別品名.csv").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(ImportItems(nullptr));
    CloseHandle(held);
    EXPECT_EQ((std::vector<ImportedItem>{{L"新しい項目", {L"品名"}}}), Items());
}

// Unlike the case of no file at all, a file that opens but gives no item makes the import fail
// even though items are present.
TEST_F(ImportTest, AFileThatYieldsNoItemKeepsTheOldItems)
{
    // The total rows appear in both encodings, because 合計 has to be recognised in each.
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"only the mark", "\xEF\xBB\xBF"},
        {"only a header", "項目,品名\r\n"},
        {"only total rows", "h\r\nA,\x8D\x87\x8C\x76,1\r\nB,\x8D\x87\x8C\x76,2\r\n"},
        {"only total rows, UTF-8", "\xEF\xBB\xBFh\r\nA,合計,1\r\nB,合計,2\r\n"},
        {"only short lines", "h\r\nA\r\n\r\n,,,\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddArticle(AddItem(1, L"前の項目"), 0, L"前の品名");
        // Set to values other than 0, so that an import which cleared the links before finding no
        // item would show.
        g_app.LinkItems[0] = 1;
        g_app.LinkEnabled = 1;
        WriteBytes(L"特別品名.csv", c.bytes);
        EXPECT_FALSE(ImportItems(nullptr));
        EXPECT_EQ((std::vector<ImportedItem>{{L"前の項目", {L"前の品名"}}}), Items());
        EXPECT_EQ(1, g_app.LinkItems[0]);
        EXPECT_EQ(1, g_app.LinkEnabled);
        ClearLedger();
    }
}

TEST_F(ImportTest, ImportReplacesItemsLinksSetAsideArticlesAndSizesTheLinkChoices)
{
    AddArticle(AddItem(1, L"前の項目"), 0, L"前の品名");
    // An article that loading set aside because its item was missing.
    ItemRecord holder = {};
    // Built on a local head only to get a proper article record, which is then hung under the
    // orphan list.
    AppendArticle(&holder, 3, L"項目のない品名", 0);
    g_app.OrphanArticles.Next = holder.Articles.Next;
    // The record's Prev still points to the local holder, which ends with this function, so it is
    // moved to the new head.
    g_app.OrphanArticles.Next->Prev = &g_app.OrphanArticles;
    for (int i = 0; i < 4; i++)
        g_app.LinkItems[i] = 1;
    g_app.LinkEnabled = 1;
    // The import stores the cleared links, so there has to be a volume to take them.
    ASSERT_TRUE(EnsureLedgerVolume());
    // A last group without a total row is larger than every closed one.
    WriteLines(L"特別品名.csv",
               {HEADER, L"A,a1,1", L"A,合計,1", L"B,b1,1", L"B,b2,1", L"B,b3,1", L"C,c1,1"}, 932);
    ASSERT_TRUE(ImportItems(nullptr));
    EXPECT_EQ(nullptr, g_app.OrphanArticles.Next);
    // The groups have 1, 3 and 1 articles. B has no total row to close it, so its three must be
    // counted when the item changes, and C's when the file ends.
    EXPECT_EQ(3, g_app.MaxLinkTargets);
    ExpectNumbered();
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(0, g_app.LinkItems[i]);
    EXPECT_EQ(0, g_app.LinkEnabled);
    // Overwritten with 9 so that the zeros after the load can only come from the volume.
    for (int i = 0; i < 4; i++)
        g_app.LinkItems[i] = 9;
    ASSERT_TRUE(LoadLedger(DBSEL_CONFIGURE));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(0, g_app.LinkItems[i]) << "stored";
}

// Random and mutated files: no crash, no damage to the heap, and the old items kept when a
// file yields none.
TEST_F(ImportTest, FuzzedFilesNeverBreakTheImport)
{
    // The fixed seed gives the same files on every run, so a failing round can be repeated from
    // the number in the trace.
    std::mt19937 random(20261222);
    // Separators, line ends, digits, whole and halved double-byte characters, and the UTF-8 mark.
    // The null byte needs the length constructor, since a string built from a literal would end
    // before it.
    const std::string pieces[] = {",",
                                  "\"",
                                  "\r\n",
                                  "\n",
                                  "\r",
                                  "A",
                                  "x",
                                  "1",
                                  "12",
                                  "\x8D\x87\x8C\x76",
                                  "\x82\xBB\x82\xCC\x91\xBC",
                                  "\x90\x48",
                                  "\x94",
                                  "\xEF\xBB\xBF",
                                  "\x83\x5C",
                                  "\xFF",
                                  std::string(1, '\0')};
    std::string seed = "h\r\nA,1x,1\r\nA,合計,2\r\nB,その他,3\r\n\"q,r\",\"s\",4\r\n";
    for (int round = 0; round < 400; round++) {
        std::string bytes;
        // Odd rounds damage a valid file, which gets deep into the row handling; even rounds
        // string together up to 59 pieces.
        if (round % 2) {
            bytes = seed;
            // Counts down to 0 inclusive, so between one and eight changes are made.
            for (int m = random() % 8; m >= 0; m--) {
                // The position may be the end of the text, which insert and erase accept; only the
                // overwrite below has to check for it.
                size_t at = random() % (bytes.size() + 1);
                const std::string &piece = pieces[random() % std::size(pieces)];
                switch (random() % 3) {
                case 0:
                    bytes.insert(at, piece);
                    break;
                case 1:
                    bytes.erase(at, random() % 4);
                    break;
                default:
                    if (at < bytes.size())
                        bytes[at] = (char)random();
                }
            }
        } else {
            for (int n = random() % 60; n > 0; n--)
                bytes += pieces[random() % std::size(pieces)];
        }
        SCOPED_TRACE(round);
        AddArticle(AddItem(1, L"前の項目"), 0, L"前の品名");
        WriteBytes(L"特別品名.csv", bytes);
        // Either outcome is allowed, but each has its rule: success leaves well-formed lists,
        // failure leaves the old items.
        if (ImportItems(nullptr)) {
            ExpectNumbered();
            for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next)
                ASSERT_TRUE(item->Name);
        } else {
            EXPECT_EQ((std::vector<ImportedItem>{{L"前の項目", {L"前の品名"}}}), Items());
        }
        // Walks the whole heap before the lists are freed, so that an overrun is caught in the
        // round that caused it.
        ASSERT_TRUE(HeapValidate(g_app.Heap, 0, nullptr));
        ClearLedger();
    }
}

} // namespace
