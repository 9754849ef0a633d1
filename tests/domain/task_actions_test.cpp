// Each task action writes only while the task still has a status it was decided on, and one
// that does not apply leaves everything as it was: status, timer, money, copies.

#include "domain/task_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/db.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/person_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/task_store_fixture.h"
#include "support/temp_db.h"
#include "support/test_clock.h"

namespace {

// Each of the five statuses, so every action is tried from every starting status.
constexpr TaskStatus kAll[] = {TaskStatus::pending, TaskStatus::in_progress, TaskStatus::done, TaskStatus::skipped,
                               TaskStatus::postponed};

// The clock is fixed, and the constructor reloads both category caches from this database.
class TaskActionsTest : public TempDbTest {
protected:
    TaskActionsTest() {
        catcache::reload(categories);
        fincatcache::reload(moneyCategories);
    }

    // A daily task of the owner on 2024-03-05 in the given status; the next day has no instance.
    TaskInstance task(TaskStatus status) {
        // The task is moved into the wanted status through the repository directly, not through
        // taskactions. This way the setup does not depend on the code under test.
        TaskSeries s = makeSeries(owner, RecurrenceKind::daily, "2024-03-05");
        s.title = "Зал";
        s.start_time = "09:00";
        s.id = tasks.createSeries(s);
        const long long id = tasks.insertInstanceIfMissing(s, "2024-03-05");
        switch (status) {
            case TaskStatus::pending: break;
            case TaskStatus::in_progress: tasks.startInstance(id, "2024-03-05 09:00"); break;
            case TaskStatus::done: tasks.completeInstance(id, -100, false, "gui", "2024-03-05 10:00"); break;
            case TaskStatus::skipped: tasks.setSkipped(id); break;
            case TaskStatus::postponed: tasks.setPostponed(id, "2024-03-06"); break;
        }
        return *tasks.instance(id);
    }

    // The argument is a table name, optionally followed by a WHERE clause.
    long long count(const std::string& sql) { return queryInt("SELECT COUNT(*) FROM " + sql); }

