/*
 * Checks the date helpers on fixed-width "YYYY-MM-DD" and "HH:MM" text: what counts as valid, leap
 * years and month lengths, day numbers counted from 1970-01-01, and day, week and month arithmetic
 * built on those numbers. Table tests print the quoted input on failure, and one walk over four
 * centuries checks the conversions against each other day by day. It also covers the lenient field
 * readers, trimming and loose "H:M" parsing, and the clock seam: a TestClock or setClockForTesting
 * replaces the time every reading uses until it is removed.
 */
#include "core/date.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "support/test_clock.h"

namespace {

// Dates must be exactly ten characters with digits in every digit position. Day and month must fit
// the calendar, and 29 February only exists in leap years, so 1900 and 2100 fail while 2000
// passes. Year 0000 is accepted.
TEST(DateValid, Table) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2024-02-29", true},  {"2023-02-29", false}, {"1900-02-29", false}, {"2000-02-29", true},
        {"2100-02-29", false}, {"2100-02-28", true},  {"2024-04-31", false}, {"2024-04-30", true},
        {"2024-00-10", false}, {"2024-13-01", false}, {"2024-01-00", false}, {"2024-12-31", true},
        {"0000-02-29", true},  {"9999-12-31", true},  {"2024-1-01", false},  {"2024/01/01", false},
        {"2024-01-011", false}, {"", false},
        // Every digit position must hold an ASCII digit: such rows would sort before every
        // real date and fall out of every range query.
        {"2024-01-3x", false}, {"2024-1x-01", false}, {"2024-01- 3", false}, {"2024- 1-01", false},
        {" 024-01-01", false}, {"+024-01-01", false}, {"-024-01-01", false}, {"abcd-01-01", false},
        {"2024-+1-01", false}, {"2024-01-+3", false}, {"2024\xD9\xA0""1-01", false},
    };
    for (const auto& c : cases) EXPECT_EQ(date::valid(c.text), c.valid) << '"' << c.text << '"';
}

// Times need two-digit fields with hours 00 to 23 and minutes 00 to 59. Any sign, space or extra
// digit fails.
TEST(DateValidHHMM, Table) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"00:00", true},  {"23:59", true},  {"09:05", true},  {"24:00", false}, {"12:60", false},
        {"9:05", false},  {"-1:30", false}, {"12-30", false}, {"12:300", false}, {"", false},
        {" 9:00", false}, {"9 :00", false}, {"09: 5", false}, {"0x:00", false}, {"09:0x", false},
        {"+9:00", false}, {"09:-1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(date::validHHMM(c.text), c.valid) << '"' << c.text << '"';
}

// A year is leap when divisible by 4, except centuries not divisible by 400. The same rule covers
// year 0 and negative years.
TEST(DateLeapYears, RuleAndMonthLengths) {
    EXPECT_TRUE(date::isLeapYear(2000));
    EXPECT_TRUE(date::isLeapYear(2024));
    EXPECT_TRUE(date::isLeapYear(0));
    EXPECT_TRUE(date::isLeapYear(-4));
    EXPECT_FALSE(date::isLeapYear(2100));
    EXPECT_FALSE(date::isLeapYear(1900));
    EXPECT_FALSE(date::isLeapYear(2023));
    EXPECT_EQ(date::daysInMonth(2000, 2), 29);
    EXPECT_EQ(date::daysInMonth(2024, 2), 29);
    EXPECT_EQ(date::daysInMonth(2100, 2), 28);
    EXPECT_EQ(date::daysInMonth(2023, 2), 28);
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(date::daysInMonth(2023, m), lengths[m - 1]) << m;
    // Months outside 1-12 wrap instead of reading outside the table.
    EXPECT_EQ(date::daysInMonth(2023, 0), 31);
    // 13 wraps to January (31 days), and -10 plus 12 gives February (28 days in 2023).
    EXPECT_EQ(date::daysInMonth(2023, 13), 31);
    EXPECT_EQ(date::daysInMonth(2023, -10), 28);
    // C++ remainder truncates toward zero, so INT_MIN % 12 is -8; adding 12 gives month 4, April,
    // and the huge negative input must not overflow.
    EXPECT_EQ(date::daysInMonth(2023, INT_MIN), date::daysInMonth(2023, INT_MIN % 12 + 12));
}

