#include "core/stamp_minutes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

constexpr long long kDay = 24 * 60;

TEST(AbsMin, WallClockMinutesOfTheStampsOwnFields) {
    const long long march1 = date::daysFromCivil(2026, 3, 1) * kDay;
    const struct {
        const char* stamp;
        long long minutes;
    } cases[] = {
        {"2026-03-01 10:05", march1 + 605},
        {"2026-03-01 10:05 and more", march1 + 605},   // characters after the minute are ignored
        {"2026/03/01T10:05", march1 + 605},            // separators are not looked at
        {"1970-01-01 00:00", 0},
        {"1969-12-31 23:59", -1},                      // a real minute, not "no stamp"
        {"2026-03-01 1x:05", march1 + 65},             // a field reads its leading digits
        {"2026-03-01 xx:05", march1 + 5},
        {"2026-03-01 10:0", -1},                       // 15 characters
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(date::absMin(c.stamp), c.minutes) << '"' << c.stamp << '"';
    // No time zone: the night the clocks change is 60 minutes from one o'clock to two.
    EXPECT_EQ(date::absMin("2026-03-29 02:00") - date::absMin("2026-03-29 01:00"), 60);
    EXPECT_EQ(date::absMin(date::LocalTime{2026, 3, 1, 10, 5, 59}), march1 + 605);
}

TEST(DoneMinutes, TheStampsOrThePlanWhenTheyCannotSay) {
    const struct {
        const char* started;
        const char* completed;
        int plan;
        int minutes;
    } cases[] = {
        {"2026-03-01 23:50", "2026-03-02 00:20", 60, 30},   // across midnight
        {"2026-03-01 09:00", "2026-03-01 10:15", 60, 75},
        {"", "2026-03-01 10:15", 45, 45},                   // completed without a start
        {"", "2026-03-01 10:15", 0, 0},
        {"2026-03-01 09:00", "", 45, 45},                   // no completion stamp
        {"2026-03-01 09:00", "2026-03-01 09:00", 45, 45},   // the same minute
        {"2026-03-01 09:00", "2026-03-01 08:00", 45, 45},   // completion before the start
        {"2026-02-28 12:00", "2026-03-01 12:00", 0, 1440},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date::doneMinutes(c.started, c.completed, c.plan), c.minutes) << c.started << " → " << c.completed;
    }
}

TEST(RunningMinutes, FromTheStartToNowNeverNegative) {
    const long long now = date::absMin("2026-03-02 10:30");
    EXPECT_EQ(date::runningMinutes("2026-03-02 09:00", now), 90);
    EXPECT_EQ(date::runningMinutes("2026-03-01 23:30", now), 660);
    EXPECT_EQ(date::runningMinutes("2026-03-02 10:30", now), 0);
    EXPECT_EQ(date::runningMinutes("2026-03-02 11:00", now), 0);  // a start in the future
    EXPECT_EQ(date::runningMinutes("", now), 0);
}

}  // namespace
