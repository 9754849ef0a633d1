// The time screen's reads: the period summed per date, profile, category and status, and the
// instances that differ notably from their plan.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/task_store_fixture.h"

namespace {

// Builds its instances through add, one per task, each on a one-off series of its own, so every
// call yields exactly one instance on the given date.
class TaskTimeReadsTest : public TaskStoreTest {
protected:
    // One instance to set up. Fields after plan have defaults so brace lists can stop early. Empty
    // started or completed strings are written as empty, and a who of 0 means the fixture's
    // person.
    struct Task {
        const char* date;
        const char* status;
        int plan;
        const char* started = "";
        const char* completed = "";
        const char* category = "general";
        long long who = 0;
        const char* start = "";
    };

    // Makes the series with the plan as its duration and inserts its instance. It then writes
    // status, started_at and completed_at straight into the row, so a test can set any status and
    // times, including ones the store's own actions would not produce.
    long long add(const Task& t) {
        TaskSeries s = makeSeries(t.who ? t.who : person, RecurrenceKind::once, t.date);
        s.duration_min = t.plan;
        s.category = t.category;
        s.start_time = t.start;
        s.title = std::string(t.status) + " " + std::to_string(t.plan);
        const long long id = tasks.insertInstanceIfMissing(create(s), t.date);
        setInstanceColumn(id, "status", t.status);
        setInstanceColumn(id, "started_at", t.started);
        setInstanceColumn(id, "completed_at", t.completed);
        return id;
    }

    // Keeps the ids in the order notableInstances returns them, so comparisons check order as well
    // as membership.
    std::vector<long long> notableIds(const std::vector<long long>& who, const char* from, const char* to) {
        std::vector<long long> ids;
        for (const TaskInstance& t : tasks.notableInstances(who, from, to)) ids.push_back(t.id);
        return ids;
    }
};

TEST_F(TaskTimeReadsTest, TotalsSumPlanAndDoneMinutesPerDateProfileCategoryAndStatus) {
    const long long other = insertPerson(db(), "B");
    add({"2026-03-01", "done", 60, "2026-03-01 23:50", "2026-03-02 00:20", "work"});  // 30 across midnight
    add({"2026-03-01", "done", 60, "2026-03-01 09:00", "2026-03-01 10:15", "work"});  // 75
    add({"2026-03-01", "done", 45, "", "2026-03-01 10:15", "work"});                 // no start: the plan
    add({"2026-03-01", "in_progress", 30, "2026-03-01 08:00", "", "work"});         // the reader adds it
    add({"2026-03-01", "skipped", 20, "", "", "work"});
    add({"2026-03-01", "archived", 10, "", "", "work"});                             // reads pending
    add({"2026-03-02", "done", 15, "2026-03-02 07:00", "2026-03-02 07:10", "sleep"});
    add({"2026-03-02", "done", 15, "", "", "sleep", other});
    add({"2026-02-28", "done", 15, "", "", "sleep"});                                // outside the range

    // Both end dates count: the two 2026-03-02 instances are in, and the 2026-02-28 one is out.
    std::vector<TaskTimeTotals> rows = tasks.timeTotals({person, other}, "2026-03-01", "2026-03-02");
    struct Expected {
        const char* date;
        long long who;
        const char* category;
        TaskStatus status;
        int count, planned, actual;
    };
    // Done work on 2026-03-01 is three instances planned 60+60+45=165 with actual 30+75+45=150,
    // the last 45 being the plan of the one with no start. The running instance shows 0 actual
    // here, and the archived one is summed under pending. The list also fixes the row order.
    const std::vector<Expected> expected = {
        {"2026-03-01", person, "work", TaskStatus::pending, 1, 10, 0},
        {"2026-03-01", person, "work", TaskStatus::done, 3, 165, 150},
        {"2026-03-01", person, "work", TaskStatus::in_progress, 1, 30, 0},
        {"2026-03-01", person, "work", TaskStatus::skipped, 1, 20, 0},
        {"2026-03-02", person, "sleep", TaskStatus::done, 1, 15, 10},
        {"2026-03-02", other, "sleep", TaskStatus::done, 1, 15, 15},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date, expected[i].date);
        EXPECT_EQ(rows[i].person_id, expected[i].who);
        EXPECT_EQ(rows[i].category, expected[i].category);
        EXPECT_EQ(rows[i].status, expected[i].status);
        EXPECT_EQ(rows[i].count, expected[i].count);
        EXPECT_EQ(rows[i].planned_min, expected[i].planned);
        EXPECT_EQ(rows[i].actual_min, expected[i].actual);
    }
    // An empty profile list gives no rows, not every profile's rows.
    EXPECT_TRUE(tasks.timeTotals({}, "2026-03-01", "2026-03-02").empty());
    // Only the other profile's 2026-03-02 sleep row is returned.
    EXPECT_EQ(tasks.timeTotals({other}, "2026-03-01", "2026-03-02").size(), 1u);
}

