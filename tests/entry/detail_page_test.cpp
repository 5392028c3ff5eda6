// The detail page alone: which entries it counts as complete, the article list, and what
// its OK writes into the entry and the articles.
#include "tests/entry/entry_fixture.h"
#include <commctrl.h>

namespace
{

// The page runs without the entry dialog around it: a test fills the controls, sends OK and then
// reads the record and the ledger in memory.
class DetailPageTest : public EntryTest
{
  protected:
    HWND page = nullptr; // a child of pageParent, which goes with the test
    // Looks in the page that is open now, so a handle taken before another OpenDetailPage belongs
    // to the old page.
    HWND Field(int id) const
    {
        return GetDlgItem(page, id);
    }
    // Sends what the dialog would send for its OK, with no control handle. The answer is the
    // page's message result: 0 for an entry it refuses, 1 for one it has taken.
    BOOL Ok() const
    {
        return (BOOL)SendMessageW(page, WM_COMMAND, IDOK, 0);
    }
    // The item holds only the head of its list, so the walk starts at Next. The counts come in
    // list order, not in the order the page shows, and can be compared by position.
    static std::vector<DWORD> UseCounts(const ItemRecord *item)
    {
        std::vector<DWORD> counts;
        for (const ArticleRecord *a = item->Articles.Next; a; a = a->Next)
            counts.push_back(a->UseCount);
        return counts;
    }
    // Numbers the article one past the last in the list, or 1 in an empty list. Calls for one item
    // therefore give 1, 2, 3, and the tests name articles by these numbers.
    static ArticleRecord *Article(ItemRecord *item, const wchar_t *name, DWORD useCount)
    {
        WORD index = 1;
        for (ArticleRecord *a = item->Articles.Next; a; a = a->Next)
            index = a->ArticleIndex + 1;
        ArticleRecord *article = AddArticle(item, index, name);
        article->UseCount = useCount;
        return article;
    }
};

TEST_F(DetailPageTest, CompleteWithAnAmountThatFitsAndAnArticleTypedOrChosen)
{
    // OK stores a typed article such as 新しい at once, so the test needs a volume to write to.
    ASSERT_TRUE(EnsureLedgerVolume());
    ItemRecord *food = AddItem(1, L"食費");
    Article(food, L"昼食", 0);
    // The limit is the largest unsigned 32-bit number: 4294967295 is taken and 4294967296 is not.
    // An empty amount is incomplete while "0" is an amount like any other, and an article field
    // left empty spoils a good amount.
    struct Case {
        const wchar_t *amount;
        const wchar_t *article; // typed; nullptr: row 0 chosen
        int complete;
    } cases[] = {
        {L"", nullptr, 0},           {L"0", nullptr, 1},          {L"0", L"", 0},
        {L"1200", L"新しい", 1},     {L"4294967295", nullptr, 1}, {L"4294967296", nullptr, 0},
        {L"9999999999", nullptr, 0}, {L"", L"昼食", 0},
    };
    for (const Case &c : cases) {
        PaymentRecord *record = NewRecord();
        page = OpenDetailPage(record);
        ASSERT_TRUE(page);
        SetWindowTextW(Field(IDC_DETAIL_AMOUNT), c.amount);
        if (c.article) {
            // A new entry opens with row 0 chosen. Dropping that choice first means that only the
            // text can make the case complete, which matters most for the empty text.
            SendMessageW(Field(IDC_DETAIL_ARTICLE), CB_SETCURSEL, (WPARAM)-1, 0);
            SetWindowTextW(Field(IDC_DETAIL_ARTICLE), c.article);
        }
        EXPECT_EQ(c.complete, IsEntryComplete(page))
            << "amount '" << (c.amount[0] ? "x" : "") << "' case " << (&c - cases);
        // OK has to come to the same verdict as the check above, whichever way the case goes.
        EXPECT_EQ(c.complete, Ok())
            << "OK of an incomplete entry keeps the dialog open, case " << (&c - cases);
        // NewRecord hands out a zeroed record, so an item number still 0 shows that the refused OK
        // wrote no item.
        if (!c.complete) {
            EXPECT_EQ(0, record->ItemIndex) << "nothing written, case " << (&c - cases);
        }
        // The page was opened with a pointer to the record, so it goes before the record is freed.
        DestroyWindow(page);
        page = nullptr;
        FreeRecord(record);
    }
}

TEST_F(DetailPageTest, ArticlesMostUsedFirstAndEqualCountsInListOrder)
{
    ItemRecord *food = AddItem(1, L"食費");
    AddItem(2, L"雑費");
    // The uses are 1, 3, 0, 3, 1 for a to e. Sorted downwards with ties left in list order this
    // gives b, d (3), a, e (1), c (0); a sort that is not stable could swap b with d or a with e.
    Article(food, L"a", 1);
    Article(food, L"b", 3);
    Article(food, L"c", 0);
    Article(food, L"d", 3);
    Article(food, L"e", 1);
    PaymentRecord *record = NewRecord();
    page = OpenDetailPage(record);
    HWND field = Field(IDC_DETAIL_ARTICLE);
    EXPECT_EQ(std::vector<std::wstring>({L"b", L"d", L"a", L"e", L"c"}), ComboBoxRows(field));
    EXPECT_EQ(L"b", ComboText(field)) << "a new entry starts on the first row";

    // The result tells whether the item exists, not whether it has articles: item 2 gives 1 with
    // an empty list, item 9 gives 0. The rows of the item shown before must be gone in both cases.
    EXPECT_EQ(1, FillArticleList(page, 2));
    EXPECT_EQ(0u, ComboBoxRows(field).size()) << "an item without articles";
    EXPECT_EQ(0, FillArticleList(page, 9)) << "no such item";
    EXPECT_EQ(0u, ComboBoxRows(field).size());
    FreeRecord(record);
}

TEST_F(DetailPageTest, DatePickerShowsTheEntrysDayInTheLongPictureAndFollowsItsChange)
{
    AddItem(1, L"食費");
    PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 10);
    page = OpenDetailPage(entry);
    SYSTEMTIME day = Time(entry->Date);
    WCHAR expected[80] = L"";
    // The expected text is built with the application's own pattern, since what follows the day
    // depends on the locale.
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &day, g_app.LongDatePattern, expected, 80);
    // The ten characters run up to 日, so a weekday or anything else after the day is not compared.
    EXPECT_EQ(L"2026年12月1日", std::wstring(expected).substr(0, 10));
    EXPECT_EQ(expected, WindowText(Field(IDC_DETAIL_DATE)));

    // A picture the locale does not have, replaced when the regional settings change.
    lstrcpyW(g_app.LongDatePattern, L"yyyy");
    SendDlgItemMessageW(page, IDC_DETAIL_DATE, DTM_SETFORMATW, 0, (LPARAM)L"yyyy");
    ASSERT_EQ(L"2026", WindowText(Field(IDC_DETAIL_DATE)));
    // The pattern in g_app is "yyyy" by now. The old text can only come back if the page has the
    // pattern read again from the locale and hands it to the picker.
    SendMessageW(page, WM_SETTINGCHANGE, 0, INI_INTL);
    EXPECT_EQ(expected, WindowText(Field(IDC_DETAIL_DATE)));
}

