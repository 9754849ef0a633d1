// The bot process killed (SIGKILL) at random points while it works through a stream of writing
// updates, and started again, for a fixed number of rounds; then it runs undisturbed until the
// whole stream is handled. After every round each update whose confirmation was stored has its
// effect stored exactly once, none beyond the confirmation has any, and no round ends further
// back than the one before. How far a round gets depends on the machine's speed; the verdict
// does not. The random delays come from a seed that the test prints; PLUMTIDE_TEST_SEED replays it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "core/date.h"
#include "services/bot_keyboards.h"
#include "store/db.h"
#include "store/materializer.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"
#include "support/profiles_and_tasks.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

extern char** environ;

namespace {

constexpr const char* kNow = "2024-03-01 10:40:00";
constexpr const char* kToken = "123456:crash-token";
constexpr long long kChat = 42;
constexpr int kPresses = 1000;
constexpr int kKillRounds = 60;
constexpr auto kLongestKillDelay = std::chrono::milliseconds(30);
// The undisturbed run handles the rest of the stream in a few seconds; this only ends a hang.
constexpr auto kStreamHangGuard = std::chrono::minutes(3);

// PLUMTIDE_TEST_SEED when set (to replay a failure), else a fresh one.
unsigned seedOfThisRun() {
    if (const char* given = std::getenv("PLUMTIDE_TEST_SEED"); given && *given)
        return static_cast<unsigned>(std::stoul(given));
    return std::random_device{}();
}

class BotCrashTest : public ::testing::Test {
protected:
    // A linked profile with one task a day from tomorrow on, a "start" press queued for each.
    void SetUp() override {
        std::unique_ptr<Db> db = Db::open(dbPath);
        PersonRepository persons(*db);
        TaskRepository tasks(*db);
        SettingsRepository settings(*db);
        Materializer materializer(*db, tasks);
        const Person anna = makeProfile(persons, "Anna", kChat, "en");
        Transaction tx(*db);  // one commit for the whole stream's tasks
        for (int i = 0; i < kPresses; ++i) {
            TaskSeries s;
            s.person_id = anna.id;
            s.title = "Task " + std::to_string(i);
            s.start_time = "09:00";
            s.valid_from = date::addDays(date::today(), 1 + i);
            const long long instanceId = makeOneTimeTask(tasks, materializer, s);
            updateOf[instanceId] = api.queueCallback(kChat, 9, bot::actionData(bot::kActionStart, instanceId));
        }
        tx.commit();
        lastUpdate = updateOf.rbegin()->second;
        settings.set("telegram_bot_token", kToken);
        settings.setInt("telegram_enabled", 1);
    }

    pid_t startChild() {
        std::string program = PLUMTIDE_BOT_CRASH_CHILD;
        std::string path = dbPath;
        std::string now = kNow;
        char* argv[] = {program.data(), path.data(), now.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        return pid;
    }

    static void kill9(pid_t pid) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    // The next update the stored confirmation asks for (0 when none is stored).
    static long long offsetIn(Db& db) {
        std::istringstream saved(SettingsRepository(db).get("telegram_update_offset", ""));
        std::string botId;
        long long offset = 0;
        saved >> botId >> offset;
        return offset;
    }

    // The stored confirmation, having checked that every update below it took effect once and
    // none above it took any.
    long long checkStore() {
        std::unique_ptr<Db> db = Db::open(dbPath);
        const long long offset = offsetIn(*db);
        std::map<long long, long long> entries;
        Statement st(*db, "SELECT task_instance_id, COUNT(*) FROM time_entry GROUP BY task_instance_id");
        while (st.step()) entries[st.colInt(0)] = st.colInt(1);
        for (const auto& [instanceId, updateId] : updateOf) {
            const long long expected = updateId < offset ? 1 : 0;
            EXPECT_EQ(entries[instanceId], expected) << "update " << updateId << ", confirmed up to " << offset;
        }
        return offset;
    }

    TempDir dir;
    std::string dbPath = dir.file("plumtide.db");
    TestClock clock{kNow};
    FakeBotApi api;
    ScopedEnv url{"PLUMTIDE_BOT_API_URL", api.baseUrl()};
    std::map<long long, long long> updateOf;  // task instance -> the update that starts it
    long long lastUpdate = 0;
};

TEST_F(BotCrashTest, EveryConfirmedUpdateTakesEffectOnceWhereverTheProcessIsKilled) {
    const unsigned seed = seedOfThisRun();
    std::cout << "[ seed ] " << seed << " (PLUMTIDE_TEST_SEED=" << seed << " replays this run)\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delayMs(1, kLongestKillDelay.count());
    long long offset = 0;
    for (int round = 1; round <= kKillRounds && offset <= lastUpdate && !HasFailure(); ++round) {
        // Most kills come while the bot works (its token check is the sign that it runs, however
        // slowly the process starts); every fifth may also come during the start.
        const size_t checks = api.requestsFor("getMe").size();
        const pid_t child = startChild();
        if (round % 5 != 1 && !api.waitForRequests("getMe", checks + 1, testwait::kHangGuard)) {
            kill9(child);
            FAIL() << "round " << round << ": the bot process never checked its token";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill9(child);
        const long long now = checkStore();
        EXPECT_GE(now, offset) << "round " << round;
        offset = now;
    }
    if (HasFailure()) return;
    std::cout << "[ kills ] " << kKillRounds << " rounds reached update " << offset << " of " << lastUpdate << "\n";

    // Undisturbed, the bot works through the rest of the stream.
    const pid_t child = startChild();
    std::unique_ptr<Db> reader = Db::open(dbPath);
    bool exited = false;
    const bool handled = testwait::eventually(
        [&] {
            int status = 0;
            exited = ::waitpid(child, &status, WNOHANG) == child;
            return exited || offsetIn(*reader) > lastUpdate;
        },
        kStreamHangGuard);
    if (!exited) kill9(child);
    EXPECT_FALSE(exited) << "the bot process ended by itself";
    EXPECT_TRUE(handled) << "the stream was not handled within the hang guard";
    const long long last = checkStore();
    EXPECT_GE(last, offset);
    EXPECT_GT(last, lastUpdate);
}

}  // namespace
