// The bot thread against the fake Bot API: configuration, status, the pass loop, stops and
// restarts, and a load of queued updates.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "services/bot_api.h"
#include "support/bot_fixture.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;

class TelegramBotThreadTest : public BotFixture {
protected:
    TelegramBotThreadTest() {
        bot.timing.pollPause = 20ms;
        bot.timing.retryPause = 50ms;
    }

    void configure(bool enabled, const std::string& token) {
        settings.setInt("telegram_enabled", enabled ? 1 : 0);
        settings.set("telegram_bot_token", token);
        bot.applyConfig();
    }

    bool statusBecomes(int status) {
        return testwait::eventually([&] { return bot.status() == status; });
    }

    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const RecordedRequest& r : api.requests()) out.push_back(r.apiMethod);
        return out;
    }
};

TEST_F(TelegramBotThreadTest, RunsOnlyWhenEnabledWithATokenAndConnects) {
    configure(false, kToken);
    EXPECT_EQ(bot.status(), bot::kStatusOff);
    configure(true, "");
    EXPECT_EQ(bot.status(), bot::kStatusOff);
    bot.applyConfig();
    EXPECT_EQ(bot.status(), bot::kStatusOff);
    EXPECT_TRUE(api.requests().empty());

    api.queueReply("getMe", FakeReply::stall(FakeReply::ok({{"id", 1}, {"username", "family_bot"}})));
    configure(true, kToken);
    EXPECT_EQ(bot.status(), bot::kStatusConnecting);
    ASSERT_TRUE(api.waitForRequests("getMe", 1));
    EXPECT_EQ(bot.status(), bot::kStatusConnecting);
    api.releaseStalls();
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
    EXPECT_EQ(settings.get("telegram_bot_username", ""), "family_bot");
    ASSERT_TRUE(api.waitForRequests("getUpdates", 2));

    // The same settings again change nothing; switching off stops at once.
    bot.applyConfig();
    EXPECT_EQ(api.requestsFor("getMe").size(), 1u);
    configure(false, kToken);
    EXPECT_EQ(bot.status(), bot::kStatusOff);
    const size_t seen = api.requests().size();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(api.requests().size(), seen);
}

TEST_F(TelegramBotThreadTest, ARefusedTokenEndsTheThreadUntilTheSettingsChange) {
    api.requireToken("123456:good");
    configure(true, "123456:bad");
    ASSERT_TRUE(statusBecomes(bot::kStatusInvalidToken));
    bot.applyConfig();
    settings.set("telegram_bot_token", "123456:bad");
    bot.applyConfig();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(bot.status(), bot::kStatusInvalidToken);
    EXPECT_EQ(methods(), std::vector<std::string>{"getMe"});

    configure(true, "123456:good");
    EXPECT_TRUE(statusBecomes(bot::kStatusConnected));
}

TEST_F(TelegramBotThreadTest, NotFoundAndMalformedTokensAreInvalidTooAndAreNeverShown) {
    api.queueReply("getMe", FakeReply::apiError(404, "Not Found"));
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusInvalidToken));

    api.clearRequests();
    configure(true, "12345 6:with a space");
    ASSERT_TRUE(statusBecomes(bot::kStatusInvalidToken));
    configure(true, "no-colon-at-all");
    ASSERT_TRUE(statusBecomes(bot::kStatusInvalidToken));
    EXPECT_TRUE(api.requests().empty());
    EXPECT_EQ(settings.get("telegram_update_offset", ""), "");
}

TEST_F(TelegramBotThreadTest, NetworkTroubleAtTheTokenCheckRetriesUntilItPasses) {
    api.queueReply("getMe", FakeReply::dropConnection());
    api.queueReply("getMe", FakeReply::apiError(502, "Bad Gateway"));
    api.queueReply("getMe", FakeReply::stall());
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getMe", 3));
    EXPECT_EQ(bot.status(), bot::kStatusRetrying);
    api.releaseStalls();
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
}

