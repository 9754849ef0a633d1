// What the time screen computes apart from drawing: the actual minutes of a task, the period,
// the per-day and per-category sums, the members' minutes and the deviations.
#include <gtest/gtest.h>

#include "app/time/time_figures.h"
#include "app/time/time_scope.h"
#include "app/ui_state.h"
#include "core/stamp_minutes.h"
#include "support/scoped_lang.h"
#include "support/test_clock.h"
#include "ui/palette.h"

namespace {

using timescreen::factMinutes;

// Builds a task instance with the given status and planned minutes. An empty stamp leaves the
// start or completion unset, and the date defaults to the first day the other tests use.
TaskInstance task(TaskStatus status, int plan, const std::string& started = "", const std::string& completed = "",
                  const std::string& date = "2026-03-02") {
    TaskInstance t;
    t.status = status;
    t.duration_min = plan;
    t.started_at = started;
    t.completed_at = completed;
    t.date = date;
    return t;
}

// Builds one summed row for one day, category and status. The person defaults to 1, so rows only
// carry a real member id where the member tests need one.
TaskTimeTotals totals(const std::string& date, const std::string& category, TaskStatus status, int count, int planned,
                      int actual, long long person = 1) {
    TaskTimeTotals row;
    row.date = date;
    row.person_id = person;
    row.category = category;
    row.status = status;
    row.count = count;
    row.planned_min = planned;
    row.actual_min = actual;
    return row;
}

// With the clock at 10:30 the cases show which statuses count. A done task with both stamps takes
// their difference even across midnight: 23:50 to 00:20 is 30. A done task with a missing stamp,
// or a completion not after the start, falls back to its plan. A running task counts up to the
// clock: 09:00 gives 90, and 22:30 the day before gives 90 + 630 = 720. With no start, or a start
// after the clock, it gets 0. Pending, skipped and postponed tasks get 0 whatever their stamps
// say.
TEST(TimeFactMinutes, ByStatusWithTheClockTheTestSets) {
    TestClock clock("2026-03-02 10:30");
    const struct {
        TaskInstance instance;
        int minutes;
    } cases[] = {
        {task(TaskStatus::done, 60, "2026-03-01 23:50", "2026-03-02 00:20"), 30},
        {task(TaskStatus::done, 45, "", "2026-03-02 09:00"), 45},
        {task(TaskStatus::done, 0, "", "2026-03-02 09:00"), 0},
        {task(TaskStatus::done, 45, "2026-03-02 09:00", ""), 45},
        {task(TaskStatus::done, 45, "2026-03-02 09:00", "2026-03-02 09:00"), 45},
        {task(TaskStatus::done, 45, "2026-03-02 09:00", "2026-03-02 08:59"), 45},
        {task(TaskStatus::in_progress, 30, "2026-03-02 09:00"), 90},
        {task(TaskStatus::in_progress, 30, "2026-03-01 22:30"), 720},
        {task(TaskStatus::in_progress, 30, ""), 0},
        {task(TaskStatus::in_progress, 30, "2026-03-02 11:00"), 0},
        {task(TaskStatus::pending, 30, "2026-03-02 09:00", "2026-03-02 10:00"), 0},
        {task(TaskStatus::skipped, 30, "2026-03-02 09:00", "2026-03-02 10:00"), 0},
        {task(TaskStatus::postponed, 30, "2026-03-02 09:00", "2026-03-02 10:00"), 0},
    };
    // The failure message prints both stamps, since the table rows have no names of their own.
    for (const auto& c : cases) {
        EXPECT_EQ(factMinutes(c.instance), c.minutes) << c.instance.started_at << " → " << c.instance.completed_at;
    }
}

// The first call reads 23:59:59, and seconds are dropped, so 23:00 to 23:59 is 59. The second call
// reads midnight and gets 60. Then the clock is reset and an explicit "now" is passed in.
TEST(TimeFactMinutes, ARunningTaskReadsTheClockOnceSoMidnightNeverSkipsADay) {
    // A clock that moves on a second at every reading, starting one second before midnight: a
    // date read before the stroke and a time read after it would put "now" a day early.
    int readings = 0;
    // The lambda returns the last second before midnight on its first reading and the next
    // midnight on every later one. The counter shows how often factMinutes asked.
    date::setClockForTesting([&readings] {
        return readings++ == 0 ? date::LocalTime{2026, 3, 2, 23, 59, 59} : date::LocalTime{2026, 3, 3, 0, 0, 0};
    });
    const TaskInstance running = task(TaskStatus::in_progress, 30, "2026-03-02 23:00");
    EXPECT_EQ(factMinutes(running), 59);
    // A count of one proves that the first call took its date and its time from a single reading.
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(factMinutes(running), 60);
    // Resetting here keeps the fake clock from leaking into later tests. The EXPECTs above do not
    // abort on failure, so this line always runs.
    date::setClockForTesting(nullptr);
    // With "now" given explicitly the clock is not consulted, so the result is simply 23:00 to
    // 23:30.
    EXPECT_EQ(factMinutes(running, date::absMin("2026-03-02 23:30")), 30);
}

// Kind 0 gives the Monday-to-Sunday week holding the selected day. Kind 1, and any kind other than
// 0 and 2, gives the calendar month: February 2028 has 29 days, while February 2100 has 28 because
// 2100 is not divisible by 400. Kind 2 takes the free dates instead. With no start it becomes the
// three days up to the given today. An empty end, or an end before the start, collapses to the
// start day. A span from 2025 to 2026 is kept whole, 365 + 365 = 730 days.
TEST(TimeScope, PeriodsFromTheSelectedDayOrTheFreeDates) {
    ScopedLang lang(Lang::En);
    const struct {
        int kind;
        const char* selected;
        const char* freeFrom;
        const char* freeTo;
        const char* from;
        const char* to;
        int days;
        const char* label;
    } cases[] = {
        {0, "2026-03-15", "", "", "2026-03-09", "2026-03-15", 7, "week"},           // a Sunday
        {0, "2026-03-09", "", "", "2026-03-09", "2026-03-15", 7, "week"},           // a Monday
        {1, "2028-02-10", "", "", "2028-02-01", "2028-02-29", 29, "month"},
        {1, "2100-02-10", "", "", "2100-02-01", "2100-02-28", 28, "month"},
        {7, "2026-12-31", "", "", "2026-12-01", "2026-12-31", 31, "month"},         // any other kind
        {2, "2026-01-01", "", "2026-09-09", "2026-03-09", "2026-03-11", 3, "mon 09.03 — wed 11.03"},
        {2, "2026-01-01", "2026-03-20", "2026-03-18", "2026-03-20", "2026-03-20", 1, "fri 20.03 — fri 20.03"},
        {2, "2026-01-01", "2026-03-20", "", "2026-03-20", "2026-03-20", 1, "fri 20.03 — fri 20.03"},
        {2, "2026-01-01", "2025-01-01", "2026-12-31", "2025-01-01", "2026-12-31", 730, "wed 01.01 — thu 31.12"},
    };
    for (const auto& c : cases) {
        // A fresh state for each case keeps dates written back by one free-period case from
        // feeding the next.
        UiState state;
        state.timePeriod = c.kind;
        state.date = c.selected;
        state.timeFrom = c.freeFrom;
        state.timeTo = c.freeTo;
        const timescreen::Scope scope = timescreen::currentScope(state, "2026-03-11");  // a Wednesday
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.selected + " " + c.freeFrom + ".." + c.freeTo);
        EXPECT_EQ(scope.from, c.from);
        EXPECT_EQ(scope.to, c.to);
        EXPECT_EQ(scope.days, c.days);
        EXPECT_EQ(scope.label, c.label);
        // Only the free period writes its dates back.
        EXPECT_EQ(state.timeFrom, c.kind == 2 ? c.from : c.freeFrom);
        EXPECT_EQ(state.timeTo, c.kind == 2 ? c.to : c.freeTo);
    }
}

