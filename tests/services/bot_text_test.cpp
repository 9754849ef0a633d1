// Typed messages: linking with a code, the greeting, the custom amount and the tidying of
// ordinary text.

#include <gtest/gtest.h>

#include "support/bot_fixture.h"

namespace {

// Russian replies, expected from chats with no linked profile or whose profile has no language
// set.
constexpr const char* kCodeNotFound = "Код не найден или истёк. Получи новый в приложении: Ещё → Профили.";
constexpr const char* kGreeting =
    "Привет! Я бот Plumtide.\nПривяжи профиль кодом из приложения: Ещё → Профили → «Привязать Telegram»";
constexpr const char* kNotCurrent = "Задача уже неактуальна";
constexpr const char* kAmountNotUnderstood = "Не понял сумму. Введи число, например 1450";

class BotTextTest : public BotFixture {
protected:
    // A profile with a pending code valid until the given local minute.
    Person withCode(const std::string& name, const std::string& code, const std::string& expires = "2024-03-01 10:55") {
        // The profile stays unlinked, with chat id -1, until its code is typed.
        Person p = addProfile(name);
        persons.setLinkCode(p.id, code, expires);
        return p;
    }
    long long chatOf(long long personId) { return persons.get(personId)->telegram_chat_id; }
    // Lists this instance's Telegram-made transactions as "kind amount" joined by "; ", or "" when
    // there are none, since group_concat over no rows gives NULL.
    std::string transactions(long long instanceId) {
        Statement st(db(), "SELECT IFNULL(group_concat(kind || ' ' || amount_minor, '; '), '') FROM finance_transaction "
                           "WHERE instance_id=? AND created_via='telegram'");
        st.bind(1, instanceId);
        // The aggregate always yields one row, so the step result is not checked.
        st.step();
        return st.colText(0);
    }
};

// "/start" followed by nothing, by a blank alone or by glued text greets. One space and then a
// code is a link attempt, so two spaces make a code that begins with a space. The command is
// case-sensitive: "/Start ABC234" is ordinary text, and an unlinked chat is told to link first.
TEST_F(BotTextTest, StartCommandFormsGreetLinkOrFallThrough) {
    const struct {
        const char* text;
        const char* reply;
    } cases[] = {
        {"/start", kGreeting},
        {"/start ", kGreeting},
        {"/startX", kGreeting},
        {"/start  ABC234", kCodeNotFound},  // the code would begin with a space
        {"/start XYZ999", kCodeNotFound},
        {"/Start ABC234", "Сначала привяжи профиль: отправь /start КОД (код — в приложении, Ещё → Профили)."},
        {"hello", "Сначала привяжи профиль: отправь /start КОД (код — в приложении, Ещё → Профили)."},
    };
    const Person anna = withCode("Anna", "ABC234");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        api.clearRequests();
        type(kChat, c.text);
        EXPECT_EQ(sentTexts(), std::vector<std::string>{c.reply});
        // None of these replies carries a keyboard.
        EXPECT_FALSE(api.sentMessages()[0].contains("reply_markup"));
    }
    // Every attempt above failed, so Anna is still unlinked.
    EXPECT_EQ(chatOf(anna.id), -1);
    type(kChat, "/start ABC234   ");  // trailing blanks go
    EXPECT_EQ(chatOf(anna.id), kChat);
}

TEST_F(BotTextTest, ACodeLinksOnceConfirmsInTheProfilesLanguageAndTellsTheWindow) {
    // The window is English while Anna's bot language is Russian: the chat hears Russian, and the
    // window's notice is in English.
    ScopedLang english(Lang::En);
    const Person anna = withCode("Anna", "ABC234");
    persons.setBotLang(anna.id, "ru");
    addTask(anna.id, BotTask().titled("Call"));

    type(kChat, "/start ABC234");

    const Person linked = *persons.get(anna.id);
    EXPECT_EQ(linked.telegram_chat_id, kChat);
    // The used code is cleared, which is why its second use below fails.
    EXPECT_EQ(linked.telegram_link_code, "");
    ASSERT_EQ(sentTexts().size(), 2u);
    EXPECT_EQ(sentTexts()[0], "✅ Привязано: Anna");
    EXPECT_EQ(sentTexts()[1], bot.buildTodayView(linked, "2024-03-01", Lang::Ru).text);
    const std::vector<GuiEvent> notices = bot.events.drain();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, "✅ Linked: Anna");
    EXPECT_TRUE(notices[0].ok);
    EXPECT_TRUE(bot.takeDataChanged());

    // The day view became the menu message: the next ordinary text edits it.
    const long long menu = bot.lastMenuMsg(kChat);
    EXPECT_GT(menu, 0);
    type(kChat, "what's up");
    // The menu is edited in place, and the typed message, 500, is deleted.
    EXPECT_EQ(bodies("editMessageText").back()["message_id"], menu);
    EXPECT_EQ(bodies("deleteMessage").back()["message_id"], 500);

    // A second use of the code finds nothing.
    type(kChat + 1, "/start ABC234");
    EXPECT_EQ(sentTexts().back(), kCodeNotFound);
    EXPECT_EQ(chatOf(anna.id), kChat);
}