    TestClock clock{"2024-03-05 18:42:10"};
    PersonRepository people{db()};
    TaskRepository tasks{db()};
    FinanceRepository finance{db()};
    TimeEntryRepository timeEntries{db()};
    CategoryRepository categories{db()};
    FinCategoryRepository moneyCategories{db()};
    taskactions::Stores stores{db(), tasks, finance, timeEntries};
    // This needs people to be built first, and members initialise in declaration order, so keep
    // people above owner.
    long long owner = people.create("Аня").id;
};

// Runs every action from every status. It resets the tables, builds the task with money if done,
// and starts an unrelated timer for the owner. When the status is outside the action's from set,
// it expects a refusal and no change at all. Otherwise it checks the new status and the action's
// own effects.
TEST_F(TaskActionsTest, AnActionAppliesOnlyFromTheStatusesItWasDecidedOn) {
    using Action = std::function<bool(long long id)>;
    struct Case {
        const char* name;
        StatusSet from;
        TaskStatus to;
        Action run;
    };
    // start and skip are each tried with two permitted sets: kOpenStatuses as the bot passes it
    // and kPendingStatus as the window passes it. The outcome for the same starting status then
    // differs.
    const Case cases[] = {
        {"start (bot)", kOpenStatuses, TaskStatus::in_progress,
         [&](long long id) { return taskactions::start(stores, id, kOpenStatuses).has_value(); }},
        {"start (window)", kPendingStatus, TaskStatus::in_progress,
         [&](long long id) { return taskactions::start(stores, id, kPendingStatus).has_value(); }},
        {"skip", kOpenStatuses, TaskStatus::skipped,
         [&](long long id) { return taskactions::skip(stores, id, kOpenStatuses).has_value(); }},
        {"skip (window)", kPendingStatus, TaskStatus::skipped,
         [&](long long id) { return taskactions::skip(stores, id, kPendingStatus).has_value(); }},
        {"postpone", kOpenStatuses, TaskStatus::postponed,
         [&](long long id) { return taskactions::postpone(stores, id, "2024-03-06", kOpenStatuses).has_value(); }},
        {"complete", kOpenStatuses, TaskStatus::done,
         [&](long long id) {
             completion::Request r;
             r.instanceId = id;
             r.amountMinor = -2500;
             return taskactions::complete(stores, r).has_value();
         }},
        {"undo", kClosedStatuses, TaskStatus::pending, [&](long long id) { return taskactions::undo(stores, id); }},
    };
    for (const Case& c : cases) {
        for (TaskStatus status : kAll) {
            SCOPED_TRACE(std::string(c.name) + " from " + taskStatusWord(status));
            // Each (action, status) pair starts from empty task, timer and money tables.
            db().exec("DELETE FROM task_series; DELETE FROM time_entry; DELETE FROM finance_transaction");
            const TaskInstance before = task(status);
            // A done task gets the transaction a completion would have recorded. undo then has
            // money to remove, and the refused actions have money to leave untouched.
            if (status == TaskStatus::done) finance.add(completion::completionTransaction(before, -100, false, "gui", "x"));
            // This timer is not on the task. Refused actions must keep it running. start must
            // replace it with one on the task. skip, postpone and complete must stop it, and undo
            // must leave it.
            timeEntries.start(owner, std::nullopt, "running before");
            const long long timer = timeEntries.running(owner)->id;
            const long long money = count("finance_transaction");

            const bool applied = c.run(before.id);

            const TaskInstance after = *tasks.instance(before.id);
            // Only a postpone may create an instance on the next day, since task() never makes
            // one.
            const bool copied = count("task_instance WHERE date='2024-03-06'") == 1;
            if (!c.from.has(status)) {
                EXPECT_FALSE(applied);
                EXPECT_EQ(after.status, before.status);
                EXPECT_EQ(after.started_at, before.started_at);
                EXPECT_EQ(after.completed_at, before.completed_at);
                EXPECT_EQ(after.postponed_to_date, before.postponed_to_date);
                ASSERT_TRUE(timeEntries.running(owner));
                EXPECT_EQ(timeEntries.running(owner)->id, timer);
                EXPECT_EQ(count("finance_transaction"), money);
                EXPECT_FALSE(copied);
                continue;
            }
            EXPECT_TRUE(applied);
            EXPECT_EQ(after.status, c.to);
            const std::optional<TimeEntry> running = timeEntries.running(owner);
            // The clock reads 18:42:10, and started_at keeps minutes only, hence "18:42".
            switch (c.to) {
                case TaskStatus::in_progress:
                    ASSERT_TRUE(running);
                    EXPECT_EQ(running->task_instance_id, before.id);
                    EXPECT_EQ(after.started_at, "2024-03-05 18:42");
                    break;
                case TaskStatus::pending:  // undo leaves timers alone and drops the money
                    EXPECT_TRUE(running);
                    EXPECT_EQ(count("finance_transaction"), 0);
                    break;
                // done, skipped and postponed: no timer runs afterwards, money exists only for
                // done, and a copy only for postponed.
                default:
                    EXPECT_FALSE(running);
                    EXPECT_EQ(count("finance_transaction"), c.to == TaskStatus::done ? 1 : 0);
                    EXPECT_EQ(copied, c.to == TaskStatus::postponed);
            }
        }
    }
}

// Id 999 never exists: every action refuses, the timer keeps running and no instance is created.
TEST_F(TaskActionsTest, AnActionOnAVanishedTaskChangesNothing) {
    timeEntries.start(owner, std::nullopt, "");
    EXPECT_FALSE(taskactions::start(stores, 999, kOpenStatuses));
    EXPECT_FALSE(taskactions::skip(stores, 999, kOpenStatuses));
    EXPECT_FALSE(taskactions::postpone(stores, 999, "2024-03-06", kOpenStatuses));
    EXPECT_FALSE(taskactions::undo(stores, 999));
    EXPECT_TRUE(timeEntries.running(owner));
    EXPECT_EQ(count("task_instance"), 0);
}

// A postpone returns the updated task and targetId, the series' instance on the target date.
TEST_F(TaskActionsTest, PostponingNamesTheSeriesInstanceOnTheTargetDateAndTheFirstOpenTaskAtTheSameTime) {
    const TaskInstance moved = task(TaskStatus::pending);
    const auto result = taskactions::postpone(stores, moved.id, "2024-03-06", kOpenStatuses);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->task.postponed_to_date, "2024-03-06");
    EXPECT_EQ(tasks.instance(result->targetId)->date, "2024-03-06");
    EXPECT_EQ(tasks.instance(result->targetId)->series_id, moved.series_id);
    // The copy itself never conflicts; a closed task at 09:00 does not, an open one does.
    EXPECT_FALSE(taskactions::postponeConflict(tasks, moved, result->targetId, "2024-03-06"));

    // Creates a one-off task on the target date at the given time and returns its instance id.
    auto other = [&](const char* title, const char* time) {
        TaskSeries s = makeSeries(owner, RecurrenceKind::once, "2024-03-06");
        s.title = title;
        s.start_time = time;
        s.id = tasks.createSeries(s);
        return tasks.insertInstanceIfMissing(s, "2024-03-06");
    };
    // A skipped task at the same time and an open one at another time are both ignored. The open
    // 09:00 task "Врач" is the one reported.
    tasks.setSkipped(other("пропущено", "09:00"));
    other("в 10", "10:00");
    EXPECT_FALSE(taskactions::postponeConflict(tasks, moved, result->targetId, "2024-03-06"));
    other("Врач", "09:00");
    const auto conflict = taskactions::postponeConflict(tasks, moved, result->targetId, "2024-03-06");
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->title, "Врач");
    // A task without a start time never conflicts.
    TaskInstance untimed = moved;
    untimed.start_time = "";
    EXPECT_FALSE(taskactions::postponeConflict(tasks, untimed, result->targetId, "2024-03-06"));
}

}  // namespace
