// The bot's screens built from the store, and the chat's menu message they are shown in.

#include <gtest/gtest.h>

#include "support/bot_fixture.h"

namespace {

// The callback data of a markup, rows split by " | ": "s:1 d:1 | k:1 | m:today m:tomorrow".
std::string rowsData(const std::string& markup) {
    const nlohmann::json keyboard = nlohmann::json::parse(markup);
    std::string out;
    for (const nlohmann::json& row : keyboard["inline_keyboard"]) {
        if (!out.empty()) out += " | ";
        std::string line;
        for (const nlohmann::json& button : row) line += (line.empty() ? "" : " ") + button["callback_data"].get<std::string>();
        out += line;
    }
    return out;
}

std::string id(const char* action, long long instanceId) {
    return std::string(action) + ":" + std::to_string(instanceId);
}

class BotViewsTest : public BotFixture {};

TEST_F(BotViewsTest, DayViewListsEveryStatusInDisplayOrderWithItsSuffixAndButtons) {
    const Person me = addProfile("Anna", kChat);
    const long long untimed = addTask(me.id, BotTask().titled("Read").at(""));
    const long long rent = addTask(me.id, BotTask().titled("Rent").at("12:00").plan(-150000).movable());
    const long long gym = addTask(me.id, BotTask().titled("Gym").at("08:00"));
    const long long call = addTask(me.id, BotTask().titled("Call").at("09:00"));
    const long long paid = addTask(me.id, BotTask().titled("Pay").at("11:00").plan(5000));
    const long long walk = addTask(me.id, BotTask().titled("Walk").at("13:00").movable());
    tasks.startInstance(call, "2024-03-01 09:15");
    tasks.completeInstance(paid, 5000, false, "gui", "2024-03-01 10:00");
    tasks.setSkipped(gym);
    tasks.postponeInstance(walk, "2024-03-02");

    const bot::TelegramBot::View view = bot.buildTodayView(me, "2024-03-01", Lang::En);

    EXPECT_EQ(view.text,
              "Today, пт 01.03 · 1/6\n"
              "⏭ 08:00 Gym\n"
              "▶ 09:00 Call · running 1:25\n"
              "✅ 11:00 Pay\n"
              "▫️ 12:00 Rent · −1 500 ₽\n"
              "↗ 13:00 Walk → сб 02.03\n"
              "▫️ Read");
    EXPECT_EQ(rowsData(view.markup), id("d", call) + " | " + id("k", call) + " | " + id("s", rent) + " " +
                                         id("d", rent) + " " + id("dc", rent) + " | " + id("p", rent) + " | " +
                                         id("s", untimed) + " " + id("d", untimed) + " | " + id("k", untimed) +
                                         " | m:today m:tomorrow | m:report m:help");
    EXPECT_EQ(nlohmann::json::parse(view.markup)["inline_keyboard"][7][0]["text"], "📊 Report");
}

TEST_F(BotViewsTest, HeaderSaysTodayOnlyForTodaysDate) {
    const Person me = addProfile("Anna", kChat);
    addTask(me.id, BotTask().on("2024-03-02"));
    EXPECT_EQ(bot.buildTodayView(me, "2024-03-02", Lang::Ru).text, "Завтра, сб 02.03 · 0/1\n▫️ 10:00 Call");
    EXPECT_EQ(bot.buildTodayView(me, "2024-02-28", Lang::En).text, "Tomorrow, ср 28.02 · 0/0\nNo tasks on this date");
    EXPECT_EQ(bot.buildTodayView(me, "2024-03-01", Lang::Ru).text, "Сегодня, пт 01.03 · 0/0\nНа эту дату задач нет");
}

TEST_F(BotViewsTest, ProgressButtonOnlyForAWatcher) {
    const Person me = addProfile("Anna", kChat);
    const Person kid = addProfile("Kid");
    EXPECT_EQ(rowsData(bot.buildTodayView(me, "2024-03-01", Lang::Ru).markup), "m:today m:tomorrow | m:report m:help");
    groups.upsertWatch(me.id, "person", kid.id, true, false);
    EXPECT_EQ(rowsData(bot.buildTodayView(me, "2024-03-01", Lang::Ru).markup),
              "m:today m:tomorrow | m:report m:help | m:progress");
}

TEST_F(BotViewsTest, ElapsedTimeNeverGoesBelowZeroAndNeedsAStamp) {
    const Person me = addProfile("Anna", kChat);
    const long long ahead = addTask(me.id, BotTask().titled("Ahead").at("09:00"));
    const long long unstamped = addTask(me.id, BotTask().titled("Unstamped").at("09:30"));
    tasks.startInstance(ahead, "2024-03-01 11:00");  // written by a clock that ran ahead
    tasks.startInstance(unstamped, "");

    EXPECT_EQ(bot.buildTodayView(me, "2024-03-01", Lang::En).text,
              "Today, пт 01.03 · 0/2\n▶ 09:00 Ahead · running 0:00\n▶ 09:30 Unstamped");
}

TEST_F(BotViewsTest, ElapsedTimeCountsAcrossMidnight) {
    const Person me = addProfile("Anna", kChat);
    const long long late = addTask(me.id, BotTask().titled("Shift").at("23:00").on("2024-02-29"));
    tasks.startInstance(late, "2024-02-29 23:30");
    clock.set("2024-03-01 01:05:00");
    EXPECT_EQ(bot.buildTodayView(me, "2024-02-29", Lang::En).text,
              "Tomorrow, чт 29.02 · 0/1\n▶ 23:00 Shift · running 1:35");
}

TEST_F(BotViewsTest, ProgressViewCountsEachWatchedProfileToday) {
    const Person me = addProfile("Anna", kChat);
    const Person kid = addProfile("Kid");
    const long long homework = addTask(kid.id, BotTask().titled("Homework"));
    addTask(kid.id, BotTask().titled("Bed").at("21:00"));
    tasks.completeInstance(homework, 0, false, "gui", "2024-03-01 10:00");
    groups.upsertWatch(me.id, "person", kid.id, false, true);
    groups.upsertWatch(me.id, "person", 999, true, false);  // a profile that no longer exists

    const bot::TelegramBot::View view = bot.buildProgressView(me, Lang::En);
    EXPECT_EQ(view.text, "Watched progress · пт 01.03\nKid: 1/2");
    EXPECT_EQ(rowsData(view.markup), "m:today m:tomorrow");

    persons.remove(kid.id);
    EXPECT_EQ(bot.buildProgressView(me, Lang::Ru).text, "Прогресс наблюдаемых · пт 01.03\nпока никого не наблюдаешь");
}

TEST_F(BotViewsTest, ReportViewShowsCountsAndMoneyOnlyWhenThereIsSome) {
    const Person me = addProfile("Anna", kChat);
    const long long done = addTask(me.id, BotTask().titled("A"));
    const long long started = addTask(me.id, BotTask().titled("B"));
    addTask(me.id, BotTask().titled("C"));
    tasks.completeInstance(done, 0, false, "gui", "2024-03-01 10:00");
    tasks.startInstance(started, "2024-03-01 10:00");

    EXPECT_EQ(bot.buildReportView(me, "2024-03-01", Lang::En).text,
              "🌙 Day report, пт 01.03\n✅ Done: 1 · ▶ In progress: 1\n⏭ Skipped: 0 · ↗ Postponed: 0");

    FinanceTransaction income;
    income.person_id = me.id;
    income.kind = FinanceKind::income;
    income.amount_minor = 50000;
    income.date = "2024-03-01";
    finance.add(income);
    const bot::TelegramBot::View view = bot.buildReportView(me, "2024-03-01", Lang::Ru);
    EXPECT_EQ(view.text,
              "🌙 Отчёт дня, пт 01.03\n✅ Завершено: 1 · ▶ В работе: 1\n⏭ Пропущено: 0 · ↗ Перенесено: 0\n"
              "Деньги: +500 ₽ доход · +0 ₽ расход");
    EXPECT_EQ(rowsData(view.markup), "m:today m:tomorrow");

    FinanceTransaction expense = income;
    expense.kind = FinanceKind::expense;
    expense.amount_minor = 2550;
    finance.add(expense);
    EXPECT_NE(bot.buildReportView(me, "2024-03-01", Lang::En).text.find("Money: +500 ₽ income · −25,50 ₽ expense"),
              std::string::npos);
}

TEST_F(BotViewsTest, ShowTextSendsWhenItCannotEditAndRemembersTheMenuMessage) {
    bot.showText(kToken, kChat, 0, "first", "");
    ASSERT_EQ(api.requestsFor("sendMessage").size(), 1u);
    const long long sentId = bot.lastMenuMsg(kChat);
    EXPECT_GT(sentId, 0);

    bot.showText(kToken, kChat, sentId, "second", "");
    EXPECT_EQ(api.requestsFor("sendMessage").size(), 1u);
    ASSERT_EQ(bodies("editMessageText").size(), 1u);
    EXPECT_EQ(bodies("editMessageText")[0]["message_id"], sentId);

    // A message the user deleted cannot be edited: the screen goes to a new message.
    api.queueReply("editMessageText", FakeReply::apiError(400, "Bad Request: message to edit not found"));
    bot.showText(kToken, kChat, sentId, "third", "");
    EXPECT_EQ(sentTexts().back(), "third");
    EXPECT_NE(bot.lastMenuMsg(kChat), sentId);

    // When sending fails too, the caller hears of it and the menu message stays.
    const long long menu = bot.lastMenuMsg(kChat);
    api.queueReply("editMessageText", FakeReply::apiError(400, "Bad Request"));
    api.queueReply("sendMessage", FakeReply::apiError(403, "Forbidden: bot was blocked by the user"));
    EXPECT_THROW(bot.showText(kToken, kChat, menu, "fourth", ""), std::runtime_error);
    EXPECT_EQ(bot.lastMenuMsg(kChat), menu);
}

TEST_F(BotViewsTest, MenuMessagesAreKeptPerChatAndOnlyForRealIds) {
    bot.rememberMenu(kChat, 7);
    bot.rememberMenu(kChat, 0);
    bot.rememberMenu(kChat, -3);
    bot.rememberMenu(kChat + 1, 9);
    EXPECT_EQ(bot.lastMenuMsg(kChat), 7);
    EXPECT_EQ(bot.lastMenuMsg(kChat + 1), 9);
    EXPECT_EQ(bot.lastMenuMsg(kChat + 2), 0);

    // A send whose answer carries no message id shows the screen but records nothing.
    api.queueReply("sendMessage", FakeReply::ok({{"chat", {{"id", kChat + 2}}}}));
    bot.showText(kToken, kChat + 2, 0, "x", "");
    EXPECT_EQ(bot.lastMenuMsg(kChat + 2), 0);
}

}  // namespace