// The percentage is done × 100 / total, truncated: 3 of 4 gives 75, and 2 of 3 gives 66, not 67.
// Pending and postponed instances count in the total. A row with count 0 holds only running
// minutes and adds no instance. With no rows the percentage is 0.
TEST(TimeCounts, CompletionCountsEveryInstanceAndRoundsDown) {
    const struct {
        std::vector<TaskTimeTotals> rows;
        int percent, total, done, running, skipped, postponed;
    } cases[] = {
        {{}, 0, 0, 0, 0, 0, 0},
        {{totals("2026-03-02", "work", TaskStatus::done, 3, 0, 0),
          totals("2026-03-02", "work", TaskStatus::postponed, 1, 0, 0)},
         75, 4, 3, 0, 0, 1},
        {{totals("2026-03-02", "work", TaskStatus::done, 2, 0, 0),
          totals("2026-03-03", "meal", TaskStatus::pending, 1, 0, 0)},
         66, 3, 2, 0, 0, 0},
        {{totals("2026-03-02", "work", TaskStatus::in_progress, 1, 30, 0),
          totals("2026-03-02", "work", TaskStatus::in_progress, 0, 0, 95),  // its running minutes
          totals("2026-03-02", "work", TaskStatus::skipped, 2, 0, 0)},
         0, 3, 0, 1, 2, 0},
    };
    for (const auto& c : cases) {
        const timescreen::StatusCounts counts = timescreen::countStatuses(c.rows);
        EXPECT_EQ(timescreen::completionPercent(counts), c.percent);
        EXPECT_EQ(counts.total, c.total);
        EXPECT_EQ(counts.done, c.done);
        EXPECT_EQ(counts.running, c.running);
        EXPECT_EQ(counts.skipped, c.skipped);
        EXPECT_EQ(counts.postponed, c.postponed);
    }
}

