// The scheduler's thread: prompt stop, survival of failing passes, and the automatic start
// racing the user's own completion.

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include "support/eventually.h"
#include "support/scheduler_fixture.h"

namespace {

using namespace std::chrono_literals;

using testwait::eventually;

class SchedulerThreadTest : public SchedulerFixture {};

TEST_F(SchedulerThreadTest, FirstPassRunsAtOnceAndStopEndsTheWaitAtOnce) {
    const long long id = addTask(addProfile("Anna").id);
    scheduler.period = std::chrono::hours(1);  // the wait never ends by itself while the test runs
    scheduler.start();
    ASSERT_TRUE(eventually([&] { return instance(id).notified; }));
    std::this_thread::sleep_for(20ms);  // most likely inside the wait by now; either way it must end

    auto stopped = std::async(std::launch::async, [&] { scheduler.stop(); });
    EXPECT_EQ(stopped.wait_for(testwait::kHangGuard), std::future_status::ready) << "the stop waited out the pause";
}

// The window rests between frames; the pass that queued a notice wakes it, so the notice shows
// in the next frame. The wake comes after the notice is queued.
TEST_F(SchedulerThreadTest, APassWakesTheWindowAfterItsNoticesAreQueued) {
    addTask(addProfile("Anna").id);
    std::mutex mutex;
    std::vector<std::string> seenAtWake;
    scheduler.wakeWindow = [&] {
        std::lock_guard lock(mutex);
        for (const GuiEvent& e : scheduler.events.drain()) seenAtWake.push_back(e.title);
    };
    scheduler.start();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return !seenAtWake.empty();
    }));
    scheduler.stop();
    ASSERT_EQ(seenAtWake.size(), 1u);
    EXPECT_NE(seenAtWake[0].find("10:00"), std::string::npos) << seenAtWake[0];
}

TEST_F(SchedulerThreadTest, StopBeforeStartMeansNoPassAtAll) {
    const long long id = addTask(addProfile("Anna").id);
    scheduler.stop();
    scheduler.start();
    scheduler.stop();
    scheduler.stop();
    EXPECT_FALSE(instance(id).notified);
}

TEST_F(SchedulerThreadTest, ThrowingPassesLeaveTheThreadRunning) {
    const long long id = addTask(addProfile("Anna").id);
    db().exec("CREATE TRIGGER refuse BEFORE UPDATE OF notified ON task_instance BEGIN SELECT RAISE(ABORT, 'x'); END");
    scheduler.period = 1ms;
    scheduler.start();

    // Every pass queues the reminder and then fails to mark it.
    size_t failedPasses = 0;
    ASSERT_TRUE(eventually([&] { return (failedPasses += scheduler.events.drain().size()) >= 3; }));
    EXPECT_FALSE(instance(id).notified);

    db().exec("DROP TRIGGER refuse");
    ASSERT_TRUE(eventually([&] { return instance(id).notified; }));
}

TEST_F(SchedulerThreadTest, AutomaticStartNeverReopensATaskTheUserClosed) {
    const Person anna = addProfile("Anna");
    clock.set("2024-03-01 09:10");  // inside the window of every task below
    scheduler.period = 0ms;
    scheduler.start();

    // The user completes each task while passes keep reading it as pending.
    std::vector<long long> ids;
    for (int i = 0; i < 200; ++i) {
        const long long id = addTask(anna.id, NewTask().at("09:00", 30).titled("T" + std::to_string(i)));
        tasks.completeInstance(id, 0, false, "gui", "2024-03-01 09:10");
        ids.push_back(id);
    }
    scheduler.stop();

    for (long long id : ids) EXPECT_EQ(instance(id).status, TaskStatus::done) << id;
}

}  // namespace
