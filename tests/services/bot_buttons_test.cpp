// Button presses: who may press, what each button does to the store, what the press is answered
// and how the pressed message is redrawn.

#include <gtest/gtest.h>

#include "support/bot_fixture.h"

namespace {

// The id of the message holding the pressed button; every redraw must edit this message.
constexpr long long kMessage = 77;

// me is a profile linked to kChat. The fixture's clock stands at 2024-03-01 10:40, as the
// timestamps below show.
class BotButtonsTest : public BotFixture {
protected:
    // Callback data has the form "<action>:<id>", so data("s", 12) gives "s:12".
    std::string data(const char* action, long long id) { return std::string(action) + ":" + std::to_string(id); }

    // The text the pressed message was last redrawn into.
    std::string redrawn() {
        // Only the last edit counts, because an action may redraw more than once.
        const std::vector<nlohmann::json> edits = bodies("editMessageText");
        // "" means no redraw happened, which tests compare against to prove there was none.
        if (edits.empty()) return "";
        EXPECT_EQ(edits.back()["message_id"], kMessage);
        return edits.back()["text"];
    }
    // Built in the profile's own bot language, as most actions redraw into this view.
    std::string todayText(const Person& p) { return bot.buildTodayView(p, date::today(), langFromCode(p.bot_lang)).text; }

    // An entry with an empty end_time is a timer still open.
    int openEntries(long long personId) {
        return static_cast<int>(queryInt("SELECT COUNT(*) FROM time_entry WHERE end_time='' AND person_id=" +
                                         std::to_string(personId)));
    }

