// Message boxes on the device's screen: a box Wine would make wider than the screen is
// brought inside it whole; a box that fits stays where Wine put it.
#include "tests/shell/shell_fixture.h"

namespace
{

struct BoxCase {
    const wchar_t *caption;
    const wchar_t *text;
    UINT type;
};

// The box as shown, read back from its controls.
struct ShownBox {
    // The three rectangles and those in buttons share screen coordinates, so they can be compared
    // with each other and with the work area without conversion.
    RECT window;
    RECT client; // in screen coordinates
    RECT text;
    int textNeeds; // height DrawTextW needs for the text at the control's width
    std::vector<RECT> buttons;
};

// Shared edges count as inside. Right and bottom are exclusive in a RECT, so a box from 0 to 240
// lies within a screen from 0 to 240.
bool Inside(const RECT &inner, const RECT &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Has to run while the box is open, since it asks the live controls; Show calls it just before
// ending the dialog.
ShownBox ReadBox(HWND box)
{
    ShownBox shown = {};
    GetWindowRect(box, &shown.window);
    GetClientRect(box, &shown.client);
    // GetClientRect gives a rectangle whose origin is 0,0. Mapping it as two points moves both
    // corners to the screen, where the button and text rectangles already are.
    MapWindowPoints(box, nullptr, (POINT *)&shown.client, 2);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassNameOf(child) == L"Button" && IsWindowVisible(child))
            shown.buttons.push_back(WindowRectOf(child));
    }
    // The message text is the control with id 0xFFFF; the buttons have been collected by class
    // name in the loop above.
    HWND text = GetDlgItem(box, 0xFFFF);
    shown.text = WindowRectOf(text);
    std::wstring chars = WindowText(text);
    HDC dc = GetDC(text);
    // A fresh DC has the system font selected, so without the control's own font the measured
    // height would be that of another text. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(text, WM_GETFONT, 0, 0));
    // With DT_CALCRECT and DT_WORDBREAK the width given here is kept and the bottom edge moves to
    // fit the wrapped lines. As the top is 0, the bottom is then the height.
    RECT need = {0, 0, shown.text.right - shown.text.left, 0};
    DrawTextW(dc, chars.c_str(), -1, &need,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    shown.textNeeds = need.bottom;
    return shown;
}

class MessageBoxes : public ShellTest
{
  protected:
    // Shows the box over a full-screen window, as the program does, and answers it.
    ShownBox Show(const BoxCase &c)
    {
        HWND owner = Window(L"ぬばろMemoWM");
        ShownBox shown = {};
        // MessageBoxW doesn't return until the box is closed, so reading and closing both happen
        // in the second callback. EndDialog supplies the answer directly; IDCANCEL is expected
        // even from boxes that have no Cancel button.
        int answer =
            (int)DriveModal([&] { return (INT_PTR)MessageBoxW(owner, c.text, c.caption, c.type); },
                            [&](HWND box) {
                                shown = ReadBox(box);
                                EndDialog(box, IDCANCEL);
                            });
        EXPECT_EQ(IDCANCEL, answer) << "answered from the test";
        return shown;
    }
    RECT Work()
    {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }
};

// The cases vary what makes a box wide: long text, three buttons, or a caption longer than the
// text. Bringing the box inside may not cut the text or push a button out or onto another.
TEST_F(MessageBoxes, BoxesWiderThanTheScreenLieWithinIt)
{
    const BoxCase cases[] = {
        {L"ぬばろMemoWM", L"04/12\n食費\n昼食\nを削除しますか？", MB_YESNO | MB_ICONQUESTION},
        {L"ぬばろMemoWM",
         L"家計簿を読み込めませんでした。\n保存されている家計簿と設定は、このまま終了しても変更"
         L"されません。読み込むには、いったん終了してから起動し直してください。",
         MB_YESNO | MB_ICONEXCLAMATION},
        {L"ぬばろMemoWM", L"変更を保存しますか？", MB_YESNOCANCEL | MB_ICONQUESTION},
        {L"ぬばろMemoWMの長いキャプションはここまで続きます",
         L"キャプションの長い箱も画面の中に収まります。", MB_OK},
    };
    RECT work = Work();
    for (const BoxCase &c : cases) {
        ShownBox shown = Show(c);
        SCOPED_TRACE(RectText(shown.window));
        EXPECT_TRUE(Inside(shown.window, work)) << "within the screen " << RectText(work);
        EXPECT_TRUE(Inside(shown.text, shown.client)) << "text " << RectText(shown.text);
        // A wrapped text taller than its control would lose its last lines although the control
        // itself lies inside the box.
        EXPECT_LE(shown.textNeeds, shown.text.bottom - shown.text.top) << "every line shows";
        // With no buttons found the loop below would check nothing and pass.
        ASSERT_FALSE(shown.buttons.empty());
        for (size_t i = 0; i < shown.buttons.size(); i++) {
            const RECT &b = shown.buttons[i];
            EXPECT_TRUE(Inside(b, shown.client)) << "button " << RectText(b);
            EXPECT_LT(0, b.right - b.left) << "button " << RectText(b);
            // Comparing with earlier buttons alone takes each pair once: three buttons give the
            // pairs 1-0, 2-0 and 2-1. Buttons that merely touch have no intersection and pass.
            for (size_t j = 0; j < i; j++) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &b, &shown.buttons[j]))
                    << RectText(b) << " overlaps " << RectText(shown.buttons[j]);
            }
        }
    }
}

TEST_F(MessageBoxes, BoxThatFitsStaysWhereWinePutIt)
{
    ShownBox shown = Show({L"テスト", L"短い", MB_OK});
    RECT work = Work();
    // The size comes from the box itself, so the comparison below checks its position alone.
    int width = shown.window.right - shown.window.left;
    int height = shown.window.bottom - shown.window.top;
    EXPECT_LT(width, work.right - work.left) << "narrower than the screen";
    // Right and bottom are the rounded left and top plus the size, so an odd remainder is rounded
    // once. On a work area from 0 to 240, a box 101 wide spans 69 to 170.
    EXPECT_EQ(RectText({(work.left + work.right - width) / 2, (work.top + work.bottom - height) / 2,
                        (work.left + work.right - width) / 2 + width,
                        (work.top + work.bottom - height) / 2 + height}),
              RectText(shown.window))
        << "centred on the screen";
}

} // namespace