TEST_F(TelegramBotThreadTest, AFailedPollSaysRetryingAndTheNextGoodOneConnectedAgain) {
    api.queueReply("getUpdates", FakeReply::apiError(500, "Internal Server Error"));
    api.queueReply("getUpdates", FakeReply::stall(FakeReply::ok(nlohmann::json::array())));
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getUpdates", 2));
    EXPECT_EQ(bot.status(), bot::kStatusRetrying);
    api.releaseStalls();
    EXPECT_TRUE(statusBecomes(bot::kStatusConnected));
}

TEST_F(TelegramBotThreadTest, APollRefusedWithUnauthorizedEndsTheThread) {
    api.queueReply("getUpdates", FakeReply::apiError(401, "Unauthorized"));
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusInvalidToken));
    std::this_thread::sleep_for(60ms);
    bot.applyConfig();
    EXPECT_EQ(methods(), (std::vector<std::string>{"getMe", "getUpdates"}));
}

TEST_F(TelegramBotThreadTest, TheOutboxGoesOutInOrderBeforeTheFirstPoll) {
    // Queued while the token check is still out.
    api.queueReply("getMe", FakeReply::stall(FakeReply::ok({{"id", 1}, {"username", "family_bot"}})));
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getMe", 1));
    for (const char* text : {"one", "two", "three"}) bot.outbox.push({kChat, text, ""});
    api.releaseStalls();
    ASSERT_TRUE(api.waitForRequests("getUpdates", 1));
    const std::vector<std::string> sent = methods();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 5),
              (std::vector<std::string>{"getMe", "sendMessage", "sendMessage", "sendMessage", "getUpdates"}));
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"one", "two", "three"}));
}

// Switching the bot on later never floods a chat with what happened while it was off.
TEST_F(TelegramBotThreadTest, NothingIsQueuedWhileTheBotIsSwitchedOff) {
    const std::vector<std::pair<bool, std::string>> offStates = {{false, kToken}, {true, ""}};
    for (const auto& [enabled, token] : offStates) {
        configure(enabled, token);
        bot.outbox.push({kChat, "while off", ""});
    }
    // Queued while on but still unsent when switched off: gone too.
    api.setDefaultReply("getUpdates", FakeReply::dropConnection());
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusRetrying));
    bot.outbox.push({kChat, "unsent when switched off", ""});
    ASSERT_TRUE(api.waitForRequests("getUpdates", 3));
    configure(false, kToken);
    bot.outbox.push({kChat, "while off again", ""});

    api.setDefaultReply("getUpdates", FakeReply::ok(nlohmann::json::array()));
    configure(true, kToken);
    bot.outbox.push({kChat, "after", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 1));
    ASSERT_TRUE(api.waitForRequests("getUpdates", api.requestsFor("getUpdates").size() + 2));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"after"});
}

// After an outage, a reminder that waited more than an hour is old news; the daily report,
// which names its day, still goes out.
TEST_F(TelegramBotThreadTest, MessagesOlderThanAnHourAreDroppedExceptTheDailyReport) {
    api.setDefaultReply("getUpdates", FakeReply::dropConnection());
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusRetrying));
    bot.outbox.push({kChat, "reminder 10:45", ""});
    bot.outbox.push({kChat, "report of 2024-03-01", "", true});
    clock.advanceMinutes(30);
    bot.outbox.push({kChat, "reminder 11:15", ""});
    clock.advanceMinutes(30);
    bot.outbox.push({kChat, "reminder 11:45", ""});
    clock.advanceMinutes(1);  // the first reminder is 61 minutes old, the second 31
    ASSERT_TRUE(api.waitForRequests("getUpdates", api.requestsFor("getUpdates").size() + 2));

    api.setDefaultReply("getUpdates", FakeReply::ok(nlohmann::json::array()));
    ASSERT_TRUE(api.waitForRequests("sendMessage", 3));
    ASSERT_TRUE(api.waitForRequests("getUpdates", api.requestsFor("getUpdates").size() + 2));
    EXPECT_EQ(sentTexts(),
              (std::vector<std::string>{"report of 2024-03-01", "reminder 11:15", "reminder 11:45"}));
}