    Person me = addProfile("Anna", kChat);
};

// No profile is linked to kChat + 1. The press gets only the linking hint, in Russian: the task
// stays pending, nothing is redrawn and no menu message is recorded.
TEST_F(BotButtonsTest, AnUnlinkedChatIsToldToLinkInRussianAndNothingElseHappens) {
    const long long task = addTask(me.id);
    press(kChat + 1, kMessage, data("s", task));
    EXPECT_EQ(answers(), std::vector<std::string>{
                             "Сначала привяжи профиль: отправь /start КОД (код — в приложении, Ещё → Профили)."});
    EXPECT_EQ(instance(task).status, TaskStatus::pending);
    EXPECT_TRUE(bodies("editMessageText").empty());
    EXPECT_EQ(bot.lastMenuMsg(kChat + 1), 0);
}

TEST_F(BotButtonsTest, MenuButtonsRedrawThePressedMessageAndAnswerEmpty) {
    const Person kid = addProfile("Kid");
    groups.upsertWatch(me.id, "person", kid.id, true, true);
    addTask(me.id, BotTask().titled("Tomorrow's").on("2024-03-02"));
    // Every menu word is answered with empty text, redraws the pressed message into its view and
    // makes that message the chat's last menu message.
    const struct {
        const char* data;
        std::string expected;
    } cases[] = {
        {"m:today", bot.buildTodayView(me, "2024-03-01", Lang::Ru).text},
        {"m:tomorrow", bot.buildTodayView(me, "2024-03-02", Lang::Ru).text},
        {"m:report", bot.buildReportView(me, "2024-03-01", Lang::Ru).text},
        {"m:progress", bot.buildProgressView(me, Lang::Ru).text},
        {"m:help", trL(txt::BotHelp, Lang::Ru)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        api.clearRequests();
        press(kChat, kMessage, c.data);
        EXPECT_EQ(answers(), std::vector<std::string>{""});
        EXPECT_EQ(redrawn(), c.expected);
        EXPECT_EQ(bot.lastMenuMsg(kChat), kMessage);
    }
    // The tomorrow view really holds the task, so the m:tomorrow case compares against a non-empty
    // list.
    EXPECT_NE(bot.buildTodayView(me, "2024-03-02", Lang::Ru).text.find("Tomorrow's"), std::string::npos);
}

TEST_F(BotButtonsTest, StartMarksTheTaskRunningAndOpensItsTimer) {
    const long long other = addTask(me.id, BotTask().titled("Earlier"));
    const long long task = addTask(me.id, BotTask().titled("Call").at("11:00"));
    // A timer already runs on another task. Starting this one must close it, which leaves exactly
    // one open entry.
    timeEntries.start(me.id, other, "Earlier");

    press(kChat, kMessage, data("s", task));

    EXPECT_EQ(instance(task).status, TaskStatus::in_progress);
    EXPECT_EQ(instance(task).started_at, "2024-03-01 10:40");
    ASSERT_TRUE(timeEntries.running(me.id));
    EXPECT_EQ(timeEntries.running(me.id)->task_instance_id, task);
    EXPECT_EQ(openEntries(me.id), 1);
    EXPECT_EQ(answers(), std::vector<std::string>{"▶ «Call» — в процессе"});
    EXPECT_EQ(redrawn(), todayText(me));
    EXPECT_TRUE(bot.takeDataChanged());
    // Unlike a skip or a postpone, a start puts nothing in the watchers' outbox.
    EXPECT_TRUE(takeOutbox().empty());  // starting tells no watcher

    // An old Start button on a running task starts it again.
    clock.advanceMinutes(5);
    // The task is already in progress, but the press still restarts it and takes the new minute as
    // started_at.
    press(kChat, kMessage, data("s", task));
    EXPECT_EQ(instance(task).started_at, "2024-03-01 10:45");
}

TEST_F(BotButtonsTest, SkipStopsTheTimerAndTellsTheWatchers) {
    const Person dad = addProfile("Dad", kChat + 1, "en");
    groups.upsertWatch(dad.id, "person", me.id, false, true);
    // Dad watches me with an English profile, so the outbox line below is in English while my
    // answer is in Russian.
    const long long task = addTask(me.id, BotTask().titled("Gym").movable());
    timeEntries.start(me.id, task, "Gym");

    press(kChat, kMessage, data("k", task));

    EXPECT_EQ(instance(task).status, TaskStatus::skipped);
    EXPECT_FALSE(timeEntries.running(me.id));
    EXPECT_EQ(answers(), std::vector<std::string>{"⏭ «Gym» — пропущено"});
    EXPECT_EQ(takeOutbox(), std::vector<std::string>{"43 | Anna: ⏭ \"Gym\" — skipped"});
    EXPECT_EQ(redrawn(), todayText(me));
}

// The new date is the day after the task's own date (02-27 to 02-28), not after today. Only an
// open task at the same time counts as a conflict: "Closed" was skipped, so it is not named.
TEST_F(BotButtonsTest, PostponeMovesToTheDayAfterTheTasksOwnDateAndNamesAConflict) {
    const long long task = addTask(me.id, BotTask().titled("Dentist").at("09:00").on("2024-02-27"));
    const long long closed = addTask(me.id, BotTask().titled("Closed").at("09:00").on("2024-02-28"));
    tasks.setSkipped(closed);
    addTask(me.id, BotTask().titled("Meeting").at("09:00").on("2024-02-28"));

    press(kChat, kMessage, data("p", task));

    EXPECT_EQ(instance(task).status, TaskStatus::postponed);
    EXPECT_EQ(instance(task).postponed_to_date, "2024-02-28");
    // Meeting, Closed and the moved Dentist give the three instances on the 28th.
    EXPECT_EQ(tasks.instancesForDate(me.id, "2024-02-28").size(), 3u);
    EXPECT_EQ(answers(), std::vector<std::string>{"↗ «Dentist» — перенесено на ср 28.02\n"
                                                  "⚠ «Meeting» уже стоит на 09:00 в этот день"});
}

TEST_F(BotButtonsTest, PostponeOfAnUntimedTaskNamesNoConflictAndEchoesTheDate) {
    const Person dad = addProfile("Dad", kChat + 1);
    groups.upsertWatch(dad.id, "person", me.id, false, true);
    // An untimed task names no conflict, even when another untimed task sits on the target day.
    const long long task = addTask(me.id, BotTask().titled("Read").at(""));
    addTask(me.id, BotTask().titled("Other").at("").on("2024-03-02"));

    press(kChat, kMessage, data("p", task));

    EXPECT_EQ(answers(), std::vector<std::string>{"↗ «Read» — перенесено на сб 02.03"});
    // Dad has no language set, so the watcher line repeats the Russian answer word for word.
    EXPECT_EQ(takeOutbox(), std::vector<std::string>{"43 | Anna: ↗ «Read» — перенесено на сб 02.03"});
}

TEST_F(BotButtonsTest, DoneWithoutAPlanCompletesAtOnce) {
    const long long task = addTask(me.id, BotTask().titled("Call"));
    press(kChat, kMessage, data("d", task));
    EXPECT_EQ(instance(task).status, TaskStatus::done);
    EXPECT_EQ(instance(task).completed_via, "telegram");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction"), 0);
    EXPECT_EQ(answers(), std::vector<std::string>{"✅ «Call» — завершено"});
    EXPECT_EQ(redrawn(), todayText(me));
}

TEST_F(BotButtonsTest, DoneWithAPlanAsksFirstThenAsPlannedCharges) {
    // The plan is -50000 in minor units, shown as −500 ₽.
    const long long task = addTask(me.id, BotTask().titled("Rent").plan(-50000));
    press(kChat, kMessage, data("d", task));

    // The first press only asks: the task stays pending, the answer is empty, and the message
    // turns into a question with "as planned", "own amount" and a cancel that leads back to
    // m:today.
    EXPECT_EQ(instance(task).status, TaskStatus::pending);
    EXPECT_EQ(answers(), std::vector<std::string>{""});
    const nlohmann::json question = bodies("editMessageText").back();
    EXPECT_EQ(question["text"], "«Rent» — списать план −500 ₽?");
    EXPECT_EQ(question["reply_markup"]["inline_keyboard"].dump(),
              nlohmann::json::array({nlohmann::json::array({{{"callback_data", data("dp", task)}, {"text", "✅ Так и есть"}},
                                                             {{"callback_data", data("dc", task)}, {"text", "✏️ Своя сумма…"}}}),
                                     nlohmann::json::array({{{"callback_data", "m:today"}, {"text", "✖ Отмена"}}})})
                  .dump());

    press(kChat, kMessage, data("dp", task));
    EXPECT_EQ(instance(task).status, TaskStatus::done);
    EXPECT_EQ(instance(task).actual_amount_minor, -50000);
    EXPECT_FALSE(instance(task).amount_adjusted);
    // The expense is stored as a positive amount of kind 'expense', while the task keeps its
    // signed actual amount.
    EXPECT_EQ(queryInt("SELECT amount_minor FROM finance_transaction WHERE kind='expense' AND created_via='telegram'"),
              50000);
    EXPECT_EQ(answers().back(), "✅ «Rent» — завершено, списано −500 ₽");
}

TEST_F(BotButtonsTest, AsPlannedAfterThePlanWasRemovedCompletesWithNothing) {
    const long long task = addTask(me.id, BotTask().titled("Salary").plan(100000));
    press(kChat, kMessage, data("d", task));
    EXPECT_EQ(bodies("editMessageText").back()["text"], "«Salary» — начислить план +1 000 ₽?");
    TaskInstance edited = instance(task);
    edited.planned_amount_minor = 0;
    tasks.updateInstanceFields(edited);

    // Confirming reads the plan as it is now, 0, so the task completes, no transaction is recorded
    // and the answer says +0 ₽.
    press(kChat, kMessage, data("dp", task));
    EXPECT_EQ(instance(task).status, TaskStatus::done);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction"), 0);
    EXPECT_EQ(answers().back(), "✅ «Salary» — завершено, начислено +0 ₽");
}

TEST_F(BotButtonsTest, CustomAmountPromptsAndAnyLaterPressCancelsTheWait) {
    const long long a = addTask(me.id, BotTask().titled("A").plan(-100));
    const long long b = addTask(me.id, BotTask().titled("B").plan(-100));
    // Asking for an own amount redraws the message into a prompt whose only button leads back to
    // today.
    press(kChat, kMessage, data("dc", a));
    EXPECT_EQ(answers(), std::vector<std::string>{""});
    EXPECT_EQ(redrawn(), "Введи свою сумму в рублях, например 1450:");
    EXPECT_EQ(bodies("editMessageText").back()["reply_markup"]["inline_keyboard"][0][0]["callback_data"], "m:today");

    // A second request from another message replaces the wait, keeping the newer task and the
    // newer prompt's message id.
    bot.onCallback(kToken, "cb", kChat, kMessage + 1, data("dc", b));
    ASSERT_TRUE(bot.pendingAmount(kChat));
    EXPECT_EQ(bot.pendingAmount(kChat)->instanceId, b);
    EXPECT_EQ(bot.pendingAmount(kChat)->promptMessageId, kMessage + 1);

    // Any other press, here a menu press, drops the wait without touching either task.
    press(kChat, kMessage, "m:today");
    EXPECT_FALSE(bot.pendingAmount(kChat));
    EXPECT_EQ(instance(a).status, TaskStatus::pending);
    EXPECT_EQ(instance(b).status, TaskStatus::pending);
}

TEST_F(BotButtonsTest, StaleForeignAndMalformedPressesChangeNothing) {
    const Person stranger = addProfile("Stranger", kChat + 5);
    const long long done = addTask(me.id, BotTask().titled("Done"));
    tasks.completeInstance(done, 0, false, "gui", "2024-03-01 10:00");
    const long long foreign = addTask(stranger.id, BotTask().titled("Theirs"));
    const long long mine = addTask(me.id, BotTask().titled("Mine"));

    // Any data that names an action and a number, but no open task of this chat's profiles, reads
    // as outdated and redraws today. "m:bogus" lands here because a menu word that is not known
    // parses as task 0. Data with no colon, or an unknown action on a real open task, gets "?".
    const struct {
        std::string data;
        const char* answer;
    } cases[] = {
        {data("s", done), "Задача уже неактуальна"},      // completed in the window meanwhile
        {data("dp", foreign), "Задача уже неактуальна"},  // another profile's task
        {data("k", 99999), "Задача уже неактуальна"},     // deleted
        {"m:bogus", "Задача уже неактуальна"},            // no such menu word: task 0
        {"s:abc", "Задача уже неактуальна"},
        {"nocolon", "?"},
        {data("x", mine), "?"},  // an open task of the profile, an unknown action
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        api.clearRequests();
        press(kChat, kMessage, c.data);
        EXPECT_EQ(answers(), std::vector<std::string>{c.answer});
        // Only the outdated cases are checked for a redraw.
        if (std::string(c.answer) != "?") {
            EXPECT_EQ(redrawn(), todayText(me));
        }
    }
    EXPECT_EQ(instance(done).status, TaskStatus::done);
    EXPECT_EQ(instance(foreign).status, TaskStatus::pending);
    EXPECT_EQ(instance(mine).status, TaskStatus::pending);
    // Nothing in the store changed, so the window gets no change signal.
    EXPECT_FALSE(bot.takeDataChanged());
}

TEST_F(BotButtonsTest, AChatLinkedToTwoProfilesActsForEitherAsItsOwner) {
    // Second shares kChat with me and is English, so both the answer and the redraw follow the
    // task's owner, not me.
    const Person second = addProfile("Second", kChat, "en");
    const long long task = addTask(second.id, BotTask().titled("Theirs"));
    press(kChat, kMessage, data("d", task));
    EXPECT_EQ(instance(task).status, TaskStatus::done);
    EXPECT_EQ(answers(), std::vector<std::string>{"✅ \"Theirs\" — done"});
    EXPECT_EQ(redrawn(), todayText(second));

    // Once that profile is unlinked from the chat, its tasks are out of the chat's reach.
    const long long later = addTask(second.id, BotTask().titled("Later"));
    persons.linkTelegram(second.id, -1);
    press(kChat, kMessage, data("d", later));
    EXPECT_EQ(instance(later).status, TaskStatus::pending);
    EXPECT_EQ(answers().back(), "Задача уже неактуальна");
}

TEST_F(BotButtonsTest, AnEnglishProfileGetsEnglishAnswers) {
    // The profile's bot language switches both the action answers and the help text.
    persons.setBotLang(me.id, "en");
    const long long task = addTask(me.id, BotTask().titled("Call"));
    press(kChat, kMessage, data("s", task));
    EXPECT_EQ(answers(), std::vector<std::string>{"▶ \"Call\" — in progress"});
    press(kChat, kMessage, "m:help");
    EXPECT_EQ(redrawn(), trL(txt::BotHelp, Lang::En));
}

TEST_F(BotButtonsTest, AFailedAnswerKeepsTheActionAndSkipsTheRedraw) {
    const long long task = addTask(me.id, BotTask().titled("Call"));
    api.queueReply("answerCallbackQuery", FakeReply::apiError(400, "Bad Request: query is too old"));
    // The action is stored before the answer is sent, so a failed answer leaves the task done. The
    // exception leaves press before any redraw.
    EXPECT_THROW(press(kChat, kMessage, data("d", task)), std::runtime_error);
    EXPECT_EQ(instance(task).status, TaskStatus::done);
    EXPECT_TRUE(bodies("editMessageText").empty());
}

TEST_F(BotButtonsTest, AFailedRedrawAfterAnActionIsSwallowed) {
    const long long task = addTask(me.id, BotTask().titled("Call"));
    api.queueReply("editMessageText", FakeReply::apiError(400, "Bad Request"));
    // A sendMessage failure is queued too, so a redraw fails whichever of the two calls it makes.
    // The press must still return normally with the action kept and answered.
    api.queueReply("sendMessage", FakeReply::apiError(403, "Forbidden"));
    EXPECT_NO_THROW(press(kChat, kMessage, data("k", task)));
    EXPECT_EQ(instance(task).status, TaskStatus::skipped);
    EXPECT_EQ(answers(), std::vector<std::string>{"⏭ «Call» — пропущено"});
}

}  // namespace
