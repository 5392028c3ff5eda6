// The grouping number handed to the platform's currency formatting.
#include "locale/locale.h"
#include <gtest/gtest.h>

namespace
{

struct GroupingCase {
    const WCHAR *text;
    UINT number;
};

TEST(GroupingNumber, FromTheGroupingText)
{
    const GroupingCase cases[] = {
        {L"3;0", 3},                     // groups of three, repeated
        {L"3;2;0", 32},                  // three, then twos repeated
        {L"3", 30},                      // one group of three only
        {L"3;2", 320},                   // three, then one group of two
        {L"", 0},                        // no grouping
        {L"0;0", 0},      {L"12;0", 12}, // a group of two digits' size
        {L"3;", 30},                     // trailing separator ends like the end of the text
        {L"2;3;4", 2340}, {L"x", 0},     // not a digit: stop
        {L"3;x", 30},
    };
    for (const GroupingCase &c : cases)
        EXPECT_EQ(c.number, GroupingNumber(c.text)) << "grouping \"" << c.text << "\"";
}

} // namespace