// The clock stands at 10:40, so a code expiring at 10:40 still links and one expiring at 10:39
// does not; a code with an empty expiry does not link.
TEST_F(BotTextTest, ACodeIsValidUpToItsExpiryMinute) {
    const Person anna = withCode("Anna", "ABC234", "2024-03-01 10:40");
    const Person bob = withCode("Bob", "BOB234", "2024-03-01 10:39");
    type(kChat, "/start BOB234");
    EXPECT_EQ(sentTexts().back(), kCodeNotFound);
    type(kChat, "/start ABC234");
    EXPECT_EQ(chatOf(anna.id), kChat);
    EXPECT_EQ(chatOf(bob.id), -1);

    const Person eve = withCode("Eve", "EVE234", "");
    type(kChat + 1, "/start EVE234");
    EXPECT_EQ(chatOf(eve.id), -1);
}

TEST_F(BotTextTest, LinkingAChatThatIsLinkedAlreadyAddsTheProfile) {
    const Person first = addProfile("First", kChat);
    const Person second = withCode("Second", "SEC234");
    type(kChat, "/start SEC234");
    // A chat may carry several profiles; the new link leaves the first in place.
    EXPECT_EQ(chatOf(first.id), kChat);
    EXPECT_EQ(chatOf(second.id), kChat);
}

TEST_F(BotTextTest, AFailedGreetingAfterALinkKeepsTheLink) {
    const Person anna = withCode("Anna", "ABC234");
    // The greeting after the link fails with 403; no exception escapes, and the link already
    // stored stays.
    api.queueReply("sendMessage", FakeReply::apiError(403, "Forbidden"));
    EXPECT_NO_THROW(type(kChat, "/start ABC234"));
    EXPECT_EQ(chatOf(anna.id), kChat);
}

TEST_F(BotTextTest, FiveWrongCodesIn15MinutesHoldTheChatBackAndSaySoWithTheWait) {
    const Person anna = withCode("Anna", "ABC234", "2024-03-01 12:00");
    // Five wrong codes go in from 10:40 to 10:44, one a minute, each answered as not found; the
    // clock ends at 10:45.
    for (int i = 0; i < 5; ++i) {
        type(kChat, "/start WRONG" + std::to_string(i));
        EXPECT_EQ(sentTexts().back(), kCodeNotFound);
        clock.advanceMinutes(1);
    }
    // The first wrong code (10:40) leaves the window at 10:55: at 10:45 that is 10 minutes on.
    type(kChat, "/start ABC234");
    EXPECT_EQ(sentTexts().back(), "Слишком много попыток. Попробуй снова через 10 мин.");
    EXPECT_EQ(chatOf(anna.id), -1);

    // Other chats are not held back, and the window slides.
    type(kChat + 1, "/start NOPE");
    EXPECT_EQ(sentTexts().back(), kCodeNotFound);
    // At 10:54 the first wrong code has one minute left. At 10:55 it leaves the window and only
    // four remain, so the right code links.
    clock.advanceMinutes(9);
    type(kChat, "/start ABC234");
    EXPECT_EQ(sentTexts().back(), "Слишком много попыток. Попробуй снова через 1 мин.");
    EXPECT_EQ(chatOf(anna.id), -1);
    clock.advanceMinutes(1);
    type(kChat, "/start ABC234");
    EXPECT_EQ(chatOf(anna.id), kChat);
}

TEST_F(BotTextTest, TheWaitIsSaidInBothLanguages) {
    // The wait in minutes fills the one placeholder in either language.
    EXPECT_EQ(trfL(txt::BotTooManyAttempts, Lang::Ru, 7), "Слишком много попыток. Попробуй снова через 7 мин.");
    EXPECT_EQ(trfL(txt::BotTooManyAttempts, Lang::En, 7), "Too many attempts. Try again in 7 min.");
}

