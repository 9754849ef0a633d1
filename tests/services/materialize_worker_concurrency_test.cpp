// The materializing worker making a large range step by step while the GUI thread writes to
// the same profile: the steps and the writes interleave without a duplicate or a lost date, and
// a close in the middle leaves whole steps that a later call completes.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/date.h"
#include "services/materialize_worker.h"
#include "support/task_store_fixture.h"
#include "support/test_clock.h"

namespace {

class MaterializeWorkerTest : public TaskStoreTest {
protected:
    // Daily series, enough that the range takes many steps.
    void makeDailySeries(int count) {
        Transaction tx(db());
        for (int i = 0; i < count; ++i) {
            TaskSeries s = makeSeries(person, RecurrenceKind::daily, "2024-01-01");
            s.title = "series " + std::to_string(i);
            tasks.createSeries(s);
        }
        tx.commit();
    }
    long long count(const std::string& sql) { return queryInt(sql); }
};

TEST_F(MaterializeWorkerTest, StepsBesideTheGuiThreadsWritesMakeEachDateOnce) {
    TestClock clock("2024-05-10 09:00");
    constexpr int kSeries = 60;  // 60 × 91 dates: about three steps
    makeDailySeries(kSeries);
    const std::string from = "2024-05-10", to = date::addDays(from, 90);
    std::atomic<int> steps{0};
    {
        MaterializeWorker worker(materializer);
        worker.wakeWindow = [&steps] { ++steps; };
        worker.finish(person, from, to, 0);
        // The GUI thread meanwhile: a new series, a postponed instance, the same range asked again.
        TaskSeries late = makeSeries(person, RecurrenceKind::daily, from);
        late.title = "late";
        tasks.createSeries(late);
        materializer.ensureRange(person, from, from);
        for (const TaskInstance& t : tasks.instancesForDate(person, from)) {
            tasks.postponeInstance(t.id, date::addDays(from, 1));
            break;
        }
        worker.finish(person, from, to, 0);
        worker.waitIdle();
    }
    EXPECT_GE(steps.load(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT 1 FROM task_instance GROUP BY series_id, date HAVING COUNT(*)>1)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT DISTINCT series_id, date FROM task_instance WHERE date BETWEEN '" +
                    from + "' AND '" + to + "')"),
              (kSeries + 1) * 91LL)
        << "every series on every date";
    const long long made = count("SELECT COUNT(*) FROM task_instance");
    materializer.ensureRange(person, from, to);
    EXPECT_EQ(count("SELECT COUNT(*) FROM task_instance"), made) << "nothing was left for a later call";
}

TEST_F(MaterializeWorkerTest, AClosedWorkerLeavesWholeStepsThatALaterCallCompletes) {
    TestClock clock("2024-05-10 09:00");
    constexpr int kSeries = 400;  // 400 × 91 dates: many steps
    makeDailySeries(kSeries);
    const std::string from = "2024-05-10", to = date::addDays(from, 90);
    std::atomic<int> steps{0};
    {
        MaterializeWorker worker(materializer);
        worker.wakeWindow = [&steps] { ++steps; };
        worker.finish(person, from, to, 0);
        while (steps.load() == 0) std::this_thread::yield();
    }  // closed after its current step; how far it got depends on the machine's speed
    materializer.ensureRange(person, from, to);
    EXPECT_EQ(count("SELECT COUNT(*) FROM task_instance"), kSeries * 91LL);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT 1 FROM task_instance GROUP BY series_id, date HAVING COUNT(*)>1)"), 0);
}

}  // namespace