TEST_F(DetailPageTest, ItemIndexFromTextMatchesTheWholeNameExactly)
{
    // The numbers 3, 7 and 9 differ from the positions in the list, so a lookup that returned a
    // position would fail. 食 begins two names and 食費 begins 食費用, which catches a match on part of
    // a name; 0 stands for no match.
    AddItem(3, L"食費");
    AddItem(7, L"食費用");
    AddItem(9, L"Food");
    struct Case {
        const wchar_t *text;
        WORD index;
    } cases[] = {{L"食費", 3}, {L"食費用", 7}, {L"食", 0}, {L"food", 0}, {L"Food", 9}, {L"", 0}};
    // The lookup reads the text of the window it is given, so a bare edit control that is never
    // shown can take the place of the item selector.
    HWND edit = CreateWindowExW(0, L"Edit", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    for (const Case &c : cases) {
        SetWindowTextW(edit, c.text);
        EXPECT_EQ(c.index, ItemIndexFromText(edit)) << (&c - cases);
    }
    DestroyWindow(edit);
}

TEST_F(DetailPageTest, HiddenItemsAreOfferedOnlyAsTheModifiedEntrysOwn)
{
    AddItem(1, L"食費");
    AddItem(2, L"旧費目", ITEM_HIDDEN);
    AddItem(3, L"収入", ITEM_INCOME);
    AddItem(4, L"非表示", ITEM_HIDDEN);
    // The entry belongs to item 2, the first of the two hidden ones.
    PaymentRecord *entry = AddEntry(2026, 12, 1, 2, 1, 10);

    PaymentRecord *record = NewRecord();
    page = OpenDetailPage(record);
    EXPECT_EQ(std::vector<std::wstring>({L"食費", L"収入"}), ComboBoxRows(Field(IDC_DETAIL_ITEM)));
    EXPECT_EQ(L"食費", ComboText(Field(IDC_DETAIL_ITEM)));
    DestroyWindow(page);
    FreeRecord(record);

    // Item 2 now appears at its place in the list and is the one chosen. Item 4 is hidden as well
    // but is not this entry's, so it stays out.
    page = OpenDetailPage(entry);
    EXPECT_EQ(std::vector<std::wstring>({L"食費", L"旧費目", L"収入"}),
              ComboBoxRows(Field(IDC_DETAIL_ITEM)));
    EXPECT_EQ(L"旧費目", ComboText(Field(IDC_DETAIL_ITEM)));
}

// Use counts and typed-in articles after OK, in new and in modify mode.
TEST_F(DetailPageTest, OkTakesTheArticleOfTheExactNameOrAddsAndStoresANewOne)
{
    // The counts are in list order and start as Lunch 2, lunch 1, Lunch set 0. A new entry adds
    // one use: Lunch goes to 3. A modified entry gives up its old use and takes the new one: from
    // Lunch to lunch gives 1, 2, 0, and keeping Lunch ends at 2 again. A name not in the list
    // becomes article 4 with one use.
    struct Case {
        const char *name;
        WORD entryArticle;    // 0: a new entry
        const wchar_t *typed; // nullptr: the article field as the page opened
        WORD articleIndex;
        std::vector<DWORD> useCounts;
    } cases[] = {
        {"new, existing name", 0, L"Lunch", 1, {3, 1, 0}},
        {"new, other letter case", 0, L"LUNCH", 4, {2, 1, 0, 1}},
        {"modify without change", 1, nullptr, 1, {2, 1, 0}},
        {"modify to a name differing in case", 1, L"lunch", 2, {1, 2, 0}},
        {"modify to a longer name", 1, L"Lunch set", 3, {1, 1, 1}},
        {"modify to a new name", 1, L"Lunch!", 4, {1, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        // A case may add an article and moves the counts, so each one starts from a ledger built
        // afresh.
        ClearLedger();
        ASSERT_TRUE(EnsureLedgerVolume());
        ItemRecord *food = AddItem(1, L"食費");
        // Most used first: the entry's own article is not the first row in every list.
        Article(food, L"Lunch", 2);
        Article(food, L"lunch", 1);
        Article(food, L"Lunch set", 0);
        // The length of "Lunch set", the longest name here. LUNCH and Lunch! are shorter, so
        // adding them must leave the bound at 9.
        g_app.MaxArticleNameLength = 9;
        // Gives the three articles their records on the volume, whose ids are noted below and
        // compared after OK.
        ASSERT_TRUE(RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE));
        std::vector<CEOID> ids;
        for (ArticleRecord *a = food->Articles.Next; a; a = a->Next)
            ids.push_back(a->RecordId);
        PaymentRecord *record =
            c.entryArticle ? AddEntry(2026, 12, 1, 1, c.entryArticle, 5) : NewRecord();
        page = OpenDetailPage(record);
        // A new entry opens without an amount that counts, and OK would refuse it.
        SetWindowTextW(Field(IDC_DETAIL_AMOUNT), L"5");
        if (c.typed)
            SetWindowTextW(Field(IDC_DETAIL_ARTICLE), c.typed);
        ASSERT_TRUE(Ok()) << c.name;
        EXPECT_EQ(1, record->ItemIndex) << c.name;
        EXPECT_EQ(c.articleIndex, record->ArticleIndex) << c.name;
        EXPECT_EQ(c.useCounts, UseCounts(food)) << c.name;
        // The third article is the last of those made above; one that OK adds comes right behind
        // it.
        ArticleRecord *last = food->Articles.Next->Next->Next;
        if (c.useCounts.size() == 4) {
            ASSERT_TRUE(last->Next) << c.name;
            ArticleRecord *added = last->Next;
            EXPECT_STREQ(c.typed, added->Name) << c.name;
            EXPECT_EQ((DWORD)ARTICLE_ADDED, added->Flag) << c.name;
            EXPECT_EQ(0u, added->LinkCount) << c.name;
            EXPECT_NE(0u, added->RecordId) << c.name << ": stored at once";
            EXPECT_EQ(9, g_app.MaxArticleNameLength) << c.name << ": no longer than the longest";
        }
        // Runs over the three first articles only, stopping at the added one or at the end of the
        // list. An article written again would show up here with another id.
        std::vector<CEOID> idsAfter;
        for (ArticleRecord *a = food->Articles.Next; a != last->Next; a = a->Next)
            idsAfter.push_back(a->RecordId);
        EXPECT_EQ(ids, idsAfter) << c.name << ": the others are not written";
        DestroyWindow(page);
        page = nullptr;
        // A new record still belongs to the test after OK, which only fills it in. A modified
        // entry is part of the ledger and goes with it.
        if (!c.entryArticle)
            FreeRecord(record);
    }
}

TEST_F(DetailPageTest, FirstArticleOfAnItemIsNumberOneAndALongNameRaisesTheBound)
{
    ASSERT_TRUE(EnsureLedgerVolume());
    ItemRecord *empty = AddItem(1, L"雑費");
    // Only the item is written beforehand, so an article found on the volume at the end can only
    // have come from OK.
    ASSERT_TRUE(RewriteLedger(DBSEL_ITEM));
    // Below the 7 characters of the name typed in, so the bound has to rise from 3 to 7.
    g_app.MaxArticleNameLength = 3;
    PaymentRecord *record = NewRecord();
    page = OpenDetailPage(record);
    SetWindowTextW(Field(IDC_DETAIL_AMOUNT), L"80");
    SetWindowTextW(Field(IDC_DETAIL_ARTICLE), L"とても長い品名");
    ASSERT_TRUE(Ok());
    ASSERT_TRUE(empty->Articles.Next);
    EXPECT_EQ(nullptr, empty->Articles.Next->Next);
    EXPECT_EQ(1, empty->Articles.Next->ArticleIndex);
    EXPECT_EQ(1, record->ArticleIndex);
    EXPECT_EQ(7, g_app.MaxArticleNameLength);

    // Empties the ledger in memory so that what is read next comes from the volume. From here on
    // the item is reached through g_app, not through the pointer taken above.
    ClearLedger();
    ASSERT_TRUE(LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE));
    ASSERT_TRUE(g_app.Items.Next && g_app.Items.Next->Articles.Next);
    EXPECT_STREQ(L"とても長い品名", g_app.Items.Next->Articles.Next->Name) << "on the volume";
    FreeRecord(record);
}

TEST_F(DetailPageTest, ClosingTheItemListRefillsTheArticlesAndReplacesTypedText)
{
    ItemRecord *food = AddItem(1, L"食費");
    ItemRecord *fares = AddItem(2, L"交通費");
    Article(food, L"昼食", 0);
    Article(food, L"夕食", 5);
    Article(fares, L"電車", 0);
    // The entry uses article 1, which has no uses counted, while 夕食 with 5 takes the first row.
    // Choosing the entry's article is thus told apart from choosing row 0.
    PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 700);
    page = OpenDetailPage(entry);
    HWND field = Field(IDC_DETAIL_ARTICLE);
    EXPECT_EQ(L"昼食", ComboText(field)) << "the entry's own article, not the first row";
    EXPECT_EQ(L"700", WindowText(Field(IDC_DETAIL_AMOUNT)));

    SetWindowTextW(field, L"何か");
    // The closing of the list triggers the refill, and ChooseItem sends that notification after
    // the selection.
    ChooseItem(page, L"交通費");
    EXPECT_EQ(std::vector<std::wstring>({L"電車"}), ComboBoxRows(field));
    EXPECT_EQ(L"電車", ComboText(field));
    SetWindowTextW(field, L"何か");
    // No OK came in between, so the entry still names article 1 and the page can find it again.
    ChooseItem(page, L"食費");
    EXPECT_EQ(L"昼食", ComboText(field)) << "back on the entry's item: its article again";
}

