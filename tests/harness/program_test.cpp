// The built program, started as its own process, found by its window and closed.
#include "tests/support/test_support.h"
#include <gtest/gtest.h>

TEST(Program, StartsShowsItsWindowAndExitsZeroOnClose)
{
    ChildProcess child;
    ASSERT_TRUE(StartChild(PathNextToTest(L"NuvaroMemoWM.exe"), &child));
    HWND main = WaitForWindow(L"NuvaroMemoWM", L"ぬばろMemoWM");
    ASSERT_TRUE(main) << "no main window";
    DWORD owner = 0;
    GetWindowThreadProcessId(main, &owner);
    EXPECT_EQ(child.id, owner);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&child));
}