// Day 0 is 1970-01-01. For example, 2000-01-01 is 30 years of 365 days plus 7 leap days, 10957. An
// out-of-range day counts on: 2024-02-30 equals 2024-03-01, 19723 + 31 + 29 = 19783.
TEST(DateDayNumbers, Table) {
    const struct {
        int y, m, d;
        long long days;
    } cases[] = {
        {1970, 1, 1, 0},      {1969, 12, 31, -1},   {2000, 3, 1, 11017},  {2024, 1, 1, 19723},
        {2000, 1, 1, 10957},  {2100, 3, 1, 47541},  {0, 3, 1, -719468},   {1, 1, 1, -719162},
        {-1, 12, 31, -719529}, {9999, 12, 31, 2932896}, {2024, 2, 30, 19783},  // 30 Feb counts on to 1 Mar
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date::daysFromCivil(c.y, c.m, c.d), c.days) << c.y << '-' << c.m << '-' << c.d;
        // Round-trips only dates that format to valid text, so 30 February and the negative year
        // are checked one way only.
        if (date::valid(date::formatDate(c.y, c.m, c.d))) {
            EXPECT_EQ(date::fromDayNumber(c.days), date::formatDate(c.y, c.m, c.d));
        }
    }
}

// Walks every day of four centuries, leap rules and year boundaries included, against a
// calendar counted by hand from the month lengths.
TEST(DateDayNumbers, EveryDayOfFourCenturiesRoundTrips) {
    // Starts at the day number of 1899-01-01 and adds one per calendar day. The span includes
    // 1900, 2100, 2200 and 2300, which are not leap years, and 2000, which is.
    long long expected = date::daysFromCivil(1899, 1, 1);
    std::string previous = date::fromDayNumber(expected - 1);
    for (int y = 1899; y <= 2301; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= date::daysInMonth(y, m); ++d, ++expected) {
                const std::string text = date::formatDate(y, m, d);
                ASSERT_EQ(date::daysFromCivil(y, m, d), expected) << text;
                ASSERT_EQ(date::fromDayNumber(expected), text);
                ASSERT_EQ(date::addDays(previous, 1), text);
                ASSERT_LT(previous, text);  // byte order is time order
                ASSERT_TRUE(date::valid(text));
                previous = text;
            }
}

// Out-of-range dates normalise first, so 2024-02-30 plus 0 gives 2024-03-01. Stepping back from
// year 0 writes the year as "-001".
TEST(DateArithmetic, AddDays) {
    const struct {
        const char* from;
        int n;
        const char* to;
    } cases[] = {
        {"2024-02-28", 1, "2024-02-29"},   {"2024-03-01", -1, "2024-02-29"}, {"2023-12-31", 1, "2024-01-01"},
        {"2024-01-01", -1, "2023-12-31"},  {"2024-02-30", 0, "2024-03-01"},  {"2100-02-28", 1, "2100-03-01"},
        {"2000-02-28", 1, "2000-02-29"},   {"2024-01-01", 366, "2025-01-01"}, {"1970-01-01", -1, "1969-12-31"},
        {"2024-05-10", 0, "2024-05-10"},   {"0000-01-01", -1, "-001-12-31"},
    };
    for (const auto& c : cases) EXPECT_EQ(date::addDays(c.from, c.n), c.to) << c.from << " + " << c.n;
}

