// One poll and the dispatch of its updates, without the thread.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>

#include "support/bot_fixture.h"

namespace {

class BotUpdatesTest : public BotFixture {
protected:
    void poll() { bot.processUpdates(kToken, at); }

    bot::UpdatePosition at;
};

TEST_F(BotUpdatesTest, PressesAndTextsReachTheirHandlersAndEverythingElseIsSkipped) {
    addProfile("Anna", kChat, "en");
    api.queueCallback(kChat, 7, "m:help");
    api.queueTextMessage(kChat + 1, "hello");
    api.queueUpdate({{"edited_message", {{"message_id", 3}, {"chat", {{"id", kChat}}}, {"text", "edited"}}}});
    api.queueUpdate({{"message", {{"message_id", 4}, {"chat", {{"id", kChat}}}, {"photo", nlohmann::json::array()}}}});
    api.queueUpdate({{"callback_query", nullptr}, {"message", {{"message_id", 5}, {"chat", {{"id", kChat + 2}}}, {"text", "hi"}}}});

    poll();

    EXPECT_EQ(at.offset, 6);
    EXPECT_EQ(answers(), std::vector<std::string>{""});
    EXPECT_EQ(bodies("answerCallbackQuery")[0]["callback_query_id"], "cb1");
    EXPECT_EQ(bodies("editMessageText")[0]["message_id"], 7);
    ASSERT_EQ(api.sentMessages().size(), 2u);
    EXPECT_EQ(api.sentMessages()[0]["chat_id"], kChat + 1);
    EXPECT_EQ(api.sentMessages()[1]["chat_id"], kChat + 2);

    // The next poll confirms them: nothing comes twice.
    api.clearRequests();
    poll();
    EXPECT_EQ(api.requests()[0].path.substr(api.requests()[0].path.find('?')), "?timeout=0&limit=100&offset=6");
    EXPECT_EQ(api.requests().size(), 1u);
}

TEST_F(BotUpdatesTest, AFailingUpdateIsDroppedAndTheRestAreHandled) {
    api.queueUpdate({{"message", {{"message_id", 1}, {"text", "no chat"}}}});
    api.queueUpdate({{"message", {{"message_id", 2}, {"chat", {{"id", kChat}}}, {"text", 5}}}});
    api.queueTextMessage(kChat, "first ok");
    api.queueReply("sendMessage", FakeReply::apiError(400, "Bad Request: chat not found"));
    api.queueTextMessage(kChat, "second ok");

    EXPECT_NO_THROW(poll());

    EXPECT_EQ(at.offset, 5);
    EXPECT_EQ(api.requestsFor("sendMessage").size(), 2u);  // the first failed, the second went out
}

TEST_F(BotUpdatesTest, ElementsThatAreNotObjectsAreSkippedAndTheOffsetNeverGoesDown) {
    at = {10, 10};
    api.queueReply("getUpdates", FakeReply::ok(nlohmann::json::array(
                                     {42, "text", nlohmann::json{{"update_id", 3}, {"message", {{"chat", {{"id", kChat}}}, {"text", "old"}}}},
                                      nlohmann::json{{"update_id", 20}, {"message", {{"chat", {{"id", kChat}}}, {"text", "new"}}}}})));
    poll();
    EXPECT_EQ(at.offset, 21);
    ASSERT_EQ(api.sentMessages().size(), 1u) << "update 3 lies below the last one handled: handled before";
}

// The same press twice in one reply, or again in a later one, takes effect once.
TEST_F(BotUpdatesTest, AnUpdateAtOrBelowTheLastHandledIsPassedOver) {
    const Person anna = addProfile("Anna", kChat);
    const long long task = addTask(anna.id);
    const nlohmann::json press = {
        {"update_id", 7},
        {"callback_query",
         {{"id", "cb7"}, {"data", "s:" + std::to_string(task)}, {"message", {{"message_id", 9}, {"chat", {{"id", kChat}}}}}}}};
    const nlohmann::json text = {{"update_id", 8}, {"message", {{"message_id", 10}, {"chat", {{"id", kChat}}}, {"text", "hi"}}}};
    api.queueReply("getUpdates", FakeReply::ok(nlohmann::json::array({press, press, text, press})));
    poll();
    EXPECT_EQ(at.offset, 9);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 1);
    EXPECT_EQ(answers().size(), 1u);

    api.queueReply("getUpdates", FakeReply::ok(nlohmann::json::array({press, text})));
    poll();
    EXPECT_EQ(at.offset, 9);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 1);
    EXPECT_EQ(answers().size(), 1u);
    EXPECT_EQ(api.requestsFor("deleteMessage").size(), 1u) << "the text was tidied once";
}

