// The scheduler's start at the beginning of a task's window acts only on a pending task:
// one the user has closed (or started) meanwhile keeps what the user did.

#include <gtest/gtest.h>

#include "store/person_repository.h"
#include "store/task_autostart.h"
#include "store/task_repository.h"
#include "support/temp_db.h"

namespace {

class TaskAutostartTest : public TempDbTest {
protected:
    // Each call makes a fresh series, with a title kept distinct by the counter, and returns the
    // id of the instance materialised on its first valid day, so every case starts from a new
    // pending instance.
    long long addInstance() {
        TaskSeries s;
        s.person_id = personId;
        s.title = "Run " + std::to_string(++made);
        s.start_time = "09:00";
        s.duration_min = 30;
        s.valid_from = "2024-03-01";
        const long long seriesId = tasks.createSeries(s);
        return tasks.insertInstanceIfMissing(*tasks.series(seriesId), s.valid_from);
    }

    PersonRepository persons{db()};
    TaskRepository tasks{db()};
    // Members are initialised in declaration order, so persons must stay declared before this line
    // that calls it.
    long long personId = persons.create("Anna").id;
    int made = 0;
};

TEST_F(TaskAutostartTest, StartsAPendingTask) {
    const long long id = addInstance();
    // The time passed in is stored as started_at unchanged.
    EXPECT_TRUE(startInstanceIfPending(db(), id, "2024-03-01 09:00"));
    const TaskInstance after = *tasks.instance(id);
    EXPECT_EQ(after.status, TaskStatus::in_progress);
    EXPECT_EQ(after.started_at, "2024-03-01 09:00");
}

TEST_F(TaskAutostartTest, LeavesEveryOtherStatusAsItIs) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, which is what lets the table
        // hold them.
        void (*close)(TaskRepository&, long long);
    };
    const Case cases[] = {
        {"in_progress", [](TaskRepository& t, long long id) { t.startInstance(id, "2024-03-01 08:55"); }},
        {"done", [](TaskRepository& t, long long id) { t.completeInstance(id, 500, true, "telegram", "2024-03-01 08:58"); }},
        {"skipped", [](TaskRepository& t, long long id) { t.setSkipped(id); }},
        {"postponed", [](TaskRepository& t, long long id) { t.setPostponed(id, "2024-03-02"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long long id = addInstance();
        // Each case moves the instance out of pending by a user action before the scheduler tries
        // its start.
        c.close(tasks, id);
        // The snapshot taken after the action is what every field must still match once the
        // refused start returns.
        const TaskInstance before = *tasks.instance(id);
        EXPECT_FALSE(startInstanceIfPending(db(), id, "2024-03-01 09:00"));
        const TaskInstance after = *tasks.instance(id);
        EXPECT_EQ(after.status, before.status);
        EXPECT_EQ(after.started_at, before.started_at);
        EXPECT_EQ(after.completed_at, before.completed_at);
        EXPECT_EQ(after.completed_via, before.completed_via);
    }
}

TEST_F(TaskAutostartTest, UnknownInstanceChangesNothing) {
    // An id with no row gives false, not an exception.
    EXPECT_FALSE(startInstanceIfPending(db(), 999, "2024-03-01 09:00"));
}

}  // namespace
