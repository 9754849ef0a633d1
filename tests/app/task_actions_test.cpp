// The window's task actions against a real store with groups and watch rules: exactly the rows
// each action should change, and exactly the watcher messages, in each watcher's language.

#include <gtest/gtest.h>

#include "app/frame/frame.h"
#include "task_window_fixture.h"
#include "domain/task_actions.h"
#include "services/materialize_worker.h"
#include "store/materializer.h"
#include "ui/toasts.h"

namespace {

using Messages = std::vector<std::string>;

// Boris reads English, Вера Russian ("EN" is not "en"); Гоша has no chat.
Messages toWatchers(const std::string& en, const std::string& ru) {
    // Each entry is a watcher's number followed by the actor's name and the text, English first.
    // The results are compared as whole vectors, so order and count both matter, and the watcher
    // without a chat adds no entry.
    return {"101 Аня: " + en, "102 Аня: " + ru};
}

// Each case makes a fresh "Rent" instance with its planned amount and starts the owner's timer. It
// then acts on the copy as read and checks the status, the actual amount, the task's transactions,
// the timer, that no completion dialog is pending, and the messages. The series is deleted
// afterwards so that the next "Rent" stands alone.
TEST_F(TaskWindowTest, EachActionChangesExactlyItsRowsAndTellsTheWatchers) {
    struct Case {
        const char* name;
        long long planned;
        std::function<void(const TaskInstance&)> act;
        TaskStatus status;
        long long actual;
        long long money;  // transactions of the task afterwards
        bool timerRuns;   // the owner's timer afterwards (one runs before every action)
        Messages echo;
    };
    // Amounts are in minor units: -150000 is shown as −1 500 ₽ and described as charged, while
    // 250000 against a plan of 200000 is credited. Completing with 0 leaves no transaction. Only
    // "start" leaves the timer running, and it sends no message.
    const Case cases[] = {
        {"start", 0, [&](const TaskInstance& t) { taskops::startTask(app().context(), t); }, TaskStatus::in_progress, 0, 0,
         true,
         {}},
        {"complete without a plan", 0,
         [&](const TaskInstance& t) {
             // With no planned amount (0), a completion request completes the task at once; the
             // dialog case comes in a later test.
             taskops::requestCompletion(app().context(), app().frame().screens.planner.state.taskDialogs, t);
         },
         TaskStatus::done, 0, 0, false, toWatchers("✅ \"Rent\" — done", "✅ «Rent» — завершено")},
        {"complete as planned", -150000,
         [&](const TaskInstance& t) { taskops::completeTaskWithAmount(app().context(), t, -150000, false, ""); },
         TaskStatus::done, -150000, 1, false,
         toWatchers("✅ \"Rent\" — done, charged −1 500 ₽", "✅ «Rent» — завершено, списано −1 500 ₽")},
        {"complete with a changed amount", 200000,
         [&](const TaskInstance& t) { taskops::completeTaskWithAmount(app().context(), t, 250000, true, "Бонус"); },
         TaskStatus::done, 250000, 1, false,
         toWatchers("✅ \"Rent\" — done, credited +2 500 ₽", "✅ «Rent» — завершено, начислено +2 500 ₽")},
        {"complete with 0", -150000,
         [&](const TaskInstance& t) { taskops::completeTaskWithAmount(app().context(), t, 0, true, ""); },
         TaskStatus::done, 0, 0, false, toWatchers("✅ \"Rent\" — done", "✅ «Rent» — завершено")},
        {"skip", 0, [&](const TaskInstance& t) { taskops::skipTask(app().context(), t); }, TaskStatus::skipped, 0, 0, false,
         toWatchers("⏭ \"Rent\" — skipped", "⏭ «Rent» — пропущено")},
        {"postpone", 0, [&](const TaskInstance& t) { taskops::postponeTask(app().context(), t, "2025-03-06"); },
         TaskStatus::postponed, 0, 0, false,
         toWatchers("↗ \"Rent\" — moved to thu 06.03", "↗ «Rent» — перенесено на thu 06.03")},
    };
    // The whole table runs twice: with notify_telegram at 0 the rows change exactly as before and
    // only the messages are empty.
    for (bool telegramOn : {true, false}) {
        app().stores().settings->setInt("notify_telegram", telegramOn ? 1 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (telegramOn ? "" : ", notify_telegram 0"));
            const TaskInstance t = task("Rent", c.planned);
            app().stores().timeEntries->start(owner, std::nullopt, "");
            c.act(t);
            const TaskInstance after = reread(t);
            EXPECT_EQ(after.status, c.status);
            EXPECT_EQ(after.actual_amount_minor, c.actual);
            EXPECT_EQ(count("finance_transaction WHERE instance_id=" + std::to_string(t.id)), c.money);
            EXPECT_EQ(app().stores().timeEntries->running(owner).has_value(), c.timerRuns);
            EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId, 0);
            EXPECT_EQ(watcherMessages(), telegramOn ? c.echo : Messages{});
            app().stores().tasks->deleteSeries(t.series_id);
        }
    }
    // The changed-amount case ran once per pass. Its two income transactions, with category,
    // origin and today's date, are still there after the series was deleted.
    EXPECT_EQ(count("finance_transaction WHERE category='Бонус' AND kind='income' AND amount_minor=250000 "
                    "AND created_via='gui' AND date='2025-03-05'"),
              2);
}

