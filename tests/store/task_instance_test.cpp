/*
 * Exercises the task repository's per-instance operations against a real database through the
 * TaskStoreTest fixture: status setters, postponing and copying to another date, deletion, field
 * edits, notice flags and the running-instance lookup. Each test makes instances from the
 * fixture's daily series, acts through the repository, then reads rows back with instance() or raw
 * SQL counts. The setter test starts from a row whose every touched column already holds a
 * non-default value. That way a column a setter keeps stays visibly different from one it clears.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/task_store_fixture.h"

namespace {

class TaskInstanceTest : public TaskStoreTest {
protected:
    // An instance with every column the setters touch already set.
    long long dirtyInstance(const std::string& date) {
        // insertInstanceIfMissing returns the row for this series and date. The UPDATE then writes
        // marker values (S, C, P, 500, flags set to 1), so each setter case can tell a kept column
        // from a cleared one.
        long long id = tasks.insertInstanceIfMissing(daily, date);
        db().exec(
            "UPDATE task_instance SET status='done', started_at='S', completed_at='C', completed_via='gui', "
            "actual_amount_minor=500, amount_adjusted=1, postponed_to_date='P', window_end_notified=1, "
            "notified=1 WHERE id=" +
            std::to_string(id));
        return id;
    }

    // Every instance in these tests comes from this one daily series, and a second insert on the
    // same date returns the same row, so each test picks distinct dates.
    TaskSeries daily = create(makeSeries(person, RecurrenceKind::daily));
};

TEST_F(TaskInstanceTest, StatusSettersWriteExactlyTheirColumns) {
    // Expected columns after one setter runs: an empty string means the column was cleared, and a
    // marker from dirtyInstance means it was kept.
    struct Expect {
        TaskStatus status;
        const char* started;
        const char* completed;
        const char* via;
        long long actual;
        bool adjusted;
        const char* postponedTo;
        bool windowEnd;
    };
    struct Case {
        const char* name;
        std::function<void(TaskRepository&, long long)> run;
        Expect expect;
    };
    // Reading across the table, start clears completion fields but keeps the amount and postpone
    // target, and complete keeps started_at "S". Skip and postpone clear the timing fields. Only
    // reset also zeroes the amount, the adjusted flag, the postpone target and the window-end
    // flag.
    const Case cases[] = {
        {"start",
         [](TaskRepository& r, long long id) { r.startInstance(id, "2024-05-10 09:00"); },
         {TaskStatus::in_progress, "2024-05-10 09:00", "", "", 500, true, "P", true}},
        {"complete",
         [](TaskRepository& r, long long id) { r.completeInstance(id, -700, false, "telegram", "T"); },
         {TaskStatus::done, "S", "T", "telegram", -700, false, "P", true}},
        {"skip",
         [](TaskRepository& r, long long id) { r.setSkipped(id); },
         {TaskStatus::skipped, "", "", "", 500, true, "P", true}},
        {"postpone",
         [](TaskRepository& r, long long id) { r.setPostponed(id, "2024-06-01"); },
         {TaskStatus::postponed, "", "", "", 500, true, "2024-06-01", true}},
        {"reset",
         [](TaskRepository& r, long long id) { r.resetToPending(id); },
         {TaskStatus::pending, "", "", "", 0, false, "", false}},
    };
    int day = 1;
    for (const Case& c : cases) {
        // Each case gets its own day, 2024-05-01 through 2024-05-05, so insertInstanceIfMissing
        // never returns a row an earlier case already changed.
        long long id = dirtyInstance("2024-05-0" + std::to_string(day++));
        c.run(tasks, id);
        auto row = tasks.instance(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->status, c.expect.status) << c.name;
        EXPECT_EQ(row->started_at, c.expect.started) << c.name;
        EXPECT_EQ(row->completed_at, c.expect.completed) << c.name;
        EXPECT_EQ(row->completed_via, c.expect.via) << c.name;
        EXPECT_EQ(row->actual_amount_minor, c.expect.actual) << c.name;
        EXPECT_EQ(row->amount_adjusted, c.expect.adjusted) << c.name;
        EXPECT_EQ(row->postponed_to_date, c.expect.postponedTo) << c.name;
        EXPECT_EQ(row->window_end_notified, c.expect.windowEnd) << c.name;
        EXPECT_TRUE(row->notified) << c.name << ": the reminder flag is never cleared";
        // Title and series checks confirm the setters leave the instance's identity columns alone.
        EXPECT_EQ(row->title, "task") << c.name;
        EXPECT_EQ(row->series_id, daily.id) << c.name;
    }
}

TEST_F(TaskInstanceTest, SettersOnAMissingIdChangeNothing) {
    // Only one row exists, so id + 1 names no instance, and every call below must neither create a
    // row nor alter the real one.
    long long id = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    tasks.startInstance(id + 1, "x");
    tasks.completeInstance(id + 1, 1, true, "gui", "x");
    tasks.setSkipped(id + 1);
    tasks.resetToPending(id + 1);
    tasks.deleteInstance(id + 1);
    EXPECT_FALSE(tasks.instance(id + 1));
    EXPECT_EQ(tasks.instance(id)->status, TaskStatus::pending);
    // A count of 1 shows that no setter or delete inserted a row for the unknown id.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), 1);
}

TEST_F(TaskInstanceTest, PostponingAOnceTaskMakesAPendingCopyWithItsFields) {
    TaskSeries s = makeSeries(person, RecurrenceKind::once, "2024-05-10");
    s.title = "Dentist";
    s.notes = "bring card";
    s.category = "work";
    s.start_time = "14:30";
    s.duration_min = 40;
    s.reschedulable = true;
    s.planned_amount_minor = -250000;
    s.finance_category = "health";
    s = create(s);
    long long id = tasks.insertInstanceIfMissing(s, "2024-05-10");
    // The original is marked notified so the test can show that the copy starts with notified
    // false instead of inheriting it.
    tasks.markNotified({id});

    // postponeInstance marks the original postponed with the target date and returns the new row's
    // id. A 0 return means nothing was copied, as the missing-id test shows.
    long long copy = tasks.postponeInstance(id, "2024-05-12");
    ASSERT_NE(copy, 0);
    ASSERT_NE(copy, id);
    auto old = tasks.instance(id);
    EXPECT_EQ(old->status, TaskStatus::postponed);
    EXPECT_EQ(old->postponed_to_date, "2024-05-12");
    auto moved = tasks.instance(copy);
    EXPECT_EQ(moved->date, "2024-05-12");
    EXPECT_EQ(moved->series_id, s.id);
    EXPECT_EQ(moved->status, TaskStatus::pending);
    EXPECT_FALSE(moved->notified);
    EXPECT_EQ(moved->title, "Dentist");
    EXPECT_EQ(moved->notes, "bring card");
    EXPECT_EQ(moved->category, "work");
    EXPECT_EQ(moved->start_time, "14:30");
    EXPECT_EQ(moved->duration_min, 40);
    EXPECT_TRUE(moved->reschedulable);
    EXPECT_EQ(moved->planned_amount_minor, -250000);
    EXPECT_EQ(moved->finance_category, "health");
    // The copy's own postpone target is empty, since only the original was moved.
    EXPECT_TRUE(moved->postponed_to_date.empty());
}

TEST_F(TaskInstanceTest, PostponingOntoAnExistingInstanceReturnsItUnchanged) {
    long long today = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    long long tomorrow = tasks.insertInstanceIfMissing(daily, "2024-05-11");
    tasks.addCheckItem(daily.id, today, "today's line");
    tasks.addCheckItem(daily.id, tomorrow, "tomorrow's line");
    tasks.startInstance(tomorrow, "2024-05-11 08:00");
    tasks.updateInstanceFields([&] {
        TaskInstance t = *tasks.instance(tomorrow);
        t.title = "edited";
        return t;
    }());

    // setPostponed only marks the row. copyInstanceToDate then finds that the series already has a
    // row on 2024-05-11 and returns that id instead of making one.
    tasks.setPostponed(today, "2024-05-11");
    EXPECT_EQ(tasks.copyInstanceToDate(today, "2024-05-11"), tomorrow);
    auto row = tasks.instance(tomorrow);
    EXPECT_EQ(row->status, TaskStatus::in_progress);
    EXPECT_EQ(row->title, "edited");
    // The existing row keeps its status, edited title and own checklist, and nothing from today's
    // checklist is merged in.
    EXPECT_EQ(checkTitles(tomorrow), std::vector<std::string>{"tomorrow's line"});
    // The series still has just its two rows, so no third instance was made.
    EXPECT_EQ(tasks.seriesInstanceCount(daily.id), 2);
}

TEST_F(TaskInstanceTest, TheCopyCarriesTheChecklistWithItsTicks) {
    long long id = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    tasks.addCheckItem(daily.id, id, "a");
    long long b = tasks.addCheckItem(daily.id, id, "b");
    tasks.addCheckItem(daily.id, id, "c");
    // Ticking only the middle item lets the test see that ticks are copied item by item and in
    // order.
    tasks.setCheckItemChecked(b, true);

    long long copy = tasks.postponeInstance(id, "2024-05-20");
    auto items = tasks.checkItemsForInstance(copy);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(checkTitles(copy), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[2].checked);
    EXPECT_EQ(items[1].series_id, daily.id);
    // The original keeps its three items, so the copy duplicates the checklist rather than moving
    // it.
    EXPECT_EQ(tasks.checkItemsForInstance(id).size(), 3u);
}

TEST_F(TaskInstanceTest, CopyToItsOwnDateOrFromNothing) {
    long long id = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    tasks.addCheckItem(daily.id, id, "line");
    // Copying onto the instance's own date returns the same id and does not duplicate its
    // checklist.
    EXPECT_EQ(tasks.copyInstanceToDate(id, "2024-05-10"), id);
    EXPECT_EQ(checkTitles(id).size(), 1u);

    // An id 100 past the only row names no instance, so both calls return 0, and the counts below
    // confirm that nothing was added.
    EXPECT_EQ(tasks.copyInstanceToDate(id + 100, "2024-05-11"), 0);
    EXPECT_EQ(tasks.postponeInstance(id + 100, "2024-05-11"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem"), 1);
}

TEST_F(TaskInstanceTest, DeletingKeepsMoneyAndTimeRowsUnlinked) {
    long long id = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    tasks.addCheckItem(daily.id, id, "line");
    const std::string p = std::to_string(person), i = std::to_string(id);
    // These rows are inserted with raw SQL because only their link to the instance matters.
    // RETURNING id gives their ids for the checks after deletion.
    long long money = queryInt("INSERT INTO finance_transaction(person_id, kind, amount_minor, date, instance_id) "
                               "VALUES(" + p + ", 'expense', 1, '2024-05-10', " + i + ") RETURNING id");
    long long time = queryInt("INSERT INTO time_entry(person_id, date, start_time, task_instance_id) VALUES(" + p +
                              ", '2024-05-10', '09:00', " + i + ") RETURNING id");

    // Deleting removes the instance and its checklist items, while the linked finance and time
    // rows survive with their link set to NULL.
    tasks.deleteInstance(id);
    EXPECT_FALSE(tasks.instance(id));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem"), 0);
    EXPECT_EQ(queryInt("SELECT instance_id IS NULL FROM finance_transaction WHERE id=" + std::to_string(money)), 1);
    EXPECT_EQ(queryInt("SELECT task_instance_id IS NULL FROM time_entry WHERE id=" + std::to_string(time)), 1);
}

TEST_F(TaskInstanceTest, UpdateInstanceFieldsLeavesDateStatusAndSeries) {
    long long id = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    tasks.startInstance(id, "2024-05-10 10:00");
    TaskInstance t = *tasks.instance(id);
    t.title = "only today";
    // Date, status and series_id are altered here to show that updateInstanceFields ignores them,
    // while it writes title, start_time and the planned amount.
    t.date = "2030-01-01";
    t.status = TaskStatus::done;
    t.series_id = 999;
    t.start_time = "11:15";
    t.planned_amount_minor = 42;
    tasks.updateInstanceFields(t);

    auto row = tasks.instance(id);
    EXPECT_EQ(row->title, "only today");
    EXPECT_EQ(row->start_time, "11:15");
    EXPECT_EQ(row->planned_amount_minor, 42);
    EXPECT_EQ(row->date, "2024-05-10");
    EXPECT_EQ(row->status, TaskStatus::in_progress);
    EXPECT_EQ(row->series_id, daily.id);
}

TEST_F(TaskInstanceTest, NoticeFlagsSkipMissingIds) {
    long long a = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    long long b = tasks.insertInstanceIfMissing(daily, "2024-05-11");
    // Empty id lists are accepted and mark nothing, so the SUM below stays 0.
    tasks.markNotified({});
    tasks.markWindowEndNotified({});
    EXPECT_EQ(queryInt("SELECT SUM(notified) + SUM(window_end_notified) FROM task_instance"), 0);
    tasks.deleteInstance(a);
    // a was deleted, so its id is skipped while b is still marked. The repeated b in the next call
    // changes nothing extra.
    tasks.markNotified({a, b});
    tasks.markWindowEndNotified({b, b});
    EXPECT_TRUE(tasks.instance(b)->notified);
    EXPECT_TRUE(tasks.instance(b)->window_end_notified);
}

TEST_F(TaskInstanceTest, RunningInstanceIsTheLatestStarted) {
    // With no started instance, the lookup gives an empty result.
    EXPECT_FALSE(tasks.runningInstance(person));
    long long early = tasks.insertInstanceIfMissing(daily, "2024-05-10");
    long long late = tasks.insertInstanceIfMissing(daily, "2024-05-11");
    long long done = tasks.insertInstanceIfMissing(daily, "2024-05-12");
    // late is started before early in call order but has the later started_at, so the choice goes
    // by started_at value. done has the largest started_at but is completed, so it is excluded.
    tasks.startInstance(late, "2024-05-11 08:00");
    tasks.startInstance(early, "2024-05-10 23:00");
    tasks.startInstance(done, "2024-05-12 08:00");
    tasks.completeInstance(done, 0, false, "gui", "2024-05-12 09:00");
    EXPECT_EQ(tasks.runningInstance(person)->id, late);
    // A fresh profile with no instances has no running task.
    EXPECT_FALSE(tasks.runningInstance(insertPerson(db(), "B")));
}

}  // namespace
