// The settlement in memory: the carried-forward cash and the articles' aging, pruning,
// reordering and renumbering.
#include "tests/exchange/exchange_fixture.h"
#include <algorithm>

namespace
{

class SettlementTest : public ExchangeTest
{
};

// Each case seeds the opening cash, settles once and checks the new opening cash, the emptied
// entry list and the lines written. The first runs 10000 - 1000 - 500 + 3000 = 11500. In the
// second, the linked 2000 is left out, so 10000 - 100 = 9900. In the third, 10.9 counts as 10 and
// 0.5 as 0, giving -10; cutting the sum 11.4 instead would give -11, so the cut is made per entry.
// In the last, item 9 doesn't exist and its 70 isn't subtracted, yet its line is still written.
TEST_F(SettlementTest, TheCashCarriedForwardIsTheCashShownBefore)
{
    struct Entry {
        WORD item;
        float money;
        DWORD link;
    };
    struct Case {
        const char *name;
        LONG initMoney;
        std::vector<Entry> entries;
        LONG initMoneyAfter;
        int lines;
    } cases[] = {
        {"expenses and an income", 10000, {{1, 1000, 0}, {1, 500, 0}, {2, 3000, 0}}, 11500, 3},
        {"a linked entry counts in no total", 10000, {{1, 2000, 3 << 16}, {1, 100, 0}}, 9900, 3},
        {"fractions are cut off", 0, {{1, 10.9f, 0}, {2, 0.5f, 0}}, -10, 2},
        {"an entry of an unknown item counts as in the list",
         500,
         {{9, 70, 0}, {1, 30, 0}},
         470,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddArticle(AddItem(1, L"食費"), 0, L"昼食");
        AddArticle(AddItem(2, L"給与", ITEM_INCOME), 0, L"月給");
        AddArticle(AddItem(3, L"カード"), 0, L"払い")->Flag = ARTICLE_LINK_TARGET;
        for (const Entry &e : c.entries)
            AddEntry(2026, 12, 1, e.item, 0, e.money, e.link);
        g_app.InitMoney = c.initMoney;
        // Both counters start non-zero, so the zeros expected below can only come from the
        // settlement.
        g_app.NetTotal = 1234;
        g_app.MaxLinkCount = 3;

        ASSERT_TRUE(ExportEntries(nullptr, EXPORT_SETTLE));
        EXPECT_EQ(c.initMoneyAfter, g_app.InitMoney);
        EXPECT_EQ(nullptr, g_app.Payments.Next);
        EXPECT_EQ(0, g_app.NetTotal);
        EXPECT_EQ(0u, g_app.MaxLinkCount);
        std::string file = Bytes(L"import.txt");
        EXPECT_EQ(c.lines, std::count(file.begin(), file.end(), '\n'));
        // The next case adds items 1 to 3 again, so it has to start from an empty ledger.
        ClearLedger();
    }
}

// The settlement reads UseCount and the age kept in Flag. In the first case a goes from 13 to 14,
// b at 14 is deleted, and c drops from 9 to 0 because it was used. Then c leads with its two uses,
// while a and d, both at zero, keep their order and become 1 and 2. An article marked
// ARTICLE_ADDED loses only the mark when used: ARTICLE_ADDED | 3 ends as 3, not 0.
TEST_F(SettlementTest, ArticlesAgeArePrunedAndTakeTheOrderOfTheirUse)
{
    struct Article {
        const WCHAR *name;
        DWORD flag, use, links;
    };
    struct After {
        const WCHAR *name;
        WORD index;
        DWORD flag;
    };
    struct Case {
        const char *name;
        std::vector<Article> before; // indexes 0, 1, 2 ... in list order
        std::vector<After> after;
    } cases[] = {
        {"an unused article ages, the 15th settlement deletes it, any use resets the age",
         {{L"a", 13, 0, 0}, {L"b", 14, 0, 0}, {L"c", 9, 2, 0}, {L"d", 0, 0, 0}},
         {{L"c", 0, 0}, {L"a", 1, 14}, {L"d", 2, 1}}},
        {"an article typed in stays only while in use, without its mark",
         {{L"gone", ARTICLE_ADDED, 0, 0}, {L"kept", ARTICLE_ADDED | 3, 1, 0}},
         {{L"kept", 0, 3}}},
        {"a link target never ages nor goes",
         {{L"target", ARTICLE_LINK_TARGET | 14, 0, 4}, {L"plain", 0, 0, 0}},
         {{L"target", 0, ARTICLE_LINK_TARGET | 14}, {L"plain", 1, 1}}},
        {"most used first, equal counts in their order",
         {{L"A", 0, 0, 0}, {L"B", 0, 3, 0}, {L"C", 0, 1, 0}, {L"D", 0, 3, 0}, {L"E", 0, 1, 0}},
         {{L"B", 0, 0}, {L"D", 1, 0}, {L"C", 2, 0}, {L"E", 3, 0}, {L"A", 4, 1}}},
        {"a deletion lowers the indexes above it when nothing is reordered",
         {{L"i0", 0, 0, 0}, {L"i1", 14, 0, 0}, {L"i2", 0, 0, 0}, {L"i3", 0, 0, 0}},
         {{L"i0", 0, 1}, {L"i2", 1, 1}, {L"i3", 2, 1}}},
        {"every article deleted", {{L"x", 14, 0, 0}, {L"y", ARTICLE_ADDED, 0, 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord *item = AddItem(1, L"項目");
        ItemRecord *other = AddItem(2, L"他");
        // A used article under a second item shows that reordering and pruning stay within one
        // item, while its count is still reset.
        AddArticle(other, 0, L"そのまま")->UseCount = 1;
        WORD index = 0;
        for (const Article &a : c.before) {
            ArticleRecord *article = AddArticle(item, index++, a.name);
            article->Flag = a.flag;
            article->UseCount = a.use;
            article->LinkCount = a.links;
        }
        AddEntry(2026, 12, 1, 2, 0, 100);

        ASSERT_TRUE(ExportEntries(nullptr, EXPORT_SETTLE));
        std::vector<std::wstring> names;
        for (const After &a : c.after)
            names.push_back(a.name);
        // Comparing the names first fixes the length and order of the list, so the walk below can
        // pair each expected article with its record.
        EXPECT_EQ(names, ArticleNames(item));
        const ArticleRecord *article = item->Articles.Next;
        // The record embedded in the item is the list's head and not an article; the first
        // article's Prev must point back at it.
        const ArticleRecord *prev = &item->Articles;
        for (const After &a : c.after) {
            ASSERT_TRUE(article);
            SCOPED_TRACE(testing::Message() << a.name);
            EXPECT_EQ(a.index, article->ArticleIndex);
            EXPECT_EQ(a.flag, article->Flag);
            EXPECT_EQ(0u, article->UseCount);
            EXPECT_EQ(0u, article->LinkCount);
            EXPECT_EQ(prev, article->Prev);
            prev = article;
            article = article->Next;
        }
        EXPECT_EQ(std::vector<std::wstring>{L"そのまま"}, ArticleNames(other));
        EXPECT_EQ(0u, other->Articles.Next->UseCount);
        ClearLedger();
    }
}

TEST_F(SettlementTest, FourteenIdleSettlementsAreKeptTheFifteenthDeletes)
{
    ItemRecord *item = AddItem(1, L"項目");
    AddArticle(item, 0, L"使う")->UseCount = 1;
    AddArticle(item, 1, L"使わない");
    for (int settlement = 1; settlement <= 15; settlement++) {
        SCOPED_TRACE(settlement);
        // A settlement empties the entry list, so each round needs an entry of its own.
        AddEntry(2026, 12, 1, 1, 0, 100);
        // The previous settlement set the count to zero. Without a new use this article would age
        // along with the idle one.
        item->Articles.Next->UseCount = 1;
        ASSERT_TRUE(ExportEntries(nullptr, EXPORT_SETTLE));
        // After round n the idle article's age is n, up to 14; round 15 removes it, and then there
        // is no second article to look at.
        if (settlement < 15) {
            ASSERT_EQ(2u, ArticleNames(item).size());
            // The used article sorts first, so the idle one is the second in the list.
            EXPECT_EQ((DWORD)settlement, item->Articles.Next->Next->Flag);
        }
    }
    EXPECT_EQ(std::vector<std::wstring>{L"使う"}, ArticleNames(item));
}

} // namespace