// Another process holds the store's write lock, as a second program or a backup tool would.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { release(); }
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// A press whose effect the store refuses is neither confirmed nor dropped: the batch stops
// before it, and the next poll, once the store takes writes, handles it and the rest once.
TEST_F(BotUpdatesTest, APressTheStoreRefusesStopsTheBatchAndComesAgainOnceItTakesWrites) {
    const Person anna = addProfile("Anna", kChat);
    std::vector<long long> tasksToStart;
    for (const char* at : {"09:00", "10:00", "11:00"}) tasksToStart.push_back(addTask(anna.id, BotTask().at(at)));
    for (long long task : tasksToStart) api.queueCallback(kChat, 9, "s:" + std::to_string(task));
    db().exec("PRAGMA busy_timeout=0");  // the refusal at once instead of after the usual wait

    std::optional<WriteLock> lock;
    bot.wakeWindow = [&] {
        if (!lock) lock.emplace(dbPath());  // right after the first update
    };
    EXPECT_THROW(poll(), bot::StoreRefusedWrite);
    EXPECT_EQ(at.offset, 2) << "the refused update is the next one";
    EXPECT_EQ(settings.get("telegram_update_offset", ""), "123456 2 2024-03-01 10:40");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 1);
    EXPECT_EQ(answers().size(), 1u) << "the refused press was not answered";
    EXPECT_THROW(poll(), bot::StoreRefusedWrite) << "still refused: still waiting";
    EXPECT_EQ(at.offset, 2);

    lock->release();
    bot.wakeWindow = nullptr;
    poll();
    EXPECT_EQ(at.offset, 4);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 3);
    EXPECT_EQ(answers().size(), 3u);
    poll();
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 3);
    EXPECT_EQ(answers().size(), 3u);
}

TEST_F(BotUpdatesTest, AReplyWithoutOkHandlesNothingAndAMalformedOneThrows) {
    api.queueReply("getUpdates", FakeReply::ok(nlohmann::json::array()));
    api.queueReply("getUpdates", FakeReply::raw(200, R"({"ok":false,"result":[{"update_id":9,"message":{"chat":{"id":1},"text":"x"}}]})"));
    api.queueReply("getUpdates", FakeReply::raw(200, "<html>"));
    api.queueReply("getUpdates", FakeReply::apiError(401, "Unauthorized"));

    poll();
    poll();
    EXPECT_EQ(at.offset, 0);
    EXPECT_THROW(poll(), std::exception);
    try {
        poll();
        FAIL() << "a refused poll must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("HTTP 401:", 0), 0u);
        EXPECT_EQ(std::string(e.what()).find(kToken), std::string::npos);
    }
    EXPECT_TRUE(api.requestsFor("sendMessage").empty());
}

TEST_F(BotUpdatesTest, TheHandledOffsetIsSavedForTheBotWithoutItsToken) {
    api.queueTextMessage(kChat, "hi");
    api.queueTextMessage(kChat, "hi");
    poll();
    const std::string saved = settings.get("telegram_update_offset", "");
    EXPECT_EQ(saved, "123456 3 2024-03-01 10:40");
    EXPECT_EQ(saved.find("test-token"), std::string::npos);
}

// A thousand updates waiting at once: each handled exactly once, in order.
TEST_F(BotUpdatesTest, AThousandQueuedUpdatesAreHandledWithoutLossOrDuplication) {
    addProfile("Anna", kChat);
    constexpr int kUpdates = 1000;
    for (int i = 0; i < kUpdates; ++i) api.queueCallback(kChat, 9, "m:today");

    int polls = 0;
    while (api.requestsFor("answerCallbackQuery").size() < kUpdates && polls < 20) {
        poll();
        ++polls;
    }

    EXPECT_EQ(polls, 10);  // a hundred per poll
    EXPECT_EQ(at.offset, kUpdates + 1);
    const std::vector<nlohmann::json> answered = bodies("answerCallbackQuery");
    ASSERT_EQ(answered.size(), static_cast<size_t>(kUpdates));
    for (int i = 0; i < kUpdates; ++i) ASSERT_EQ(answered[i]["callback_query_id"], "cb" + std::to_string(i + 1));
    poll();
    EXPECT_EQ(bodies("answerCallbackQuery").size(), static_cast<size_t>(kUpdates));
}

}  // namespace

