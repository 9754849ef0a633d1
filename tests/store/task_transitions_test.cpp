// The end-of-window mark is decided under the store lock: only tasks still open and not yet
// marked get it, and only those are returned for a notice.

#include "store/task_transitions.h"

#include <gtest/gtest.h>

#include "support/task_store_fixture.h"

namespace {

class TaskTransitionsTest : public TaskStoreTest {
protected:
    long long instance() {
        TaskSeries s = create(makeSeries(person, RecurrenceKind::once, "2024-03-05"));
        return tasks.insertInstanceIfMissing(s, "2024-03-05");
    }
};

TEST_F(TaskTransitionsTest, TheWindowEndMarkGoesOnlyToTasksStillOpenAndUnmarked) {
    const long long pending = instance();
    const long long running = instance();
    const long long done = instance();
    const long long skipped = instance();
    const long long marked = instance();
    tasks.startInstance(running, "2024-03-05 09:00");
    tasks.completeInstance(done, 0, false, "telegram", "2024-03-05 09:30");
    tasks.setSkipped(skipped);
    tasks.markWindowEndNotified({marked});

    EXPECT_EQ(markWindowEndNotifiedIfOpen(db(), {done, running, 999, skipped, marked, pending}),
              (std::vector<long long>{running, pending}));
    EXPECT_TRUE(tasks.instance(pending)->window_end_notified);
    EXPECT_FALSE(tasks.instance(done)->window_end_notified);
    EXPECT_TRUE(markWindowEndNotifiedIfOpen(db(), {pending, running}).empty());  // never twice
    EXPECT_TRUE(markWindowEndNotifiedIfOpen(db(), {}).empty());
}

}  // namespace
