/*
 * Tests the bot API calls against a local fake server that records every request and answers from
 * per-method queues of replies, falling back to a built-in answer once a queue is empty. The
 * fixture points the client at the fake through an environment variable for the fixture's whole
 * life. Each test calls a bot:: function and then checks the recorded method, path, headers and
 * body, or the value or exception the call produced. Sends and edits post compact JSON with sorted
 * keys, and polls are bodyless GETs. Token, markup, text and URL checks fail before any request
 * goes out.
 */
#include "services/bot_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "support/fake_bot_api.h"

namespace {

// A token of the shape validToken accepts, so requests really go out; it reappears in every
// expected path.
const std::string kToken = "123456:ABC-def_Gh9";
// Already compact and key-sorted, so it can be spliced verbatim into the expected bodies below.
const std::string kMarkup = R"({"inline_keyboard":[[{"callback_data":"m:today","text":"📋 Today"}]]})";

class BotApiTest : public ::testing::Test {
protected:
    // The one request a call made.
    RecordedRequest onlyRequest() {
        // Copies the recorded list, so later requests don't change the one returned.
        auto recorded = api.requests();
        EXPECT_EQ(recorded.size(), 1u);
        // A default request when none was made, so the caller's field checks fail instead of
        // indexing an empty vector.
        return recorded.empty() ? RecordedRequest{} : recorded[0];
    }

    FakeBotApi api;
    // Declared after api because members initialise in order, and baseUrl must exist before the
    // variable is set from it.
    ScopedEnv url{bot::kBotApiUrlVariable, api.baseUrl()};
};

TEST_F(BotApiTest, PostsCompactSortedBodiesToTheMethodPath) {
    struct Case {
        std::function<void()> call;
        std::string method;
        std::string body;
    };
    const Case cases[] = {
        {[] { bot::send(kToken, 42, "Привет 👋", ""); }, "sendMessage", R"({"chat_id":42,"text":"Привет 👋"})"},
        {[] { bot::send(kToken, -1001234567890, "q\"b\\n\n\x01", kMarkup); }, "sendMessage",
         R"({"chat_id":-1001234567890,"reply_markup":)" + kMarkup + R"(,"text":"q\"b\\n\n\u0001"})"},
        {[] { bot::send(kToken, 42, "x", R"({"inline_keyboard":[]})"); }, "sendMessage",
         R"({"chat_id":42,"reply_markup":{"inline_keyboard":[]},"text":"x"})"},
        {[] { bot::editMsg(kToken, 42, 7, "День", kMarkup); }, "editMessageText",
         R"({"chat_id":42,"message_id":7,"reply_markup":)" + kMarkup + R"(,"text":"День"})"},
        {[] { bot::editMsg(kToken, 42, 7, "t", ""); }, "editMessageText", R"({"chat_id":42,"message_id":7,"text":"t"})"},
        {[] { bot::delMsg(kToken, 42, 7); }, "deleteMessage", R"({"chat_id":42,"message_id":7})"},
        {[] { bot::answer(kToken, "cb1", ""); }, "answerCallbackQuery",
         R"({"callback_query_id":"cb1","show_alert":false,"text":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case must see only its own request.
        api.clearRequests();
        c.call();
        RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/bot" + kToken + "/" + c.method);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.body, c.body);
    }
}

TEST_F(BotApiTest, PollsAreGetsWithoutBody) {
    // timeout=0 and limit=100 are always sent, but offset only when nonzero: 0 leaves it out and
    // 57 adds &offset=57.
    const std::tuple<std::function<std::string()>, std::string> cases[] = {
        {[] { return bot::getMe(kToken); }, "/bot" + kToken + "/getMe"},
        {[] { return bot::getUpdates(kToken, 0); }, "/bot" + kToken + "/getUpdates?timeout=0&limit=100"},
        {[] { return bot::getUpdates(kToken, 57); }, "/bot" + kToken + "/getUpdates?timeout=0&limit=100&offset=57"},
    };
    for (const auto& [call, path] : cases) {
        api.clearRequests();
        // The fake's built-in answer carries "ok":true, and the call hands back the raw body.
        EXPECT_EQ(nlohmann::json::parse(call())["ok"], true);
        RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, path);
        EXPECT_EQ(request.body, "");
        // A GET carries no Content-Type header at all, not an empty one.
        EXPECT_FALSE(request.header("Content-Type"));
    }
}