TEST_F(TelegramBotThreadTest, MessagesPushedFromOtherThreadsWhileItRunsGoOutOnceInOrder) {
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
    constexpr int kEach = 100;
    auto producer = [&](long long chat) {
        for (int i = 0; i < kEach; ++i) bot.outbox.push({chat, std::to_string(i), ""});
    };
    std::thread scheduler(producer, 1);
    std::thread window(producer, 2);
    scheduler.join();
    window.join();
    ASSERT_TRUE(api.waitForRequests("sendMessage", 2 * kEach));
    configure(false, kToken);

    std::map<long long, std::vector<std::string>> byChat;
    for (const nlohmann::json& m : api.sentMessages()) byChat[m["chat_id"]].push_back(m["text"]);
    ASSERT_EQ(byChat.size(), 2u);
    for (const auto& [chat, texts] : byChat) {
        ASSERT_EQ(texts.size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(texts[i], std::to_string(i));
    }
}

TEST_F(TelegramBotThreadTest, MessagesWaitOutNetworkTroubleInsteadOfBeingLost) {
    api.setDefaultReply("getUpdates", FakeReply::dropConnection());
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusRetrying));
    bot.outbox.push({kChat, "reminder", ""});
    ASSERT_TRUE(api.waitForRequests("getUpdates", 4));
    EXPECT_TRUE(api.requestsFor("sendMessage").empty());

    api.setDefaultReply("getUpdates", FakeReply::ok(nlohmann::json::array()));
    ASSERT_TRUE(api.waitForRequests("sendMessage", 1));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"reminder"});

    // A message the service refuses is dropped; the next one still goes out.
    api.queueReply("sendMessage", FakeReply::apiError(400, "Bad Request: chat not found"));
    bot.outbox.push({kChat + 1, "refused", ""});
    bot.outbox.push({kChat, "after", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 3));
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(api.requestsFor("sendMessage").size(), 3u);
}

// 429 and 5xx are "not now": the message and those after it wait for the service's
// retry_after, or 1, 2, 4 … seconds without one, within the outbox's hour; 400 and 403 (the
// user blocked the bot) drop the one message at once.
TEST_F(TelegramBotThreadTest, MessagesRefusedForNowAreSentAgainAfterTheWaitTheServiceAsksFor) {
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
    auto sends = [&] { return api.requestsFor("sendMessage").size(); };
    auto fewPasses = [&] { ASSERT_TRUE(api.waitForRequests("getUpdates", api.requestsFor("getUpdates").size() + 3)); };

    api.queueReply("sendMessage", FakeReply::raw(429, R"({"ok":false,"error_code":429,"parameters":{"retry_after":5}})"));
    bot.outbox.push({kChat, "one", ""});
    bot.outbox.push({kChat, "two", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 1));
    fewPasses();
    clock.advanceSeconds(4);
    fewPasses();
    EXPECT_EQ(sends(), 1u);
    clock.advanceSeconds(1);
    ASSERT_TRUE(api.waitForRequests("sendMessage", 3));
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"one", "one", "two"}));

    api.queueReply("sendMessage", FakeReply::raw(502, "<html>bad gateway</html>"));
    api.queueReply("sendMessage", FakeReply::apiError(429, "Too Many Requests"));
    bot.outbox.push({kChat, "three", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 4));
    fewPasses();
    clock.advanceSeconds(1);
    ASSERT_TRUE(api.waitForRequests("sendMessage", 5));
    fewPasses();  // the refusal read before the clock moves on
    clock.advanceSeconds(1);
    fewPasses();
    EXPECT_EQ(sends(), 5u);  // the second refusal in a row waits 2 seconds
    clock.advanceSeconds(1);
    ASSERT_TRUE(api.waitForRequests("sendMessage", 6));

    api.queueReply("sendMessage", FakeReply::apiError(403, "Forbidden: bot was blocked by the user"));
    api.queueReply("sendMessage", FakeReply::apiError(400, "Bad Request: chat not found"));
    bot.outbox.push({kChat, "blocked", ""});
    bot.outbox.push({kChat, "no chat", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 8));
    fewPasses();
    clock.advanceSeconds(120);
    fewPasses();
    EXPECT_EQ(sends(), 8u);

    // A wait longer than the outbox's hour outlives the message.
    api.queueReply("sendMessage", FakeReply::raw(429, R"({"ok":false,"parameters":{"retry_after":86400}})"));
    bot.outbox.push({kChat, "late", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 9));
    fewPasses();
    clock.advanceMinutes(61);
    fewPasses();
    EXPECT_EQ(sends(), 9u);
    bot.outbox.push({kChat, "fresh", ""});
    ASSERT_TRUE(api.waitForRequests("sendMessage", 10));
    EXPECT_EQ(sentTexts().back(), "fresh");
}

