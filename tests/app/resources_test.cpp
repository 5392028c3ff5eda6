// The resources the shell, the main window and the settings dialogs read: strings, soft keys,
// menu, accelerators, the icon group and the high-resolution marker.
#include "res/resource.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace
{

// Reads a resource of the running executable as 16-bit words. A missing one gives an empty vector,
// which fails the caller's check instead of crashing it; an odd last byte is dropped by the
// division.
std::vector<WORD> ResourceWords(const WCHAR *name, const WCHAR *type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    const WORD *words = (const WORD *)LockResource(LoadResource(nullptr, found));
    return std::vector<WORD>(words, words + SizeofResource(nullptr, found) / sizeof(WORD));
}

TEST(Resources, StringsOfTheMainWindow)
{
    struct Case {
        UINT id;
        const WCHAR *text;
    } cases[] = {{IDS_APP_TITLE, L"ぬばろMemoWM"},
                 {IDS_NEW, L"新規"},
                 {IDS_FUNCTIONS, L"機能"},
                 {IDS_WINDOW_CLASS, L"NuvaroMemoWM"}};
    for (const Case &c : cases) {
        // Starts empty for each case, so a string that is missing compares as empty and not as
        // leftover text.
        WCHAR text[100] = L"";
        LoadStringW(GetModuleHandleW(nullptr), c.id, text, 100);
        EXPECT_STREQ(c.text, text) << c.id;
    }
}

TEST(Resources, SoftKeyBarNamesTheMenuAndItsTwoButtons)
{
    // Menu number and button count, then image, command, state, style, string, 0 and
    // submenu index of the left and of the right button.
    std::vector<WORD> expected = {160, 2};
    // Submenu index 0xFFFF means that the button has no popup; the right button opens submenu 0.
    std::vector<WORD> left = {0xFFFE, IDM_NEW, 4, 16, IDS_NEW, 0, 0xFFFF};
    std::vector<WORD> right = {0xFFFE, IDM_FUNCTIONS, 4, 24, IDS_FUNCTIONS, 0, 0};
    expected.insert(expected.end(), left.begin(), left.end());
    expected.insert(expected.end(), right.begin(), right.end());
    EXPECT_EQ(expected, ResourceWords(MAKEINTRESOURCEW(IDR_MAIN_MENU), RT_RCDATA));
}

// Each key of a settings dialog's bar as its text and the command it sends.
TEST(Resources, SettingsBarsSetAndCancelOrOnlyConfirm)
{
    struct Case {
        UINT id;
        // Label and command joined by a space, in bar order.
        std::vector<std::wstring> keys;
    } cases[] = {{IDR_INITIAL_MONEY_BAR, {L"設定 1", L"キャンセル 2"}},
                 {IDR_SETTINGS_BAR, {L"設定 1", L"キャンセル 2"}},
                 {IDR_LINK_EDIT_BAR, {L"設定 1", L"キャンセル 2"}},
                 {IDR_LINK_VIEW_BAR, {L"確認 2"}}};
    for (const Case &c : cases) {
        std::vector<WORD> words = ResourceWords(MAKEINTRESOURCEW(c.id), RT_RCDATA);
        // The two header words must be there before words[0] and words[1] are read.
        ASSERT_GE(words.size(), 2u) << c.id;
        EXPECT_EQ(c.id, words[0]);
        // Two header words and seven per button: 16 words for two buttons, 9 for one. A mismatch
        // ends the test here, which keeps the loop below inside the vector.
        ASSERT_EQ(words.size(), 2 + 7 * (size_t)words[1]) << c.id;
        std::vector<std::wstring> keys;
        for (size_t key = 2; key < words.size(); key += 7) {
            WCHAR text[64] = L"";
            LoadStringW(GetModuleHandleW(nullptr), words[key + 4], text, 64);
            // Within a button's seven words, offset 4 is the string id and offset 1 the command.
            // Commands 1 and 2 are IDOK and IDCANCEL, so the single key of the view bar sends
            // IDCANCEL.
            keys.push_back(std::wstring(text) + L" " + std::to_wstring(words[key + 1]));
            EXPECT_EQ(0xFFFF, words[key + 6]) << c.id << " has no popup";
        }
        EXPECT_EQ(c.keys, keys) << c.id;
    }
}

// One line per menu entry: nesting, text, id and whether the resource grays it.
void DescribeMenu(HMENU menu, const std::wstring &indent, std::vector<std::wstring> *lines)
{
    // Walks depth first: a popup's own line comes before its entries, which are indented two
    // spaces more.
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        WCHAR text[64] = L"";
        // Built anew for each entry because GetMenuItemInfoW overwrites cch with the length of the
        // text; a reused value would cut the texts that follow.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 64;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        // A separator has neither text nor a useful id, so it becomes a bare dash and its place in
        // the order is still checked.
        if (info.fType & MFT_SEPARATOR) {
            lines->push_back(indent + L"-");
            continue;
        }
        std::wstring line = indent + text;
        // Only entries that send a command show their id; popups are told by their text and the
        // indented lines below them.
        if (!info.hSubMenu)
            line += L" " + std::to_wstring(info.wID);
        // MFS_GRAYED covers two bits, and either of them counts as grayed.
        if (info.fState & MFS_GRAYED)
            line += L" grayed";
        lines->push_back(line);
        if (info.hSubMenu)
            DescribeMenu(info.hSubMenu, indent + L"  ", lines);
    }
}