// Strangers flooding wrong codes from many chats cannot keep a person from linking: past 50
// wrong codes in 15 minutes a chat that already guessed wrong waits, but a chat's first code is
// still looked up; the bound holds across restarts.
TEST_F(BotTextTest, AFloodOfWrongCodesFromManyChatsStillLetsAFirstRightCodeLink) {
    const Person anna = withCode("Anna", "ABC234", "2024-03-01 12:00");
    const Person boris = withCode("Boris", "XYZ789", "2024-03-01 12:00");
    // Five hundred wrong codes arrive within one minute, from chats 1000 to 1099.
    for (int chat = 0; chat < 100; ++chat)
        for (int i = 0; i < 5; ++i) type(1000 + chat, "/start WRONG" + std::to_string(i));
    // Ten chats spent their own five; the next ninety each had one look-up.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM bot_wrong_link_code"), 50 + 90);
    EXPECT_EQ(sentTexts().back(), "Слишком много попыток. Попробуй снова через 15 мин.");

    // A chat that has not guessed wrong yet is still looked up, despite the 140 stored codes.
    type(kChat, "/start ABC234");
    EXPECT_EQ(chatOf(anna.id), kChat) << "a first code is looked up whatever the others did";

    // A person who mistyped once now waits for that wrong code to leave the window, and is told.
    const long long boriss = kChat + 1;
    type(boriss, "/start XYZ788");
    EXPECT_EQ(sentTexts().back(), kCodeNotFound);
    clock.advanceMinutes(3);
    // A fresh bot on the same database still holds Boris's chat back, because the wrong codes live
    // in bot_wrong_link_code. His mistyped code from 10:40 leaves the window at 10:55, which is 12
    // minutes after 10:43.
    bot::TelegramBot restarted{db(), persons, groups, tasks, finance, timeEntries, settings};
    restarted.outbox.setOpen(true);
    restarted.onMessage(kToken, boriss, 500, "/start XYZ789");
    EXPECT_EQ(sentTexts().back(), "Слишком много попыток. Попробуй снова через 12 мин.");
    EXPECT_EQ(chatOf(boris.id), -1);
    clock.advanceMinutes(12);
    restarted.onMessage(kToken, boriss, 500, "/start XYZ789");
    EXPECT_EQ(chatOf(boris.id), boriss);
}

TEST_F(BotTextTest, StartAloneShowsTheDayToALinkedChat) {
    // A linked chat sending /start alone gets today's view with its keyboard, and that message
    // becomes the menu.
    const Person anna = addProfile("Anna", kChat, "en");
    type(kChat, "/start");
    EXPECT_EQ(sentTexts(), std::vector<std::string>{bot.buildTodayView(anna, "2024-03-01", Lang::En).text});
    EXPECT_TRUE(api.sentMessages()[0].contains("reply_markup"));
    EXPECT_GT(bot.lastMenuMsg(kChat), 0);
}

TEST_F(BotTextTest, OrdinaryTextIsDeletedAndTheMenuRedrawnOrSentAnew) {
    const Person anna = addProfile("Anna", kChat);
    // The typed message 600 is deleted. With no menu yet, the day view is sent as a new message.
    type(kChat, "hi", 600);
    EXPECT_EQ(bodies("deleteMessage").back()["message_id"], 600);
    EXPECT_TRUE(bodies("editMessageText").empty());  // no menu message yet
    ASSERT_EQ(sentTexts().size(), 1u);
    const long long menu = bot.lastMenuMsg(kChat);

    // The user deleted the menu message: a new one takes its place.
    api.queueReply("editMessageText", FakeReply::apiError(400, "Bad Request: message to edit not found"));
    type(kChat, "hi again", 601);
    EXPECT_EQ(sentTexts().size(), 2u);
    EXPECT_NE(bot.lastMenuMsg(kChat), menu);
    EXPECT_EQ(sentTexts().back(), bot.buildTodayView(anna, "2024-03-01", Lang::Ru).text);
}

