// What a Bot API reply may be: bounded in size while it arrives and in nesting before it is
// parsed, against a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "services/bot_api.h"
#include "services/bot_reply.h"
#include "services/https_client.h"
#include "support/bot_fixture.h"
#include "support/failure_text.h"

namespace {

std::string nested(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(BotReplyNesting, OnlyBracketsOutsideStringsCount) {
    struct Case {
        std::string text;
        int maxDepth;
        bool within;
    };
    const Case cases[] = {
        {"", 0, true},
        {"[]", 1, true},
        {"[]", 0, false},
        {R"({"a":[{"b":[]}]})", 4, true},
        {R"({"a":[{"b":[]}]})", 3, false},
        {R"(["[[[[", "{{{{"])", 1, true},
        {R"(["\"[[[", "\\", [[]]])", 3, true},  // escaped quotes and backslashes end no string early
        {R"(["\\"[[[])", 1, false},             // …and an escaped backslash does not hide the quote after it
        {"]]]][[", 2, true},                     // closers without openers never go below zero
        {nested(64), 64, true},
        {nested(65), 64, false},
    };
    for (const Case& c : cases) EXPECT_EQ(bot::nestingWithin(c.text, c.maxDepth), c.within) << c.text;
}

TEST(BotReplyNesting, ADeepReplyIsRefusedBeforeParsingAndAStopEndsTheParsing) {
    EXPECT_THROW(bot::parseReply(R"({"ok":true,"result":)" + nested(100) + "}"), bot::ReplyRefused);
    EXPECT_EQ(bot::parseReply(R"({"ok":true,"result":)" + nested(60) + "}")["ok"], true);
    EXPECT_THROW(bot::parseReply("{not json"), nlohmann::json::parse_error);

    // The widest reply within the size bound is refused while it is parsed.
    // The object, "ok" and the list are three values; then the zeros.
    const auto reply = [](uint64_t zeros) {
        std::string text = R"({"ok":true,"result":[0)";
        for (uint64_t i = 1; i < zeros; ++i) text += ",0";
        return text + "]}";
    };
    EXPECT_EQ(bot::parseReply(reply(bot::kMaxReplyValues - 3))["result"].size(), bot::kMaxReplyValues - 3);
    EXPECT_EQ(failureOf([&] { bot::parseReply(reply(bot::kMaxReplyValues - 2)); }), "reply holds too many values");

    std::atomic<bool> stop{true};
    EXPECT_EQ(failureOf([&] { bot::parseReply(R"({"ok":true,"result":[1,2,3]})", &stop); }), "request cancelled");
    stop = false;
    EXPECT_EQ(bot::parseReply(R"({"ok":true,"result":[1,2,3]})", &stop)["result"].size(), 3u);
}

class BotReplyBoundsTest : public BotFixture {};

TEST_F(BotReplyBoundsTest, ABodyPastItsBoundEndsTheRequestAndOneWithinPasses) {
    const std::string within(1000, 'a');
    api.queueReply("/x", FakeReply::raw(200, within));
    api.queueReply("/x", FakeReply::raw(200, within + "b"));
    const net::Bounds bounds{0, nullptr, 1000};
    EXPECT_EQ(net::request("GET", api.host(), api.port(), "/x", "", 5000, false, nullptr, bounds), within);
    EXPECT_EQ(failureOf([&] { net::request("GET", api.host(), api.port(), "/x", "", 5000, false, nullptr, bounds); }),
              "read body failed: body too large");
}

// A 50 MB reply of nothing but nested lists is cut at the bound while it arrives; a deeply
// nested one within the bound is refused before parsing. Either is a failed poll: nothing is
// handled, the offset stays, and the next good reply is handled as usual.
TEST_F(BotReplyBoundsTest, AHugeOrDeeplyNestedReplyIsAFailedPollAndTheNextOneIsHandled) {
    addProfile("Anna", kChat);
    api.queueReply("getUpdates", FakeReply::raw(200, std::string(50u << 20, '[')));
    api.queueReply("getUpdates", FakeReply::raw(200, R"({"ok":true,"result":[)" + nested(10000) + "]}"));
    api.queueCallback(kChat, 9, "m:today");
    bot::UpdatePosition at;
    EXPECT_EQ(failureOf([&] { bot.processUpdates(kToken, at); }), "read body failed: body too large");
    EXPECT_EQ(failureOf([&] { bot.processUpdates(kToken, at); }), "reply nested too deeply");
    EXPECT_EQ(at.offset, 0);
    EXPECT_TRUE(answers().empty());
    bot.processUpdates(kToken, at);
    EXPECT_EQ(at.offset, 2);
    EXPECT_EQ(answers().size(), 1u);
}

TEST_F(BotReplyBoundsTest, EveryBotApiCallIsBounded) {
    api.queueReply("sendMessage", FakeReply::raw(200, R"({"ok":true,"result":{"message_id":)" + nested(100) + "}}"));
    api.queueReply("getMe", FakeReply::raw(200, std::string(bot::kMaxReplyBytes + 1, ' ')));
    EXPECT_THROW(bot::send(kToken, kChat, "hi", ""), bot::ReplyRefused);
    EXPECT_EQ(failureOf([&] { bot::getMe(kToken); }), "read body failed: body too large");
}

}  // namespace