TEST(DateArithmetic, DiffDaysAndWeekdays) {
    // diffDays is the second date minus the first, so swapping the arguments flips the sign.
    // January plus February 2024 is 31 + 29 = 60 days.
    EXPECT_EQ(date::diffDays("2024-01-01", "2024-03-01"), 60);
    EXPECT_EQ(date::diffDays("2024-03-01", "2024-01-01"), -60);
    EXPECT_EQ(date::diffDays("2024-03-01", "2024-03-01"), 0);
    EXPECT_EQ(date::diffDays("2023-12-31", "2024-01-01"), 1);
    EXPECT_EQ(date::diffDays("2100-01-01", "2101-01-01"), 365);

    // weekday counts from 0 for Monday to 6 for Sunday, and firstDayOfWeek steps back to that
    // Monday even across a month, a year or leap day. 0000-03-01 is a Wednesday, two days after
    // 0000-02-28, because leap year 0 has 29 February.
    const struct {
        const char* date;
        int weekday;
        const char* monday;
    } cases[] = {
        {"1970-01-01", 3, "1969-12-29"}, {"2024-01-01", 0, "2024-01-01"}, {"1969-12-28", 6, "1969-12-22"},
        {"2024-01-07", 6, "2024-01-01"}, {"2024-02-29", 3, "2024-02-26"}, {"2025-01-01", 2, "2024-12-30"},
        {"0000-03-01", 2, "0000-02-28"}, {"2000-02-29", 1, "2000-02-28"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date::weekday(c.date), c.weekday) << c.date;
        EXPECT_EQ(date::firstDayOfWeek(c.date), c.monday) << c.date;
    }
}

// The day is clamped to the target month's length. For example, 2000-02-29 plus 1200 months is
// 2100-02-28, because 2100 is not leap.
TEST(DateArithmetic, AddMonths) {
    const struct {
        const char* from;
        int n;
        const char* to;
    } cases[] = {
        {"2024-01-31", 1, "2024-02-29"},   {"2023-01-31", 1, "2023-02-28"},   {"2024-01-15", -1, "2023-12-15"},
        {"2024-03-31", -13, "2023-02-28"}, {"2024-05-10", 0, "2024-05-10"},   {"2024-02-29", 12, "2025-02-28"},
        {"2024-02-29", 48, "2028-02-29"},  {"2000-02-29", 1200, "2100-02-28"}, {"2024-12-15", 1, "2025-01-15"},
        {"2024-01-15", -24, "2022-01-15"}, {"2024-02-28", 1, "2024-03-28"},  // the day is never raised
    };
    for (const auto& c : cases) EXPECT_EQ(date::addMonths(c.from, c.n), c.to) << c.from << " + " << c.n;
}

// Field readers take the leading digits of their slice, so "3x" reads as 3 and empty slices read
// as 0. A text too short to reach the field's start throws std::out_of_range, and the arithmetic
// built on them throws the same.
TEST(DateFields, LenientReadsAndShortTexts) {
    EXPECT_EQ(date::yearOf("2024-03-05"), 2024);
    EXPECT_EQ(date::monthOf("2024-03-05"), 3);
    EXPECT_EQ(date::dayOf("2024-03-05"), 5);
    EXPECT_EQ(date::dayOf("2024-03-3x"), 3);
    EXPECT_EQ(date::yearOf(""), 0);
    EXPECT_EQ(date::yearOf("20"), 20);
    EXPECT_EQ(date::dayOf("2024-03-"), 0);  // 8 bytes reach the field, which is empty
    EXPECT_THROW(date::dayOf("2024-03"), std::out_of_range);
    EXPECT_THROW(date::monthOf("2024"), std::out_of_range);
    EXPECT_THROW(date::addDays("2024-03", 1), std::out_of_range);
    EXPECT_THROW(date::weekday("2024-03"), std::out_of_range);
    EXPECT_THROW(date::diffDays("2024-03-01", "2024"), std::out_of_range);
    EXPECT_THROW(date::addMonths("2024", 1), std::out_of_range);
}

