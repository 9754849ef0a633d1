// Each task action races a completion of the same task from another thread (the window and
// the bot at once): whoever writes second finds the task changed and writes nothing, so the
// stored status is always one that some action decided on, the money matches it, and the
// watchers hear only of what was stored.

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <thread>

#include "domain/task_actions.h"
#include "services/bot_completion.h"
#include "store/group_repository.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/task_store_fixture.h"
#include "support/temp_db.h"

namespace {

// A single race may settle in only one order, so each test repeats its race this many times to see
// both writers win.
constexpr int kRounds = 60;

class TaskActionsConcurrencyTest : public TempDbTest {
protected:
    // Links the watcher to chat 42 and makes them watch the owner. Every stored action on the
    // owner's task is therefore echoed into the outbox, which the tests drain to count messages.
    TaskActionsConcurrencyTest() {
        persons.linkTelegram(watcher, 42);
        groups.upsertWatch(watcher, "person", owner, false, true);
    }

    // A pending task of the owner with the owner's timer running.
    long long freshTask(TaskStatus status = TaskStatus::pending) {
        // A one-off series dated 2024-03-05 with a single instance. When a done task is asked for,
        // it is completed through the repository with amount 0 and no bot echo. The owner's timer
        // is started afterwards in both cases, so each test can check whether the winning action
        // stopped it.
        TaskSeries s = makeSeries(owner, RecurrenceKind::once, "2024-03-05");
        s.title = "Зал";
        s.id = tasks.createSeries(s);
        const long long id = tasks.insertInstanceIfMissing(s, "2024-03-05");
        if (status == TaskStatus::done) tasks.completeInstance(id, 0, false, "gui", "2024-03-05 09:00");
        timeEntries.start(owner, std::nullopt, "");
        return id;
    }

    // Runs both at the same moment; returns whether each applied.
    std::pair<bool, bool> race(const std::function<bool()>& action, const std::function<bool()>& other) {
        // The barrier releases both threads together so the two actions overlap. Both joins happen
        // before a and b are read, which makes the threads' writes visible here.
        std::barrier start(2);
        bool a = false;
        bool b = false;
        std::thread t1([&] {
            start.arrive_and_wait();
            a = action();
        });
        std::thread t2([&] {
            start.arrive_and_wait();
            b = other();
        });
        t1.join();
        t2.join();
        return {a, b};
    }

    bool completeFromBot(long long id) {
        completion::Request r;
        r.instanceId = id;
        // The amount -700 lets a test tell this completion apart from the window's -500.
        r.amountMinor = -700;
        r.via = completion::kViaTelegram;
        return bot::completeAndEcho(stores, echo, r).has_value();
    }

    long long moneyOf(long long id) {
        // Counts the ledger rows for the instance: 1 means exactly one completion booked its
        // money, 0 means none did.
        return queryInt("SELECT COUNT(*) FROM finance_transaction WHERE instance_id=" + std::to_string(id));
    }

