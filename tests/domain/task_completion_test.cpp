/*
 * Tests completion::complete and completion::undo against a temporary database with the clock
 * fixed at 18:42:10 on a later day than the tasks. Each test builds a one-off task with task() and
 * fills a Request with request(). It then checks the stored instance, the finance transaction
 * found by byInstance, and the owner's timer. The cases cover the money sign and its label, a zero
 * amount, a missing or closed task, and SQL triggers that make a step fail, after which nothing
 * may be half written.
 */
#include "domain/task_completion.h"

#include <gtest/gtest.h>

#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/db.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/person_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/scoped_lang.h"
#include "support/task_store_fixture.h"
#include "support/temp_db.h"
#include "support/test_clock.h"

namespace {

// owner and other are created at construction, after people, following the member declaration
// order.
class TaskCompletionTest : public TempDbTest {
protected:
    // Reloading here keeps a previous test's database from leaking labels into this one.
    TaskCompletionTest() {
        // The caches are process-wide: start from this database's lists.
        catcache::reload(categories);
        fincatcache::reload(moneyCategories);
    }

    // A task of the owner on 2024-03-01 (the clock says 2024-03-05).
    TaskInstance task(const std::string& category = "general", const std::string& moneyCategory = "",
                      long long planned = 0) {
        // The task is dated four days before the clock, so tests can tell the task's day from
        // today.
        TaskSeries s = makeSeries(owner, RecurrenceKind::once, "2024-03-01");
        s.title = "Закупка";
        s.category = category;
        s.finance_category = moneyCategory;
        s.planned_amount_minor = planned;
        s.id = tasks.createSeries(s);
        return *tasks.instance(tasks.insertInstanceIfMissing(s, "2024-03-01"));
    }

    // via is left at its default, which the closed-meanwhile test shows to be kViaGui.
    completion::Request request(long long instanceId, long long amount, bool adjusted = false) {
        completion::Request r;
        r.instanceId = instanceId;
        r.amountMinor = amount;
        r.adjusted = adjusted;
        return r;
    }

    long long transactionCount() { return queryInt("SELECT COUNT(*) FROM finance_transaction"); }

