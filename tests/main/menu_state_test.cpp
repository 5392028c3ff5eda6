// The soft key and the menu follow the ledger and the list's selection mark; Exit closes.
#include "tests/main/main_window_fixture.h"
#include "platform/shell/shell.h"
#include "res/resource.h"

namespace
{

// Grayed reports ids in this order and the tests compare whole vectors, so expected lists must
// follow it too.
const UINT MENU_ITEMS[] = {IDM_EXPORT,        IDM_SETTLE,        IDM_MODIFY,
                           IDM_DELETE,        IDM_IMPORT_ITEMS,  IDM_ITEM_SETTINGS,
                           IDM_INITIAL_MONEY, IDM_LINK_SETTINGS, IDM_DISPLAY_SETTINGS,
                           IDM_ABOUT,         IDM_EXIT};

class MenuStateTest : public MainWindowTest
{
  protected:
    // Static because Recorder is a plain window procedure with no fixture object to reach;
    // LeftSoftKeyWorks empties the list before use.
    static inline std::vector<WORD> commands;
    static inline WNDPROC mainProc;
    // Keeps New to itself: the entry dialog it opens would wait for input.
    static LRESULT CALLBACK Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The command is noted before the filter below, so New is seen by the test although the
        // window never gets it.
        if (msg == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        if (msg == WM_COMMAND && LOWORD(wParam) == IDM_NEW)
            return 0;
        return CallWindowProcW(mainProc, hwnd, msg, wParam, lParam);
    }

    // The ids of the menu that are grayed, in the order of MENU_ITEMS.
    static std::vector<UINT> Grayed()
    {
        HMENU menu = (HMENU)SendMessageW(g_app.MenuBar, SHCMBM_GETSUBMENU, 0, IDM_FUNCTIONS);
        std::vector<UINT> grayed;
        // GetMenuState gives -1 for an id the menu lacks, which has the grayed bit set, so a
        // missing item is listed as grayed.
        for (UINT id : MENU_ITEMS)
            if (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED)
                grayed.push_back(id);
        return grayed;
    }
    // Taps the left soft key and tells whether its command reached the window.
    bool LeftSoftKeyWorks()
    {
        mainProc = (WNDPROC)SetWindowLongPtrW(main, GWLP_WNDPROC, (LONG_PTR)Recorder);
        commands.clear();
        RECT rc;
        GetClientRect(g_app.MenuBar, &rc);
        // A quarter of the width is the middle of the left half: on a bar 240 wide the tap lands
        // at x = 60.
        LPARAM at = MAKELPARAM(rc.right / 4, rc.bottom / 2);
        SendMessageW(g_app.MenuBar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(g_app.MenuBar, WM_LBUTTONUP, 0, at);
        // A command that is posted rather than sent must arrive while Recorder is still in place.
        PumpFor(30);
        SetWindowLongPtrW(main, GWLP_WNDPROC, (LONG_PTR)mainProc);
        // The match is exact: no command, a different one or a second New all count as not
        // working.
        return commands == std::vector<WORD>{IDM_NEW};
    }
};

TEST_F(MenuStateTest, BeforeTheFirstRefillTheResourceStatesApplyAndNewIsDisabled)
{
    // OpenMainWindow would pump messages until the first refill had run, so the window is created
    // directly and the menu is read before any pumping.
    main = CreateWindowExW(0, L"NuvaroMemoWM", g_app.WindowTitle, WS_VISIBLE, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           g_app.Instance, nullptr);
    ASSERT_TRUE(main);
    ASSERT_TRUE(g_app.MenuBar);
    EXPECT_EQ(std::vector<UINT>({IDM_EXPORT, IDM_SETTLE, IDM_MODIFY, IDM_DELETE, IDM_ITEM_SETTINGS,
                                 IDM_LINK_SETTINGS}),
              Grayed());
    EXPECT_FALSE(LeftSoftKeyWorks());
}

TEST_F(MenuStateTest, MenuFollowsItemsEntriesAndTheSelectionMark)
{
    // Each flag drives its own part of the menu. Items enable New, the item settings and the link
    // settings; entries enable export and settling but gray the import; the mark enables modify
    // and delete. With entries but no items, New therefore stays off while export is available.
    struct Case {
        const char *name;
        bool items, entries, mark;
        bool newWorks;
        std::vector<UINT> grayed;
    } cases[] = {
        {"empty ledger",
         false,
         false,
         false,
         false,
         {IDM_EXPORT, IDM_SETTLE, IDM_MODIFY, IDM_DELETE, IDM_ITEM_SETTINGS, IDM_LINK_SETTINGS}},
        {"items only", true, false, false, true, {IDM_EXPORT, IDM_SETTLE, IDM_MODIFY, IDM_DELETE}},
        {"entries without items",
         false,
         true,
         false,
         false,
         {IDM_MODIFY, IDM_DELETE, IDM_IMPORT_ITEMS, IDM_ITEM_SETTINGS, IDM_LINK_SETTINGS}},
        {"entries, no row marked",
         true,
         true,
         false,
         true,
         {IDM_MODIFY, IDM_DELETE, IDM_IMPORT_ITEMS}},
        {"entries, a row marked", true, true, true, true, {IDM_IMPORT_ITEMS}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.items)
            AddArticle(AddItem(1, L"食費"), 1, L"昼食");
        if (c.entries)
            AddEntry(2026, 12, 1, 1, 1, 500);
        OpenMainWindow();
        if (c.mark) {
            // What a tap on the row leaves: the row selected and the list's mark on it.
            LVITEMW lvi = {};
            lvi.stateMask = lvi.state = LVIS_SELECTED | LVIS_FOCUSED;
            // Row 0 exists in this case because the ledger has one entry; the mark is set by a
            // message of its own, since selecting a row through its state does not stand in for
            // it.
            SendMessageW(List(), LVM_SETITEMSTATE, 0, (LPARAM)&lvi);
            SendMessageW(List(), LVM_SETSELECTIONMARK, 0, 0);
            PumpFor(30);
        }
        EXPECT_EQ(c.grayed, Grayed());
        EXPECT_EQ(c.newWorks, LeftSoftKeyWorks());
        // The window goes before the ledger its rows refer to, and main is cleared so that
        // TearDown does not destroy it again. The next case then starts from no records.
        DestroyWindow(main);
        main = nullptr;
        PumpFor(20);
        ClearLedger();
    }
}

TEST_F(MenuStateTest, ExitClosesTheWindowAndEndsTheLoopOtherCommandsChangeNothing)
{
    OpenMainWindow();
    // Sending the command directly bypasses the menu, so settling is tried here on an empty
    // ledger, where its menu item is grayed.
    for (WORD id : {IDM_FUNCTIONS, IDM_SETTLE}) {
        EXPECT_EQ(0, SendMessageW(main, WM_COMMAND, id, 0)) << id;
        EXPECT_TRUE(IsWindow(main)) << id;
    }
    EXPECT_EQ(0, SendMessageW(main, WM_COMMAND, IDM_EXIT, 0));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(nullptr, g_app.EntryList);
    EXPECT_EQ(nullptr, g_app.DashPen);
    MSG msg;
    // Taking WM_QUIT off the queue also keeps it from reaching the message loop of a later test in
    // this thread.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, msg.wParam);
    main = nullptr;
}

} // namespace