// A non-zero plan makes the request only record the instance for the amount dialog: the row stays
// pending and no watcher hears anything.
TEST_F(TaskWindowTest, ATaskWithAPlanAsksForTheDialogAndChangesNothing) {
    const TaskInstance t = task("Rent", -150000);
    taskops::requestCompletion(app().context(), app().frame().screens.planner.state.taskDialogs, t);
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId, t.id);
    EXPECT_EQ(reread(t).status, TaskStatus::pending);
    EXPECT_TRUE(watcherMessages().empty());
}

// Each closed state is reached by its own action, and then undone.
TEST_F(TaskWindowTest, UndoFromEveryClosedStateDropsTheMoneyAndKeepsTheCopyAndTimers) {
    for (TaskStatus from : {TaskStatus::done, TaskStatus::skipped, TaskStatus::postponed}) {
        SCOPED_TRACE(taskStatusWord(from));
        const TaskInstance t = task("Rent", -5000);
        if (from == TaskStatus::done) taskops::completeTaskWithAmount(app().context(), t, -5000, false, "");
        if (from == TaskStatus::skipped) taskops::skipTask(app().context(), t);
        if (from == TaskStatus::postponed) taskops::postponeTask(app().context(), t, "2025-03-06");
        // Takes the messages of the closing action so that the undo's check below sees only what
        // the undo itself sends.
        watcherMessages();
        // The timer starts after the close, so its still running afterwards shows that the undo
        // leaves timers alone.
        app().stores().timeEntries->start(owner, std::nullopt, "");
        taskops::undoCompletion(app().context(), reread(t));
        const TaskInstance back = reread(t);
        EXPECT_EQ(back.status, TaskStatus::pending);
        EXPECT_EQ(back.postponed_to_date, "");
        EXPECT_EQ(count("finance_transaction WHERE instance_id=" + std::to_string(t.id)), 0);
        // Undoing a postponement keeps the copy made on the new day, so that series has two
        // instances.
        EXPECT_EQ(count("task_instance WHERE series_id=" + std::to_string(t.series_id)),
                  from == TaskStatus::postponed ? 2 : 1);
        EXPECT_TRUE(app().stores().timeEntries->running(owner));
        EXPECT_TRUE(watcherMessages().empty());  // nobody hears of an undo
    }
}

// Moving the daily task onto a day it already has raises no warning and makes no second instance
// there. On 2025-03-07 there is one skipped task and two open tasks at 09:00. An untimed task
// moved there warns of nothing, and a 09:00 task warns only of the first open one, never of the
// skipped one.
TEST_F(TaskWindowTest, PostponingWarnsOfAnOpenTaskAtTheSameTimeThere) {
    ui::toasts::clear();
    const TaskInstance daily = task("Зал", 0, RecurrenceKind::daily, "09:00", true);
    app().stores().tasks->insertInstanceIfMissing(*app().stores().tasks->series(daily.series_id), "2025-03-06");
    taskops::postponeTask(app().context(), daily, "2025-03-06");  // its own next day is never a conflict
    EXPECT_EQ(count("task_instance WHERE date='2025-03-06' AND series_id=" + std::to_string(daily.series_id)), 1);
    EXPECT_FALSE(ui::toasts::showing("Postponed", "⚠ \"Зал\" is already at 09:00 that day"));

    const TaskInstance untimed = task("Без времени", 0, RecurrenceKind::once, "", true);
    app().stores().tasks->setSkipped(task("Отменено", 0, RecurrenceKind::once, "09:00", false, "2025-03-07").id);
    task("Врач", 0, RecurrenceKind::once, "09:00", false, "2025-03-07");
    task("Позже", 0, RecurrenceKind::once, "09:00", false, "2025-03-07");
    taskops::postponeTask(app().context(), untimed, "2025-03-07");
    EXPECT_FALSE(ui::toasts::showing("Postponed", "⚠ \"Врач\" is already at 09:00 that day"));
    const TaskInstance timed = task("Стрижка", 0, RecurrenceKind::once, "09:00", true);
    taskops::postponeTask(app().context(), timed, "2025-03-07");
    EXPECT_TRUE(ui::toasts::showing("Postponed", "⚠ \"Врач\" is already at 09:00 that day"));  // the first only
    EXPECT_FALSE(ui::toasts::showing("Postponed", "⚠ \"Позже\" is already at 09:00 that day"));
}

