// Soft-key menu bars read from the test program's own menu-bar resources.
#include "tests/shell/shell_fixture.h"

namespace
{

// Counts hidden windows as well, so a bar that was created but not shown is still found. Only
// top-level windows are enumerated, which includes owned ones such as the menu bars.
int CountThreadWindows(const wchar_t *className)
{
    struct Count {
        const wchar_t *className;
        int n;
    } count = {className, 0};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            Count *c = (Count *)lParam;
            if (ClassNameOf(hwnd) == c->className)
                c->n++;
            return TRUE;
        },
        (LPARAM)&count);
    return count.n;
}

class MenuBar : public ShellTest
{
  protected:
    HWND window = nullptr, bar = nullptr;
    void SetUp() override
    {
        ShellTest::SetUp();
        window = Window();
        bar = CreateTestMenuBar(window, IDR_TEST_MENU);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bar
        // without checking it.
        ASSERT_TRUE(bar);
    }
    // Returns just the commands caused by the tap: earlier ones are cleared first, and the pumping
    // gives posted messages time to arrive. An empty result means that the tap sent nothing.
    std::vector<WORD> CommandsAfter(const std::function<void()> &tap)
    {
        g_received.commands.clear();
        tap();
        PumpFor(30);
        return g_received.commands;
    }
};

TEST_F(MenuBar, LiesAlongTheBottomOfTheScreenOwnedByItsParent)
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(RectText({0, cy - ShellBarHeight(), cx, cy}), RectText(WindowRectOf(bar)));
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(window, GetWindow(bar, GW_OWNER));
}

TEST_F(MenuBar, PlainSoftKeySendsItsCommandToTheParent)
{
    EXPECT_EQ(std::vector<WORD>{IDM_TEST_NEW}, CommandsAfter([&] { TapSoftKey(bar, 0); }));
}

TEST_F(MenuBar, SoftKeysAreEnabledByIndexOrByCommand)
{
    // The rows build on each other, so their order matters. The same key is disabled by index,
    // enabled by command, disabled by command and enabled by index, which shows that both ways of
    // naming it change one state.
    struct Case {
        UINT uid;
        BOOL byIndex;
        BOOL enable;
        std::vector<WORD> sentByTap;
    } cases[] = {
        {0, TRUE, FALSE, {}},
        {IDM_TEST_NEW, FALSE, TRUE, {IDM_TEST_NEW}},
        {IDM_TEST_NEW, FALSE, FALSE, {}},
        {0, TRUE, TRUE, {IDM_TEST_NEW}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(SHEnableSoftkey(bar, c.uid, c.byIndex, c.enable)) << c.uid;
        EXPECT_EQ(c.sentByTap, CommandsAfter([&] { TapSoftKey(bar, 0); })) << c.uid;
    }
}

TEST_F(MenuBar, BarOfADisabledWindowIgnoresTaps)
{
    EnableWindow(window, FALSE);
    EXPECT_EQ(std::vector<WORD>{}, CommandsAfter([&] { TapSoftKey(bar, 0); }));
    // Enabling the parent is enough to make the same bar answer again; its keys are not touched.
    EnableWindow(window, TRUE);
    EXPECT_EQ(std::vector<WORD>{IDM_TEST_NEW}, CommandsAfter([&] { TapSoftKey(bar, 0); }));
}

TEST_F(MenuBar, EnablingAnUnknownSoftKeyOrWindowFails)
{
    EXPECT_FALSE(SHEnableSoftkey(bar, 2, TRUE, TRUE));
    EXPECT_FALSE(SHEnableSoftkey(bar, 12345, FALSE, TRUE));
    EXPECT_FALSE(SHEnableSoftkey(nullptr, 0, TRUE, TRUE));
    // A valid window that isn't a menu bar is refused just like a null one.
    EXPECT_FALSE(SHEnableSoftkey(window, 0, TRUE, TRUE));
}

TEST_F(MenuBar, GetSubmenuGivesThePopupOfTheButtonsCommand)
{
    HMENU popup = (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_TEST_FUNCTIONS);
    ASSERT_TRUE(popup);
    wchar_t text[64];
    GetMenuStringW(popup, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(L"データ書き出し", text);
    // A nested popup counts as one item here, whatever it contains.
    EXPECT_EQ(6, GetMenuItemCount(popup));
    EXPECT_EQ(0, SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_TEST_NEW)) << "no popup";
    EXPECT_EQ(0, SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 12345));
}

