// A day of a recurring task that the user deleted stays deleted, whichever road materialises
// its date again: a range made at once or step by step (the window's first step), the
// materializing worker, a scheduler pass, a template applied on that day, an edit of the series
// for the days ahead. Another series' task on that date is made all the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/date.h"
#include "domain/task_actions.h"
#include "domain/template_service.h"
#include "services/materialize_worker.h"
#include "support/scheduler_fixture.h"

namespace {

constexpr const char* kFrom = "2024-03-01";  // the clock's day
constexpr const char* kDeleted = "2024-03-03";
constexpr const char* kTo = "2024-03-10";

class DeletedDayTest : public SchedulerFixture {
protected:
    TaskSeries daily(long long personId, const std::string& title) {
        TaskSeries s;
        s.person_id = personId;
        s.title = title;
        s.recurrence = RecurrenceKind::daily;
        s.valid_from = kFrom;
        s.id = tasks.createSeries(s);
        return s;
    }

    // The series' dates from kFrom to kTo (a scheduler pass makes 90 days).
    std::vector<std::string> datesOf(long long seriesId) {
        Statement st(db(), "SELECT date FROM task_instance WHERE series_id=? AND date BETWEEN ? AND ? ORDER BY date");
        st.bind(1, seriesId);
        st.bind(2, std::string(kFrom));
        st.bind(3, std::string(kTo));
        std::vector<std::string> dates;
        while (st.step()) dates.push_back(st.colText(0));
        return dates;
    }

    long long instanceOn(long long seriesId, const std::string& date) {
        for (const TaskInstance& i : tasks.instancesForDate(instanceOwner(seriesId), date))
            if (i.series_id == seriesId) return i.id;
        return 0;
    }

    long long instanceOwner(long long seriesId) { return tasks.series(seriesId)->person_id; }

    static std::vector<std::string> daysExcept(const std::string& gone) {
        std::vector<std::string> days;
        for (std::string d = kFrom; d <= kTo; d = date::addDays(d, 1))
            if (d != gone) days.push_back(d);
        return days;
    }
};

TEST_F(DeletedDayTest, NoRoadMakesItAgain) {
    struct Road {
        const char* name;
        std::function<void(long long personId, TaskSeries& series)> materialise;
        bool wholeProfile = true;  // false: the road asks for the deleted day's series alone
    };
    const Road roads[] = {
        {"a whole range", [&](long long p, TaskSeries&) { materializer.ensureRange(p, kFrom, kTo); }},
        {"step by step",
         [&](long long p, TaskSeries&) {
             for (long long after = 0; after != Materializer::kDone;)
                 after = materializer.step(p, kFrom, kTo, after);
         }},
        {"the worker",
         [&](long long p, TaskSeries&) {
             MaterializeWorker worker(materializer);
             worker.finish(p, kFrom, kTo, 0);
             worker.waitIdle();
         }},
        {"a scheduler pass",
         [&](long long, TaskSeries&) {
             sched::Scheduler fresh(db(), persons, groups, tasks, settings, materializer);
             fresh.tick();  // today to today + 90 for every profile
         }},
        {"a template applied on the day",
         [&](long long p, TaskSeries&) { tplsvc::apply(tasks, materializer, {}, p, kDeleted, true); }},
        {"an edit for the days ahead",
         [&](long long p, TaskSeries& s) {
             s.title = "Water the garden";
             s.start_time = "08:00";
             tasks.applySeriesEditsToFuture(s);
             materializer.ensureRange(p, kFrom, kTo);
         }},
        {"one date asked for",
         [&](long long, TaskSeries& s) { EXPECT_EQ(tasks.insertInstanceIfMissing(s, kDeleted), 0); }, false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const long long owner = addProfile(road.name).id;
        TaskSeries water = daily(owner, "Water");
        materializer.ensureRange(owner, kFrom, kTo);
        taskactions::remove(tasks, *tasks.instance(instanceOn(water.id, kDeleted)));
        const TaskSeries other = daily(owner, "Feed the cat");  // no instance yet

        road.materialise(owner, water);

        EXPECT_EQ(datesOf(water.id), daysExcept(kDeleted));
        if (road.wholeProfile) {
            EXPECT_NE(instanceOn(other.id, kDeleted), 0) << "the road made the day's tasks";
        }
    }
}

// Postponing onto the deleted day still leaves a task there, and deleting that copy deletes the
// day again; other days, other series and other profiles are untouched.
TEST_F(DeletedDayTest, APostponedCopyLandsOnTheDayAndCanBeDeletedAgain) {
    const long long owner = addProfile("Аня").id;
    const TaskSeries water = daily(owner, "Water");
    materializer.ensureRange(owner, kFrom, kTo);
    taskactions::remove(tasks, *tasks.instance(instanceOn(water.id, kDeleted)));

    const long long before = instanceOn(water.id, "2024-03-02");
    const long long copy = tasks.postponeInstance(before, kDeleted);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(tasks.instance(copy)->date, kDeleted);
    materializer.ensureRange(owner, kFrom, kTo);
    EXPECT_EQ(instanceOn(water.id, kDeleted), copy);
    EXPECT_EQ(tasks.instance(copy)->status, TaskStatus::pending);

    taskactions::remove(tasks, *tasks.instance(copy));
    materializer.ensureRange(owner, kFrom, kTo);
    EXPECT_EQ(datesOf(water.id), daysExcept(kDeleted));
}

// The record of a deleted day goes with its series and with its profile.
TEST_F(DeletedDayTest, TheRecordGoesWithItsSeriesAndProfile) {
    const long long owner = addProfile("Аня").id;
    const TaskSeries first = daily(owner, "Water");
    const TaskSeries second = daily(owner, "Feed the cat");
    materializer.ensureRange(owner, kFrom, kTo);
    for (const TaskSeries& s : {first, second}) taskactions::remove(tasks, *tasks.instance(instanceOn(s.id, kDeleted)));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_deleted_date"), 2);

    tasks.deleteSeries(first.id);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_deleted_date WHERE series_id=" + std::to_string(first.id)), 0);
    persons.remove(owner);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_deleted_date"), 0);
}

// A one-time task is deleted whole, as before: no day of it is kept.
TEST_F(DeletedDayTest, AOneTimeTaskLeavesNoRecord) {
    const long long owner = addProfile("Аня").id;
    const long long id = addTask(owner, NewTask().on(kDeleted));
    taskactions::remove(tasks, *tasks.instance(id));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_series"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_deleted_date"), 0);
}

}  // namespace
