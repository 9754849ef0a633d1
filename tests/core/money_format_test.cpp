/*
 * Tests the two conversions between an int64 count of kopecks and text. formatMoney writes
 * space-grouped roubles, a comma before the kopecks, a U+2212 minus and a trailing rouble sign.
 * parseMoney reads a looser decimal form back, rounds it to kopecks and keeps it within
 * money::kMaxAbsMinor. Table tests pin both directions, a round trip ties them together, and
 * CommaLocale switches the process locale so the parse can be shown not to depend on it.
 */
#include "core/money_format.h"
#include "core/money.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <string>

#include "support/temp_dir.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// U+2212 and U+20BD, spelled as bytes so a stray hyphen or a look-alike cannot pass.
#define MINUS "\xE2\x88\x92"
// The rouble macro includes its leading space, so removing its size in the round-trip test also
// removes the space before the sign.
#define ROUBLE " \xE2\x82\xBD"

// Traced rows: 123456 kopecks is 1234 roubles and 56 kopecks, giving "1 234,56"; 99900 has no
// kopecks, so the ",00" is dropped; plus adds "+" only to non-negative values, zero included; kMin
// prints its full magnitude, ending in 758,08, without overflowing.
TEST(FormatMoney, Table) {
    const struct {
        int64_t kopecks;
        bool plus;
        const char* text;
    } cases[] = {
        {0, false, "0" ROUBLE},
        {0, true, "+0" ROUBLE},
        {5, false, "0,05" ROUBLE},
        {10, false, "0,10" ROUBLE},
        {99900, false, "999" ROUBLE},
        {100000, false, "1 000" ROUBLE},
        {123456, true, "+1 234,56" ROUBLE},
        {123456, false, "1 234,56" ROUBLE},
        {-123456, false, MINUS "1 234,56" ROUBLE},
        {-123456, true, MINUS "1 234,56" ROUBLE},
        {-1, true, MINUS "0,01" ROUBLE},
        {-100, false, MINUS "1" ROUBLE},
        {100000000, false, "1 000 000" ROUBLE},
        {12345678901, false, "123 456 789,01" ROUBLE},
        {kMax, false, "92 233 720 368 547 758,07" ROUBLE},
        {kMax, true, "+92 233 720 368 547 758,07" ROUBLE},
        {kMin, false, MINUS "92 233 720 368 547 758,08" ROUBLE},
        {kMin + 8, true, MINUS "92 233 720 368 547 758" ROUBLE},
    };
    // Streaming the kopecks names the failing row in the test output.
    for (const auto& c : cases) EXPECT_EQ(widgets::formatMoney(c.kopecks, c.plus), c.text) << c.kopecks;
}

// Rows with an exponent apply it before rounding: "25e-1" is 2.5 roubles, so 250 kopecks; "1,5e2"
// shows that a comma decimal and an exponent can be combined.
TEST(ParseMoney, AcceptedTexts) {
    const struct {
        const char* text;
        int64_t kopecks;
    } cases[] = {
        {"7", 700},
        {"0,5", 50},
        {"12.3", 1230},
        {"-0,5", -50},
        {"+5", 500},
        {"  - 5  ", -500},
        {"\t5\n", 500},
        {"1 000,50", 100050},
        {"1 0 0 0.5", 100050},
        {"1e3", 100000},
        {"1E3", 100000},
        {"1e+3", 100000},
        {"25e-1", 250},
        {"1,5e2", 15000},
        {".5", 50},
        {"5.", 500},
        {"-0", 0},
        {"000123,40", 12340},
        // Halves round away from zero, exactly in decimal.
        {"0.005", 1},
        {"0.0049", 0},
        {"-0.005", -1},
        {"1.005", 101},
        {"2.675", 268},
        {"0.004999999999999999999999", 0},
        {"0e99999999999999999999", 0},
        {"1e12", 100'000'000'000'000},
        // The edges of the money range in kopecks, and what rounds onto them.
        {"10000000000000", money::kMaxAbsMinor},
        {"10 000 000 000 000,00", money::kMaxAbsMinor},
        {"10000000000000.004", money::kMaxAbsMinor},
        {"-10000000000000", -money::kMaxAbsMinor},
        {"-10000000000000.004", -money::kMaxAbsMinor},
        {"1e13", money::kMaxAbsMinor},
        {"1000000000000000e-2", money::kMaxAbsMinor},
    };
    for (const auto& c : cases) {
        int64_t out = 42;
        EXPECT_TRUE(widgets::parseMoney(c.text, out)) << '"' << c.text << '"';
        EXPECT_EQ(out, c.kopecks) << '"' << c.text << '"';
    }
}