TEST_F(TelegramBotThreadTest, AStopDuringAPollEndsOffWithNoLaterRequestAndLosesNothing) {
    addProfile("Anna", kChat);
    const long long id = api.queueCallback(kChat, 5, "m:today");
    nlohmann::json update = {{"update_id", id},
                             {"callback_query",
                              {{"id", "cb1"}, {"data", "m:today"}, {"message", {{"message_id", 5}, {"chat", {{"id", kChat}}}}}}}};
    api.queueReply("getUpdates", FakeReply::stall(FakeReply::ok(nlohmann::json::array({update}))));
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getUpdates", 1));

    configure(false, kToken);  // cancels the poll in flight
    // The answer comes only after the stop has ended: it reaches no one. (Let go on a timer
    // instead, it could come before a slow stop began, and be handled as it should then be.)
    api.releaseStalls();
    EXPECT_EQ(bot.status(), bot::kStatusOff);
    EXPECT_EQ(methods().back(), "getUpdates");
    EXPECT_TRUE(api.requestsFor("answerCallbackQuery").empty());

    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("answerCallbackQuery", 1));
    ASSERT_TRUE(api.waitForRequests("getUpdates", 4));
    EXPECT_EQ(api.requestsFor("answerCallbackQuery").size(), 1u);
}

// Whatever the network does, stopping cancels the request in flight instead of waiting it out:
// the token check, a poll or a message that stalls, or drips a byte every few seconds. None of
// these replies ends before the request's own limits (15 s of silence for the token check, 20 s
// for the others, 30 s in all): a stop that returns in a third of the shortest was the cancel.
TEST_F(TelegramBotThreadTest, StoppingNeverWaitsForTheNetwork) {
    const auto dripping = FakeReply::drip(R"({"ok":true,"result":[]})", 1, 5s);
    const std::vector<std::pair<std::string, FakeReply>> cases = {
        {"getMe", FakeReply::stall()},
        {"getMe", FakeReply::drip(R"({"ok":true,"result":{"id":1}})", 1, 5s)},
        {"getUpdates", FakeReply::stall()},
        {"getUpdates", dripping},
        {"sendMessage", FakeReply::stallMidBody(R"({"ok":true,"result":{"message_id":1}})", 3)},
    };
    for (const auto& [method, reply] : cases) {
        SCOPED_TRACE(method);
        api.clearRequests();
        api.setDefaultReply(method, reply);
        configure(true, kToken);
        if (method == "sendMessage") bot.outbox.push({kChat, "reminder", ""});
        ASSERT_TRUE(api.waitForRequests(method, 1));
        std::this_thread::sleep_for(50ms);  // well inside the exchange

        const auto started = std::chrono::steady_clock::now();
        configure(false, kToken);
        const auto took = std::chrono::steady_clock::now() - started;
        std::cout << "[ stop ] " << method << " in flight: "
                  << std::chrono::duration_cast<std::chrono::microseconds>(took).count() << " us\n";
        EXPECT_LT(took, std::chrono::milliseconds(bot::kGetMeTimeoutMs) / 3);
        EXPECT_EQ(bot.status(), bot::kStatusOff);
        api.releaseStalls();
        api.setDefaultReply(method, method == "getUpdates" ? FakeReply::ok(nlohmann::json::array())
                                                            : FakeReply::ok({{"id", 1}, {"message_id", 1}}));
    }
}

