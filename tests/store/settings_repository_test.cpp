/*
 * Tests of SettingsRepository over a temporary database, checked through get, set, getInt and
 * setInt and one direct row count. A missing key yields the default, but a stored empty string
 * does not. A second set replaces the value instead of adding a row. Any bytes, including an
 * embedded NUL and SQL text, come back unchanged. getInt skips leading whitespace, takes one
 * optional sign and digits, stops at the first other character and saturates at the int limits.
 */
#include "store/settings_repository.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/temp_db.h"

namespace {

class SettingsRepositoryTest : public TempDbTest {
protected:
    SettingsRepository settings{db()};
};

TEST_F(SettingsRepositoryTest, GetGivesTheDefaultOnlyForAMissingKey) {
    EXPECT_EQ(settings.get("never_written", "dflt"), "dflt");
    // An empty value is still a stored row, so the default must not apply to it.
    settings.set("cleared", "");
    EXPECT_EQ(settings.get("cleared", "dflt"), "");
}

TEST_F(SettingsRepositoryTest, SetTwiceKeepsOneRowWithTheSecondValue) {
    settings.set("language", "ru");
    settings.set("language", "en");
    EXPECT_EQ(settings.get("language", ""), "en");
    // Counting rows directly shows the second set replaced the first row rather than adding one.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM app_setting WHERE key='language'"), 1);
}

TEST_F(SettingsRepositoryTest, AnyTextIsStoredUnchanged) {
    using namespace std::string_literals;
    // The s suffix keeps everything after the NUL in the string; a plain literal would stop at it.
    const std::string value = "a\0b'; DROP TABLE app_setting; --"s;
    settings.set("odd", value);
    EXPECT_EQ(settings.get("odd", ""), value);
}

TEST_F(SettingsRepositoryTest, GetIntReadsAsAtoiDoes) {
    struct Case {
        const char* stored;
        int expected;
    };
    const Case cases[] = {
        {"", 42},           // empty: the default
        {" 7", 7},          {"12x", 12},        {"abc", 0},         {" ", 0},
        {"+5", 5},          {"-3", -3},         {"\t\n-8", -8},     {"--1", 0},
        {"2147483647", INT_MAX},                {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},               {"-99999999999999999999", INT_MIN},
        {"99999999999999999999999", INT_MAX},   {"007", 7},
    };
    for (const Case& c : cases) {
        settings.set("k", c.stored);
        EXPECT_EQ(settings.getInt("k", 42), c.expected) << "stored: '" << c.stored << "'";
    }
    // A key never written also gives the default.
    EXPECT_EQ(settings.getInt("missing", 42), 42);
}

TEST_F(SettingsRepositoryTest, SetIntWritesPlainDecimal) {
    settings.setInt("active_person_id", -1);
    EXPECT_EQ(settings.get("active_person_id", ""), "-1");
    EXPECT_EQ(settings.getInt("active_person_id", 5), -1);
    settings.setInt("k", INT_MIN);
    EXPECT_EQ(settings.getInt("k", 0), INT_MIN);
}

TEST_F(SettingsRepositoryTest, PerProfileKeysDoNotCollide) {
    // The key for 1 is a prefix of the key for 12, so only exact key matching keeps them apart and
    // leaves the key for 2 missing.
    settings.set("last_report_date_" + std::to_string(1), "2024-01-01");
    settings.set("last_report_date_" + std::to_string(12), "2024-02-02");
    EXPECT_EQ(settings.get("last_report_date_1", ""), "2024-01-01");
    EXPECT_EQ(settings.get("last_report_date_12", ""), "2024-02-02");
    EXPECT_EQ(settings.get("last_report_date_2", "none"), "none");
}

}  // namespace
