// The window and the bot complete and undo the same task at the same time, while the window
// reloads the category caches: the ledger always matches the task (one transaction of its
// actual amount while it is done, none otherwise), and no lock waits on another.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "domain/task_completion.h"
#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/task_rows_sql.h"
#include "support/temp_db.h"

namespace {

// Each thread builds its own repositories on the shared database, so nothing but db() is shared
// between threads.
class TaskCompletionConcurrencyTest : public TempDbTest {};

// Two workers complete the same instance with different amounts and via values, undoing every
// third round. A checker samples the task and the ledger under the database lock, while a reloader
// keeps refreshing both caches. Any sample where the ledger disagrees with the task counts as a
// mismatch.
TEST_F(TaskCompletionConcurrencyTest, TheLedgerAlwaysMatchesTheTask) {
    constexpr int kRounds = 150;
    const long long person = queryInt("INSERT INTO person(name) VALUES('A') RETURNING id");
    const long long instance = insertTaskRow(db(), person, "2024-03-01");
    FinCategoryRepository moneyCategories(db());
    CategoryRepository categories(db());
    // The task gets a money category, so completion has to read the money-category cache that the
    // reloader keeps replacing.
    db().exec("UPDATE task_instance SET finance_category='" + moneyCategories.create("Еда", 0) + "'");
    fincatcache::reload(moneyCategories);
    catcache::reload(categories);

    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    // complete on a task the other thread has already closed is expected to fail, so the final
    // state depends on interleaving. Only consistency is checked, never who won.
    auto worker = [&](long long amount, const char* via) {
        TaskRepository tasks(db());
        FinanceRepository finance(db());
        TimeEntryRepository times(db());
        const completion::Stores stores{db(), tasks, finance, times};
        for (int i = 0; i < kRounds; ++i) {
            completion::Request r;
            r.instanceId = instance;
            r.amountMinor = amount;
            r.via = via;
            completion::complete(stores, r);
            if (i % 3 == 0) completion::undo(stores, instance);
        }
    };
    std::thread checker([&] {
        TaskRepository tasks(db());
        FinanceRepository finance(db());
        while (!done.load()) {
            // Holding the lock keeps the status read and the row count from straddling a write by
            // a worker.
            auto lock = db().lock();
            const TaskInstance t = *tasks.instance(instance);
            const long long rows = queryInt("SELECT COUNT(*) FROM finance_transaction");
            // Amounts are stored as absolute values, so -250 from the bot is compared as 250.
            const bool consistent = t.status == TaskStatus::done
                                        ? rows == 1 && finance.byInstance(instance)->amount_minor ==
                                                           std::llabs(t.actual_amount_minor)
                                        : rows == 0;
            if (!consistent) ++mismatches;
        }
    });
    std::thread reloader([&] {
        while (!done.load()) {
            fincatcache::reload(moneyCategories);
            catcache::reload(categories);
        }
    });
    std::thread gui(worker, -100, completion::kViaGui);
    std::thread bot(worker, -250, completion::kViaTelegram);
    gui.join();
    bot.join();
    // done is set only after both workers finish, so checking and reloading cover the whole
    // contest.
    done = true;
    checker.join();
    reloader.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