// An entry whose article no longer exists opens with no article chosen, so that OK waits
// for one; that its item is gone too (another item is then shown) changes nothing.
TEST_F(DetailPageTest, EntryWhoseArticleIsGoneOpensWithNoArticleChosen)
{
    // In the second case the item shown in place of item 9 does have an article 1. It must not be
    // taken for the entry's article just because the numbers agree.
    struct Case {
        const char *name;
        WORD item, article;
    } cases[] = {
        {"article gone", 1, 7},
        {"item gone", 9, 1},
    };
    for (const Case &c : cases) {
        ClearLedger();
        ItemRecord *food = AddItem(1, L"食費");
        Article(food, L"昼食", 0);
        PaymentRecord *entry = AddEntry(2026, 12, 1, c.item, c.article, 700);
        page = OpenDetailPage(entry);
        EXPECT_EQ(L"食費", ComboText(Field(IDC_DETAIL_ITEM))) << c.name;
        EXPECT_EQ(CB_ERR, SendMessageW(Field(IDC_DETAIL_ARTICLE), CB_GETCURSEL, 0, 0)) << c.name;
        EXPECT_EQ(L"", ComboText(Field(IDC_DETAIL_ARTICLE))) << c.name;
        // The amount of 700 is valid, so the missing article alone makes the entry incomplete.
        EXPECT_EQ(0, IsEntryComplete(page)) << c.name;
        DestroyWindow(page);
        page = nullptr;
    }
}

