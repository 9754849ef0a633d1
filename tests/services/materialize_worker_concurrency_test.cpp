// The materializing worker: the steps it makes on its own thread, and what a failed step leaves
// behind (a line on standard error, the red notice for the window, and a worker that goes on).
#include <gtest/gtest.h>

#include <string>

#include "core/strings.h"
#include "services/materialize_worker.h"
#include "support/task_store_fixture.h"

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
    EXPECT_EQ(shown[0].title, tr(txt::DrawingFailed));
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

}  // namespace
