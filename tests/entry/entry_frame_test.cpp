// The frame of the entry dialog: its soft keys, its tabs and what its results change.
#include "tests/entry/entry_fixture.h"
#include <commctrl.h>

namespace
{

// Drives the entry dialog inside the test's own process. Each test allocates a record, hands
// RunEntryDialog a lambda that acts while the modal dialog is up, and checks the result and the
// record's fields once the dialog has closed. The lambda has to end the dialog itself, by a soft
// key or WM_CLOSE. SetUp stores one item with two articles before it opens the main window, so a
// new entry has an article to start from.
class EntryFrameTest : public EntryTest
{
  protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        ItemRecord *food = AddItem(1, L"食費");
        AddArticle(food, 1, L"昼食");
        AddArticle(food, 2, L"夕食");
        OpenMainWindow();
    }
};

std::vector<std::wstring> TabTexts(HWND dialog)
{
    HWND tabs = GetDlgItem(dialog, IDC_ENTRY_TABS);
    std::vector<std::wstring> texts;
    for (int i = 0; i < (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0); i++) {
        // A label longer than 63 characters would be cut, since the buffer also holds the
        // terminator.
        WCHAR text[64] = L"";
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, i, (LPARAM)&item);
        texts.push_back(text);
    }
    return texts;
}

void ChooseTab(HWND dialog, int tab)
{
    HWND tabs = GetDlgItem(dialog, IDC_ENTRY_TABS);
    // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the notification a tap
    // would cause is sent by hand; without it the pages would not switch.
    SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
    NMHDR hdr = {tabs, IDC_ENTRY_TABS, (UINT)TCN_SELCHANGE};
    SendMessageW(dialog, WM_NOTIFY, IDC_ENTRY_TABS, (LPARAM)&hdr);
}

TEST_F(EntryFrameTest, NewEntryOpensOnTheDetailTabWithOkDisabledUntilTheEntryIsComplete)
{
    PaymentRecord *record = NewRecord();
    bool stayedOpen = false;
    INT_PTR result = RunEntryDialog(record, [&](HWND dialog) {
        EXPECT_EQ(L"明細", WindowText(dialog));
        EXPECT_EQ(std::vector<std::wstring>({L"詳細", L"備考"}), TabTexts(dialog));
        EXPECT_TRUE(IsWindowVisible(DetailPage(dialog)));
        EXPECT_FALSE(IsWindowVisible(NotePage(dialog)));
        // This tap comes while the amount is still empty and must do nothing; the flag keeps what
        // was seen for the check after the dialog has ended.
        TapSoftKey(dialog, 0);
        stayedOpen = IsWindowVisible(dialog) != FALSE;
        // The first article is chosen for a new entry: an amount completes it.
        TypeInto(DetailPage(dialog), IDC_DETAIL_AMOUNT, L"500");
        TapSoftKey(dialog, 0);
    });
    EXPECT_TRUE(stayedOpen) << "OK is disabled while the amount is empty";
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, record->ItemIndex);
    EXPECT_EQ(1, record->ArticleIndex);
    EXPECT_EQ(500.0f, record->Money);
    FreeRecord(record);
}

TEST_F(EntryFrameTest, CancelAndCloseChangeNothingInTheRecord)
{
    // The two ways out give different results, IDCANCEL for the key and 16 for WM_CLOSE, but both
    // must leave the record alone.
    struct Case {
        const char *name;
        std::function<void(HWND)> end;
        INT_PTR result;
    } cases[] = {
        {"cancel key", [](HWND dialog) { TapSoftKey(dialog, 1); }, IDCANCEL},
        {"WM_CLOSE", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }, 16},
    };
    for (const Case &c : cases) {
        PaymentRecord *record = NewRecord();
        // A flat copy: for Note it holds the pointer, so the comparison below shows that the same
        // string is still attached.
        PaymentRecord before = *record;
        INT_PTR result = RunEntryDialog(record, [&](HWND dialog) {
            TypeInto(DetailPage(dialog), IDC_DETAIL_AMOUNT, L"77");
            // A name the item does not have, which OK would add as a new article.
            TypeInto(DetailPage(dialog), IDC_DETAIL_ARTICLE, L"新しい品名");
            SetDlgItemTextW(NotePage(dialog), IDC_NOTE_TEXT, L"メモ");
            c.end(dialog);
        });
        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(0, memcmp(&before, record, sizeof(before))) << c.name;
        EXPECT_EQ(
            2u,
            (unsigned)[] {
                int n = 0;
                // Articles is itself the list head and holds no article, so counting starts at its
                // Next.
                for (ArticleRecord *a = g_app.Items.Next->Articles.Next; a; a = a->Next)
                    n++;
                return n;
            }())
            << c.name << ": no article was added";
        FreeRecord(record);
    }
}

TEST_F(EntryFrameTest, SwitchingTabsShowsOnePageAndKeepsWhatWasTyped)
{
    PaymentRecord *record = NewRecord();
    INT_PTR result = RunEntryDialog(record, [&](HWND dialog) {
        TypeInto(DetailPage(dialog), IDC_DETAIL_AMOUNT, L"1200");
        ChooseTab(dialog, 1);
        EXPECT_FALSE(IsWindowVisible(DetailPage(dialog)));
        EXPECT_TRUE(IsWindowVisible(NotePage(dialog)));
        SetDlgItemTextW(NotePage(dialog), IDC_NOTE_TEXT, L"一行目\r\n二行目");
        ChooseTab(dialog, 0);
        EXPECT_TRUE(IsWindowVisible(DetailPage(dialog)));
        EXPECT_FALSE(IsWindowVisible(NotePage(dialog)));
        EXPECT_EQ(L"1200", WindowText(GetDlgItem(DetailPage(dialog), IDC_DETAIL_AMOUNT)));
        // OK is tapped with the detail tab in front, yet the text of the hidden note page must
        // reach the record too.
        TapSoftKey(dialog, 0);
    });
    ASSERT_EQ(IDOK, result);
    EXPECT_EQ(1200.0f, record->Money);
    ASSERT_TRUE(record->Note);
    EXPECT_STREQ(L"一行目\r\n二行目", record->Note);
    FreeRecord(record);
}

} // namespace