// The typed sign is ignored and the plan's sign is used, with a zero plan counting as income; a
// result equal to the plan is not marked adjusted. "9,99" is 999 minor, so −999 against a −150000
// plan. "-1500" and " 1 500 " give −150000, the plan itself, and "0" records nothing. 10 000 000
// 000 000 is the largest amount, 10^15 minor.
TEST_F(BotTextTest, TypedAmountsTakeThePlansSign) {
    const struct {
        long long plan;
        const char* typed;
        long long amount;
        bool adjusted;
        const char* money;  // the transactions recorded: "<kind> <amount>", "" = none
    } cases[] = {
        {-150000, "9,99", -999, true, "expense 999"},
        {-150000, "-1500", -150000, false, "expense 150000"},
        {-150000, " 1 500 ", -150000, false, "expense 150000"},
        {-150000, "0", 0, true, ""},
        {0, "-300", 30000, true, "income 30000"},
        {5000, "100000000000", 10'000'000'000'000, true, "income 10000000000000"},
        // The edge of the money range, whatever the typed sign.
        {-5000, "10 000 000 000 000", -1'000'000'000'000'000, true, "expense 1000000000000000"},
        {5000, "-10000000000000,00", 1'000'000'000'000'000, true, "income 1000000000000000"},
    };
    const Person anna = addProfile("Anna", kChat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const long long task = addTask(anna.id, BotTask().titled(c.typed).plan(c.plan));
        // The custom-amount press on message 80 turns that message into the prompt and starts the
        // chat's wait for an amount.
        press(kChat, 80, "dc:" + std::to_string(task));
        type(kChat, c.typed);

        const TaskInstance done = instance(task);
        EXPECT_EQ(done.status, TaskStatus::done);
        EXPECT_EQ(done.actual_amount_minor, c.amount);
        EXPECT_EQ(done.amount_adjusted, c.adjusted);
        EXPECT_EQ(transactions(task), c.money);
        EXPECT_FALSE(bot.pendingAmount(kChat));
        EXPECT_EQ(bodies("editMessageText").back()["message_id"], 80);  // the prompt became the day view
        EXPECT_EQ(bot.lastMenuMsg(kChat), 80);
    }
}

TEST_F(BotTextTest, AnAmountThatDoesNotParseKeepsTheWait) {
    const Person anna = addProfile("Anna", kChat, "en");
    const long long task = addTask(anna.id, BotTask().plan(-100));
    press(kChat, 80, "dc:" + std::to_string(task));
    // Values one minor unit past the edge either way, non-numbers, exponent notation and a doubled
    // sign are all refused.
    for (const char* typed : {"abc", "10000000000000,01", "-10000000000000.01", "-92233720368547758.08", "inf",
                              "nan", "1e20", "--5"}) {
        SCOPED_TRACE(typed);
        type(kChat, typed);
        EXPECT_EQ(sentTexts().back(), "Couldn't parse the amount. Enter a number, e.g. 1450");
        EXPECT_TRUE(bot.pendingAmount(kChat));
    }
    // A start command is handled as such and the wait goes on.
    type(kChat, "/start");
    EXPECT_TRUE(bot.pendingAmount(kChat));
    EXPECT_EQ(instance(task).status, TaskStatus::pending);
    // No text typed in this test is deleted, whether it was refused as an amount or taken as a
    // command.
    EXPECT_TRUE(bodies("deleteMessage").empty());
}

TEST_F(BotTextTest, AnAmountForATaskNoLongerOpenOrNoLongerTheChatsChangesNothing) {
    const Person anna = addProfile("Anna", kChat);
    const long long closed = addTask(anna.id, BotTask().titled("Closed").plan(-100));
    press(kChat, 80, "dc:" + std::to_string(closed));
    // The task is skipped between the press and the typing. The typed amount then only replaces
    // the prompt with the not-current notice and ends the wait.
    tasks.setSkipped(closed);
    type(kChat, "5");
    EXPECT_EQ(instance(closed).status, TaskStatus::skipped);
    EXPECT_EQ(bodies("editMessageText").back()["text"], kNotCurrent);
    EXPECT_FALSE(bot.pendingAmount(kChat));

    // The task's owner, the chat's second profile, was moved to another chat meanwhile.
    const Person other = addProfile("Other", kChat);
    const long long moved = addTask(other.id, BotTask().titled("Moved").plan(-100));
    press(kChat, 81, "dc:" + std::to_string(moved));
    // Relinking Other to another chat means the task no longer belongs to this chat; no
    // transaction at all is recorded.
    persons.linkTelegram(other.id, kChat + 9);
    type(kChat, "5");
    EXPECT_EQ(instance(moved).status, TaskStatus::pending);
    EXPECT_EQ(bodies("editMessageText").back()["text"], kNotCurrent);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction"), 0);
}

TEST_F(BotTextTest, AChatUnlinkedWhileTypingIsToldTheTaskIsGoneWhateverItTypes) {
    const Person anna = addProfile("Anna", kChat);
    const long long task = addTask(anna.id, BotTask().plan(-100));
    press(kChat, 80, "dc:" + std::to_string(task));
    persons.linkTelegram(anna.id, -1);
    // Ownership is checked before the text is parsed, so an unlinked chat gets the not-current
    // notice rather than the parse error.
    type(kChat, "not a number");
    EXPECT_EQ(bodies("editMessageText").back()["text"], kNotCurrent);
    EXPECT_FALSE(bot.pendingAmount(kChat));
    EXPECT_EQ(instance(task).status, TaskStatus::pending);
}

}  // namespace