TEST(ParseMoney, RejectedTextsLeaveTheOutputUntouched) {
    const char* cases[] = {
        "", "   ", "-", "+", " - ", ".", ",", "e3", "1e", "1e+", "abc", "5 rub", "1.234,56", "1..5", "1,2,3",
        // A second sign would book an expense as income.
        "--500", "+-5", "-+5", "- -5", "5-",
        // White space other than the ASCII space inside the number.
        "1\t000", "1\xC2\xA0" "000", "1\n000",
        // What strtod would read besides plain decimals.
        "0x10", "inf", "-infinity", "nan", "NAN(1)", "1e3.5", "1f",
        // Outside the money range, the int64 extremes included (negating the most negative one
        // is undefined).
        "10000000000000.01", "-10000000000000.01", "10000000000000.005", "1e16", "-1e16",
        "92233720368547758.07", "-92233720368547758.08", "92233720368547758.08", "1e17", "-1e17",
        "1e99999999999999999999", "99999999999999999999999",
    };
    for (const char* text : cases) {
        // The output starts at 42, so the equality check below proves that a rejected text writes
        // nothing to it.
        int64_t out = 42;
        EXPECT_FALSE(widgets::parseMoney(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, 42) << '"' << text << '"';
    }
}

TEST(ParseMoney, EmbeddedNulFails) {
    int64_t out = 42;
    // The explicit length of 4 keeps the NUL and the "00" after it; a reader that stopped at the
    // NUL would see "5" and accept it.
    EXPECT_FALSE(widgets::parseMoney(std::string("5\0" "00", 4), out));
    EXPECT_EQ(out, 42);
}

// formatMoney's output without its rouble suffix, with U+2212 replaced by an ASCII '-', must parse
// back to the same kopecks; for example, 123456 becomes "1 234,56", so grouping spaces and the
// decimal comma have to be accepted.
TEST(ParseMoney, ReadsWhatFormatMoneyWritesWithoutItsSigns) {
    for (int64_t kopecks : {int64_t{0}, int64_t{5}, int64_t{123456}, int64_t{-99}, money::kMaxAbsMinor,
                            -money::kMaxAbsMinor}) {
        std::string text = widgets::formatMoney(kopecks, false);
        text = text.substr(0, text.size() - std::string(ROUBLE).size());
        if (kopecks < 0) text = "-" + text.substr(std::string(MINUS).size());
        int64_t out = 0;
        ASSERT_TRUE(widgets::parseMoney(text, out)) << text;
        EXPECT_EQ(out, kopecks) << text;
    }
}

// A locale whose decimal point is a comma, as a Russian desktop sets, for one test: an
// installed one, else ru_RU compiled into a temporary folder (glibc reads LOCPATH).
class CommaLocale {
public:
    // setlocale with nullptr only queries the current name; copying it into a std::string keeps it
    // usable after later setlocale calls, for the destructor to restore.
    CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
            if (select(name)) return;
        // No installed locale qualified, so ru_RU is compiled into the temporary folder, and
        // LOCPATH points glibc at it before it is selected.
        const std::string target = dir_.file("ru_RU.UTF-8");
        const std::string command = "localedef -i ru_RU -f UTF-8 '" + target + "' >/dev/null 2>&1";
        // If localedef is missing or fails, active_ stays false and the test skips itself.
        if (std::system(command.c_str()) != 0) return;
        setenv("LOCPATH", dir_.path().c_str(), 1);
        // Tells the destructor to remove LOCPATH again after restoring the previous locale.
        usedLocpath_ = true;
        select("ru_RU.UTF-8");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        if (usedLocpath_) unsetenv("LOCPATH");
    }
    bool active() const { return active_; }

private:
    bool select(const char* name) {
        // A locale counts only if it can be set and its decimal point really is a comma; each
        // attempt overwrites active_.
        active_ = std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',';
        return active_;
    }

    TempDir dir_;
    std::string previous_;
    bool usedLocpath_ = false;
    bool active_ = false;
};

TEST(ParseMoney, IgnoresTheProcessLocale) {
    CommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma could be set";
    int64_t dot = 0, comma = 0, exponent = 0;
    EXPECT_TRUE(widgets::parseMoney("1.5", dot));
    EXPECT_EQ(dot, 150);
    EXPECT_TRUE(widgets::parseMoney("1 234,56", comma));
    EXPECT_EQ(comma, 123456);
    // Under a comma locale a locale-dependent reader would stop at the dot; 2.5e1 is 25 roubles,
    // so the expected result is 2500 kopecks.
    EXPECT_TRUE(widgets::parseMoney("2.5e1", exponent));
    EXPECT_EQ(exponent, 2500);
    EXPECT_EQ(widgets::formatMoney(-123456, false), MINUS "1 234,56" ROUBLE);
}

}  // namespace
