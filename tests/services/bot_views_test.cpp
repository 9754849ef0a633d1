// The bot's screens built from the store, and the chat's menu message they are shown in.

#include <gtest/gtest.h>

#include "support/bot_fixture.h"

namespace {

// The callback data of a markup, rows split by " | ": "s:1 d:1 | k:1 | m:today m:tomorrow".
std::string rowsData(const std::string& markup) {
    // Any markup that is not JSON makes parse throw, so a view with a broken keyboard fails the
    // test there rather than giving a wrong string.
    const nlohmann::json keyboard = nlohmann::json::parse(markup);
    std::string out;
    for (const nlohmann::json& row : keyboard["inline_keyboard"]) {
        // The separator goes in only before the second and later rows, so the result never starts
        // with " | ".
        if (!out.empty()) out += " | ";
        std::string line;
        // Within a row the callback data are joined by single spaces: a row of buttons "s:1" and
        // "d:1" becomes "s:1 d:1".
        for (const nlohmann::json& button : row) line += (line.empty() ? "" : " ") + button["callback_data"].get<std::string>();
        out += line;
    }
    return out;
}

// Builds callback data in the same "action:id" form that rowsData returns, so the expected strings
// follow the real instance ids of each run.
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
    // Call is running since 09:15, Pay done, Gym skipped and Walk postponed to the next day; Rent
    // and Read stay pending, so the header counts 1 done of 6.
    tasks.startInstance(call, "2024-03-01 09:15");
    tasks.completeInstance(paid, 5000, false, "gui", "2024-03-01 10:00");
    tasks.setSkipped(gym);
    tasks.postponeInstance(walk, "2024-03-02");

    const bot::TelegramBot::View view = bot.buildTodayView(me, "2024-03-01", Lang::En);

    // Rows run in time order with the untimed task last. The running time 1:25 is the fixture
    // clock's 10:40 minus the 09:15 start, and the plan of -150000 minor units shows as −1 500 ₽.
    EXPECT_EQ(view.text,
              "Today, пт 01.03 · 1/6\n"
              "⏭ 08:00 Gym\n"
              "▶ 09:00 Call · running 1:25\n"
              "✅ 11:00 Pay\n"
              "▫️ 12:00 Rent · −1 500 ₽\n"
              "↗ 13:00 Walk → сб 02.03\n"
              "▫️ Read");
    // Only running and pending tasks get buttons; done, skipped and postponed ones get none. Rent,
    // with a plan and movable, gets three buttons and a "p" row; the navigation rows always come
    // last.
    EXPECT_EQ(rowsData(view.markup), id("d", call) + " | " + id("k", call) + " | " + id("s", rent) + " " +
                                         id("d", rent) + " " + id("dc", rent) + " | " + id("p", rent) + " | " +
                                         id("s", untimed) + " " + id("d", untimed) + " | " + id("k", untimed) +
                                         " | m:today m:tomorrow | m:report m:help");
    // Rows 0 to 5 are task buttons, so index 7 is the second navigation row, whose first button is
    // the report.
    EXPECT_EQ(nlohmann::json::parse(view.markup)["inline_keyboard"][7][0]["text"], "📊 Report");
}

// Only the fixture's today, 2024-03-01, takes the "today" word; every other date checked here, the
// earlier 2024-02-28 included, is headed with the "tomorrow" word.
TEST_F(BotViewsTest, HeaderSaysTodayOnlyForTodaysDate) {
    const Person me = addProfile("Anna", kChat);
    // A task with only a date set shows as "10:00 Call", so those are the builder's defaults.
    addTask(me.id, BotTask().on("2024-03-02"));
    EXPECT_EQ(bot.buildTodayView(me, "2024-03-02", Lang::Ru).text, "Завтра, сб 02.03 · 0/1\n▫️ 10:00 Call");
    EXPECT_EQ(bot.buildTodayView(me, "2024-02-28", Lang::En).text, "Tomorrow, ср 28.02 · 0/0\nNo tasks on this date");
    EXPECT_EQ(bot.buildTodayView(me, "2024-03-01", Lang::Ru).text, "Сегодня, пт 01.03 · 0/0\nНа эту дату задач нет");
}

TEST_F(BotViewsTest, ProgressButtonOnlyForAWatcher) {
    const Person me = addProfile("Anna", kChat);
    const Person kid = addProfile("Kid");
    // With nobody watched the keyboard has only the two navigation rows; one watch adds a third
    // row with the progress button.
    EXPECT_EQ(rowsData(bot.buildTodayView(me, "2024-03-01", Lang::Ru).markup), "m:today m:tomorrow | m:report m:help");
    groups.upsertWatch(me.id, "person", kid.id, true, false);
    EXPECT_EQ(rowsData(bot.buildTodayView(me, "2024-03-01", Lang::Ru).markup),
              "m:today m:tomorrow | m:report m:help | m:progress");
}

TEST_F(BotViewsTest, ElapsedTimeNeverGoesBelowZeroAndNeedsAStamp) {
    const Person me = addProfile("Anna", kChat);
    const long long ahead = addTask(me.id, BotTask().titled("Ahead").at("09:00"));
    const long long unstamped = addTask(me.id, BotTask().titled("Unstamped").at("09:30"));
    // The start stamp 11:00 lies after the clock's 10:40, so the elapsed time would be negative;
    // it is shown as 0:00, and a task with an empty stamp gets no running suffix at all.
    tasks.startInstance(ahead, "2024-03-01 11:00");  // written by a clock that ran ahead
    tasks.startInstance(unstamped, "");

    EXPECT_EQ(bot.buildTodayView(me, "2024-03-01", Lang::En).text,
              "Today, пт 01.03 · 0/2\n▶ 09:00 Ahead · running 0:00\n▶ 09:30 Unstamped");
}