TEST_F(TelegramBotThreadTest, ARestartNeverHandlesAnUpdateTwice) {
    addProfile("Anna", kChat);
    bot.timing.pollPause = 10s;  // the batch stays unconfirmed at the service until the restart
    api.queueCallback(kChat, 5, "m:today");
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("answerCallbackQuery", 1));
    configure(false, kToken);  // wakes the long pause at once

    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getUpdates", 2));
    EXPECT_EQ(api.requestsFor("getUpdates")[1].path.substr(api.requestsFor("getUpdates")[1].path.find('?')),
              "?timeout=0&limit=100&offset=2");
    configure(false, kToken);
    EXPECT_EQ(api.requestsFor("answerCallbackQuery").size(), 1u);

    // A day later the saved offset is no longer trusted: the service kept nothing for it.
    clock.advanceDays(1);
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getUpdates", 3));
    EXPECT_EQ(api.requestsFor("getUpdates")[2].path.find("offset"), std::string::npos);
}

// An element of a reply that is no update with an id moves the offset past it, so the service
// stops sending it, but never makes a real update after it count as handled: each real update
// is handled exactly once, also when the service sends it again, and across a restart.
TEST_F(TelegramBotThreadTest, AnElementWithoutAnIdNeverMakesTheNextUpdateBePassedOver) {
    const auto text = [](const nlohmann::json& id, long long chat) {
        return nlohmann::json{{"update_id", id}, {"message", {{"message_id", 1}, {"chat", {{"id", chat}}}, {"text", "hello"}}}};
    };
    constexpr long long kFirstChat = 1044;  // an unlinked chat gets one answer per text
    constexpr long long kSecondChat = 1045;
    nlohmann::json noId = text(0, 77);
    noId.erase("update_id");
    const struct {
        const char* name;
        nlohmann::json element;
        bool restart;  // the thread restarts between the two polls
    } cases[] = {
        {"a bare number", 5, false},
        {"an object without update_id", noId, false},
        {"update_id as a string", text("44", 77), false},
        {"a bare number, then a restart", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.clearRequests();
        // An earlier run handled every update below 44.
        settings.set("telegram_update_offset", "123456 44 2024-03-01 10:40");
        api.queueReply("getUpdates", FakeReply::ok(nlohmann::json::array({c.element, text(44, kFirstChat)})));
        if (c.restart) api.queueReply("getUpdates", FakeReply::stall(FakeReply::ok(nlohmann::json::array())));
        // The service sends 44 again with the next one.
        api.queueReply("getUpdates", FakeReply::ok(nlohmann::json::array({text(44, kFirstChat), text(45, kSecondChat)})));
        configure(true, kToken);
        if (c.restart) {
            ASSERT_TRUE(api.waitForRequests("getUpdates", 2));  // the first reply is handled
            configure(false, kToken);
            api.releaseStalls();
            configure(true, kToken);
            ASSERT_TRUE(api.waitForRequests("getUpdates", 4));
            const std::string restarted = api.requestsFor("getUpdates")[2].path;
            EXPECT_EQ(restarted.substr(restarted.find('?')), "?timeout=0&limit=100&offset=45");
        } else {
            ASSERT_TRUE(api.waitForRequests("getUpdates", 3));
        }
        configure(false, kToken);

        std::map<long long, int> answered;
        for (const nlohmann::json& message : api.sentMessages()) ++answered[message["chat_id"].get<long long>()];
        EXPECT_EQ(answered[kFirstChat], 1);
        EXPECT_EQ(answered[kSecondChat], 1);
        EXPECT_EQ(settings.get("telegram_update_offset", "").substr(0, 10), "123456 46 ");
    }
}

TEST_F(TelegramBotThreadTest, AFailingUpdateDoesNotStopTheThread) {
    addProfile("Anna", kChat);
    api.queueReply("answerCallbackQuery", FakeReply::apiError(400, "Bad Request: query is too old"));
    api.queueCallback(kChat, 5, "m:today");
    api.queueCallback(kChat, 5, "m:report");
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("answerCallbackQuery", 2));
    ASSERT_TRUE(api.waitForRequests("getUpdates", 3));
    EXPECT_EQ(bot.status(), bot::kStatusConnected);
}

