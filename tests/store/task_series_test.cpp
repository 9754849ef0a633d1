/*
 * Tests series-level repository operations: making an instance for a date, carrying series edits
 * into future instances, counting and deleting untouched instances, deleting a series and listing
 * active series. An instance keeps the series values it was made with until
 * applySeriesEditsToFuture rewrites it. The series' own checklist (items with instance 0) is
 * copied only into instances whose checklist is empty. Which instances count as untouched depends
 * on date, status and notice flags, as the case tables set out.
 */
#include <gtest/gtest.h>

#include "support/task_store_fixture.h"
#include "support/test_clock.h"

namespace {

class TaskSeriesTest : public TaskStoreTest {};

TEST_F(TaskSeriesTest, InsertInstanceIfMissingMakesOneRowAndKeepsIt) {
    TaskSeries s = makeSeries(person, RecurrenceKind::daily);
    s.title = "Run";
    s.start_time = "07:00";
    s.planned_amount_minor = -500;
    s.finance_category = "sport";
    s = create(s);

    // The new row copies title, start time, planned amount and finance category from the series
    // and starts out pending.
    long long first = tasks.insertInstanceIfMissing(s, "2024-05-10");
    ASSERT_NE(first, 0);
    auto made = tasks.instance(first);
    EXPECT_EQ(made->series_id, s.id);
    EXPECT_EQ(made->person_id, person);
    EXPECT_EQ(made->date, "2024-05-10");
    EXPECT_EQ(made->title, "Run");
    EXPECT_EQ(made->start_time, "07:00");
    EXPECT_EQ(made->planned_amount_minor, -500);
    EXPECT_EQ(made->finance_category, "sport");
    EXPECT_EQ(made->status, TaskStatus::pending);

    s.title = "Walk";
    tasks.updateSeries(s);
    // Asking again for the same date returns the existing row unchanged, and the series' later
    // title edit does not reach it.
    EXPECT_EQ(tasks.insertInstanceIfMissing(s, "2024-05-10"), first);
    EXPECT_EQ(tasks.instance(first)->title, "Run");
    EXPECT_EQ(tasks.seriesInstanceCount(s.id), 1);
}

TEST_F(TaskSeriesTest, InsertInstanceIfMissingFillsOnlyAnEmptyChecklist) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    long long bare = tasks.insertInstanceIfMissing(s, "2024-05-10");
    long long withOwn = tasks.insertInstanceIfMissing(s, "2024-05-11");
    tasks.addCheckItem(s.id, withOwn, "own");
    // The series-level items are added after both instances exist, so neither instance received
    // them when it was made.
    tasks.addCheckItem(s.id, 0, "a");
    tasks.addCheckItem(s.id, 0, "b");

    // The repeated call fills bare's empty checklist with a and b, while withOwn keeps only its
    // own item.
    EXPECT_EQ(tasks.insertInstanceIfMissing(s, "2024-05-10"), bare);
    EXPECT_EQ(tasks.insertInstanceIfMissing(s, "2024-05-11"), withOwn);
    EXPECT_EQ(checkTitles(bare), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(checkTitles(withOwn), (std::vector<std::string>{"own"}));
    // Asked again: nothing more is copied.
    tasks.insertInstanceIfMissing(s, "2024-05-10");
    EXPECT_EQ(checkTitles(bare).size(), 2u);
}

TEST_F(TaskSeriesTest, ApplySeriesEditsRewritesOnlyPendingUnremindedFromToday) {
    // The test clock fixes the current time at 2024-05-10 09:00, which gives the edit propagation
    // a known first day.
    TestClock clock("2024-05-10 09:00");
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    tasks.addCheckItem(s.id, 0, "old line");
    struct Case {
        const char* name;
        const char* date;
        const char* status;
        bool notified;
        bool windowEnd;
        bool rewritten;
    };
    // Only rows dated today or later that are pending and not reminded get rewritten. A sent
    // window-end notice does not block the rewrite.
    const Case cases[] = {
        {"pending yesterday", "2024-05-09", "pending", false, false, false},
        {"pending today", "2024-05-10", "pending", false, false, true},
        {"done tomorrow", "2024-05-11", "done", false, false, false},
        {"reminded tomorrow", "2024-05-12", "pending", true, false, false},
        {"window end sent", "2024-05-13", "pending", false, true, true},
        {"in progress", "2024-05-14", "in_progress", false, false, false},
        {"postponed", "2024-05-15", "postponed", false, false, false},
    };
    std::vector<long long> ids;
    for (const Case& c : cases) {
        long long id = tasks.insertInstanceIfMissing(s, c.date);
        setInstanceColumn(id, "status", c.status);
        setInstanceColumn(id, "notified", c.notified ? "1" : "0");
        setInstanceColumn(id, "window_end_notified", c.windowEnd ? "1" : "0");
        ids.push_back(id);
    }

    s.title = "new title";
    s.start_time = "18:30";
    s.duration_min = 45;
    s.reschedulable = true;
    s.planned_amount_minor = 700;
    s.finance_category = "salary";
    // The series-level checklist is edited with raw SQL so the test can see whether rewritten
    // instances pick up the new line.
    db().exec("UPDATE task_checkitem SET title='new line' WHERE instance_id IS NULL");
    tasks.applySeriesEditsToFuture(s);

    EXPECT_EQ(tasks.series(s.id)->title, "new title");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto row = tasks.instance(ids[i]);
        EXPECT_EQ(row->title, c.rewritten ? "new title" : "task") << c.name;
        EXPECT_EQ(row->start_time, c.rewritten ? "18:30" : "") << c.name;
        EXPECT_EQ(row->planned_amount_minor, c.rewritten ? 700 : 0) << c.name;
        EXPECT_EQ(row->date, c.date) << c.name;
        // Rewritten instances end with exactly the one new line instead of old plus new. Every
        // other instance keeps the old line.
        EXPECT_EQ(checkTitles(ids[i]), std::vector<std::string>{c.rewritten ? "new line" : "old line"}) << c.name;
    }
}