// The menu is loaded straight from the resource with no window attached, so the grayed marks are
// the stored ones, before any code enables or disables an entry.
TEST(Resources, MenuHoldsEveryCommandWithItsResourceState)
{
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU));
    ASSERT_TRUE(menu);
    std::vector<std::wstring> lines;
    DescribeMenu(menu, L"", &lines);
    // The lines hold copies of the texts, so the menu can go before the comparison, whatever its
    // result.
    DestroyMenu(menu);
    std::vector<std::wstring> expected = {
        L"機能",
        L"  データ書き出し 40003 grayed",
        L"  精算 40004 grayed",
        L"  -",
        L"  編集",
        L"    修正 40005 grayed",
        L"    削除 40006 grayed",
        L"  -",
        L"  設定",
        L"    項目 読み込み 40007",
        L"    項目設定 40008 grayed",
        L"    初期金額 40009",
        L"    明細情報リンク 40011 grayed",
        L"    表示設定 40010",
        L"  -",
        L"  バージョン情報 40002",
        L"  -",
        L"  終了 40012",
    };
    EXPECT_EQ(expected, lines);
}

TEST(Resources, AcceleratorsAreCtrlKeysForNewAboutModifyAndDelete)
{
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ASSERT_TRUE(table);
    // Room for more than the four keys expected, so that an added fifth shows up in the count
    // instead of being cut off.
    ACCEL keys[8];
    int count = CopyAcceleratorTableW(table, keys, 8);
    // Stops the test on any other count, since the loop below indexes expected[] by it.
    ASSERT_EQ(4, count);
    struct Expected {
        WORD key, command;
    } expected[] = {{'N', IDM_NEW}, {'A', IDM_ABOUT}, {'M', IDM_MODIFY}, {'D', IDM_DELETE}};
    for (int i = 0; i < count; i++) {
        // Bit 0x80 marks the last entry of an accelerator table resource and is no modifier, so it
        // is masked out. The exact comparison also rules out Shift and Alt.
        EXPECT_EQ(FVIRTKEY | FCONTROL | FNOINVERT, keys[i].fVirt & ~0x80) << i;
        EXPECT_EQ(expected[i].key, keys[i].key) << i;
        EXPECT_EQ(expected[i].command, keys[i].cmd) << i;
    }
    DestroyAcceleratorTable(table);
}

TEST(Resources, IconGroupHasEightImagesAndTheShellMarkerSaysHighResolution)
{
    std::vector<WORD> group = ResourceWords(MAKEINTRESOURCEW(IDI_APP), RT_GROUP_ICON);
    // The header is three words, the third being the number of images; they must exist before they
    // are read.
    ASSERT_GE(group.size(), 3u);
    EXPECT_EQ(1, group[1]); // icons
    EXPECT_EQ(8, group[2]);
    for (int size : {16, 32}) {
        // LoadImageW scales the closest image when no exact size exists, so this shows that an
        // icon loads at both sizes, not that the group holds them.
        HICON icon = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP),
                                       IMAGE_ICON, size, size, 0);
        EXPECT_TRUE(icon) << size;
        DestroyIcon(icon);
    }
    // The marker must be exactly one word of value 1; a missing resource reads as empty and fails
    // as well.
    EXPECT_EQ(std::vector<WORD>{1}, ResourceWords(L"HI_RES_AWARE", L"CEUX"));
}

} // namespace
