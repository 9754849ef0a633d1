/*
 * Checks the repository's read-side queries over task instances: day and range listings,
 * per-status stats, multi-profile listings, reminder windows, open timed tasks, month-cell figures
 * and per-day counts. Each test builds one-time series through addTask so every instance sits on a
 * chosen date and start time, then compares the returned ids or counts. One display order holds
 * across the tests: by date, then timed instances by start time, then untimed ones, with ties
 * going to the lower id.
 */
#include <gtest/gtest.h>

#include "support/task_store_fixture.h"

namespace {

class TaskListingTest : public TaskStoreTest {
protected:
    // A one-time task of the profile on the date; its instance id.
    long long addTask(const std::string& date, const std::string& start, long long who = 0,
                      const std::string& title = "task") {
        // A who of 0 stands for the fixture's own profile.
        TaskSeries s = makeSeries(who ? who : person, RecurrenceKind::once, date);
        s.start_time = start;
        s.title = title;
        // The series is created first and then its instance is inserted for the same date, and the
        // instance id is returned.
        return tasks.insertInstanceIfMissing(create(s), date);
    }

    static std::vector<long long> idsOf(const std::vector<TaskInstance>& rows) {
        std::vector<long long> ids;
        for (const TaskInstance& t : rows) ids.push_back(t.id);
        return ids;
    }
};

// Compares all five status counts of a TaskStats in one call, in the order done, in progress,
// skipped, postponed, pending.
void expectStats(const TaskStats& s, int done, int inProgress, int skipped, int postponed, int pending) {
    EXPECT_EQ(s.done, done);
    EXPECT_EQ(s.inProgress, inProgress);
    EXPECT_EQ(s.skipped, skipped);
    EXPECT_EQ(s.postponed, postponed);
    EXPECT_EQ(s.pending, pending);
}

TEST_F(TaskListingTest, ADayListsTimedByTimeThenUntimedByCreation) {
    long long nine = addTask("2024-05-10", "09:00");
    long long untimedA = addTask("2024-05-10", "");
    long long half7 = addTask("2024-05-10", "07:30");
    long long untimedB = addTask("2024-05-10", "");
    long long nineAgain = addTask("2024-05-10", "09:00");
    addTask("2024-05-11", "06:00");

    // Timed tasks come first by start time, with 07:30 first and then the two 09:00 tasks in id
    // order. The untimed tasks follow in the order they were made, and the 2024-05-11 task falls
    // outside the day.
    const std::vector<long long> expected = {half7, nine, nineAgain, untimedA, untimedB};
    EXPECT_EQ(idsOf(tasks.instancesForDate(person, "2024-05-10")), expected);
    EXPECT_EQ(idsOf(tasks.instancesForRange(person, "2024-05-10", "2024-05-10")), expected);
    EXPECT_TRUE(tasks.instancesForDate(person, "2024-05-12").empty());
    // A day with no tasks gives all-zero stats rather than an error.
    expectStats(tasks.statsForDate(person, "2024-05-12"), 0, 0, 0, 0, 0);
}

TEST_F(TaskListingTest, ARangeListsDayByDayBothEndsIncluded) {
    long long d3late = addTask("2024-05-03", "20:00");
    long long d1untimed = addTask("2024-05-01", "");
    long long d2 = addTask("2024-05-02", "12:00");
    long long d1early = addTask("2024-05-01", "06:00");
    addTask("2024-04-30", "06:00");
    addTask("2024-05-04", "06:00");

    // Both end dates are included, and the 04-30 and 05-04 tasks fall outside. On 05-01 the 06:00
    // task comes before the untimed one even though it was added later.
    EXPECT_EQ(idsOf(tasks.instancesForRange(person, "2024-05-01", "2024-05-03")),
              (std::vector<long long>{d1early, d1untimed, d2, d3late}));
    EXPECT_EQ(tasks.statsForRange(person, "2024-05-01", "2024-05-03").total(), 4);
    // A range whose start is after its end yields an empty listing and zero stats.
    EXPECT_TRUE(tasks.instancesForRange(person, "2024-05-03", "2024-05-01").empty());
    expectStats(tasks.statsForRange(person, "2024-05-03", "2024-05-01"), 0, 0, 0, 0, 0);
}

TEST_F(TaskListingTest, StatsCountUnknownWordsAsPending) {
    const char* words[] = {"done", "done", "in_progress", "skipped", "postponed", "pending", "Done", "", "archived"};
    // Each status word is written raw with setInstanceColumn on a fresh untimed task, bypassing
    // the repository's own writers.
    for (const char* word : words) setInstanceColumn(addTask("2024-05-10", ""), "status", word);

    const TaskStats stats = tasks.statsForDate(person, "2024-05-10");
    // Exact words land in their own bucket. "Done", "" and "archived" join the one real "pending",
    // giving 4 pending out of 9.
    expectStats(stats, 2, 1, 1, 1, 4);
    // The total matches the listing size, so no row is dropped from the stats.
    EXPECT_EQ(stats.total(), static_cast<int>(tasks.instancesForDate(person, "2024-05-10").size()));
    expectStats(tasks.statsForRange(person, "2024-05-01", "2024-05-31"), 2, 1, 1, 1, 4);
}

TEST_F(TaskListingTest, APostponedTaskIsListedOnBothDates) {
    long long id = addTask("2024-05-10", "10:00");
    // The original stays on 05-10 as postponed and the copy sits on 05-11 as pending, so the range
    // counts 1 postponed and 1 pending.
    long long copy = tasks.postponeInstance(id, "2024-05-11");
    EXPECT_EQ(idsOf(tasks.instancesForRange(person, "2024-05-10", "2024-05-11")), (std::vector<long long>{id, copy}));
    expectStats(tasks.statsForRange(person, "2024-05-10", "2024-05-11"), 0, 0, 0, 1, 1);
}

TEST_F(TaskListingTest, SeveralProfilesInterleaveByTime) {
    long long other = insertPerson(db(), "B");
    long long third = insertPerson(db(), "C");
    long long mine10 = addTask("2024-05-10", "10:00");
    long long theirs8 = addTask("2024-05-10", "08:00", other);
    long long theirsNextDay = addTask("2024-05-11", "07:00", other);
    addTask("2024-05-10", "09:00", third);

    EXPECT_TRUE(tasks.instancesForPersons({}, "2024-05-01", "2024-05-31").empty());
    // The repeated person id does not duplicate rows, and the third profile's 09:00 task is
    // excluded. Rows from the listed profiles interleave by date, then time.
    EXPECT_EQ(idsOf(tasks.instancesForPersons({person, other, person}, "2024-05-10", "2024-05-11")),
              (std::vector<long long>{theirs8, mine10, theirsNextDay}));
    EXPECT_TRUE(tasks.instancesForPersons({999}, "2024-05-01", "2024-05-31").empty());
}

TEST_F(TaskListingTest, ReminderWindowFromNowToNowPlusLead) {
    struct Slot {
        const char* start;
        long long id;
    };
    std::vector<Slot> slots;
    // Each task's title is its start time, and the last one is untimed.
    for (const char* start : {"07:59", "08:00", "08:03", "08:05", "08:06", "23:55", "23:59", ""}) {
        slots.push_back({start, addTask("2024-05-10", start, 0, start)});
    }
    auto due = [&](const char* now, int lead) {
        std::vector<std::string> starts;
        for (const TaskInstance& t : tasks.dueForReminder(person, "2024-05-10", now, lead))
            starts.push_back(t.start_time);
        return starts;
    };
    using S = std::vector<std::string>;
    // The window is inclusive at both ends: from 08:00 with a lead of 5, tasks at 08:00 through
    // 08:05 are due, while 07:59 and 08:06 are not.
    EXPECT_EQ(due("08:00", 5), (S{"08:00", "08:03", "08:05"}));
    // A lead of 0 keeps only the exact minute, and a negative lead keeps nothing.
    EXPECT_EQ(due("08:00", 0), (S{"08:00"}));
    EXPECT_EQ(due("08:00", -1), S{});
    // 23:50 plus 9 is exactly 23:59, so both 23:55 and 23:59 fall inside the window.
    EXPECT_EQ(due("23:50", 9), (S{"23:55", "23:59"}));
    EXPECT_EQ(due("23:55", 5), S{}) << "a window that reaches midnight holds nothing";
    // 23:58 plus 120 passes midnight, so the window yields nothing, like the 23:55 case above.
    EXPECT_EQ(due("23:58", 120), S{});
    // 00:00 plus 1439 ends at 23:59, which covers every timed task of the day but never the
    // untimed one.
    EXPECT_EQ(due("00:00", 1439), (S{"07:59", "08:00", "08:03", "08:05", "08:06", "23:55", "23:59"}));
    // The largest int lead does not wrap round into a valid window and yields nothing.
    EXPECT_EQ(due("08:00", 2147483647), S{});
    // Only well-formed two-digit HH:MM times within range open a window. Hour 24, minute 60,
    // one-digit hours, other separators and padding all give an empty result.
    for (const char* bad : {"24:00", "12:60", "9:05", "", "08-00", " 8:00", "08:00 "})
        EXPECT_EQ(due(bad, 5), S{}) << bad;
    EXPECT_TRUE(tasks.dueForReminder(person, "2024-05-11", "08:00", 5).empty());
}

TEST_F(TaskListingTest, ReminderSkipsRemindedAndNonPendingTasks) {
    const char* statuses[] = {"in_progress", "done", "skipped", "postponed"};
    // These four tasks fall inside the window but are not pending, so all of them are excluded.
    for (const char* status : statuses) setInstanceColumn(addTask("2024-05-10", "08:01"), "status", status);
    long long reminded = addTask("2024-05-10", "08:02");
    tasks.markNotified({reminded});
    long long a = addTask("2024-05-10", "08:04");
    long long b = addTask("2024-05-10", "08:04");
    addTask("2024-05-10", "08:04", insertPerson(db(), "B"));

    // Only pending, unreminded tasks of this profile are kept, with the two 08:04 ties in id
    // order. The other profile's 08:04 task is left out.
    EXPECT_EQ(idsOf(tasks.dueForReminder(person, "2024-05-10", "08:00", 5)), (std::vector<long long>{a, b}));
}

TEST_F(TaskListingTest, OpenTimedTasksOfTheDay) {
    long long late = addTask("2024-05-10", "18:00");
    long long running = addTask("2024-05-10", "07:00");
    tasks.startInstance(running, "2024-05-10 07:00");
    long long flagged = addTask("2024-05-10", "12:00");
    tasks.markNotified({flagged});
    tasks.markWindowEndNotified({flagged});
    addTask("2024-05-10", "");
    for (const char* status : {"done", "skipped", "postponed"}) {
        setInstanceColumn(addTask("2024-05-10", "09:00"), "status", status);
    }
    addTask("2024-05-11", "09:00");

    // Pending and in-progress timed tasks of the date are kept whatever their notice flags,
    // ordered by start time. Untimed tasks, done, skipped and postponed tasks, and tasks on other
    // days drop out.
    EXPECT_EQ(idsOf(tasks.todayTimedOpen(person, "2024-05-10")), (std::vector<long long>{running, flagged, late}));
}

// The month cells' fold: each date's counts, its categories in the order the day lists them
// (timed by time, untimed last, ties by id, whatever order the rows were made in), and the first
// instance in that order that plans money.
TEST_F(TaskListingTest, DayFiguresFoldEachDateInTheDaysOwnOrder) {
    struct Row {
        std::string date, start, category, title, status;
        long long amount;
    };
    const Row rows[] = {
        {"2024-05-10", "", "meal", "Lunch", "postponed", 0},
        {"2024-05-10", "10:00", "finance", "Salary", "in_progress", 5000000},
        {"2024-05-10", "09:00", "work", "Code", "done", 0},
        {"2024-05-10", "09:00", "finance", "Rent", "skipped", -1500000},  // same time: the later id
        {"2024-05-10", "07:00", "workout", "Gym", "done", 0},
        {"2024-05-10", "", "sleep", "Sleep", "pending", 700},
        {"2024-05-10", "06:00", "meal", "Tea", "pending", 0},  // meal is met here first
        {"2024-05-11", "", "general", "Walk", "done", 0},
        {"2024-05-09", "08:00", "general", "Before", "pending", 100},  // outside the range
        {"2024-05-13", "08:00", "general", "After", "pending", 100},
    };
    // Each row becomes its own one-time series, so the array order sets the ids. The status is
    // written raw afterwards.
    for (const Row& row : rows) {
        TaskSeries s = makeSeries(person, RecurrenceKind::once, row.date);
        s.start_time = row.start;
        s.category = row.category;
        s.title = row.title;
        s.planned_amount_minor = row.amount;
        setInstanceColumn(tasks.insertInstanceIfMissing(create(s), row.date), "status", row.status);
    }
    // This task on 05-12 belongs to another profile, so this person has no figures for 05-12.
    addTask("2024-05-12", "08:00", insertPerson(db(), "B"));  // another profile's

    const std::vector<DayFigures> days = tasks.dayFigures(person, "2024-05-10", "2024-05-12");
    // Only dates holding this person's tasks get an entry, so the three-day range gives two
    // entries.
    ASSERT_EQ(days.size(), 2u);
    const DayFigures& busy = days[0];
    EXPECT_EQ(busy.date, "2024-05-10");
    // The total counts every status on 05-10. Done is 2 (Code and Gym), and in progress is 1
    // (Salary).
    EXPECT_EQ(busy.total, 7);
    EXPECT_EQ(busy.done, 2);
    EXPECT_EQ(busy.inProgress, 1);
    // The day order is Tea 06:00, Gym 07:00, Code 09:00, Rent 09:00, Salary 10:00, then untimed
    // Lunch and Sleep. Removing repeats gives meal, workout, work, finance, sleep, with meal
    // keeping Tea's place.
    EXPECT_EQ(busy.categories, (std::vector<std::string>{"meal", "workout", "work", "finance", "sleep"}));
    // Rent is the first instance in day order with a non-zero planned amount, ahead of Salary and
    // Sleep, and it counts even though it was skipped.
    EXPECT_EQ(busy.moneyTitle, "Rent");
    EXPECT_EQ(busy.moneyAmountMinor, -1500000);
    const DayFigures& quiet = days[1];
    EXPECT_EQ(quiet.date, "2024-05-11");
    EXPECT_EQ(quiet.total, 1);
    EXPECT_EQ(quiet.done, 1);
    EXPECT_EQ(quiet.categories, (std::vector<std::string>{"general"}));
    // A day with no planned money gives an empty title and an amount of 0.
    EXPECT_EQ(quiet.moneyTitle, "");
    EXPECT_EQ(quiet.moneyAmountMinor, 0);
    // A range whose start is after its end yields no entries.
    EXPECT_TRUE(tasks.dayFigures(person, "2024-05-12", "2024-05-10").empty());
}

TEST_F(TaskListingTest, ARangeSaysWhetherItHoldsMoreThanACount) {
    for (int i = 0; i < 3; ++i) addTask("2024-05-10", "");
    addTask("2024-05-11", "");
    // Four tasks across both days: the range holds more than 3, but not more than 4.
    EXPECT_TRUE(tasks.rangeHoldsMoreThan(person, "2024-05-10", "2024-05-11", 3));
    EXPECT_FALSE(tasks.rangeHoldsMoreThan(person, "2024-05-10", "2024-05-11", 4));
    // 05-10 alone holds exactly 3 tasks, which is not more than 3.
    EXPECT_FALSE(tasks.rangeHoldsMoreThan(person, "2024-05-10", "2024-05-10", 3));
    // With a limit of 0, any single task makes the answer true, and an empty range makes it false.
    EXPECT_TRUE(tasks.rangeHoldsMoreThan(person, "2024-05-10", "2024-05-10", 0));
    EXPECT_FALSE(tasks.rangeHoldsMoreThan(person, "2024-05-12", "2024-05-31", 0));
}

TEST_F(TaskListingTest, EachDaysFirstTasksInDisplayOrderAndTheCountsOfAll) {
    // 10 May: five tasks, two done; only the first three in the day's order are kept.
    const long long untimed = addTask("2024-05-10", "");
    const long long nine = addTask("2024-05-10", "09:00");
    const long long seven = addTask("2024-05-10", "07:00");
    const long long nineAgain = addTask("2024-05-10", "09:00");
    addTask("2024-05-10", "12:00");
    setInstanceColumn(untimed, "status", "done");
    setInstanceColumn(seven, "status", "done");
    const long long eleventh = addTask("2024-05-11", "");
    addTask("2024-05-09", "08:00");                               // before the range
    addTask("2024-05-10", "06:00", insertPerson(db(), "B"));   // another profile's

    // The 05-10 day order is 07:00, 09:00, 09:00 (lower id first), 12:00, then untimed. A cut at 3
    // keeps seven, nine and nineAgain, followed by the single task on 05-11.
    EXPECT_EQ(idsOf(tasks.firstInstancesPerDay(person, "2024-05-10", "2024-05-12", 3)),
              (std::vector<long long>{seven, nine, nineAgain, eleventh}));
    // With a limit of 100, all five tasks plus the one on 05-11 come back, while the 05-09 task
    // and the other profile's task stay excluded.
    EXPECT_EQ(idsOf(tasks.firstInstancesPerDay(person, "2024-05-10", "2024-05-12", 100)).size(), 6u);

    const std::vector<TaskRepository::DayCount> counts = tasks.dayCounts(person, "2024-05-10", "2024-05-12");
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].date, "2024-05-10");
    // The counts cover every task of the day, not only those the limit keeps: 5 in total, 2 of
    // them done.
    EXPECT_EQ(counts[0].total, 5);
    EXPECT_EQ(counts[0].done, 2);
    EXPECT_EQ(counts[1].date, "2024-05-11");
    EXPECT_EQ(counts[1].total, 1);
    EXPECT_EQ(counts[1].done, 0);
}

}  // namespace
