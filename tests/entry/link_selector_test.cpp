// The link selector of the detail page: its rows, the row of a linked entry, and the link
// counts that OK moves.
#include "tests/entry/entry_fixture.h"

namespace
{

// Opens the detail page without its frame on a ledger with link targets and compares the selector
// with the link data in g_app. LinkChoices runs parallel to the selector's rows, with 0 for the
// row without a link and a key of item and article for the others. SetUp enters by hand the bounds
// that go with its targets, and the tests press OK by sending IDOK to the page itself.
class LinkSelectorTest : public EntryTest
{
  protected:
    HWND page = nullptr; // a child of pageParent, which goes with the test
    ItemRecord *card = nullptr, *bank = nullptr;
    ArticleRecord *visa, *jcb, *memo, *amex, *savings, *deposit;

    void SetUp() override
    {
        EntryTest::SetUp();
        ASSERT_TRUE(EnsureLedgerVolume()); // a new volume has no link types
        AddItem(1, L"食費");
        card = AddItem(5, L"カード");
        bank = AddItem(6, L"銀行");
        visa = Target(card, 1, L"VISA", 1);
        jcb = Target(card, 2, L"JCB", 3);
        // Not a link target, so it must not appear among the rows.
        memo = AddArticle(card, 3, L"メモ");
        amex = Target(card, 4, L"AMEX", 1);
        savings = Target(bank, 1, L"普通", 3);
        deposit = Target(bank, 2, L"定期", 0);
        g_app.LinkItems[0] = 5; // A
        // Slot 1 stays unused, so a row's letter must come from the slot and not from counting the
        // types in use.
        g_app.LinkItems[2] = 6; // C
        g_app.LinkEnabled = 1;
        // These two must fit the targets above: 3 is the highest link count, and 4 the length of
        // VISA and AMEX.
        g_app.MaxLinkCount = 3;
        g_app.MaxArticleNameLength = 4;
        AllocateLinkChoices(3);
    }
    static ArticleRecord *Target(ItemRecord *item, WORD index, const wchar_t *name, DWORD links)
    {
        ArticleRecord *article = AddArticle(item, index, name);
        article->Flag = ARTICLE_LINK_TARGET;
        article->LinkCount = links;
        return article;
    }
    // As loading allocates them: four link types of bound targets each, and no link.
    static void AllocateLinkChoices(LONG bound)
    {
        if (g_app.LinkChoices)
            HeapFree(g_app.Heap, 0, g_app.LinkChoices);
        g_app.MaxLinkTargets = bound;
        // The extra value is for the row without a link: a bound of 3 gives 4 * 3 + 1 = 13. The
        // block comes from g_app.Heap because the page may have to replace it with a larger one.
        g_app.LinkChoices = (DWORD *)HeapAlloc(g_app.Heap, 0, (4 * bound + 1) * sizeof(DWORD));
    }
    HWND Selector() const
    {
        return GetDlgItem(page, IDC_DETAIL_LINK);
    }
    void ChooseAndOk(PaymentRecord *entry, int row)
    {
        // CB_SETCURSEL sends no notification, so the page has to read the selection when OK comes.
        // It is then opened anew, because changed counts can change the row order.
        SendMessageW(Selector(), CB_SETCURSEL, row, 0);
        ASSERT_TRUE(SendMessageW(page, WM_COMMAND, IDOK, 0));
        DestroyWindow(page);
        page = OpenDetailPage(entry);
    }
    static DWORD Key(const ArticleRecord *article)
    {
        // Item in the high word, article in the low one: JCB, article 2 of item 5, is 0x00050002.
        return ((DWORD)article->ItemIndex << 16) | article->ArticleIndex;
    }
};

// Three links each for JCB and 普通, with type A before C; one each for VISA and AMEX, in article
// order; none for 定期.
const std::vector<std::wstring> ROWS = {L"リンク情報なし", L"A-JCB",  L"C-普通",
                                        L"A-VISA",         L"A-AMEX", L"C-定期"};

TEST_F(LinkSelectorTest, RowsComeMostLinkedFirstThenByTypeThenInArticleOrder)
{
    PaymentRecord *record = NewRecord();
    page = OpenDetailPage(record);
    // The style bit shows what the page set for the control, whatever the state of its parents.
    EXPECT_TRUE(GetWindowLongW(Selector(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, IDC_DETAIL_LINK_LABEL), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(ROWS, ComboBoxRows(Selector()));
    EXPECT_EQ(0, SendMessageW(Selector(), CB_GETCURSEL, 0, 0));
    std::vector<DWORD> choices(g_app.LinkChoices, g_app.LinkChoices + 6);
    EXPECT_EQ(std::vector<DWORD>({0, Key(jcb), Key(savings), Key(visa), Key(amex), Key(deposit)}),
              choices);
    FreeRecord(record);
}

TEST_F(LinkSelectorTest, WithoutLinkTypesTheSelectorStaysHiddenAndTheLinkUnchanged)
{
    g_app.LinkEnabled = 0;
    PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 100, Key(jcb));
    page = OpenDetailPage(entry);
    EXPECT_FALSE(GetWindowLongW(Selector(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(0, SendMessageW(Selector(), CB_GETCOUNT, 0, 0));
    // Item 1 has no articles in this test, so the article field is given a text before OK.
    SetWindowTextW(GetDlgItem(page, IDC_DETAIL_ARTICLE), L"x");
    ASSERT_TRUE(SendMessageW(page, WM_COMMAND, IDOK, 0));
    EXPECT_EQ(Key(jcb), entry->Link);
    EXPECT_EQ(3u, jcb->LinkCount);
}

TEST_F(LinkSelectorTest, OkMovesTheLinkAndItsCountsAndNoLinkRemovesIt)
{
    AddArticle(g_app.Items.Next, 1, L"昼食");
    PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 100, Key(savings));
    page = OpenDetailPage(entry);
    EXPECT_EQ(2, SendMessageW(Selector(), CB_GETCURSEL, 0, 0)) << "the entry's own target";

    ChooseAndOk(entry, 2); // unchanged
    EXPECT_EQ(Key(savings), entry->Link);
    EXPECT_EQ(3u, savings->LinkCount);

    // One link moves: 普通 goes from 3 to 2 and JCB from 3 to 4, which also raises MaxLinkCount.
    ChooseAndOk(entry, 1); // to JCB, which becomes the most linked of all
    EXPECT_EQ(Key(jcb), entry->Link);
    EXPECT_EQ(2u, savings->LinkCount);
    EXPECT_EQ(4u, jcb->LinkCount);
    EXPECT_EQ(4u, g_app.MaxLinkCount);
    EXPECT_EQ(1, SendMessageW(Selector(), CB_GETCURSEL, 0, 0));

    ChooseAndOk(entry, 0);
    EXPECT_EQ(0u, entry->Link) << "リンク情報なし removes the link";
    EXPECT_EQ(3u, jcb->LinkCount);
    EXPECT_EQ(0, SendMessageW(Selector(), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0u, memo->LinkCount);
}

TEST_F(LinkSelectorTest, ChoicesGrowWhenAnItemHoldsMoreTargetsThanTheirBound)
{
    // An import may compute a bound below what the items hold: room for 5 values, 6 rows.
    AllocateLinkChoices(1);
    // With this one there are six targets, so the rows need seven values, while a bound of 1 gives
    // 4 * 1 + 1 = 5.
    Target(bank, 3, L"外貨", 0);
    PaymentRecord *entry = AddEntry(2026, 12, 1, 1, 1, 100, Key(deposit));
    page = OpenDetailPage(entry);
    std::vector<std::wstring> rows = ROWS;
    rows.push_back(L"C-外貨");
    EXPECT_EQ(rows, ComboBoxRows(Selector()));
    // The bound rises to the three targets that each of the two linked items holds.
    EXPECT_EQ(3, g_app.MaxLinkTargets);
    // Writing past the old block would damage the heap, which this check can reveal.
    ASSERT_TRUE(HeapValidate(g_app.Heap, 0, nullptr));
    EXPECT_EQ(5, SendMessageW(Selector(), CB_GETCURSEL, 0, 0)) << "a target past the old bound";
    // Index 5 is the first one beyond the old five values.
    EXPECT_EQ(Key(deposit), g_app.LinkChoices[5]);
}

} // namespace