// A name the service could not have given is kept nowhere: the link dialog builds no chat link.
TEST_F(TelegramBotThreadTest, OnlyABotNameOfTheServicesFormIsStored) {
    const std::pair<std::string, std::string> cases[] = {
        {"family_bot", "family_bot"},
        {std::string(5000, 'n'), ""},
        {"bad-name", ""},
        {"abcd", ""},
    };
    int run = 0;
    for (const auto& [reported, stored] : cases) {
        settings.set("telegram_bot_username", "stale_name");
        api.setBotUsername(reported);
        configure(true, "123456:run" + std::to_string(++run));
        ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
        EXPECT_EQ(settings.get("telegram_bot_username", "?"), stored) << reported.substr(0, 20);
        configure(false, "");
    }
}

// While another process holds the store's write lock the press waits, the status says so, and
// once the store takes writes again the press takes effect once.
TEST_F(TelegramBotThreadTest, APressWaitsForAStoreThatRefusesWritesAndTakesEffectOnce) {
    const Person anna = addProfile("Anna", kChat);
    const long long task = addTask(anna.id);
    bot.timing.longestStoreWait = 40ms;
    db().exec("PRAGMA busy_timeout=0");
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    api.queueCallback(kChat, 9, "s:" + std::to_string(task));
    ASSERT_TRUE(statusBecomes(bot::kStatusWaitingForStore));
    const size_t polls = api.requestsFor("getUpdates").size();
    ASSERT_TRUE(api.waitForRequests("getUpdates", polls + 2)) << "it keeps trying";
    EXPECT_EQ(bot.status(), bot::kStatusWaitingForStore);
    EXPECT_TRUE(answers().empty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(api.waitForRequests("answerCallbackQuery", 1));
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
    const size_t later = api.requestsFor("getUpdates").size();
    ASSERT_TRUE(api.waitForRequests("getUpdates", later + 2));
    configure(false, kToken);
    EXPECT_EQ(answers().size(), 1u);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 1);
    EXPECT_EQ(instance(task).status, TaskStatus::in_progress);
}

// However large or deep the reply, the bot stays bounded and stopping does not wait for it.
TEST_F(TelegramBotThreadTest, AHugeNestedReplyIsRefusedOnEveryPollAndStoppingDoesNotWait) {
    api.setDefaultReply("getUpdates", FakeReply::raw(200, std::string(50u << 20, '[')));
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("getUpdates", 2));
    EXPECT_TRUE(statusBecomes(bot::kStatusRetrying));
    configure(false, kToken);
    EXPECT_EQ(bot.status(), bot::kStatusOff);
}

TEST_F(TelegramBotThreadTest, AThousandQueuedUpdatesAreHandledOnceEach) {
    addProfile("Anna", kChat);
    bot.timing.pollPause = 1ms;
    constexpr size_t kUpdates = 1000;
    for (size_t i = 0; i < kUpdates; ++i) api.queueCallback(kChat, 9, "m:today");

    const auto start = std::chrono::steady_clock::now();
    configure(true, kToken);
    ASSERT_TRUE(api.waitForRequests("answerCallbackQuery", kUpdates));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    configure(false, kToken);

    const std::vector<nlohmann::json> answered = bodies("answerCallbackQuery");
    ASSERT_EQ(answered.size(), kUpdates);
    for (size_t i = 0; i < kUpdates; ++i) ASSERT_EQ(answered[i]["callback_query_id"], "cb" + std::to_string(i + 1));
    RecordProperty("milliseconds", static_cast<int>(took.count()));
    std::cout << "[ load ] " << kUpdates << " updates handled in " << took.count() << " ms\n";
}

// The lines the bot thread leaves on standard error for what it goes on after.
std::vector<std::string> botLines(const std::string& captured) {
    std::vector<std::string> lines;
    std::istringstream in(captured);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("plumtide [bot]: ")) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Each failed request the thread goes on after (the token check, a poll, a send) leaves one