// With no memory for the article's text the entry keeps its article, and that article its
// use: the use it had is not given up for one that was never taken.
TEST_F(DetailPageTest, ArticleTextWithoutMemoryKeepsTheEntrysArticleAndItsUse)
{
    ItemRecord *food = AddItem(1, L"食費");
    Article(food, L"昼食", 2);
    PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 700);
    page = OpenDetailPage(entry);
    // With its terminator this text takes 520 bytes, far more than the two small blocks freed
    // below can hold.
    SetWindowTextW(Field(IDC_DETAIL_ARTICLE), std::wstring(259, L'x').c_str());

    // A heap with room for the item's name but not for the article's.
    HANDLE full = HeapCreate(0, 0x10000, 0x10000);
    ASSERT_TRUE(full);
    std::vector<void *> blocks;
    while (void *block = HeapAlloc(full, 0, 16))
        blocks.push_back(block);
    // The two blocks handed back below must exist, as the index size - 2 would otherwise run below
    // 0.
    ASSERT_GE(blocks.size(), 2u);
    HeapFree(full, 0, blocks.back());
    HeapFree(full, 0, blocks[blocks.size() - 2]);
    // The full heap is in place for OK alone, and the old one is back before the first assertion
    // that could leave the test. Whatever runs after that must not meet a heap that has been
    // destroyed.
    HANDLE heap = g_app.Heap;
    g_app.Heap = full;
    BOOL accepted = Ok();
    g_app.Heap = heap;
    HeapDestroy(full);

    // OK goes through although the article's text could not be had; the entry is not refused for
    // it.
    ASSERT_TRUE(accepted);
    EXPECT_EQ(1, entry->ArticleIndex);
    EXPECT_EQ(std::vector<DWORD>({2}), UseCounts(food));
    EXPECT_EQ(700.0f, entry->Money) << "the other fields are taken";
}