    // Members are initialised in declaration order, so stores and echo refer to repositories and
    // the outbox declared above them. The two persons exist before the constructor body links and
    // watches them.
    PersonRepository persons{db()};
    GroupRepository groups{db()};
    SettingsRepository settings{db()};
    TaskRepository tasks{db()};
    FinanceRepository finance{db()};
    TimeEntryRepository timeEntries{db()};
    bot::Outbox outbox;
    completion::Stores stores{db(), tasks, finance, timeEntries};
    bot::EchoStores echo{persons, groups, settings, &outbox};
    long long owner = persons.create("Аня").id;
    long long watcher = persons.create("Борис").id;
};

TEST_F(TaskActionsConcurrencyTest, SkipOrPostponeAgainstACompletion_OnlyOneIsStoredAndEchoed) {
    for (bool postpone : {false, true}) {
        for (int i = 0; i < kRounds; ++i) {
            const long long id = freshTask();
            const auto [moved, done] = race(
                [&] {
                    return postpone ? bot::postponeAndEcho(stores, echo, id, "2024-03-06", kOpenStatuses).has_value()
                                    : bot::skipAndEcho(stores, echo, id, kOpenStatuses).has_value();
                },
                [&] { return completeFromBot(id); });
            // ASSERT ends the test here, because the checks below are only meaningful when exactly
            // one action won.
            ASSERT_NE(moved, done) << "exactly one of the two must apply";
            const TaskInstance t = *tasks.instance(id);
            EXPECT_EQ(t.status, done ? TaskStatus::done : postpone ? TaskStatus::postponed : TaskStatus::skipped);
            EXPECT_EQ(moneyOf(id), done ? 1 : 0);
            EXPECT_FALSE(timeEntries.running(owner));
            const auto messages = outbox.drain();
            ASSERT_EQ(messages.size(), 1u);
            // The single echoed message must name the outcome that was stored, for example
            // "завершено" when the completion won.
            EXPECT_NE(messages[0].text.find(done ? "завершено" : postpone ? "перенесено" : "пропущено"),
                      std::string::npos);
        }
    }
    // Summed over all rounds, each stored postpone must have produced one pending instance on
    // 2024-03-06, and no other action may produce one.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance WHERE date='2024-03-06' AND status='pending'"),
              queryInt("SELECT COUNT(*) FROM task_instance WHERE status='postponed'"));
}

TEST_F(TaskActionsConcurrencyTest, StartAgainstACompletion_TheTaskEndsDoneWithNoTimerRunning) {
    for (int i = 0; i < kRounds; ++i) {
        const long long id = freshTask();
        const auto [started, done] =
            race([&] { return taskactions::start(stores, id, kOpenStatuses).has_value(); },
                 [&] { return completeFromBot(id); });
        EXPECT_TRUE(done);  // a start leaves the task open, so the completion always applies
        const TaskInstance t = *tasks.instance(id);
        EXPECT_EQ(t.status, TaskStatus::done);  // never in progress again after it was done
        EXPECT_EQ(moneyOf(id), 1);
        // The timer must be stopped whichever action ran first. The streamed text records which
        // order this round took.
        EXPECT_FALSE(timeEntries.running(owner)) << (started ? "started first" : "completed first");
        EXPECT_EQ(outbox.drain().size(), 1u);
    }
}

TEST_F(TaskActionsConcurrencyTest, TwoCompletionsAtOnce_OneIsStoredCountedAndEchoed) {
    for (int i = 0; i < kRounds; ++i) {
        const long long id = freshTask();
        const auto [window, telegram] = race(
            [&] {
                completion::Request r;
                r.instanceId = id;
                r.amountMinor = -500;
                return bot::completeAndEcho(stores, echo, r).has_value();
            },
            [&] { return completeFromBot(id); });
        ASSERT_NE(window, telegram);
        const TaskInstance t = *tasks.instance(id);
        // The stored amount shows which completion won: -500 from the window, -700 from the bot.
        EXPECT_EQ(t.actual_amount_minor, window ? -500 : -700);
        EXPECT_EQ(moneyOf(id), 1);
        EXPECT_EQ(outbox.drain().size(), 1u);
    }
}

TEST_F(TaskActionsConcurrencyTest, UndoAgainstACompletion_TheLedgerMatchesTheTask) {
    for (int i = 0; i < kRounds; ++i) {
        // The task is made done through the repository rather than through a bot action, so only
        // the race's completion can add a message to the outbox.
        const long long id = freshTask(TaskStatus::done);
        const auto [undone, done] =
            race([&] { return taskactions::undo(stores, id); }, [&] { return completeFromBot(id); });
        EXPECT_TRUE(undone);  // nothing reopens a done task but the undo itself
        const TaskInstance t = *tasks.instance(id);
        // If the task ends done, the completion came after the undo had reopened it.
        EXPECT_EQ(t.status, done ? TaskStatus::done : TaskStatus::pending);
        EXPECT_EQ(moneyOf(id), done ? 1 : 0);
        // The undo echoes nothing, so a message appears only when the completion was stored.
        EXPECT_EQ(outbox.drain().size(), done ? 1u : 0u);
    }
}

}  // namespace
