// The bot process killed (SIGKILL) at random points while it works through a stream of writing
// updates, and started again, round after round: each update whose confirmation was stored has
// its effect stored exactly once, none beyond the confirmation has any, and every round ends no
// further back than the one before, until the whole stream is handled.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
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
constexpr auto kLongestKillDelay = std::chrono::milliseconds(30);
constexpr auto kTestBudget = std::chrono::seconds(40);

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
        for (int i = 0; i < kPresses; ++i) {
            TaskSeries s;
            s.person_id = anna.id;
            s.title = "Task " + std::to_string(i);
            s.start_time = "09:00";
            s.valid_from = date::addDays(date::today(), 1 + i);
            const long long instanceId = makeOneTimeTask(tasks, materializer, s);
            updateOf[instanceId] = api.queueCallback(kChat, 9, bot::actionData(bot::kActionStart, instanceId));
        }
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

    // The next update the stored confirmation asks for (0 when none is stored), and checks that
    // every update below it took effect once and none above it took any.
    long long checkStore() {
        std::unique_ptr<Db> db = Db::open(dbPath);
        std::istringstream saved(SettingsRepository(*db).get("telegram_update_offset", ""));
        std::string botId;
        long long offset = 0;
        saved >> botId >> offset;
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
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> delayMs(1, kLongestKillDelay.count());
    const auto deadline = std::chrono::steady_clock::now() + kTestBudget;
    long long offset = 0;
    int rounds = 0;
    while (offset <= lastUpdate && std::chrono::steady_clock::now() < deadline && !HasFailure()) {
        // Most kills come while the bot works (its token check is the sign that it runs, however
        // slowly the process starts); every fifth may also come during the start.
        const size_t checks = api.requestsFor("getMe").size();
        const pid_t child = startChild();
        if (rounds % 5 != 0) api.waitForRequests("getMe", checks + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill9(child);
        ++rounds;
        const long long now = checkStore();
        EXPECT_GE(now, offset) << "round " << rounds;
        offset = now;
    }
    EXPECT_GT(offset, lastUpdate) << "the stream was not handled in " << rounds << " rounds";
    RecordProperty("rounds", rounds);
}

}  // namespace