// Ids that are not integers within int64 never become some other id (18446744073709551615 would
// be -1, the store's "no chat"), and chat -1 is nobody's: an unlinked profile's task with a plan
// stays open and no money is written, whatever such presses arrive.
TEST_F(BotUpdatesTest, IdsOutOfRangeAndTheNoChatMarkerAreRefused) {
    const Person bob = addProfile("Bob");
    const long long task = addTask(bob.id, BotTask().plan(-150000));
    const std::string press = "dp:" + std::to_string(task);
    const std::string hostile[] = {
        R"({"update_id":1,"callback_query":{"id":"a","data":"PRESS","message":{"message_id":5,"chat":{"id":-1}}}})",
        R"({"update_id":2,"callback_query":{"id":"b","data":"PRESS","message":{"message_id":5,"chat":{"id":18446744073709551615}}}})",
        R"({"update_id":3,"callback_query":{"id":"c","data":"PRESS","message":{"message_id":5,"chat":{"id":1e300}}}})",
        R"({"update_id":4,"callback_query":{"id":"d","data":"PRESS","message":{"message_id":5,"chat":{"id":-1.0}}}})",
        R"({"update_id":5,"callback_query":{"id":"e","data":"PRESS","message":{"message_id":1e300,"chat":{"id":42}}}})",
        R"({"update_id":18446744073709551615,"message":{"message_id":5,"chat":{"id":42},"text":"hi"}})",
        R"({"update_id":7,"message":{"message_id":5,"chat":{"id":-1},"text":"/start"}})",
        R"({"update_id":8,"message":{"message_id":5,"chat":{"id":43},"text":"hi"}})",
    };
    std::string result;
    for (std::string update : hostile) {
        if (const size_t at = update.find("PRESS"); at != std::string::npos) update.replace(at, 5, press);
        result += (result.empty() ? "" : ",") + update;
    }
    api.queueReply("getUpdates", FakeReply::raw(200, R"({"ok":true,"result":[)" + result + "]}"));

    poll();

    EXPECT_EQ(instance(task).status, TaskStatus::pending);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction"), 0);
    EXPECT_TRUE(api.requestsFor("answerCallbackQuery").empty());
    ASSERT_EQ(api.sentMessages().size(), 1u);  // only the last, from a real chat
    EXPECT_EQ(api.sentMessages()[0]["chat_id"], 43);
    EXPECT_EQ(at.offset, 9);
    EXPECT_FALSE(persons.findByChatId(kNoTelegramChat));
}

// One update that no JSON reader accepts (a lone surrogate escape, invalid UTF-8, a number
// beyond double) is skipped by its id and every other update is handled; a reply in which no
// id can be read fails as a whole, as before.
TEST_F(BotUpdatesTest, AnUnreadableUpdateIsSkippedByItsIdAndTheOthersAreHandled) {
    const std::string text = R"({"update_id":%,"message":{"message_id":5,"chat":{"id":42},"text":"hi"}})";
    auto good = [&](int id) { return std::string(text).replace(text.find('%'), 1, std::to_string(id)); };
    const std::string bad[] = {
        R"({"update_id":2,"message":{"message_id":5,"chat":{"id":42},"text":"\ud800"}})",
        "{\"update_id\":3,\"message\":{\"message_id\":5,\"chat\":{\"id\":42},\"text\":\"\xff\xfe [\"}}",
        R"({"update_id":4,"message":{"message_id":1e400,"chat":{"id":42},"text":"hi"}})",
        R"({"update_id":1e400,"message":{"message_id":5,"chat":{"id":42},"text":"}"}})",
    };
    std::string result = good(1);
    for (const std::string& update : bad) result += "," + update;
    result += "," + good(7);
    api.queueReply("getUpdates", FakeReply::raw(200, R"({"ok":true,"result":[)" + result + "]}"));

    poll();

    EXPECT_EQ(api.sentMessages().size(), 2u);  // updates 1 and 7
    EXPECT_EQ(at.offset, 8);
    EXPECT_EQ(settings.get("telegram_update_offset", "").substr(0, 9), "123456 8 ");

    // Nothing readable at all: the poll fails and the offset stays.
    api.queueReply("getUpdates", FakeReply::raw(200, R"({"ok":true,"result":[{"update_id":1e400,"text":"\ud800"}]})"));
    api.queueReply("getUpdates", FakeReply::raw(200, R"({"ok":true,"result":[{"update_id":9,"text":"\ud800"})"));
    EXPECT_THROW(poll(), std::exception);
    EXPECT_THROW(poll(), std::exception);
    EXPECT_EQ(at.offset, 8);
}
