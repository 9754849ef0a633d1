// What the planner screens work out without drawing: week and month ranges, the month's day
// aggregates, running minutes, card texts, the day report's next task and money line, and the
// day popup's heading and counter.
#include <gtest/gtest.h>

#include "app/planner/planner_data.h"
#include "support/scoped_lang.h"

namespace {

using namespace planner;

// Builds an instance with just the fields the planner functions read. Planned amounts are in minor
// units, and a negative amount is an expense: -150050 shows as −1 500,50 ₽.
TaskInstance task(const std::string& date, const std::string& title, TaskStatus status = TaskStatus::pending,
                  const std::string& time = "", long long planned = 0, const std::string& category = "general") {
    TaskInstance i;
    i.date = date;
    i.title = title;
    i.status = status;
    i.start_time = time;
    i.planned_amount_minor = planned;
    i.category = category;
    return i;
}

date::LocalTime at(int y, int mo, int d, int h, int mi) { return {y, mo, d, h, mi, 0}; }

// Dates before 1970 and across a new year must both work. For example, 2026-01-01 is a Thursday,
// so its week runs from Monday 2025-12-29 to Sunday 2026-01-04.
TEST(PlannerRanges, AWeekRunsFromTheMondayOnOrBeforeTheDate) {
    const struct {
        const char* date;
        const char* monday;
        const char* sunday;
    } cases[] = {
        {"2025-03-03", "2025-03-03", "2025-03-09"},  // a Monday starts its own week
        {"2025-03-09", "2025-03-03", "2025-03-09"},  // a Sunday belongs to the Monday before
        {"2026-01-01", "2025-12-29", "2026-01-04"},  // across the new year
        {"1969-12-31", "1969-12-29", "1970-01-04"},  // before 1970
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const WeekRange week = weekOf(c.date);
        EXPECT_EQ(week.monday, c.monday);
        EXPECT_EQ(week.sunday, c.sunday);
    }
}

// The grid starts on the Monday on or before the 1st and ends 41 days later. September 2024 begins
// on a Sunday, so the grid starts on 2024-08-26, and 41 days on is 2024-10-06.
TEST(PlannerRanges, TheMonthGridIsAlwaysFortyTwoDaysFromAMonday) {
    const struct {
        const char* date;
        const char* start;
        const char* end;
    } cases[] = {
        {"2027-02-17", "2027-02-01", "2027-03-14"},  // the 1st is a Monday: the grid starts on it
        {"1969-11-20", "1969-10-27", "1969-12-07"},  // 1st on a Saturday, before 1970
        {"2025-03-31", "2025-02-24", "2025-04-06"},  // 1st on a Saturday
        {"2024-09-30", "2024-08-26", "2024-10-06"},  // 1st on a Sunday: six days of August first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const MonthGrid grid = monthGridOf(c.date);
        EXPECT_EQ(grid.start, c.start);
        EXPECT_EQ(grid.end, c.end);
        // weekday() numbers Monday as 0, and diffDays() counts the end date itself, so a grid of
        // 42 days spans 41.
        EXPECT_EQ(date::weekday(grid.start), 0);
        EXPECT_EQ(date::diffDays(grid.start, grid.end), kGridDays - 1);
    }
}

// The arrows ignore the day of the month and always land on the 1st, so a 31st never has to be
// clamped into a shorter month.
TEST(PlannerRanges, TheMonthArrowsGoToTheFirstOfTheNeighbouringMonths) {
    EXPECT_EQ(firstOfPreviousMonth("2025-01-31"), "2024-12-01");
    EXPECT_EQ(firstOfNextMonth("2025-12-31"), "2026-01-01");
    EXPECT_EQ(firstOfNextMonth("2024-01-31"), "2024-02-01");
    EXPECT_EQ(firstOfPreviousMonth("1970-01-15"), "1969-12-01");
}

TEST(DayAggregates, KeepTheStoresFiguresByDateWithTheMoneyLineWrittenOut) {
    // Each figure gives the date, total, done and in-progress counts, the categories, and a money
    // title with its amount in minor units. -1500000 becomes the amount 15 000 ₽.
    const std::vector<DayFigures> figures = {
        {"2025-03-05", 6, 2, 1, {"workout", "finance", "meal"}, "Rent", -1500000},
        {"2025-03-06", 1, 0, 0, {"general"}, "", 0},
    };
    const auto days = aggregateDays(figures);
    ASSERT_EQ(days.size(), 2u);
    const DayAgg& busy = days.at("2025-03-05");
    EXPECT_EQ(busy.total, 6);
    EXPECT_EQ(busy.done, 2);
    EXPECT_EQ(busy.inProgress, 1);
    EXPECT_EQ(busy.categories, (std::vector<std::string>{"workout", "finance", "meal"}));
    EXPECT_EQ(busy.moneyLine, "Rent · −15 000 ₽");
    const DayAgg& quiet = days.at("2025-03-06");
    EXPECT_EQ(quiet.total, 1);
    // An empty title with a zero amount gives no money line. A date absent from the figures gets
    // no map entry at all.
    EXPECT_EQ(quiet.moneyLine, "");
    EXPECT_EQ(days.count("2025-03-07"), 0u);
}

TEST(RunningMinutes, CountFromTheStartStampAcrossMidnight) {
    // 23:30 to 00:45 the next day is 75 minutes, and two whole days come to 2880. A start after
    // now, an empty stamp or a stamp without two-digit fields all give 0.
    EXPECT_EQ(runningMinutes("2025-03-04 23:30", at(2025, 3, 5, 0, 45)), 75);
    EXPECT_EQ(runningMinutes("2025-03-05 09:30", at(2025, 3, 5, 10, 15)), 45);
    EXPECT_EQ(runningMinutes("2025-03-03 10:00", at(2025, 3, 5, 10, 0)), 2880);
    EXPECT_EQ(runningMinutes("2025-03-05 11:00", at(2025, 3, 5, 10, 0)), 0);  // clock set back
    EXPECT_EQ(runningMinutes("", at(2025, 3, 5, 10, 0)), 0);
    EXPECT_EQ(runningMinutes("2025-03-05 9:3", at(2025, 3, 5, 10, 0)), 0);  // not a whole stamp
    EXPECT_EQ(startedTime("2025-03-05 09:30"), "09:30");
    EXPECT_EQ(startedTime("2025-03-05"), "");
}

TEST(WeekCards, TextByStatus) {
    // The language is fixed because the weekday abbreviation in a postponed card depends on it.
    ScopedLang lang(Lang::En);
    TaskInstance postponed = task("2025-03-05", "Call", TaskStatus::postponed, "09:00");
    postponed.postponed_to_date = "2025-03-06";
    EXPECT_EQ(weekCardText(postponed), "09:00 Call → thu 06.03");
    postponed.postponed_to_date = "";
    EXPECT_EQ(weekCardText(postponed), "09:00 Call");
    // An untimed card shows --:-- in place of a time. Kopecks are written with a comma only when
    // they are not zero, so 200000 shows as +2 000 ₽. A running task gets the ▶ prefix.
    EXPECT_EQ(weekCardText(task("2025-03-05", "Rent", TaskStatus::pending, "", -150050)), "--:-- Rent · −1 500,50 ₽");
    EXPECT_EQ(weekCardText(task("2025-03-05", "Pay", TaskStatus::in_progress, "10:00", 200000)),
              "▶ 10:00 Pay · +2 000 ₽");
}

TEST(NextTask, TodayOnlyOffersTimedTasksStillAhead) {
    const std::vector<TaskInstance> instances = {
        task("2025-03-05", "Past", TaskStatus::pending, "09:00"),
        task("2025-03-05", "Done", TaskStatus::done, "11:00"),
        task("2025-03-05", "Later", TaskStatus::pending, "12:00"),
        task("2025-03-05", "Untimed", TaskStatus::pending),
    };
    // The arguments are the instances, the day shown, today and the time now. On today only tasks
    // that are timed, not done and at or after now are offered, so a 12:00 task still counts at
    // 12:00.
    EXPECT_EQ(nextTaskText(instances, "2025-03-05", "2025-03-05", "10:15"), "12:00 Later");
    EXPECT_EQ(nextTaskText(instances, "2025-03-05", "2025-03-05", "12:00"), "12:00 Later");  // not earlier
    EXPECT_EQ(nextTaskText(instances, "2025-03-05", "2025-03-05", "12:01"), "");  // the untimed one never
    // When the day shown is not today, the first instance is offered whatever its time. An untimed
    // task then shows without a time prefix.
    EXPECT_EQ(nextTaskText(instances, "2025-03-05", "2025-03-04", "23:00"), "09:00 Past");  // another day: the first
    const std::vector<TaskInstance> untimed = {task("2025-03-06", "Untimed")};
    EXPECT_EQ(nextTaskText(untimed, "2025-03-06", "2025-03-05", "10:15"), "Untimed");
}

TEST(DayMoney, IncomeTakenAndTheOpenTasksPlannedExpenses) {
    FinanceTransaction income;
    income.kind = FinanceKind::income;
    income.amount_minor = 200000;
    FinanceTransaction expense;  // a completed expense task's operation is not income
    expense.kind = FinanceKind::expense;
    expense.amount_minor = 35000;
    const std::vector<TaskInstance> instances = {
        task("d", "Open", TaskStatus::pending, "", -50000),
        task("d", "Running", TaskStatus::in_progress, "", -15000),
        task("d", "Paid", TaskStatus::done, "", -35000),
        task("d", "Skipped", TaskStatus::skipped, "", -99900),
        task("d", "Income plan", TaskStatus::pending, "", 100000),
    };
    // Income comes from the transactions and expenses from open tasks only: pending −500 plus
    // running −150 gives −650 ₽. Done and skipped tasks, positive plans and expense transactions
    // are left out.
    EXPECT_EQ(dayMoneyAmounts({income, expense}, instances), "+2 000 ₽ · −650 ₽");
    EXPECT_EQ(dayMoneyAmounts({expense}, instances), "−650 ₽");
    EXPECT_EQ(dayMoneyAmounts({income}, {}), "+2 000 ₽");
    // With no income and no open expense, the money line is empty.
    EXPECT_EQ(dayMoneyAmounts({expense}, {task("d", "Paid", TaskStatus::done, "", -35000)}), "");
}

TEST(DayPopupTexts, HeadingAndCounterInBothLanguages) {
    ScopedLang lang(Lang::En);
    EXPECT_EQ(popupHeading("2025-01-05"), "Sunday, 05 January 2025");
    // The language can change inside the scope; ScopedLang still restores the earlier language
    // afterwards. The Russian month names take the genitive form.
    setLang(Lang::Ru);
    EXPECT_EQ(popupHeading("2025-01-05"), "воскресенье, 05 января 2025");
    EXPECT_EQ(popupHeading("1969-11-03"), "понедельник, 03 ноября 1969");
    DayAgg agg;
    agg.done = 2;
    agg.total = 5;
    EXPECT_EQ(popupCounter(&agg), "2/5");
    agg.inProgress = 1;
    EXPECT_EQ(popupCounter(&agg), "2/5 · ▶ 1");
    // A day without an aggregate gets an empty counter. The ▶ part appears only when some task is
    // in progress.
    EXPECT_EQ(popupCounter(nullptr), "");
}

}  // namespace
