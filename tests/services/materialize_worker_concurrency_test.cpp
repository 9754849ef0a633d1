// The materializing worker: the steps it makes on its own thread, what a failed step leaves
// behind (a line on standard error, the red notice for the window, and a worker that goes on),
// its steps interleaved with the GUI thread's writes to the same profile (no duplicate, no lost
// date), and a close in the middle, which leaves whole steps that a later call completes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/date.h"
#include "core/strings.h"
#include "services/materialize_worker.h"
#include "support/task_store_fixture.h"
#include "support/test_clock.h"

namespace {

constexpr const char* kFrom = "2025-03-01";
constexpr const char* kTo = "2025-03-31";

class MaterializeWorkerTest : public TaskStoreTest {
protected:
    MaterializeWorkerTest() {
        for (int i = 0; i < kSeries; ++i) create(makeSeries(person, RecurrenceKind::daily));
    }

    long long instances() { return queryInt("SELECT COUNT(*) FROM task_instance"); }

    // Series above this id cannot get instances: the engine refuses them as a full disk would.
    void refuseInstancesAbove(long long seriesId) {
        db().exec("CREATE TRIGGER refuse BEFORE INSERT ON task_instance WHEN NEW.series_id > " +
                  std::to_string(seriesId) + " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }

    // Enough series that a month of them takes several steps.
    static constexpr int kSeries = 3 * Materializer::kDatesPerStep / 31;
};

TEST_F(MaterializeWorkerTest, MakesTheWholeRangeStepByStep) {
    MaterializeWorker worker(materializer);
    int wakes = 0;
    worker.wakeWindow = [&wakes] { ++wakes; };
    worker.finish(person, kFrom, kTo, 0);
    worker.finish(person, kFrom, kTo, 0);  // the same range while it waits: not queued twice
    worker.waitIdle();
    EXPECT_EQ(instances(), 31LL * kSeries);
    EXPECT_GE(wakes, 3) << "the window is woken after each step";
    EXPECT_TRUE(worker.events.drain().empty());
}

TEST_F(MaterializeWorkerTest, AFailedStepIsLoggedAndShownAndTheWorkerGoesOn) {
    refuseInstancesAbove(kSeries / 2);
    MaterializeWorker worker(materializer);
    testing::internal::CaptureStderr();
    worker.finish(person, kFrom, kTo, 0);
    worker.waitIdle();
    const std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_NE(logged.find("plumtide [materialize worker]: making the tasks of a range: "), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("database or disk is full"), std::string::npos) << logged;
    const std::vector<GuiEvent> shown = worker.events.drain();
    ASSERT_EQ(shown.size(), 1u) << "one notice per failed range";
    EXPECT_EQ(shown[0].title, tr(txt::RangeTasksNotMade)) << "what failed: not the drawing";
    EXPECT_EQ(shown[0].body, "database or disk is full");
    EXPECT_FALSE(shown[0].ok);
    const long long madeBefore = instances();
    EXPECT_LT(madeBefore, 31LL * kSeries) << "the failed range is left unfinished";

    // Once the fault is gone, the same range asked for again is made whole, without a notice.
    db().exec("DROP TRIGGER refuse");
    worker.finish(person, kFrom, kTo, 0);
    worker.waitIdle();
    EXPECT_EQ(instances(), 31LL * kSeries);
    EXPECT_TRUE(worker.events.drain().empty());
}

// Daily series from the start of the year, and a worker asked for the 91 days from "today".
class MaterializeWorkerBesideWritesTest : public TaskStoreTest {
protected:
    void makeDailySeries(int count) {
        Transaction tx(db());
        for (int i = 0; i < count; ++i) {
            TaskSeries s = makeSeries(person, RecurrenceKind::daily, "2024-01-01");
            s.title = "series " + std::to_string(i);
            tasks.createSeries(s);
        }
        tx.commit();
    }
    // Asks the worker for the range, counting its steps (it wakes the window after each).
    void startOnRange(MaterializeWorker& worker) {
        worker.wakeWindow = [this] { ++steps; };
        worker.finish(person, from, to, 0);
    }
    long long count(const std::string& sql) { return queryInt(sql); }

    TestClock clock{"2024-05-10 09:00"};
    const std::string from = "2024-05-10", to = date::addDays(from, 90);
    std::atomic<int> steps{0};
};

TEST_F(MaterializeWorkerBesideWritesTest, StepsBesideTheGuiThreadsWritesMakeEachDateOnce) {
    constexpr int kSeries = 60;  // 60 × 91 dates: many steps
    makeDailySeries(kSeries);
    {
        MaterializeWorker worker(materializer);
        startOnRange(worker);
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

TEST_F(MaterializeWorkerBesideWritesTest, AClosedWorkerLeavesWholeStepsThatALaterCallCompletes) {
    constexpr int kSeries = 400;  // 400 × 91 dates: many steps
    makeDailySeries(kSeries);
    {
        MaterializeWorker worker(materializer);
        startOnRange(worker);
        while (steps.load() == 0) std::this_thread::yield();
    }  // closed after its current step; how far it got depends on the machine's speed
    materializer.ensureRange(person, from, to);
    EXPECT_EQ(count("SELECT COUNT(*) FROM task_instance"), kSeries * 91LL);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT 1 FROM task_instance GROUP BY series_id, date HAVING COUNT(*)>1)"), 0);
}

}  // namespace