TEST_F(BotViewsTest, ElapsedTimeCountsAcrossMidnight) {
    const Person me = addProfile("Anna", kChat);
    const long long late = addTask(me.id, BotTask().titled("Shift").at("23:00").on("2024-02-29"));
    tasks.startInstance(late, "2024-02-29 23:30");
    // From 23:30 on 29.02 to 01:05 on 01.03 is 1:35, so the elapsed time is counted from full
    // date-times, not from the times of day.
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
    // The watch on profile 999 has no profile behind it and adds no line; after Kid is removed no
    // watched profile is left, and the view shows its "nobody watched" text.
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

    // With no transaction for the day the report has no money line at all.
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
    // 2550 minor units show as −25,50 ₽: kopecks appear only when they are not zero, with a
    // decimal comma.
    EXPECT_NE(bot.buildReportView(me, "2024-03-01", Lang::En).text.find("Money: +500 ₽ income · −25,50 ₽ expense"),
              std::string::npos);
}

TEST_F(BotViewsTest, ShowTextSendsWhenItCannotEditAndRemembersTheMenuMessage) {
    // Message id 0 means there is nothing to edit, so showText sends and remembers the id the
    // reply gives as the chat's menu message.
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
    // The failed edit falls back to a send, and the new message's id replaces the remembered one.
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
    // Ids 0 and -3 are not recorded, so 7 stays; a chat with nothing recorded reads as 0.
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

namespace {

// Counts the buttons across all rows, whatever the row layout.
size_t buttonsOf(const std::string& markup) {
    const nlohmann::json keyboard = nlohmann::json::parse(markup);
    size_t count = 0;
    for (const nlohmann::json& row : keyboard["inline_keyboard"]) count += row.size();
    return count;
}

// Counts UTF-8 lead bytes and skips continuation bytes (10xxxxxx); a lead of 0xF0 or above starts
// a four-byte character, which takes two UTF-16 units. "п" counts 1 and "\U0001F600" counts 2, and
// the 4,096 limit is checked in these units.
size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
    return units;
}

// A long day fits one message: whole task rows in order within 4,096 characters and 100
// buttons, the rest counted on the last line; a day that fits shows no such line.
TEST_F(BotViewsTest, ALongDayIsCutToWholeRowsWithinWhatAMessageHolds) {
    struct Case {
        int tasks;
        size_t titleLength;
        const char* why;
    };
    const Case cases[] = {
        {60, 4, "buttons run out first"},
        {60, 150, "characters run out first"},
        {40, 100, "characters, with emoji titles"},
        {10, 20, "everything fits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The name differs per case, so each case gets its own profile while the chat stays kChat.
        const Person me = addProfile("P" + std::to_string(c.tasks) + std::to_string(c.titleLength), kChat);
        const bool emoji = std::string(c.why).find("emoji") != std::string::npos;
        for (int i = 0; i < c.tasks; ++i) {
            std::string title = emoji ? "" : std::string(c.titleLength, 'x');
            // Each emoji is four bytes and two UTF-16 units, so an emoji title of length 100
            // weighs 200 units.
            for (size_t k = 0; emoji && k < c.titleLength; ++k) title += "\U0001F600";
            // Index i gets the time i/6 hours and (i%6)*10 minutes, so i=13 is "02:10"; the times
            // rise with the index, so the rows come in index order.
            addTask(me.id, BotTask().titled(fmt::format("{:02} {}", i, title)).at(fmt::format("{:02}:{:02}", i / 6, i % 6 * 10)).movable());
        }
        for (const Lang lang : {Lang::Ru, Lang::En}) {
            // 2024-02-01 has no tasks, so this view's buttons are the navigation alone, the
            // baseline for counting buttons per task row.
            const size_t navigationButtons = buttonsOf(bot.buildTodayView(me, "2024-02-01", lang).markup);
            const bot::TelegramBot::View view = bot.buildTodayView(me, "2024-03-01", lang);
            EXPECT_LE(utf16Length(view.text), 4096u);
            const size_t buttons = buttonsOf(view.markup);
            EXPECT_LE(buttons, 100u);

            // Counts rows " 00 ", " 01 "… until the first missing index; this works only because
            // rows are whole and in order.
            size_t shown = 0;
            while (shown < static_cast<size_t>(c.tasks) && view.text.find(fmt::format(" {:02} ", shown)) != std::string::npos)
                ++shown;
            const size_t rest = c.tasks - shown;
            const std::string more = trfL(txt::BotMoreTasks, lang, rest);
            if (rest == 0) {
                // With nothing cut, the first six bytes of the "more tasks" line must appear
                // nowhere in the text.
                EXPECT_EQ(view.text.find(trfL(txt::BotMoreTasks, lang, 1).substr(0, 6)), std::string::npos);
            } else {
                EXPECT_TRUE(view.text.ends_with("\n" + more)) << view.text.substr(view.text.size() - 80);
                // Cut no earlier than needed: one more row would not have fitted.
                const size_t perTask = (buttons - navigationButtons) / shown;
                // The cut must have been needed: one more title would pass 4,096 less a 40-unit
                // margin for the rest of the row, or one more row's buttons would pass 100.
                EXPECT_TRUE(utf16Length(view.text) + c.titleLength * (emoji ? 2 : 1) > 4096 - 40 || buttons + perTask > 100)
                    << shown << " rows, " << buttons << " buttons";
            }
        }
    }
}

}  // namespace
