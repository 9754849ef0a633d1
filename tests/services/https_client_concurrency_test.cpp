#include "services/https_client.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "services/bot_api.h"
#include "support/fake_bot_api.h"

namespace {

const std::string kToken = "42:concurrent";

class HttpsClientConcurrency : public ::testing::Test {
protected:
    FakeBotApi api;
    ScopedEnv url{bot::kBotApiUrlVariable, api.baseUrl()};
};

// The update worker's download and the bot's calls run at the same time: a download that is
// stuck in its body does not hold the bot's requests up, and each call gets its own answer.
TEST_F(HttpsClientConcurrency, ADownloadInFlightDoesNotHoldOtherRequestsUp) {
    std::string file(64 * 1024, 'f');
    api.queueReply("getFile", FakeReply::stallMidBody(file, 1000));
    std::string downloaded;
    uint64_t lastTotal = 0;
    std::thread download([&] {
        std::function<void(uint64_t)> progress = [&](uint64_t total) { lastTotal = total; };
        // Its silence limit is no part of the check: long enough for the calls on a loaded machine.
        downloaded = net::request("GET", api.host(), api.port(), "/bot" + kToken + "/getFile", "", 120000, false,
                                  &progress);
    });

    ASSERT_TRUE(api.waitForRequests("getFile", 1));
    std::vector<std::string> echoed;
    for (int i = 0; i < 5; ++i) {
        auto reply = nlohmann::json::parse(bot::apiCall(kToken, "sendMessage", {{"chat_id", i}, {"text", "m" + std::to_string(i)}}));
        echoed.push_back(reply["result"]["text"]);
    }
    api.releaseStalls();
    download.join();

    EXPECT_EQ(echoed, (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4"}));
    EXPECT_EQ(downloaded, file);
    EXPECT_EQ(lastTotal, file.size());
}

TEST_F(HttpsClientConcurrency, ManyThreadsEachGetTheirOwnAnswers) {
    constexpr int kThreads = 4;
    constexpr int kEach = 15;
    std::vector<std::vector<std::string>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                std::string text = std::to_string(t) + "/" + std::to_string(i);
                auto reply = nlohmann::json::parse(bot::apiCall(kToken, "sendMessage", {{"chat_id", t}, {"text", text}}));
                answers[t].push_back(reply["result"]["text"].get<std::string>() + "@" +
                                     std::to_string(reply["result"]["chat"]["id"].get<int>()));
            }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(answers[t][i], std::to_string(t) + "/" + std::to_string(i) + "@" + std::to_string(t));
    EXPECT_EQ(api.requestsFor("sendMessage").size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