    TestClock clock{"2024-03-05 18:42:10"};
    PersonRepository people{db()};
    TaskRepository tasks{db()};
    FinanceRepository finance{db()};
    TimeEntryRepository timeEntries{db()};
    CategoryRepository categories{db()};
    FinCategoryRepository moneyCategories{db()};
    completion::Stores stores{db(), tasks, finance, timeEntries};
    long long owner = people.create("Аня").id;
    long long other = people.create("Борис").id;
};

// A negative amount is expected to become an expense and a positive one income, both stored as the
// absolute value. For example, -150000 is stored as 150000, and the planned -120000 as 120000.
TEST_F(TaskCompletionTest, CompletingStoresTheStatusTheMoneyAndStopsTheTimer) {
    struct Case {
        long long amount;
        bool adjusted;
        const char* via;
        FinanceKind kind;
        long long stored;
    };
    const Case cases[] = {
        {-150000, false, completion::kViaGui, FinanceKind::expense, 150000},
        {150000, true, completion::kViaTelegram, FinanceKind::income, 150000},
        {-1, true, completion::kViaGui, FinanceKind::expense, 1},
    };
    // Every case gets a fresh task. The other person's timer must survive, since only the owner's
    // timer on this task is stopped.
    for (const Case& c : cases) {
        const TaskInstance t = task("general", "", -120000);
        tasks.startInstance(t.id, "2024-03-05 18:00");
        timeEntries.start(owner, t.id, t.title);
        timeEntries.start(other, std::nullopt, "someone else's timer");
        completion::Request r = request(t.id, c.amount, c.adjusted);
        r.via = c.via;

        const auto done = completion::complete(stores, r);

        ASSERT_TRUE(done);
        EXPECT_EQ(done->status, TaskStatus::done);
        EXPECT_EQ(done->completed_at, "2024-03-05 18:42");
        EXPECT_EQ(done->completed_via, c.via);
        EXPECT_EQ(done->started_at, "2024-03-05 18:00");
        EXPECT_EQ(done->actual_amount_minor, c.amount);
        EXPECT_EQ(done->amount_adjusted, c.adjusted);
        const auto money = finance.byInstance(t.id);
        ASSERT_TRUE(money);
        EXPECT_EQ(money->person_id, owner);
        EXPECT_EQ(money->kind, c.kind);
        EXPECT_EQ(money->amount_minor, c.stored);
        EXPECT_EQ(money->date, "2024-03-01");  // the task's day, not today
        EXPECT_EQ(money->note, "Закупка");
        EXPECT_EQ(money->created_via, c.via);
        EXPECT_EQ(money->planned_minor, 120000);
        EXPECT_EQ(money->adjusted, c.adjusted);
        EXPECT_FALSE(timeEntries.running(owner));
        // The stopped entry ends at the clock's minute, 18:42.
        EXPECT_EQ(timeEntries.forDate(owner, "2024-03-05").back().end_time, "18:42");
        EXPECT_TRUE(timeEntries.running(other));
    }
}

// No transaction is written for 0, yet the task still closes and its timer stops.
TEST_F(TaskCompletionTest, AZeroAmountRecordsNoMoney) {
    const TaskInstance t = task();
    timeEntries.start(owner, t.id, t.title);
    const auto done = completion::complete(stores, request(t.id, 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, TaskStatus::done);
    EXPECT_EQ(transactionCount(), 0);
    EXPECT_FALSE(timeEntries.running(owner));
    EXPECT_TRUE(completion::complete(stores, request(task().id, 0)));  // no timer running: still done
}

// A refused call must leave the unrelated timer running and write no money.
TEST_F(TaskCompletionTest, AMissingInstanceWritesNothing) {
    timeEntries.start(owner, std::nullopt, "");
    EXPECT_FALSE(completion::complete(stores, request(999, -100)));
    EXPECT_EQ(transactionCount(), 0);
    EXPECT_TRUE(timeEntries.running(owner));
}

// The second completion finds the task already done and must change nothing. via, the amount, the
// single transaction of 500 and the newer timer all stay as they were. A skipped task is refused
// the same way.
TEST_F(TaskCompletionTest, ATaskClosedMeanwhileIsNeitherCompletedNorCountedAgain) {
    const TaskInstance t = task();
    ASSERT_TRUE(completion::complete(stores, request(t.id, -500)));
    timeEntries.start(owner, std::nullopt, "a timer started since");
    completion::Request fromTelegram = request(t.id, -700, true);
    fromTelegram.via = completion::kViaTelegram;

    EXPECT_FALSE(completion::complete(stores, fromTelegram));

    const TaskInstance stored = *tasks.instance(t.id);
    EXPECT_EQ(stored.completed_via, completion::kViaGui);
    EXPECT_EQ(stored.actual_amount_minor, -500);
    EXPECT_EQ(transactionCount(), 1);
    EXPECT_EQ(finance.byInstance(t.id)->amount_minor, 500);
    EXPECT_TRUE(timeEntries.running(owner));

    const TaskInstance skipped = task();
    tasks.setSkipped(skipped.id);
    EXPECT_FALSE(completion::complete(stores, request(skipped.id, -100)));
    EXPECT_EQ(tasks.instance(skipped.id)->status, TaskStatus::skipped);
    EXPECT_EQ(transactionCount(), 1);
}

// undo applies only to a closed task: one back in progress keeps its status and start time.
TEST_F(TaskCompletionTest, UndoOfATaskThatIsOpenAgainChangesNothing) {
    const TaskInstance t = task();
    tasks.startInstance(t.id, "2024-03-05 18:00");
    EXPECT_FALSE(completion::undo(stores, t.id));
    EXPECT_EQ(tasks.instance(t.id)->status, TaskStatus::in_progress);
    EXPECT_EQ(tasks.instance(t.id)->started_at, "2024-03-05 18:00");
}

// The trigger makes the money insert fail after the status and timer steps. The test expects
// everything to roll back: the task stays pending and the timer keeps running.
TEST_F(TaskCompletionTest, AFailedStepLeavesTheTaskOpenAndTheTimerRunning) {
    const TaskInstance t = task();
    timeEntries.start(owner, t.id, t.title);
    db().exec("CREATE TRIGGER refuse BEFORE INSERT ON finance_transaction BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(completion::complete(stores, request(t.id, -100)), SqlError);
    EXPECT_EQ(tasks.instance(t.id)->status, TaskStatus::pending);
    EXPECT_TRUE(timeEntries.running(owner));
}

// The label is the dialog's chosenLabel if given. Otherwise it is the money category's name, and
// otherwise the task category named in labelLang. A removed or unnamed money category falls
// through to the task category. An unknown task category gives its key.
TEST_F(TaskCompletionTest, TheLabelComesFromTheChoiceTheMoneyCategoryOrTheTaskCategory) {
    const std::string food = moneyCategories.create("Продукты", 0);
    const std::string gone = moneyCategories.create("Старое", 0);
    const std::string unnamed = moneyCategories.create("", 0);
    moneyCategories.removeWithFallback(gone);
    const std::string dacha = categories.create("Дача", 0);
    fincatcache::reload(moneyCategories);
    catcache::reload(categories);
    // The window's language is Russian, so the English rows show that labelLang, not the current
    // language, picks a built-in's name.
    ScopedLang window(Lang::Ru);

    struct Case {
        const char* chosen;
        std::string category;
        std::string money;
        Lang lang;
        std::string label;
    };
    const Case cases[] = {
        {"Подарки", "cooking", food, Lang::En, "Подарки"},  // the dialog's choice wins
        {"", "cooking", food, Lang::En, "Продукты"},
        {"", "cooking", "", Lang::En, "Cooking"},  // a built-in named in the caller's language
        {"", "cooking", "", Lang::Ru, "Готовка"},
        {"", "work", gone, Lang::En, "Work"},      // a money category that is gone
        {"", "work", unnamed, Lang::Ru, "Работа"},  // one without a name
        {"", dacha, "", Lang::En, "Дача"},
        {"", "c77", "", Lang::En, "c77"},           // a task category that is gone: its key
    };
    // Each case completes a fresh task for -25000 and reads the label stored on its transaction.
    for (const Case& c : cases) {
        const TaskInstance t = task(c.category, c.money);
        completion::Request r = request(t.id, -25000);
        r.chosenLabel = c.chosen;
        r.labelLang = c.lang;
        completion::complete(stores, r);
        EXPECT_EQ(finance.byInstance(t.id)->category, c.label) << c.category << " / " << c.money;
    }
}

// untouched checks that undo removes only this instance's money.
TEST_F(TaskCompletionTest, UndoRemovesTheMoneyAndResetsTheTask) {
    const TaskInstance t = task();
    const TaskInstance untouched = task();
    // notified is set before completion, so its survival after undo can be checked.
    tasks.markNotified({t.id});
    completion::complete(stores, request(t.id, -300, true));
    completion::complete(stores, request(untouched.id, 400));
    timeEntries.start(owner, t.id, t.title);

    EXPECT_TRUE(completion::undo(stores, t.id));

    const TaskInstance back = *tasks.instance(t.id);
    EXPECT_EQ(back.status, TaskStatus::pending);
    EXPECT_EQ(back.completed_at, "");
    EXPECT_EQ(back.completed_via, "");
    EXPECT_EQ(back.actual_amount_minor, 0);
    EXPECT_FALSE(back.amount_adjusted);
    EXPECT_TRUE(back.notified);  // not reminded a second time
    EXPECT_FALSE(finance.byInstance(t.id));
    EXPECT_TRUE(finance.byInstance(untouched.id));
    EXPECT_TRUE(timeEntries.running(owner));  // undo leaves the timers alone
}

// The trigger blocks the status reset. The money removal must roll back with it, leaving the task
// done and its transaction in place.
TEST_F(TaskCompletionTest, AFailedUndoKeepsTheMoney) {
    const TaskInstance t = task();
    completion::complete(stores, request(t.id, -300));
    db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON task_instance BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(completion::undo(stores, t.id), SqlError);
    EXPECT_TRUE(finance.byInstance(t.id));
    EXPECT_EQ(tasks.instance(t.id)->status, TaskStatus::done);
}

}  // namespace