// Only ASCII whitespace is stripped from both ends (space, tab, CR, LF, VT, FF); the multi-byte
// no-break space is kept.
TEST(StringUtil, Trim) {
    EXPECT_EQ(su::trim("\t a b \r\n"), "a b");
    EXPECT_EQ(su::trim("   "), "");
    EXPECT_EQ(su::trim(""), "");
    EXPECT_EQ(su::trim("\v\fx"), "x");
    EXPECT_EQ(su::trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // a no-break space stays
}

// Parsing is loose: surrounding whitespace, spaces around the colon and one-digit fields pass.
// When two numbers parse but are out of range, as in 24:00, the result is false yet they are still
// written out. Malformed text leaves both outputs untouched.
TEST(StringUtil, ParseHHMM) {
    const struct {
        const char* text;
        bool ok;
        int hours, minutes;  // -1: left untouched
    } cases[] = {
        {"9:5", true, 9, 5},     {" 09 : 30 ", true, 9, 30}, {"23:59", true, 23, 59}, {"0:0", true, 0, 0},
        {"\t7:45\n", true, 7, 45}, {"24:00", false, 24, 0},  {"12:60", false, 12, 60}, {"9", false, -1, -1},
        {":30", false, -1, -1},  {"9:", false, -1, -1},      {"9:005", false, -1, -1}, {"1:2:3", false, -1, -1},
        {"x9:00", false, -1, -1}, {"-1:30", false, -1, -1},  {"", false, -1, -1},     {"123:00", false, -1, -1},
        {"9 0:00", false, -1, -1},
    };
    for (const auto& c : cases) {
        int hours = -1, minutes = -1;
        EXPECT_EQ(su::parseHHMM(c.text, hours, minutes), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(hours, c.hours) << '"' << c.text << '"';
        EXPECT_EQ(minutes, c.minutes) << '"' << c.text << '"';
    }
}

// Readings show only whole minutes, while the seconds are kept underneath. Adding one minute to
// 23:59:30 therefore gives 00:00 with 30 seconds.
TEST(DateClock, TestClockDrivesEveryReading) {
    TestClock clock("2024-02-28 23:59:30");
    EXPECT_EQ(date::today(), "2024-02-28");
    EXPECT_EQ(date::nowHHMM(), "23:59");
    EXPECT_EQ(date::nowDateTime(), "2024-02-28 23:59");
    EXPECT_EQ(date::nowMinutesOfDay(), 23 * 60 + 59);

    clock.advanceMinutes(1);  // across midnight into a leap day
    EXPECT_EQ(date::nowDateTime(), "2024-02-29 00:00");
    EXPECT_EQ(date::now().second, 30);
    EXPECT_EQ(date::nowMinutesOfDay(), 0);

    clock.set("2023-12-31 23:30");  // across the year boundary
    clock.advanceMinutes(45);
    EXPECT_EQ(date::nowDateTime(), "2024-01-01 00:15");
    clock.advanceMinutes(-16);
    EXPECT_EQ(date::nowDateTime(), "2023-12-31 23:59");
    // 2024 is a leap year, so 366 days lands on the same date a year on.
    clock.advanceDays(366);
    EXPECT_EQ(date::nowDateTime(), "2024-12-31 23:59");
    // 732 days back from 2024-12-31: 366 reach 2023-12-31, then 366 more reach 2022-12-30.
    clock.advanceSeconds(-86400LL * 366 * 2);
    EXPECT_EQ(date::nowDateTime(), "2022-12-30 23:59");
}

TEST(DateClock, MalformedClockTextIsRejected) {
    // Rejected: an impossible date, hour 24, second 60, a missing time and a "T" separator.
    for (const char* text : {"2024-02-30 10:00", "2024-02-28 24:00", "2024-02-28 10:00:60", "2024-02-28", "2024-02-28T10:00"})
        EXPECT_THROW(TestClock{text}, std::invalid_argument) << text;
}

// Once the TestClock leaves scope, readings return to the system time; its year and a minute of
// day within 0 to 1439 show that.
TEST(DateClock, RealClockComesBackAfterTheTestClock) {
    { TestClock clock("1999-06-15 12:00:00"); }
    const date::LocalTime real = date::now();
    EXPECT_GE(real.year, 2020);
    EXPECT_TRUE(date::valid(date::today()));
    EXPECT_TRUE(date::validHHMM(date::nowHHMM()));
    EXPECT_GE(date::nowMinutesOfDay(), 0);
    EXPECT_LT(date::nowMinutesOfDay(), 1440);
}

TEST(DateClock, SeamTakesAnyClock) {
    // Any function returning a LocalTime can drive the clock; passing nullptr restores the real
    // one.
    date::setClockForTesting([] { return date::LocalTime{2000, 2, 29, 7, 5, 0}; });
    EXPECT_EQ(date::nowDateTime(), "2000-02-29 07:05");
    date::setClockForTesting(nullptr);
    EXPECT_NE(date::today(), "2000-02-29");
}

}  // namespace