TEST_F(DetailPageTest, AmountsAreHeldAsFloatsAndTheLargestOneOpensUnchanged)
{
    // A float holds 24 significant bits. 16777217 is one past 2^24 and becomes 16777216.
    // 4294967295 becomes 4294967296, which the page itself would refuse as too large, so on
    // opening it must be shown as 4294967295 again.
    struct Case {
        const wchar_t *typed;
        float money;
        const wchar_t *reopened;
    } cases[] = {
        {L"16777217", 16777216.0f, L"16777216"},
        {L"4294967295", 4294967296.0f, L"4294967295"},
        {L"0", 0.0f, L"0"},
    };
    ASSERT_TRUE(EnsureLedgerVolume());
    AddItem(1, L"食費");
    for (const Case &c : cases) {
        PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 1);
        page = OpenDetailPage(entry);
        SetWindowTextW(Field(IDC_DETAIL_AMOUNT), c.typed);
        // The item starts without articles. The first case adds x as article 1, and the later ones
        // find it by its name.
        SetWindowTextW(Field(IDC_DETAIL_ARTICLE), L"x");
        ASSERT_TRUE(Ok());
        EXPECT_EQ(c.money, entry->Money);
        DestroyWindow(page);
        // Opened a second time on the same entry, so the text shown comes from the float and not
        // from what was typed.
        page = OpenDetailPage(entry);
        EXPECT_EQ(c.reopened, WindowText(Field(IDC_DETAIL_AMOUNT)));
        DestroyWindow(page);
        page = nullptr;
    }
}

} // namespace
