// New, Modify and Delete from the main window: where the entry goes, the time it gets, the
// question Delete asks, and what reaches the volume.
#include "tests/entry/entry_fixture.h"
#include <commctrl.h>

namespace
{

// Every test works on a real main window and sends it the menu commands, with acts that answer the
// dialogs they open. Results are compared in three places: the lists in memory, the rows of the
// list view and the volume.
class EntryCommandsTest : public EntryTest
{
  protected:
    ItemRecord *food = nullptr;

    // Tests that loop over cases call this again after ClearLedger. It points food at the new
    // item, as the one before went with the old ledger.
    void SetUp() override
    {
        EntryTest::SetUp();
        ASSERT_TRUE(EnsureLedgerVolume());
        food = AddItem(1, L"食費");
        // The counts 2 and 1 are set by hand and do not depend on the entries a test adds. The
        // expected counts start from these two numbers.
        AddArticle(food, 1, L"昼食")->UseCount = 2;
        AddArticle(food, 2, L"夕食")->UseCount = 1;
    }
    // The ledger as it is in memory now, on the volume, so that records have their ids.
    static void StoreAll()
    {
        ASSERT_TRUE(RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    }
    // Sets the selection mark as well as the selected state. Modify and Delete do nothing without
    // a mark, and setting the state alone does not place one.
    void Mark(int row)
    {
        LVITEMW lvi = {};
        lvi.stateMask = lvi.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(List(), LVM_SETITEMSTATE, row, (LPARAM)&lvi);
        SendMessageW(List(), LVM_SETSELECTIONMARK, 0, row);
    }
    // Types an amount (and a date when given) into the entry dialog and confirms it.
    static DialogAct Fill(const wchar_t *amount, const FILETIME *date = nullptr)
    {
        // Only the two pointers are captured, so the text and the date must live until the command
        // has returned. Literals and the rows of a case table do.
        return [amount, date](HWND dialog) {
            HWND page = DetailPage(dialog);
            if (date) {
                SYSTEMTIME st = Time(*date);
                SendDlgItemMessageW(page, IDC_DETAIL_DATE, DTM_SETSYSTEMTIME, GDT_VALID,
                                    (LPARAM)&st);
            }
            TypeInto(page, IDC_DETAIL_AMOUNT, amount);
            // Key 0 is the left one, which confirms the entry.
            TapSoftKey(dialog, 0);
        };
    }
    // A snapshot of pointers in list order, newest entry first. It does not follow later changes,
    // so it is taken again after each command.
    static std::vector<PaymentRecord *> Entries()
    {
        std::vector<PaymentRecord *> entries;
        for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
            entries.push_back(e);
        return entries;
    }
    // The entries on the volume, newest first, as amounts.
    static std::vector<float> StoredAmounts()
    {
        // Puts the live ledger aside by copying the two list heads, then loads the volume into the
        // emptied ones as a second ledger. The nodes themselves do not move, so pointers a test
        // holds stay good.
        ItemRecord items = g_app.Items;
        PaymentRecord payments = g_app.Payments;
        g_app.Items.Next = nullptr;
        g_app.Payments.Next = nullptr;
        std::vector<float> amounts;
        // A failed load gives an empty result, which then differs from the amounts expected.
        if (LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS))
            for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
                amounts.push_back(e->Money);
        // What was loaded is freed before the saved heads return; the other way round, the live
        // ledger would be freed.
        FreePaymentList(&g_app.Payments);
        FreeItemList(&g_app.Items);
        g_app.Items = items;
        g_app.Payments = payments;
        return amounts;
    }
};

TEST_F(EntryCommandsTest, NewEntriesOfADayTakeTheirTimesInTheOrderTheyAreMade)
{
    OpenMainWindow();
    RunCommand(IDM_NEW, {Fill(L"100")});
    RunCommand(IDM_NEW, {Fill(L"200")});
    std::vector<PaymentRecord *> entries = Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(200.0f, entries[0]->Money) << "the newest first";
    // The newest entry stands first, so the one made first is at index 1.
    SYSTEMTIME first = Time(entries[1]->Date), second = Time(entries[0]->Date), today;
    GetLocalTime(&today);
    EXPECT_EQ(today.wDay, first.wDay);
    EXPECT_EQ(0, first.wHour * 3600000 + first.wMinute * 60000 + first.wSecond * 1000 +
                     first.wMilliseconds)
        << "the first entry of an empty ledger: 00:00:00.000";
    // The second entry of the day is put 10 milliseconds after the first, which keeps the order of
    // making even though the day is the same.
    EXPECT_EQ(10, second.wMilliseconds);
    EXPECT_EQ(0, second.wSecond);
    EXPECT_NE(0u, entries[0]->RecordId);
    EXPECT_EQ(std::vector<float>({200.0f, 100.0f}), StoredAmounts());
    EXPECT_EQ(entries, RowEntries());
    EXPECT_EQ(-1, ListViewSelectedRow(List())) << "a new entry shows without a selection";
    // 昼食 is the most used article, so both dialogs open on it and its count goes from 2 to 4.
    EXPECT_EQ(4u, food->Articles.Next->UseCount) << "the first article, twice";
    EXPECT_EQ(Money(300), Subtotal());
}

TEST_F(EntryCommandsTest, ModifyKeepsTheEntrysPlaceUnlessItsDateChanges)
{
    // The entries lie on 20, 18, 10 and 1 December, at rows 0 to 3. Moving row 0 to the 10th puts
    // it before the entry already there, at position 1, with a time 10 ms later: 9:30:00.010.
    // Moving row 2 to 30 November puts it last, and on a day without entries the time is 9:00.
    struct Case {
        const char *name;
        int row;
        bool onlyEntry;
        bool newDate;
        FILETIME date;
        int newPosition;
        int hour, minute, second, millisecond;
    } cases[] = {
        {"amount only", 1, false, false, {}, 1, 9, 30, 0, 0},
        {"to a day with entries", 0, false, true, Date(2026, 12, 10), 1, 9, 30, 0, 10},
        {"to a day of its own", 2, false, true, Date(2026, 11, 30), 3, 9, 0, 0, 0},
        {"the only entry", 0, true, true, Date(2026, 1, 2), 0, 9, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // SetUp has already run once for the test; this replaces the ledger so that no entry or
        // count of the case before is left.
        ClearLedger();
        SetUp();
        AppendPayment(&g_app.Payments, Date(2026, 12, 20, 9, 30), 1, 1, 10, nullptr, 0);
        if (!c.onlyEntry) {
            // Each call is given the node that the new entry follows, so the list is built from
            // the newest date down.
            AppendPayment(g_app.Payments.Next, Date(2026, 12, 18, 9, 30), 1, 2, 20, nullptr, 0);
            AppendPayment(g_app.Payments.Next->Next, Date(2026, 12, 10, 9, 30), 1, 1, 30, nullptr,
                          0);
            AppendPayment(g_app.Payments.Next->Next->Next, Date(2026, 12, 1, 9, 30), 1, 1, 40,
                          nullptr, 0);
        }
        StoreAll();
        OpenMainWindow();
        // The pointer is held across the command: Modify changes and moves this very node, and its
        // new place is found by comparing addresses.
        PaymentRecord *entry = Entries()[c.row];
        FILETIME before = entry->Date;
        Mark(c.row);
        RunCommand(IDM_MODIFY, {Fill(L"555", c.newDate ? &c.date : nullptr)});
        EXPECT_EQ(555.0f, entry->Money) << c.name;
        std::vector<PaymentRecord *> entries = Entries();
        EXPECT_EQ(entry, entries[c.newPosition]) << c.name;
        SYSTEMTIME st = Time(entry->Date);
        EXPECT_EQ(std::vector<int>({c.hour, c.minute, c.second, c.millisecond}),
                  std::vector<int>({st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}))
            << c.name;
        // Compares the whole FILETIME, which is finer than the milliseconds checked above.
        if (!c.newDate) {
            EXPECT_EQ(0, CompareFileTime(&before, &entry->Date)) << c.name;
        }
        EXPECT_EQ(entries, RowEntries()) << c.name;
        EXPECT_EQ(c.newPosition, ListViewSelectedRow(List())) << c.name << ": selected";
        std::vector<float> amounts;
        for (PaymentRecord *e : entries)
            amounts.push_back(e->Money);
        EXPECT_EQ(amounts, StoredAmounts()) << c.name << ": the volume in the same order";
        // The next case opens a window of its own over its own ledger.
        DestroyWindow(main);
        main = nullptr;
    }
}

TEST_F(EntryCommandsTest, ModifyAndDeleteWithoutASelectionMarkDoNothing)
{
    AddEntry(2026, 12, 20, 1, 1, 10);
    OpenMainWindow();
    // No acts are given, so a dialog from either command would be ended by the timer and counted
    // as unexpected.
    for (WORD command : {IDM_MODIFY, IDM_DELETE})
        RunCommand(command, {});
    EXPECT_EQ(0, unexpectedDialogs);
    EXPECT_EQ(1u, Entries().size());
}

TEST_F(EntryCommandsTest, CancelledModifyChangesNothing)
{
    AddEntry(2026, 12, 20, 1, 1, 10);
    StoreAll();
    OpenMainWindow();
    // A copy of the whole record, link to the next entry and note pointer included, for the byte
    // comparison after the command.
    PaymentRecord before = *Entries()[0];
    Mark(0);
    RunCommand(IDM_MODIFY, {[](HWND dialog) {
                   TypeInto(DetailPage(dialog), IDC_DETAIL_AMOUNT, L"999");
                   TypeInto(DetailPage(dialog), IDC_DETAIL_ARTICLE, L"別の品名");
                   // Posted so that the act can return to the dialog's loop before the dialog
                   // closes.
                   PostMessageW(dialog, WM_CLOSE, 0, 0);
               }});
    EXPECT_EQ(0, memcmp(&before, Entries()[0], sizeof(before)));
    EXPECT_EQ(2u, food->Articles.Next->UseCount);
    // Still two articles: the name typed into the cancelled dialog was not added.
    EXPECT_EQ(nullptr, food->Articles.Next->Next->Next);
    EXPECT_EQ(std::vector<float>({10.0f}), StoredAmounts());
}

TEST_F(EntryCommandsTest, DeleteAsksInFourLinesAndOnlyYesDeletes)
{
    AddEntry(2026, 12, 20, 1, 1, 10);
    AddEntry(2026, 3, 5, 1, 2, 20);
    AddEntry(2026, 3, 1, 1, 1, 30);
    StoreAll();
    OpenMainWindow();
    std::wstring question;
    // Row 1 is the entry of 5 March with article 2, 夕食, whose single use must survive a No and go
    // with a Yes.
    Mark(1);
    RunCommand(IDM_DELETE, {[&](HWND box) {
                   question = MessageBoxMessage(box);
                   EXPECT_EQ(g_app.WindowTitle, WindowText(box));
                   Answer(box, IDNO);
               }});
    EXPECT_EQ(L"03/05\n食費\n夕食\nを削除しますか？", question);
    EXPECT_EQ(3u, Entries().size());
    EXPECT_EQ(1u, food->Articles.Next->Next->UseCount);

    // Held to see that the entry behind the deleted one moves up as the same node.
    PaymentRecord *last = Entries()[2];
    Mark(1);
    RunCommand(IDM_DELETE, {[](HWND box) { Answer(box, IDYES); }});
    EXPECT_EQ(2u, Entries().size());
    EXPECT_EQ(last, Entries()[1]);
    EXPECT_EQ(0u, food->Articles.Next->Next->UseCount);
    EXPECT_EQ(2, ListViewRowCount(List()));
    EXPECT_EQ(Entries(), RowEntries());
    // The mark is taken away with the entry, so a second Delete would find nothing to work on.
    EXPECT_EQ(-1, SendMessageW(List(), LVM_GETSELECTIONMARK, 0, 0));
    // The entries of 10 and 30 are left.
    EXPECT_EQ(Money(40), Subtotal());
    EXPECT_EQ(std::vector<float>({10.0f, 30.0f}), StoredAmounts());
}

TEST_F(EntryCommandsTest, DeleteOfAnEntryWhoseItemOrArticleIsGoneShowsNoData)
{
    // With item 8 gone its article has no name either, even though 食費 has an article numbered 1.
    struct Case {
        WORD item, article;
        const wchar_t *question;
    } cases[] = {
        {1, 9, L"12/20\n食費\nNo Data\nを削除しますか？"},
        {8, 1, L"12/20\nNo Data\nNo Data\nを削除しますか？"},
    };
    // No ClearLedger is needed between the cases: each one ends with its only entry deleted.
    for (const Case &c : cases) {
        AddEntry(2026, 12, 20, c.item, c.article, 10);
        StoreAll();
        if (!main)
            OpenMainWindow();
        else
            Refill();
        Mark(0);
        std::wstring question;
        RunCommand(IDM_DELETE, {[&](HWND box) {
                       question = MessageBoxMessage(box);
                       Answer(box, IDYES);
                   }});
        EXPECT_EQ(c.question, question);
        EXPECT_EQ(nullptr, g_app.Payments.Next);
        // Neither entry had a counted article, so nothing is given back. In the second case
        // article 1 of 食費 in particular must not lose a use.
        EXPECT_EQ(std::vector<DWORD>({2, 1}),
                  std::vector<DWORD>(
                      {food->Articles.Next->UseCount, food->Articles.Next->Next->UseCount}));
    }
}

TEST_F(EntryCommandsTest, UseAndLinkCountsFollowAddModifyAndDelete)
{
    // The entry starts on 昼食 with a link to VISA: uses 2, 1 and links 1, 0. Moving it to 夕食 and
    // JCB takes one from each old count and adds one to each new: uses 1, 2 and links 0, 1. In the
    // link list row 0 is no link and row 2 is JCB.
    struct Case {
        const char *name;
        WORD command;
        const wchar_t *article; // typed; nullptr: as the dialog opens
        int linkRow;            // -1: as the dialog opens
        std::vector<DWORD> uses, links;
    } cases[] = {
        {"add, linked", IDM_NEW, nullptr, 2, {3, 1}, {1, 1}},
        {"modify without change", IDM_MODIFY, nullptr, -1, {2, 1}, {1, 0}},
        {"modify to another article and target", IDM_MODIFY, L"夕食", 2, {1, 2}, {0, 1}},
        {"modify to no link", IDM_MODIFY, nullptr, 0, {2, 1}, {0, 0}},
        // The target keeps its count: only an entry's change moves it.
        {"delete", IDM_DELETE, nullptr, -1, {1, 1}, {1, 0}},
    };
    for (const Case &c : cases) {
        ClearLedger();
        SetUp();
        ItemRecord *card = AddItem(5, L"カード");
        ArticleRecord *visa = AddArticle(card, 1, L"VISA"), *jcb = AddArticle(card, 2, L"JCB");
        visa->Flag = jcb->Flag = ARTICLE_LINK_TARGET;
        visa->LinkCount = 1;
        // The link holds the item's number in the high word and the article's in the low word:
        // item 5, article 1 is VISA. The LinkCount of 1 set above stands for this link.
        AddEntry(2026, 12, 20, 1, 1, 10, (5 << 16) | 1);
        StoreAll();
        OpenMainWindow();
        // As loading leaves them for a ledger with link type A.
        g_app.LinkItems[0] = 5;
        g_app.LinkEnabled = 1;
        g_app.MaxLinkCount = 1;
        // The length of VISA, the longest article name in this ledger.
        g_app.MaxArticleNameLength = 4;
        g_app.MaxLinkTargets = 2;
        g_app.LinkChoices = (DWORD *)HeapAlloc(g_app.Heap, 0, 9 * sizeof(DWORD));
        // New takes no entry to start from; the other two commands need the mark.
        if (c.command != IDM_NEW)
            Mark(0);
        DialogAct act = [&c](HWND dialog) {
            HWND page = DetailPage(dialog);
            if (c.article)
                TypeInto(page, IDC_DETAIL_ARTICLE, c.article);
            if (c.linkRow >= 0)
                SendDlgItemMessageW(page, IDC_DETAIL_LINK, CB_SETCURSEL, c.linkRow, 0);
            // Only a new entry lacks an amount; a modified one opens with its own.
            if (c.command == IDM_NEW)
                TypeInto(page, IDC_DETAIL_AMOUNT, L"20");
            TapSoftKey(dialog, 0);
        };
        // Delete opens a message box, which has no pages or soft keys to work with.
        if (c.command == IDM_DELETE)
            act = [](HWND box) { Answer(box, IDYES); };
        RunCommand(c.command, {act});
        EXPECT_EQ(0, unexpectedDialogs) << c.name;
        EXPECT_EQ(c.uses, std::vector<DWORD>(
                              {food->Articles.Next->UseCount, food->Articles.Next->Next->UseCount}))
            << c.name << ": 昼食, 夕食";
        EXPECT_EQ(c.links, std::vector<DWORD>({visa->LinkCount, jcb->LinkCount}))
            << c.name << ": VISA, JCB";
        DestroyWindow(main);
        main = nullptr;
    }
}

} // namespace
