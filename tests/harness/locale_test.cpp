// The harness runs each test executable under the locale it asks for, as the system locale;
// the user locale stays the Japanese one the prefix's regional settings are made for.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace
{

// LC_ALL in Japanese runs, LC_CTYPE in runs of another locale.
std::string RunLocale()
{
    const char *all = getenv("LC_ALL");
    if (all && *all)
        return all;
    const char *ctype = getenv("LC_CTYPE");
    return ctype ? ctype : "";
}

TEST(LocaleOfTest, FollowsTheUnixLocaleOfTheRun)
{
    std::string locale = RunLocale();
    EXPECT_EQ(0x0411, GetUserDefaultLCID());
    if (locale.rfind("ja_JP", 0) == 0) {
        EXPECT_EQ(932u, GetACP());
        EXPECT_EQ(0x0411, GetSystemDefaultLCID());
    } else if (locale.rfind("en_US", 0) == 0) {
        EXPECT_EQ(1252u, GetACP());
        EXPECT_EQ(0x0409, GetSystemDefaultLCID());
    } else {
        FAIL() << "unexpected locale " << locale;
    }
}

TEST(LocaleOfTest, JapaneseByDefault)
{
    if (RunLocale().rfind("en_US", 0) == 0)
        GTEST_SKIP() << "the same executable run again in another locale";
    EXPECT_EQ(932u, GetACP());
}

} // namespace