// periodTasks measures each running instance at the given "now", 09:00 to 10:00 = 60, and appends
// that as an extra row for the same person. The row has count 0 and plan 0, so the running task is
// still counted once and its plan is not doubled.
TEST(TimePeriodTasks, RunningMinutesJoinTheSumsAtTheFramesNow) {
    TaskInstance running = task(TaskStatus::in_progress, 30, "2026-03-02 09:00");
    running.person_id = 7;
    running.category = "work";
    const timescreen::PeriodTasks period = timescreen::periodTasks(
        {totals("2026-03-02", "work", TaskStatus::in_progress, 1, 30, 0, 7)},
        {running, task(TaskStatus::skipped, 20)}, date::absMin("2026-03-02 10:00"));
    // Only the running instance adds a row; the skipped one adds none, which leaves two rows.
    ASSERT_EQ(period.totals.size(), 2u);
    EXPECT_EQ(period.totals[1].actual_min, 60);
    EXPECT_EQ(period.totals[1].count, 0);
    EXPECT_EQ(period.totals[1].planned_min, 0);
    EXPECT_EQ(period.totals[1].person_id, 7);
    EXPECT_EQ(timescreen::countStatuses(period.totals).running, 1);
    EXPECT_EQ(timescreen::runningInstances(period.notable).size(), 1u);
}