TEST_F(BotApiTest, SendReturnsTheNewMessageIdOrZeroAndThrowsOnEveryFailure) {
    // 9007199254740993 is 2^53+1, which a double cannot hold exactly, so this checks that the id
    // stays a 64-bit integer throughout. An ok reply without message_id gives 0.
    api.queueReply("sendMessage", FakeReply::ok({{"message_id", 9007199254740993LL}}));
    api.queueReply("sendMessage", FakeReply::ok(nlohmann::json::object()));
    EXPECT_EQ(bot::send(kToken, 1, "a", ""), 9007199254740993LL);
    EXPECT_EQ(bot::send(kToken, 1, "b", ""), 0);

    // These five replies are used up in order, one per call: a result that is not an object,
    // truncated JSON, no result, an API error and a dropped connection. Each must throw.
    api.queueReply("sendMessage", FakeReply::ok(true));
    api.queueReply("sendMessage", FakeReply::raw(200, R"({"ok":true,"result":{"message_id":)"));
    api.queueReply("sendMessage", FakeReply::raw(200, R"({"ok":true})"));
    api.queueReply("sendMessage", FakeReply::apiError(400, "Bad Request: chat not found"));
    api.queueReply("sendMessage", FakeReply::dropConnection());
    for (int i = 0; i < 5; ++i) EXPECT_ANY_THROW(bot::send(kToken, 1, "c", "")) << i;
    try {
        // The queue is empty by now, so the fake's default reply answers.
        bot::send(kToken, 1, "d", "");  // the built-in answer again: works
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

// The status and the API method, never the body: a server that echoes the path would put the
// token there.
TEST_F(BotApiTest, ErrorsOfTheServiceReachTheCallerWithStatusAndMethodOnly) {
    // Two of these bodies carry the token, yet the message must be only "HTTP <status>: <method>".
    api.queueReply("answerCallbackQuery", FakeReply::apiError(400, "Bad Request: query is too old"));
    api.queueReply("sendMessage", FakeReply::raw(404, std::string("no such path: /bot") + kToken + "/sendMessage"));
    api.queueReply("getUpdates", FakeReply::raw(502, std::string("/bot") + kToken + "/getUpdates?timeout=0"));
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { bot::answer(kToken, "cb", ""); }, "HTTP 400: answerCallbackQuery"},
        {[] { bot::send(kToken, 42, "t", ""); }, "HTTP 404: sendMessage"},
        {[] { bot::getUpdates(kToken, 7); }, "HTTP 502: getUpdates"},
    };
    for (const auto& [call, text] : cases) {
        try {
            call();
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
}

TEST_F(BotApiTest, EditAndDeleteSkipMissingMessagesAndSwallowFailures) {
    // A message id of zero or below makes editMsg return false and delMsg return without sending
    // anything.
    EXPECT_FALSE(bot::editMsg(kToken, 42, 0, "t", ""));
    EXPECT_FALSE(bot::editMsg(kToken, 42, -5, "t", ""));
    bot::delMsg(kToken, 42, 0);
    bot::delMsg(kToken, 42, -1);
    EXPECT_TRUE(api.requests().empty());

    // Both the "not modified" error and a dropped connection read as false; the third call gets
    // the default reply and reads as true.
    api.queueReply("editMessageText", FakeReply::apiError(400, "Bad Request: message is not modified"));
    api.queueReply("editMessageText", FakeReply::dropConnection());
    EXPECT_FALSE(bot::editMsg(kToken, 42, 7, "t", ""));
    EXPECT_FALSE(bot::editMsg(kToken, 42, 7, "t", ""));
    EXPECT_TRUE(bot::editMsg(kToken, 42, 7, "t", ""));

    // delMsg swallows both an API error and a non-JSON 500.
    api.queueReply("deleteMessage", FakeReply::apiError(400, "Bad Request: message can't be deleted"));
    api.queueReply("deleteMessage", FakeReply::raw(500, "<html>"));
    EXPECT_NO_THROW(bot::delMsg(kToken, 42, 7));
    EXPECT_NO_THROW(bot::delMsg(kToken, 42, 7));
}

// Bad markup throws from either call. Invalid UTF-8 text throws from send but only returns false
// from editMsg. Nothing is sent in any case.
TEST_F(BotApiTest, BadMarkupOrTextFailsBeforeAnyRequest) {
    EXPECT_ANY_THROW(bot::send(kToken, 1, "t", "{not json"));
    EXPECT_ANY_THROW(bot::editMsg(kToken, 1, 7, "t", "{not json"));
    EXPECT_ANY_THROW(bot::send(kToken, 1, std::string("bad \xC3\x28 utf-8"), ""));
    EXPECT_FALSE(bot::editMsg(kToken, 1, 7, std::string("bad \xFF"), ""));
    EXPECT_TRUE(api.requests().empty());
}

// Digits, a colon, then letters, digits, '-' or '_', with both sides non-empty: "0:-" passes.
// Whitespace, path or query characters, a second colon, non-ASCII letters and fullwidth digits all
// fail.
TEST(BotToken, OnlyDigitsColonAndTheSecretAlphabetAreValid) {
    for (const char* token : {"1:a", "123456789:AAF-x_y9Zq", "0:-"})
        EXPECT_TRUE(bot::validToken(token)) << token;
    for (const char* token : {"", ":", "123:", ":abc", "abc:def", "12 3:abc", "123:ab c", " 123:abc", "123:abc\n",
                              "123:abc/../x", "123:abc?x=1", "123:abc#", "123:a:b", "123:абв", "１２３:abc"})
        EXPECT_FALSE(bot::validToken(token)) << token;
}

// A malformed token reads as an HTTP 401 error, the same shape as a rejection from the service.
TEST_F(BotApiTest, AMalformedTokenNeverReachesARequestAndReadsAsRejected) {
    for (const std::string token : {"", "123:abc/../../updates.json?", "123:a b", "not-a-token"}) {
        try {
            bot::getMe(token);
            ADD_FAILURE() << "no error for " << token;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "HTTP 401: malformed bot token");
        }
        EXPECT_ANY_THROW(bot::send(token, 1, "t", ""));
    }
    EXPECT_TRUE(api.requests().empty());
}

// An empty variable selects the public service over https on port 443. Among these cases, http is
// accepted only for loopback hosts and https for any host; other schemes, a missing scheme and
// plain http elsewhere are refused with the URL echoed in the message.
TEST(BotApiEndpoint, TheVariableReplacesThePublicServiceWithinTheRules) {
    {
        ScopedEnv unset(bot::kBotApiUrlVariable, "");
        net::UrlParts parts = bot::apiEndpoint();
        EXPECT_TRUE(parts.https);
        EXPECT_EQ(parts.host, "api.telegram.org");
        EXPECT_EQ(parts.port, 443);
    }
    for (const char* good : {"http://127.0.0.1:8081", "http://localhost/tg", "https://tg.example.com:8443/api/"}) {
        ScopedEnv url(bot::kBotApiUrlVariable, good);
        EXPECT_NO_THROW(bot::apiEndpoint()) << good;
    }
    for (const std::string bad : {"http://tg.example.com", "http://10.0.0.5:8081", "ftp://127.0.0.1", "127.0.0.1:80"}) {
        ScopedEnv url(bot::kBotApiUrlVariable, bad);
        try {
            bot::apiEndpoint();
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "bad bot api url: " + bad);
        }
    }
}

TEST_F(BotApiTest, ABasePathPrefixesEveryRequest) {
    // The trailing slash of the base path does not double up: the request goes to /relay/bot…, not
    // /relay//bot….
    ScopedEnv withPath(bot::kBotApiUrlVariable, api.baseUrl() + "/relay/");
    api.setDefaultReply("/relay/bot" + kToken + "/getMe", FakeReply::ok({{"username", "relayed"}}));
    EXPECT_NE(bot::getMe(kToken).find("relayed"), std::string::npos);
    EXPECT_EQ(onlyRequest().path, "/relay/bot" + kToken + "/getMe");
}

}  // namespace