TEST_F(TaskTimeReadsTest, NotableAreSkippedPostponedRunningAndDoneOutsideTheThreshold) {
    // The threshold is max(15, plan / 4): 15 up to a plan of 63 minutes, 16 for 64, 25 for 100.
    const struct {
        int plan;
        const char* completed;  // started at 09:00
        bool notable;
    } done[] = {
        {60, "2026-03-01 10:15", true},  {60, "2026-03-01 10:14", false}, {60, "2026-03-01 09:46", false},
        {60, "2026-03-01 09:45", true},  {100, "2026-03-01 11:05", true}, {100, "2026-03-01 11:04", false},
        {100, "2026-03-01 10:15", true}, {63, "2026-03-01 10:18", true},  {64, "2026-03-01 10:19", false},
        {64, "2026-03-01 10:20", true},  {0, "2026-03-01 12:00", false},  {60, "2026-03-01 09:00", false},
        {60, "", false},
    };
    // With every instance started at 09:00: plan 60 done at 10:15 is 75 minutes, 15 over, so it is
    // notable, while 10:14 is 14 over and is not. A deviation equal to the threshold counts: plan
    // 100 done at 11:05 is 25 over, and plan 64 done at 10:20 is 16 over. A zero plan, a
    // zero-minute run and a missing completion are expected not to be notable.
    std::vector<long long> expected;
    for (const auto& d : done) {
        const long long id = add({"2026-03-01", "done", d.plan, "2026-03-01 09:00", d.completed});
        if (d.notable) expected.push_back(id);
    }
    add({"2026-03-01", "done", 60, "", "2026-03-01 12:00"});  // never started: no deviation
    add({"2026-03-01", "pending", 60});
    const long long skipped = add({"2026-03-01", "skipped", 0});
    const long long postponed = add({"2026-03-01", "postponed", 0});
    const long long running = add({"2026-03-01", "in_progress", 0, "2026-03-01 08:00"});
    // Skipped, postponed and running instances are expected whatever their plan, which is 0 here.
    expected.insert(expected.end(), {skipped, postponed, running});
    std::sort(expected.begin(), expected.end());  // untimed instances list in the order they were made

    EXPECT_EQ(notableIds({person}, "2026-03-01", "2026-03-01"), expected);
    EXPECT_TRUE(notableIds({}, "2026-03-01", "2026-03-01").empty());
}

// The expected order runs by date, then by start time within a date, across both profiles and
// regardless of creation order. On 2026-03-01 the 09:00 instance comes before the one with no
// start time.
TEST_F(TaskTimeReadsTest, NotableComeInListOrderOverSeveralProfiles) {
    const long long other = insertPerson(db(), "B");
    const long long late = add({"2026-03-02", "skipped", 30, "", "", "general", person, "18:00"});
    const long long untimed = add({"2026-03-01", "skipped", 30, "", "", "general", other});
    const long long early = add({"2026-03-02", "skipped", 30, "", "", "general", other, "07:00"});
    const long long morning = add({"2026-03-01", "postponed", 30, "", "", "general", person, "09:00"});
    // This date is past the range, and the next row belongs to a profile that is not asked for.
    add({"2026-03-03", "skipped", 30});
    add({"2026-03-01", "skipped", 30, "", "", "general", insertPerson(db(), "C")});

    EXPECT_EQ(notableIds({person, other}, "2026-03-01", "2026-03-02"),
              (std::vector<long long>{morning, untimed, early, late}));
}

}  // namespace