// The window is the seven days 03-02 to 03-08, so the rows for 03-01 and 03-09 fall out. The plan
// counts both the postponed day and its copy: day 1 gets 30, and day 2 gets 30 + 40 = 70. The fact
// for day 2 is 55 + 35 = 90, including the running minutes. maxValue is the largest plan or fact
// value.
TEST(TimePlanFact, PerDaySumsAndTheirTotals) {
    const std::vector<TaskTimeTotals> rows = {
        totals("2026-03-01", "work", TaskStatus::done, 1, 60, 60),       // before the period
        totals("2026-03-02", "work", TaskStatus::skipped, 1, 60, 0),     // plan only
        totals("2026-03-03", "work", TaskStatus::postponed, 1, 30, 0),   // its old day…
        totals("2026-03-04", "work", TaskStatus::pending, 1, 30, 0),     // …and its copy
        totals("2026-03-04", "meal", TaskStatus::done, 2, 40, 55),
        totals("2026-03-04", "work", TaskStatus::in_progress, 0, 0, 35), // running minutes
        totals("2026-03-09", "work", TaskStatus::done, 1, 60, 60),       // after the period
    };
    const timescreen::PlanFactSeries series = timescreen::planFactByDay(rows, "2026-03-02", 7);
    EXPECT_EQ(series.plan, (std::vector<int>{60, 30, 70, 0, 0, 0, 0}));
    EXPECT_EQ(series.fact, (std::vector<int>{0, 0, 90, 0, 0, 0, 0}));
    EXPECT_EQ(series.maxValue, 90);
    EXPECT_EQ(series.totalPlan, 160);
    EXPECT_EQ(series.totalFact, 90);

    // With no rows the days are still present at zero, and maxValue is kept at 1 rather than 0.
    const timescreen::PlanFactSeries empty = timescreen::planFactByDay({}, "2026-03-02", 7);
    EXPECT_EQ(empty.plan, std::vector<int>(7, 0));
    EXPECT_EQ(empty.maxValue, 1);
    // A length of zero days yields empty series.
    EXPECT_TRUE(timescreen::planFactByDay(rows, "2026-03-02", 0).plan.empty());
}

// The text is actual / planned with two decimals: 99 / 90 gives 1.10 and 1 / 3 gives 0.33. A zero
// plan gives 0.00 whatever the actual is.
TEST(TimePlanFact, AccuracyLine) {
    const struct {
        long long actual, planned;
        const char* text;
    } cases[] = {{90, 120, "0.75"}, {45, 0, "0.00"}, {0, 0, "0.00"}, {99, 90, "1.10"}, {150, 120, "1.25"},
                 {1, 3, "0.33"}};
    for (const auto& c : cases) EXPECT_EQ(timescreen::accuracyText(c.actual, c.planned), c.text);
}

// A 7-day period shows short weekday names. The 31- and 45-day periods show the day of the month.
TEST(TimePlanFact, DayLabelsByTheLengthOfThePeriod) {
    ScopedLang lang(Lang::En);
    EXPECT_EQ(timescreen::dayLabel("2026-03-02", 0, 7, 500), "Mon");
    EXPECT_EQ(timescreen::dayLabel("2026-03-08", 6, 7, 500), "Sun");
    EXPECT_EQ(timescreen::dayLabel("2026-03-05", 4, 31, 500), "5");
    EXPECT_EQ(timescreen::dayLabel("2026-03-05", 4, 45, 500), "5");
    // 90 days over 700 pixels: every 5th day, trunc(90 · 38 / 700) + 1.
    EXPECT_EQ(timescreen::dayLabelStep(90, 700), 5);
    // With a step of 5, index 10 gets a dd.mm label and index 11 gets none.
    EXPECT_EQ(timescreen::dayLabel("2026-03-05", 10, 90, 700), "05.03");
    EXPECT_EQ(timescreen::dayLabel("2026-03-06", 11, 90, 700), "");
    // 46 · 38 / 10000 truncates to 0, so every day is labelled.
    EXPECT_EQ(timescreen::dayLabelStep(46, 10000), 1);
}