TEST_F(TaskSeriesTest, UntouchedInstancesAreCountedAndDeletedAlike) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    TaskSeries other = create(makeSeries(person, RecurrenceKind::daily));
    struct Case {
        const char* date;
        const char* column;
        const char* value;
    };
    // Only the first two are untouched from 2024-05-10 on.
    const Case cases[] = {
        {"2024-05-10", "status", "pending"},        {"2024-05-20", "title", "still untouched"},
        {"2024-05-09", "status", "pending"},        {"2024-05-11", "notified", "1"},
        {"2024-05-12", "window_end_notified", "1"}, {"2024-05-13", "status", "done"},
        {"2024-05-14", "status", "in_progress"},    {"2024-05-15", "status", "skipped"},
        {"2024-05-16", "status", "postponed"},
    };
    for (const Case& c : cases) setInstanceColumn(tasks.insertInstanceIfMissing(s, c.date), c.column, c.value);
    tasks.insertInstanceIfMissing(other, "2024-05-30");

    // Only 05-10 and 05-20 are untouched, and a changed title alone does not make a row touched.
    EXPECT_EQ(tasks.untouchedFutureCount({s.id}, "2024-05-10"), 2);
    // The other series adds its one row, and repeating s.id counts the same two rows twice, giving
    // 4.
    EXPECT_EQ(tasks.untouchedFutureCount({s.id, other.id}, "2024-05-10"), 3);
    EXPECT_EQ(tasks.untouchedFutureCount({s.id, s.id}, "2024-05-10"), 4);
    EXPECT_EQ(tasks.untouchedFutureCount({}, "2024-05-10"), 0);

    // Deletion removes exactly the rows counted. A second call finds none, and the other series
    // keeps its row.
    EXPECT_EQ(tasks.deleteUntouchedFutureInstances(s.id, "2024-05-10"), 2);
    EXPECT_EQ(tasks.seriesInstanceCount(s.id), static_cast<int>(std::size(cases)) - 2);
    EXPECT_EQ(tasks.deleteUntouchedFutureInstances(s.id, "2024-05-10"), 0);
    EXPECT_EQ(tasks.seriesInstanceCount(other.id), 1);
}

TEST_F(TaskSeriesTest, DeleteSeriesTakesInstancesAndItemsButKeepsMoney) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    tasks.addCheckItem(s.id, 0, "line");
    long long id = tasks.insertInstanceIfMissing(s, "2024-05-10");
    long long money = queryInt(
        "INSERT INTO finance_transaction(person_id, kind, amount_minor, date, instance_id) "
        "VALUES(" +
        std::to_string(person) + ", 'expense', 100, '2024-05-10', " + std::to_string(id) + ") RETURNING id");

    // Deleting the series removes it with its instances and all checklist items, including the
    // series-level one. The linked finance row survives with instance_id set to NULL.
    tasks.deleteSeries(s.id);
    EXPECT_FALSE(tasks.series(s.id));
    EXPECT_EQ(tasks.seriesInstanceCount(s.id), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction WHERE id=" + std::to_string(money) +
                       " AND instance_id IS NULL"),
              1);
}

TEST_F(TaskSeriesTest, MissingIdsGiveEmptyResultsAndChangeNothing) {
    EXPECT_FALSE(tasks.series(999));
    EXPECT_EQ(tasks.seriesInstanceCount(999), 0);
    TaskSeries ghost = makeSeries(person, RecurrenceKind::daily);
    ghost.id = 999;
    // Updating and deleting an id that does not exist must not insert anything, and the count of 0
    // confirms this.
    tasks.updateSeries(ghost);
    tasks.deleteSeries(999);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_series"), 0);
}

TEST_F(TaskSeriesTest, ActiveSeriesListsUntimedFirstAndOnlyThisProfilesActiveOnes) {
    long long other = insertPerson(db(), "B");
    auto timed = [&](const char* start, long long who, bool active) {
        TaskSeries s = makeSeries(who, RecurrenceKind::daily);
        s.title = start;
        s.start_time = start;
        s.active = active;
        return create(s).id;
    };
    timed("09:00", person, true);
    timed("00:00", person, true);
    timed("", person, true);
    timed("08:00", person, false);
    timed("07:00", other, true);

    std::vector<std::string> starts;
    for (const TaskSeries& s : tasks.activeSeries(person)) starts.push_back(s.start_time);
    // The untimed series sorts before 00:00, then the rest follow by start time. The inactive
    // series and the other profile's series are excluded.
    EXPECT_EQ(starts, (std::vector<std::string>{"", "00:00", "09:00"}));
}

}  // namespace