// "seen" is stale: it was completed through the store after it was read. Each of the four actions
// then finds a state different from the copy, writes nothing and shows the toast. Because the
// store-level completion made no transaction, any row here would have come from these actions.
TEST_F(TaskWindowTest, AnActionOnATaskChangedMeanwhileWritesNothingAndSaysSo) {
    ui::toasts::clear();
    const TaskInstance seen = task("Rent", -150000);  // the copy the screen read
    app().stores().tasks->completeInstance(seen.id, -100000, true, "telegram", "2025-03-05 10:00");  // the bot was quicker
    taskops::completeTaskWithAmount(app().context(), seen, -150000, false, "");
    taskops::skipTask(app().context(), seen);
    taskops::postponeTask(app().context(), seen, "2025-03-06");
    taskops::startTask(app().context(), seen);
    const TaskInstance after = reread(seen);
    EXPECT_EQ(after.status, TaskStatus::done);
    EXPECT_EQ(after.completed_via, "telegram");
    EXPECT_EQ(count("finance_transaction"), 0);
    EXPECT_EQ(count("task_instance WHERE date='2025-03-06'"), 0);
    EXPECT_TRUE(watcherMessages().empty());
    EXPECT_TRUE(ui::toasts::showing("Rent", "This task is no longer current"));
}

// The once task, postponed, has a copy on 2025-03-06, and removing it takes the series and both
// instances. The daily task, completed today for -700, loses only today's instance: its series,
// its next day and its transaction (detached from the instance) remain.
TEST_F(TaskWindowTest, DeletingAOnceTaskTakesItsCopiesARecurringDayGoesAlone) {
    const TaskInstance once = task("Once", 0, RecurrenceKind::once, "", true);
    taskops::postponeTask(app().context(), once, "2025-03-06");
    const TaskInstance daily = task("Daily", 0, RecurrenceKind::daily);
    app().stores().tasks->insertInstanceIfMissing(*app().stores().tasks->series(daily.series_id), "2025-03-06");
    taskops::completeTaskWithAmount(app().context(), daily, -700, false, "");

    taskactions::remove(*app().stores().tasks, reread(once));
    taskactions::remove(*app().stores().tasks, reread(daily));

    EXPECT_EQ(count("task_series"), 1);
    EXPECT_EQ(count("task_instance WHERE series_id=" + std::to_string(once.series_id)), 0);
    const std::string dailyOn = "task_instance WHERE series_id=" + std::to_string(daily.series_id) + " AND date=";
    EXPECT_EQ(count(dailyOn + "'2025-03-05'"), 0);
    EXPECT_EQ(count(dailyOn + "'2025-03-06'"), 1);  // the next day stays
    EXPECT_EQ(count("finance_transaction WHERE instance_id IS NULL AND amount_minor=700"), 1);  // the money stays
    // No materialising over the day makes it again: the window's ranges, its group's, the active
    // profile's days ahead (each with the worker's steps after the first).
    const long long family = app().stores().groups->all().at(0).id;
    // Each materialising path runs again over the removed day. Today stays absent while 2025-03-07
    // is created.
    app().ensureRangeVisible(kDay, "2025-03-11");
    app().ensureGroupVisible(family, "2025-03-01", "2025-03-31");
    app().ensureMaterialized();
    app().materializeWorker()->waitIdle();
    EXPECT_EQ(count(dailyOn + "'2025-03-05'"), 0);
    EXPECT_EQ(count(dailyOn + "'2025-03-07'"), 1);  // while the days around it are made
}

}  // namespace
