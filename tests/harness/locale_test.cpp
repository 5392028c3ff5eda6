// The harness runs each test executable under the locale it asks for.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

TEST(LocaleOfTest, FollowsTheUnixLocaleOfTheRun)
{
    std::string lang = getenv("LC_ALL") ? getenv("LC_ALL") : "";
    if (lang.rfind("ja_JP", 0) == 0) {
        EXPECT_EQ(932u, GetACP());
        EXPECT_EQ(0x0411, GetUserDefaultLCID());
    } else if (lang.rfind("en_US", 0) == 0) {
        EXPECT_EQ(1252u, GetACP());
        EXPECT_EQ(0x0409, GetUserDefaultLCID());
    } else {
        FAIL() << "unexpected LC_ALL " << lang;
    }
}

TEST(LocaleOfTest, JapaneseByDefault)
{
    std::string lang = getenv("LC_ALL") ? getenv("LC_ALL") : "";
    if (lang.rfind("en_US", 0) == 0)
        GTEST_SKIP() << "the same executable run again in another locale";
    EXPECT_EQ(932u, GetACP());
}