// Listed categories come first in list order (work, meal, sleep), then unlisted keys
// alphabetically (abc, zzz). Listed keys without rows, such as general, produce no entry. Minutes
// are summed across days and statuses: work's plan is 60 + 60 = 120.
TEST(TimeByCategory, RowsInTheCategoryListsOrderThenByKey) {
    const std::vector<TaskTimeTotals> rows = {
        totals("2026-03-02", "zzz", TaskStatus::done, 1, 10, 10),
        totals("2026-03-02", "sleep", TaskStatus::done, 1, 480, 450),
        totals("2026-03-02", "work", TaskStatus::done, 1, 60, 50),
        totals("2026-03-03", "work", TaskStatus::skipped, 1, 60, 0),
        totals("2026-03-03", "abc", TaskStatus::pending, 1, 0, 0),
        totals("2026-03-04", "meal", TaskStatus::in_progress, 0, 0, 20),
    };
    const std::vector<std::string> listed = {"general", "work", "meal", "workout", "cooking", "finance", "time", "sleep"};
    const std::vector<timescreen::CategoryMinutes> categories = timescreen::categoryMinutes(rows, listed);
    const struct {
        const char* key;
        int planned, actual;
    } expected[] = {{"work", 120, 50}, {"meal", 0, 20}, {"sleep", 480, 450}, {"abc", 0, 0}, {"zzz", 10, 10}};
    ASSERT_EQ(categories.size(), std::size(expected));
    for (std::size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(categories[i].key, expected[i].key);
        EXPECT_EQ(categories[i].planned, expected[i].planned);
        EXPECT_EQ(categories[i].actual, expected[i].actual);
    }
    // The scale is the largest plan or actual, here sleep's 480. With no categories it stays at 1.
    EXPECT_EQ(timescreen::categoryScale(categories), 480);
    EXPECT_EQ(timescreen::categoryScale({}), 1);
}

TEST(TimeMembers, GreenForTheMostFaintForNoneAndInTheMembersOrder) {
    ScopedLang lang(Lang::En);
    // Rows follow the member list. Id 9 is not a member and is dropped, while member 4, absent
    // from the minutes, gets 0. Both members tied at the maximum of 90 are green. Zero minutes
    // show as "—" in the faint colour.
    const auto rows = timescreen::memberMinutes({1, 2, 3, 4}, {{1, 90}, {2, 0}, {3, 90}, {9, 500}});
    ASSERT_EQ(rows.size(), 4u);
    const struct {
        long long id, minutes;
        const char* text;
        std::uint32_t colour;
    } expected[] = {{1, 90, "90 min", palette::kGreen},
                    {2, 0, "—", palette::kTextFaint},
                    {3, 90, "90 min", palette::kGreen},
                    {4, 0, "—", palette::kTextFaint}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].personId, expected[i].id);
        EXPECT_EQ(rows[i].minutes, expected[i].minutes);
        EXPECT_EQ(rows[i].text, expected[i].text);
        EXPECT_EQ(rows[i].colour, expected[i].colour);
    }
    // A nonzero total below the maximum, 10 against 30, is muted.
    EXPECT_EQ(timescreen::memberMinutes({1, 2}, {{1, 30}, {2, 10}})[1].colour, palette::kTextMuted);
    for (const auto& row : timescreen::memberMinutes({1, 2}, {})) EXPECT_EQ(row.colour, palette::kTextFaint);
    // Per-person sums include running-minute rows: 25 + 5 = 30.
    EXPECT_EQ(timescreen::actualByPerson({totals("2026-03-02", "work", TaskStatus::done, 1, 30, 25, 5),
                                          totals("2026-03-03", "work", TaskStatus::in_progress, 0, 0, 5, 5)})
                  .at(5),
              30);
}

// The threshold is the larger of 15 and a quarter of the plan, with integer division: 63 / 4 is
// 15, and 64 / 4 is 16.
TEST(TimeDeviations, ThresholdIsMaxOf15AndAQuarterOfThePlan) {
    const std::pair<int, int> cases[] = {{0, 15}, {60, 15}, {63, 15}, {64, 16}, {100, 25}, {120, 30}};
    for (auto [plan, threshold] : cases) EXPECT_EQ(timescreen::deviationThreshold(plan), threshold) << plan;
}

