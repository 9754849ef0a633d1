// The fake Bot API server that the bot and scheduler tests drive: it must behave like the
// service where those tests rely on it.

#include "support/fake_bot_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/bot_api.h"

namespace {

// Every call here uses this token. The fake checks tokens only after requireToken, as the last
// test shows.
const std::string kToken = "7:fake";

class FakeBotApiTest : public ::testing::Test {
protected:
    // Calls getUpdates through the real bot client with the given offset and parses the raw reply
    // text.
    nlohmann::json poll(long long offset) { return nlohmann::json::parse(bot::getUpdates(kToken, offset)); }

    // Collects the update_id of each entry under "result", in the order the fake returned them.
    static std::vector<long long> ids(const nlohmann::json& response) {
        std::vector<long long> out;
        for (const auto& update : response["result"]) out.push_back(update["update_id"]);
        return out;
    }

    FakeBotApi api;
    // Points the bot client at the fake's base URL through the environment variable for the
    // fixture's lifetime. It is declared after api, so the server is up before its URL is read.
    ScopedEnv url{bot::kBotApiUrlVariable, api.baseUrl()};
};

TEST_F(FakeBotApiTest, GetUpdatesForgetsWhatAnOffsetConfirms) {
    // Queued updates get consecutive ids. Offset 0 confirms nothing, so both updates come back
    // again. Offset first+1 confirms the first one, and it stays gone on a later offset-0 poll.
    long long first = api.queueTextMessage(100, "/start ABC123", 5);
    long long second = api.queueCallback(100, 77, "d:12");
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(ids(poll(0)), (std::vector<long long>{first, second}));
    EXPECT_EQ(ids(poll(0)), (std::vector<long long>{first, second})) << "nothing confirmed yet";
    EXPECT_EQ(ids(poll(first + 1)), (std::vector<long long>{second}));
    EXPECT_EQ(ids(poll(0)), (std::vector<long long>{second})) << "confirmed updates stay gone";
    EXPECT_TRUE(ids(poll(second + 1)).empty());
}

TEST_F(FakeBotApiTest, UpdatesHaveTheShapeTheServiceSends) {
    api.queueTextMessage(100, "hello", 5);
    api.queueCallback(-200, 77, "m:today");
    auto updates = poll(0)["result"];
    EXPECT_EQ(updates[0]["message"]["text"], "hello");
    EXPECT_EQ(updates[0]["message"]["message_id"], 5);
    EXPECT_EQ(updates[0]["message"]["chat"]["id"], 100);
    EXPECT_EQ(updates[1]["callback_query"]["data"], "m:today");
    // The fake builds the callback query id from the update id: "cb" followed by that number.
    EXPECT_EQ(updates[1]["callback_query"]["id"], "cb" + std::to_string(updates[1]["update_id"].get<long long>()));
    EXPECT_EQ(updates[1]["callback_query"]["message"]["message_id"], 77);
    EXPECT_EQ(updates[1]["callback_query"]["message"]["chat"]["id"], -200);
}

TEST_F(FakeBotApiTest, ScriptOrderIsQueueThenDefaultThenBuiltIn) {
    api.setBotUsername("planner_bot");
    EXPECT_EQ(nlohmann::json::parse(bot::getMe(kToken))["result"]["username"], "planner_bot");
    // A queued reply is used once; after that, the default answers every later call. Before either
    // was set, the built-in getMe answered with the username set above.
    api.queueReply("getMe", FakeReply::ok({{"username", "queued"}}));
    api.setDefaultReply("getMe", FakeReply::ok({{"username", "default"}}));
    EXPECT_EQ(nlohmann::json::parse(bot::getMe(kToken))["result"]["username"], "queued");
    EXPECT_EQ(nlohmann::json::parse(bot::getMe(kToken))["result"]["username"], "default");
    EXPECT_EQ(nlohmann::json::parse(bot::getMe(kToken))["result"]["username"], "default");
}

TEST_F(FakeBotApiTest, SentMessagesGetNewIdsAndAreReadBack) {
    long long a = bot::send(kToken, 100, "один", "");
    long long b = bot::send(kToken, 100, "two", R"({"inline_keyboard":[]})");
    EXPECT_NE(a, b);
    auto sent = api.sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["text"], "один");
    EXPECT_EQ(sent[1]["reply_markup"], nlohmann::json::parse(R"({"inline_keyboard":[]})"));
    // A zero wait only checks the requests already recorded: two sends meet a count of 2, but not
    // 3.
    EXPECT_TRUE(api.waitForRequests("sendMessage", 2, std::chrono::milliseconds(0)));
    EXPECT_FALSE(api.waitForRequests("sendMessage", 3, std::chrono::milliseconds(0)));
}

TEST_F(FakeBotApiTest, ARequiredTokenRejectsOthersWith401) {
    api.requireToken("7:right");
    try {
        bot::getMe("7:wrong");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        // The error text must start with "HTTP 401: ". rfind at position 0 checks that prefix
        // only.
        EXPECT_EQ(std::string(e.what()).rfind("HTTP 401: ", 0), 0u) << e.what();
    }
    EXPECT_NO_THROW(bot::getMe("7:right"));
}

}  // namespace