// line that says what it was doing and why it failed.
TEST_F(TelegramBotThreadTest, AFailedRequestLeavesOneLineWithItsReason) {
    const struct {
        const char* method;
        FakeReply reply;
        const char* doing;
        const char* reason;
    } cases[] = {
        {"getMe", FakeReply::apiError(502, "Bad Gateway"), "checking the bot token", "HTTP 502: getMe"},
        {"getUpdates", FakeReply::apiError(500, "Internal Server Error"), "polling for updates", "HTTP 500: getUpdates"},
        {"getUpdates", FakeReply::dropConnection(), "polling for updates", ""},
        {"getUpdates", FakeReply::raw(200, "<html>busy</html>"), "polling for updates", "parse error"},
        {"sendMessage", FakeReply::apiError(503, "Service Unavailable"), "sending a queued message, kept for later",
         "HTTP 503: sendMessage"},
    };
    for (const auto& c : cases) {
        const std::string prefix = std::string("plumtide [bot]: ") + c.doing + ": ";
        SCOPED_TRACE(prefix + c.reason);
        api.clearRequests();
        api.queueReply(c.method, c.reply);
        testing::internal::CaptureStderr();
        configure(true, kToken);
        ASSERT_TRUE(api.waitForRequests("getUpdates", 1));
        bot.outbox.push({kChat, "reminder", ""});
        ASSERT_TRUE(api.waitForRequests("sendMessage", 1));
        const size_t polls = api.requestsFor("getUpdates").size();
        ASSERT_TRUE(api.waitForRequests("getUpdates", polls + 1));  // the pass of the send has ended
        configure(false, kToken);
        const std::vector<std::string> lines = botLines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(lines.size(), 1u) << joined(lines);
        EXPECT_TRUE(lines[0].starts_with(prefix)) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_GT(lines[0].size(), prefix.size()) << "a reason";
    }
}

// A press while the disk is full: SQLite ends the handler's transaction itself. Each try leaves
// a line that says the disk is full (never a rollback that found nothing to roll back), and the
// press takes effect once there is room again.
TEST_F(TelegramBotThreadTest, APressOnAFullDiskSaysSoEachTryAndTakesEffectOnceThereIsRoom) {
    const Person anna = addProfile("Anna", kChat);
    const long long task = addTask(anna.id);
    bot.timing.longestStoreWait = 40ms;
    configure(true, kToken);
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));

    // No page past those the file has, and no room left in the time entries' last one.
    db().exec("PRAGMA max_page_count=" + std::to_string(queryInt("PRAGMA page_count")));
    for (const int noteBytes : {2000, 200, 20, 0}) {
        const std::string filler = "INSERT INTO time_entry(person_id, date, start_time, end_time, note) VALUES(" +
                                   std::to_string(anna.id) + ", '2000-01-01', '00:00', '00:01', '" +
                                   std::string(noteBytes, 'x') + "')";
        for (int i = 0; i < 10000; ++i) {
            try {
                db().exec(filler);
            } catch (const SqlError&) {
                break;
            }
        }
    }
    const long long fillers = queryInt("SELECT COUNT(*) FROM time_entry");

    testing::internal::CaptureStderr();
    api.queueCallback(kChat, 9, "s:" + std::to_string(task));
    ASSERT_TRUE(statusBecomes(bot::kStatusWaitingForStore));
    const size_t polls = api.requestsFor("getUpdates").size();
    ASSERT_TRUE(api.waitForRequests("getUpdates", polls + 2)) << "it keeps trying";
    EXPECT_TRUE(answers().empty());

    db().exec("PRAGMA max_page_count=1073741823");
    ASSERT_TRUE(api.waitForRequests("answerCallbackQuery", 1));
    ASSERT_TRUE(statusBecomes(bot::kStatusConnected));
    configure(false, kToken);
    const std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(logged.find("cannot rollback"), std::string::npos) << logged;
    const std::vector<std::string> lines = botLines(logged);
    ASSERT_GE(lines.size(), 2u) << logged;
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("plumtide [bot]: handling an update, kept for the next poll: ")) << line;
        EXPECT_TRUE(line.ends_with("(database or disk is full)")) << line;
    }
    EXPECT_EQ(answers().size(), 1u);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), fillers + 1);
    EXPECT_EQ(instance(task).status, TaskStatus::in_progress);
}

}  // namespace