// Actual minutes are passed in, so the start stamp here only needs to be non-empty. A done task
// gets a row once the distance reaches the threshold. For a 60-minute plan that is 75 or 45, not
// 74 or 46. A running task gets a row at the first minute over plan. An empty start, a zero plan,
// or a pending status gives no row. A skipped task always gets the red cross.
TEST(TimeDeviations, RowsByStatusAndDistanceFromThePlan) {
    ScopedLang lang(Lang::En);
    const struct {
        TaskInstance instance;
        int actual;
        const char* glyph;  // "" = no row
        std::uint32_t colour;
        const char* text;
    } cases[] = {
        {task(TaskStatus::done, 60, "s"), 75, "↑", palette::kAmber, "actual over plan by 15 min (60 → 75)"},
        {task(TaskStatus::done, 60, "s"), 74, "", 0, ""},
        {task(TaskStatus::done, 60, "s"), 46, "", 0, ""},
        {task(TaskStatus::done, 60, "s"), 45, "↓", palette::kAmber, "actual under plan by 15 min (60 → 45)"},
        {task(TaskStatus::done, 100, "s"), 125, "↑", palette::kAmber, "actual over plan by 25 min (100 → 125)"},
        {task(TaskStatus::done, 100, "s"), 124, "", 0, ""},
        {task(TaskStatus::done, 100, "s"), 75, "↓", palette::kAmber, "actual under plan by 25 min (100 → 75)"},
        {task(TaskStatus::done, 60, ""), 200, "", 0, ""},  // never started
        {task(TaskStatus::done, 0, "s"), 200, "", 0, ""},
        {task(TaskStatus::in_progress, 30, "s"), 31, "↑", palette::kAmber,
         "in progress · already +1 min over plan 30 → 31+"},
        {task(TaskStatus::in_progress, 30, "s"), 30, "", 0, ""},
        {task(TaskStatus::in_progress, 0, "s"), 300, "", 0, ""},
        {task(TaskStatus::pending, 30, "s"), 300, "", 0, ""},
        {task(TaskStatus::skipped, 0), 0, "✗", palette::kRed, "skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.instance.duration_min) + " → " + std::to_string(c.actual));
        const auto row = timescreen::deviationOf(c.instance, c.actual);
        if (!*c.glyph) {
            EXPECT_FALSE(row.has_value());
            continue;
        }
        ASSERT_TRUE(row.has_value());
        EXPECT_STREQ(row->glyph, c.glyph);
        EXPECT_EQ(row->colour, c.colour);
        EXPECT_EQ(row->text, c.text);
        // The row points at the instance it was given, so the instance must outlive the row.
        EXPECT_EQ(row->instance, &c.instance);
    }
    // A postponed task names the target day's weekday and date in grey. With no target date, the
    // text ends at the arrow.
    TaskInstance postponed = task(TaskStatus::postponed, 30);
    postponed.postponed_to_date = "2026-03-03";
    EXPECT_EQ(timescreen::deviationOf(postponed, 0)->text, "postponed → tue 03.03");
    EXPECT_EQ(timescreen::deviationOf(postponed, 0)->colour, palette::kSeriesGrey);
    postponed.postponed_to_date = "";
    EXPECT_EQ(timescreen::deviationOf(postponed, 0)->text, "postponed → ");
}

// Rows come newest date first. The running task counts up to "now": 09:00 to 09:31 is 31 minutes,
// one over its plan, so it gets a row. At 09:30 it sits exactly on plan and drops out, leaving the
// two skipped rows. The pending task never gets a row.
TEST(TimeDeviations, NewestDateFirstWithRunningTasksMeasuredAtNow) {
    const std::vector<TaskInstance> instances = {
        task(TaskStatus::skipped, 30, "", "", "2026-03-12"),
        task(TaskStatus::in_progress, 30, "2026-03-14 09:00", "", "2026-03-14"),
        task(TaskStatus::skipped, 30, "", "", "2026-03-13"),
        task(TaskStatus::pending, 30, "", "", "2026-03-15"),
    };
    const long long now = date::absMin("2026-03-14 09:31");
    std::vector<std::string> dates;
    for (const auto& row : timescreen::deviations(instances, now)) dates.push_back(row.instance->date);
    EXPECT_EQ(dates, (std::vector<std::string>{"2026-03-14", "2026-03-13", "2026-03-12"}));
    EXPECT_EQ(timescreen::deviations(instances, date::absMin("2026-03-14 09:30")).size(), 2u);
    EXPECT_TRUE(timescreen::deviations({}, now).empty());
}

}  // namespace
