// Completing a task from Telegram and the echo of status changes to the owner's watchers.

#include <gtest/gtest.h>

#include "services/bot_completion.h"
#include "support/bot_fixture.h"

namespace {

class BotCompletionTest : public BotFixture {
protected:
    // The owner of every task in these tests, linked to the fixture's chat with "en" as her bot
    // language; each echo to a watcher opens with her name.
    Person anna = addProfile("Anna", kChat, "en");

    std::string label(long long instanceId) {
        Statement st(db(), "SELECT category FROM finance_transaction WHERE instance_id=?");
        st.bind(1, instanceId);
        return st.step() ? st.colText(0) : "<none>";
    }
};

// Of the seven watches, only Dad's, Mom's (through the group) and Upper's produce an echo. NoChat
// has no linked chat, Late's watch has the last flag clear, and Anna is the owner. Each echo is in
// its watcher's own language, not the Lang::En of the completion. So Dad (no language) and Upper
// ("EN") get Russian with «» quotes, while Mom gets English with straight quotes.
TEST_F(BotCompletionTest, WatchersHearInTheirOwnLanguageAndNobodyElseDoes) {
    const Person dad = addProfile("Dad", 43);             // Russian, watches Anna directly
    const Person mom = addProfile("Mom", 44, "en");       // English, watches Anna's group
    const Person noChat = addProfile("NoChat");           // not linked
    const Person overdueOnly = addProfile("Late", 45);    // watches overdue notices only
    const Person upperEn = addProfile("Upper", 46, "EN");  // anything but "en" is Russian
    const ProfileGroup family = groups.create("Family");
    groups.setMembership(family.id, anna.id, true);
    groups.upsertWatch(dad.id, "person", anna.id, false, true);
    groups.upsertWatch(mom.id, "group", family.id, false, true);
    groups.upsertWatch(noChat.id, "person", anna.id, true, true);
    groups.upsertWatch(overdueOnly.id, "person", anna.id, true, false);
    groups.upsertWatch(upperEn.id, "person", anna.id, false, true);
    groups.upsertWatch(anna.id, "group", family.id, true, true);  // the owner hears nothing of herself
    const long long task = addTask(anna.id, BotTask().titled("Rent").plan(-25000));

    bot.completeWithAmount(instance(task), -25000, false, Lang::En);

    // Each outbox entry is the chat id, " | " and the text; −25000 minor units show as −250 ₽.
    EXPECT_EQ(takeOutbox(), (std::vector<std::string>{
                                "43 | Anna: ✅ «Rent» — завершено, списано −250 ₽",
                                "44 | Anna: ✅ \"Rent\" — done, charged −250 ₽",
                                "46 | Anna: ✅ «Rent» — завершено, списано −250 ₽",
                            }));
}

// Zero completes with a bare "done" echo and no transaction. −100 minor becomes "charged −1 ₽",
// and 123456 becomes "credited +1 234,56 ₽", with a space grouping thousands and a comma before
// the fraction.
TEST_F(BotCompletionTest, EachAmountHasItsEchoAndOnlyANonZeroOneItsTransaction) {
    const Person dad = addProfile("Dad", 43, "en");
    groups.upsertWatch(dad.id, "person", anna.id, false, true);
    const struct {
        long long amount;
        const char* echo;
        long long transactions;
    } cases[] = {
        {0, "43 | Anna: ✅ \"Task\" — done", 0},
        {-100, "43 | Anna: ✅ \"Task\" — done, charged −1 ₽", 1},
        {123456, "43 | Anna: ✅ \"Task\" — done, credited +1 234,56 ₽", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const long long task = addTask(anna.id, BotTask().titled("Task"));
        // The completion must stop this running timer.
        timeEntries.start(anna.id, task, "Task");
        bot.completeWithAmount(instance(task), c.amount, true, Lang::En);

        const TaskInstance done = instance(task);
        EXPECT_EQ(done.status, TaskStatus::done);
        EXPECT_EQ(done.completed_via, "telegram");
        EXPECT_EQ(done.completed_at, "2024-03-01 10:40");
        EXPECT_FALSE(timeEntries.running(anna.id));
        // The id addTask returns serves as the instance id here, as it does in instance(task).
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction WHERE created_via='telegram' AND instance_id=" +
                           std::to_string(task)),
                  c.transactions);
        EXPECT_EQ(takeOutbox(), std::vector<std::string>{c.echo});
    }
}

// The window language stays English throughout, yet the stored category name follows the language
// passed to each completion. When the money key names no category, as "deleted_key" does here, the
// task's own category "meal" is named instead.
TEST_F(BotCompletionTest, ABuiltInCategoryIsNamedInTheBotLanguageNotTheWindows) {
    ScopedLang englishWindow(Lang::En);
    const long long en = addTask(anna.id, BotTask().titled("Soup").in("cooking"));
    const long long ru = addTask(anna.id, BotTask().titled("Stew").in("cooking"));
    const long long gone = addTask(anna.id, BotTask().titled("Gift").in("meal").money("deleted_key"));

    bot.completeWithAmount(instance(en), -25000, false, Lang::En);
    bot.completeWithAmount(instance(ru), -25000, false, Lang::Ru);
    bot.completeWithAmount(instance(gone), -100, false, Lang::Ru);

    EXPECT_EQ(label(en), "Cooking");
    EXPECT_EQ(label(ru), "Готовка");
    EXPECT_EQ(label(gone), "Питание");
    // The expense is stored as a positive 25000, though the completion amount was −25000.
    EXPECT_EQ(queryInt("SELECT amount_minor FROM finance_transaction WHERE kind='expense' AND instance_id=" +
                       std::to_string(en)),
              25000);
}

// Turning notify_telegram off silences only the echo: the status, the transaction and the stopped
// timer come out as usual.
TEST_F(BotCompletionTest, WithTelegramNoticesOffTheTaskIsStillCompletedInFull) {
    const Person dad = addProfile("Dad", 43);
    groups.upsertWatch(dad.id, "person", anna.id, false, true);
    settings.setInt("notify_telegram", 0);
    const long long task = addTask(anna.id, BotTask().titled("Rent").plan(-100));
    timeEntries.start(anna.id, task, "Rent");

    bot.completeWithAmount(instance(task), -100, false, Lang::En);

    EXPECT_EQ(instance(task).status, TaskStatus::done);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction"), 1);
    EXPECT_FALSE(timeEntries.running(anna.id));
    EXPECT_TRUE(takeOutbox().empty());
}

// completeAndEcho needs no bot: with a null outbox it still completes, and a default Request marks
// the completion as coming from the GUI. An instance id that does not exist yields false and sends
// nothing, even when an outbox is given.
TEST_F(BotCompletionTest, TheSharedRoadWorksWithoutABotAndForAMissingTask) {
    const Person dad = addProfile("Dad", 43);
    groups.upsertWatch(dad.id, "person", anna.id, false, true);
    const long long task = addTask(anna.id, BotTask().titled("Rent"));
    const completion::Stores stores{db(), tasks, finance, timeEntries};

    completion::Request request;
    request.instanceId = task;
    request.amountMinor = 500;
    EXPECT_TRUE(bot::completeAndEcho(stores, {persons, groups, settings, nullptr}, request));
    EXPECT_EQ(instance(task).completed_via, "gui");

    request.instanceId = 99999;
    EXPECT_FALSE(bot::completeAndEcho(stores, {persons, groups, settings, &bot.outbox}, request));
    EXPECT_TRUE(takeOutbox().empty());
}

}  // namespace