TEST_F(MenuBar, EnableMenuItemOnTheSubmenuGreysItsItemsAndThoseOfNestedPopups)
{
    HMENU popup = (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_TEST_FUNCTIONS);
    // EnableMenuItem returns the previous state, so these two lines also check how the resource
    // starts out: export enabled and modify greyed. With MF_BYCOMMAND the search goes into nested
    // popups, and an identifier found nowhere would give -1.
    EXPECT_EQ(MF_ENABLED, EnableMenuItem(popup, IDM_TEST_EXPORT, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_EQ(MF_GRAYED, EnableMenuItem(popup, IDM_TEST_MODIFY, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_TRUE(GetMenuState(popup, IDM_TEST_EXPORT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(popup, IDM_TEST_MODIFY, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(popup, (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_TEST_FUNCTIONS))
        << "the bar hands out the same popup, so the change shows when it opens";
}

TEST_F(MenuBar, DialogBarKeepsTheDisabledStateOfItsResource)
{
    HWND dialogBar = CreateTestMenuBar(window, IDR_TEST_DIALOG_BAR);
    ASSERT_TRUE(dialogBar);
    // The first key starts disabled and sends nothing, while the second works at once. Enabling
    // IDOK by command below then brings the first key to life.
    EXPECT_EQ(std::vector<WORD>{}, CommandsAfter([&] { TapSoftKey(dialogBar, 0); }));
    EXPECT_EQ(std::vector<WORD>{IDCANCEL}, CommandsAfter([&] { TapSoftKey(dialogBar, 1); }));
    SHEnableSoftkey(dialogBar, IDOK, FALSE, TRUE);
    EXPECT_EQ(std::vector<WORD>{IDOK}, CommandsAfter([&] { TapSoftKey(dialogBar, 0); }));
    DestroyWindow(dialogBar);
}

TEST_F(MenuBar, MissingOrBrokenResourceFailsCleanly)
{
    struct Case {
        UINT id;
        const char *why;
    } cases[] = {
        {IDR_TEST_NO_SUCH_BAR, "no such menu-bar resource"},
        {IDR_TEST_MISSING_MENU, "its menu is missing"},
        {IDR_TEST_MISSING_POPUP, "its popup index is beyond the menu"},
        {IDR_TEST_TRUNCATED, "fewer buttons than it counts"},
    };
    for (const Case &c : cases) {
        SHMENUBARINFO mbi = {};
        mbi.cbSize = sizeof(mbi);
        mbi.hwndParent = window;
        mbi.nToolBarId = c.id;
        mbi.hInstRes = GetModuleHandleW(nullptr);
        // A non-null marker, so that the null check below proves the failed call cleared the
        // field.
        mbi.hwndMB = (HWND)1;
        EXPECT_FALSE(SHCreateMenuBar(&mbi)) << c.why;
        EXPECT_EQ(nullptr, mbi.hwndMB) << c.why;
    }
    // The one bar counted is the fixture's own from SetUp; a bar half built by one of the failed
    // calls would raise the number.
    EXPECT_EQ(1, CountThreadWindows(L"NuvaroMenuBar")) << "no bar left behind";
}

TEST_F(MenuBar, WrongStructureSizeOrParentFails)
{
    SHMENUBARINFO mbi = {};
    mbi.cbSize = 36;
    mbi.hwndParent = window;
    mbi.nToolBarId = IDR_TEST_MENU;
    mbi.hInstRes = GetModuleHandleW(nullptr);
    EXPECT_FALSE(SHCreateMenuBar(&mbi)) << "the 32-bit size on a 64-bit build";
    // Puts the size right again, so that the null parent is the only thing wrong in the next call.
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = nullptr;
    EXPECT_FALSE(SHCreateMenuBar(&mbi));
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
}

TEST_F(MenuBar, IsDestroyedWithItsParent)
{
    HWND other = Window(L"別");
    HWND otherBar = CreateTestMenuBar(other, IDR_TEST_MENU);
    ASSERT_TRUE(otherBar);
    // The bar is owned by the window, and Windows destroys owned windows together with their
    // owner.
    DestroyWindow(other);
    EXPECT_FALSE(IsWindow(otherBar));
}

} // namespace
