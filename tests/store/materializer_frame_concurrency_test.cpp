// Frames come first: a materialising step of another thread waits while a frame is drawn and
// goes on once it ends; the frame's own thread never waits for itself.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/task_store_fixture.h"

namespace {

constexpr const char* kFrom = "2025-03-01";
constexpr const char* kTo = "2025-03-31";

class MaterializerFrameTest : public TaskStoreTest {
protected:
    MaterializerFrameTest() { create(makeSeries(person, RecurrenceKind::daily)); }

    long long instances() { return queryInt("SELECT COUNT(*) FROM task_instance"); }

    // Waits for a frame as long as a test may run, so a missed end of frame hangs the test.
    Materializer patient{db(), tasks, std::chrono::hours(1)};
};

TEST_F(MaterializerFrameTest, TheFramesOwnThreadMaterialisesAtOnce) {
    const Materializer::FrameScope drawing(patient);
    EXPECT_TRUE(patient.ensureRange(person, kFrom, kTo));
    EXPECT_EQ(instances(), 31);
}

TEST_F(MaterializerFrameTest, AnotherThreadsStepGoesOnOnceTheFrameEnds) {
    std::thread worker;
    {
        const Materializer::FrameScope drawing(patient);
        worker = std::thread([this] { patient.step(person, kFrom, kTo, 0); });
    }
    worker.join();
    EXPECT_EQ(instances(), 31);

    // With no frame being drawn nothing waits.
    std::thread([this] { patient.step(person, "2025-04-01", "2025-04-30", 0); }).join();
    EXPECT_EQ(instances(), 61);
}

}  // namespace
