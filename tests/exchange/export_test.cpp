// The export file: its exact bytes, the backup rotation, and failures that leave both files
// and the ledger as they were.
#include "exchange/export_file.h"
#include "tests/exchange/exchange_fixture.h"

namespace
{

const std::string BOM = "\xEF\xBB\xBF";

// Exports a small known ledger and compares the result byte for byte. The window argument is null,
// so no main window is needed.
class ExportTest : public ExchangeTest
{
  protected:
    // Two items and a card whose article is a link target.
    void AddItems()
    {
        ItemRecord *food = AddItem(1, L"食費");
        AddArticle(food, 0, L"昼食");
        AddArticle(food, 1, L"ラーメン🍜");
        ItemRecord *pay = AddItem(2, L"収入", ITEM_INCOME);
        AddArticle(pay, 0, L"給与");
        // The index 5 leaves a gap on purpose: cases use 5 << 16 for this card, and 7 or 9 for
        // items that do not exist.
        ItemRecord *card = AddItem(5, L"カード");
        AddArticle(card, 0, L"カード払い")->Flag = ARTICLE_LINK_TARGET;
    }
    std::string Export()
    {
        // A failed export is reported here, but the bytes are still returned so that the caller's
        // comparison shows what was on disk.
        EXPECT_TRUE(ExportEntries(nullptr, EXPORT_ONLY));
        return Bytes(L"import.txt");
    }
};

// Lines end in CR LF and have five fields split by tabs; a name that can't be found leaves its
// field empty. A linked entry gives a second line with the names of the link target, the same
// amount and no note.
TEST_F(ExportTest, EntriesBecomeLinesOfExactBytes)
{
    // The link holds an item index in the high word and an article index in the low word; 0 means
    // no link.
    struct Entry {
        WORD year, month, day, item, article;
        float money;
        DWORD link;
        const WCHAR *note;
    };
    // Amounts are cut and not rounded, so 99.9 becomes 99. In notes a line feed is dropped and a
    // return becomes a space, which turns CR LF into one space and "a\nb\rc\r" into "ab c ". A
    // lone surrogate becomes U+FFFD, the bytes EF BF BD.
    struct Case {
        const char *name;
        std::vector<Entry> entries; // newest first, as the list holds them
        std::string bytes;          // after the byte-order mark
    } cases[] = {
        {"one entry", {{2011, 3, 5, 1, 0, 850, 0, nullptr}}, "2011/03/05\t食費\t昼食\t850\t\r\n"},
        {"article not found",
         {{2011, 3, 5, 1, 9, 850, 0, nullptr}},
         "2011/03/05\t食費\t\t850\t\r\n"},
        {"item not found", {{2011, 3, 5, 7, 0, 850, 0, nullptr}}, "2011/03/05\t\t\t850\t\r\n"},
        {"negative amount",
         {{2026, 12, 31, 2, 0, -1200, 0, nullptr}},
         "2026/12/31\t収入\t給与\t-1200\t\r\n"},
        {"fraction cut off",
         {{2026, 1, 2, 1, 0, 99.9f, 0, nullptr}},
         "2026/01/02\t食費\t昼食\t99\t\r\n"},
        {"note of two lines",
         {{2026, 1, 2, 1, 0, 10, 0, L"一行目\r\n二行目"}},
         "2026/01/02\t食費\t昼食\t10\t一行目 二行目\r\n"},
        {"lone line feed dropped, lone return a space",
         {{2026, 1, 2, 1, 0, 10, 0, L"a\nb\rc\r"}},
         "2026/01/02\t食費\t昼食\t10\tab c \r\n"},
        {"empty note", {{2026, 1, 2, 1, 0, 10, 0, L""}}, "2026/01/02\t食費\t昼食\t10\t\r\n"},
        {"linked entry",
         {{2026, 12, 18, 1, 0, 2460, 5 << 16 | 0, L"まとめ買い"}},
         "2026/12/18\t食費\t昼食\t2460\tまとめ買い\r\n2026/12/18\tカード\tカード払い\t2460\t\r\n"},
        {"linked article not found",
         {{2026, 12, 18, 1, 0, 2460, 5 << 16 | 3, nullptr}},
         "2026/12/18\t食費\t昼食\t2460\t\r\n2026/12/18\tカード\t\t2460\t\r\n"},
        {"linked item not found",
         {{2026, 12, 18, 1, 0, 2460, 9 << 16 | 0, nullptr}},
         "2026/12/18\t食費\t昼食\t2460\t\r\n2026/12/18\t\t\t2460\t\r\n"},
        {"text outside the basic plane and half-width kana",
         {{2026, 2, 3, 1, 1, 780, 0, L"ﾗｰﾒﾝ大盛り～①😀"}},
         "2026/02/03\t食費\tラーメン\xF0\x9F\x8D\x9C\t780\tﾗｰﾒﾝ大盛り～①\xF0\x9F\x98\x80\r\n"},
        {"lone surrogate",
         {{2026, 2, 3, 1, 0, 1, 0, L"x\xD800y"}},
         "2026/02/03\t食費\t昼食\t1\tx\xEF\xBF\xBDy\r\n"},
        {"oldest first",
         {{2026, 12, 20, 1, 0, 3, 0, nullptr},
          {2026, 12, 19, 1, 0, 2, 0, nullptr},
          {2025, 1, 1, 1, 0, 1, 0, nullptr}},
         "2025/01/01\t食費\t昼食\t1\t\r\n2026/12/19\t食費\t昼食\t2\t\r\n"
         "2026/12/20\t食費\t昼食\t3\t\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddItems();
        for (const Entry &e : c.entries)
            AddEntry(e.year, e.month, e.day, e.item, e.article, e.money, e.link, e.note);
        EXPECT_EQ(BOM + c.bytes, Export());
        EXPECT_EQ((int)c.entries.size(), EntryCount()) << "the export keeps the entries";
        // The next case adds the same items again, so the lists have to be empty.
        ClearLedger();
    }
}

TEST_F(ExportTest, ThePreviousExportBecomesTheBackup)
{
    // The old backup goes even when there is no earlier export to replace it, as the last case
    // shows.
    struct Case {
        const char *name;
        const char *text, *backup; // before; null: no such file
        const char *backupAfter;   // null: none
    } cases[] = {
        {"no earlier file", nullptr, nullptr, nullptr},
        {"an earlier export", "old", nullptr, "old"},
        {"an export and a backup", "old", "older", "old"},
        {"only a backup: it goes, no new one", nullptr, "older", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddItems();
        AddEntry(2026, 12, 1, 1, 0, 500);
        CreateDirectoryW(Documents().c_str(), nullptr);
        // The files of the round before are still there, so both are removed before the case sets
        // up its own.
        DeleteFileW(DocumentPath(L"import.txt").c_str());
        DeleteFileW(DocumentPath(L"import.bak").c_str());
        if (c.text)
            WriteBytes(L"import.txt", c.text);
        if (c.backup)
            WriteBytes(L"import.bak", c.backup);
        EXPECT_EQ(BOM + "2026/12/01\t食費\t昼食\t500\t\r\n", Export());
        // A null backupAfter stands for no file, which Bytes() reports as "<missing>".
        EXPECT_EQ(c.backupAfter ? c.backupAfter : "<missing>", Bytes(L"import.bak"));
        EXPECT_FALSE(Exists(L"import.new"));
        ClearLedger();
    }
}

TEST_F(ExportTest, ExportingTwiceKeepsTheLatestTwo)
{
    AddItems();
    AddEntry(2026, 12, 1, 1, 0, 500);
    std::string first = Export();
    // Changes one amount so that the two exports differ and can be told apart after the rotation.
    g_app.Payments.Next->Money = 600;
    std::string second = Export();
    // Without a difference the two checks below would pass even if the files were swapped.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, Bytes(L"import.bak"));
    EXPECT_EQ(second, Bytes(L"import.txt"));
}

TEST_F(ExportTest, AFreshObjectStoreTakesTheExportInItsDocumentsFolder)
{
    // The point of the test: the folder must not exist yet, so the export has to create it.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Documents().c_str()));
    AddItems();
    AddEntry(2026, 12, 1, 1, 0, 500);
    EXPECT_EQ(BOM + "2026/12/01\t食費\t昼食\t500\t\r\n", Export());
}

// Fails the n-th write, or writes only half of it.
int g_failAt, g_writes;
bool g_short;
// g_writes counts from 1, so a g_failAt of 0 matches no call and the function merely counts.
BOOL WINAPI FailingWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    if (++g_writes != g_failAt)
        return WriteFile(file, data, size, written, nullptr);
    if (!g_short) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    // Reports success with only half the bytes written, as a full disk may do, so the export has
    // to compare the written count with the size it asked for.
    return WriteFile(file, data, size / 2, written, nullptr);
}

// Starts each test with a long ledger, an export and a backup, so that a failure has something to
// damage in every place.
class ExportFailureTest : public ExportTest
{
  protected:
    // The days fall from 28 to 28 - 2999 / 200 = 14, so the entries are added newest first. Every
    // seventh one is linked to the card and takes a second line in the export.
    void SetUp() override
    {
        ExportTest::SetUp();
        // Has to come first, because the entries below name item 1 and link to item 5.
        AddItems();
        // Enough text for several writes of the file's buffer.
        for (int n = 0; n < 3000; n++)
            AddEntry(2026, 12, 28 - n / 200, 1, n % 2, (float)n, n % 7 ? 0 : 5 << 16,
                     L"週末のまとめ買い、特売品を少し多めに");
        WriteBytes(L"import.txt", "previous");
        WriteBytes(L"import.bak", "before that");
    }
    void TearDown() override
    {
        // Both the hook and the attributes outlive a test that stops at an assertion, so they are
        // reset here and not only in the tests.
        ExportWriteFile = WriteFile;
        SetFileAttributesW(DocumentPath(L"import.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(DocumentPath(L"import.bak").c_str(), FILE_ATTRIBUTE_NORMAL);
        ExportTest::TearDown();
    }
    // Both modes fail and change nothing: the files, the entries, the cash.
    void ExpectNothingChanged(const std::string &text, const std::string &backup)
    {
        for (int mode : {EXPORT_ONLY, EXPORT_SETTLE}) {
            SCOPED_TRACE(mode);
            // The write to fail is counted within one export, so the count starts again for each
            // mode.
            g_writes = 0;
            // A known amount, so that a settlement which carried the cash forward before failing
            // would show.
            g_app.InitMoney = 1000;
            EXPECT_FALSE(ExportEntries(nullptr, mode));
            EXPECT_EQ(3000, EntryCount());
            EXPECT_EQ(1000, g_app.InitMoney);
            EXPECT_EQ(text, Bytes(L"import.txt"));
            EXPECT_EQ(backup, Bytes(L"import.bak"));
            // The new file is written under its own name first; after a failure it must be gone.
            EXPECT_FALSE(Exists(L"import.new"));
        }
    }
};

TEST_F(ExportFailureTest, AWriteThatFailsAnywhereLeavesBothFilesAndTheLedger)
{
    ExportWriteFile = FailingWrite;
    // With 0 no write fails. This run finds out how many writes a whole export takes.
    g_failAt = 0;
    g_writes = 0;
    ASSERT_TRUE(ExportEntries(nullptr, EXPORT_ONLY));
    int writes = g_writes;
    // The loop below fails writes 1, 2 and the last one; with fewer than three they would not be
    // three different places.
    ASSERT_GE(writes, 3) << "the export takes several writes";
    // The successful run rotated the files: the whole export is now import.txt, and "previous" has
    // become the backup. These two are what each failing run must leave.
    std::string whole = Bytes(L"import.txt");
    ASSERT_EQ("previous", Bytes(L"import.bak"));
    for (bool half : {false, true}) {
        g_short = half;
        // The first write, one in the middle and the last, where nearly all the text is already on
        // disk.
        for (int n : {1, 2, writes}) {
            SCOPED_TRACE(testing::Message() << "write " << n << (half ? " half done" : " failed"));
            g_failAt = n;
            ExpectNothingChanged(whole, "previous");
        }
    }
}

TEST_F(ExportFailureTest, AFolderOrAReadOnlyFileOfEitherNameIsLeftAlone)
{
    struct Case {
        const char *name;
        const WCHAR *file;
        bool folder;
    } cases[] = {
        {"import.txt a folder", L"import.txt", true},
        {"import.txt read-only", L"import.txt", false},
        {"import.bak a folder", L"import.bak", true},
        {"import.bak read-only", L"import.bak", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = DocumentPath(c.file);
        // Read before the obstacle is made, so that a file replaced by a folder can be written
        // back for the next case.
        std::string kept = Bytes(c.file);
        if (c.folder) {
            DeleteFileW(path.c_str());
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        } else {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        // Taken with the obstacle in place: a name that is now a folder reads as "<missing>"
        // before and after the export.
        std::string text = Bytes(L"import.txt"), backup = Bytes(L"import.bak");
        ExpectNothingChanged(text, backup);
        if (c.folder) {
            DWORD attributes = GetFileAttributesW(path.c_str());
            // Bytes() can't tell a folder from a file that is gone, so the folder itself is
            // checked here.
            EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY));
            RemoveDirectoryW(path.c_str());
            WriteBytes(c.file, kept);
        } else {
            // The next case rewrites or deletes these files, which the attribute would prevent.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

} // namespace
