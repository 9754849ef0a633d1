// Redirects: every address of a request is held to the rule of the first (https anywhere, plain
// http only to this machine), for every caller of the HTTPS client, the Bot API included.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/bot_api.h"
#include "services/https_client.h"
#include "support/fake_bot_api.h"
#include "support/failure_text.h"

namespace {

class HttpsRedirectTest : public ::testing::Test {
protected:
    // Sends a GET with an empty body to the fake server and returns the final body; a failure is
    // read through failureOf, which compares its text.
    std::string get(const std::string& path, const std::function<void(uint64_t)>* progress = nullptr) {
        return net::request("GET", api.host(), api.port(), path, "", 5000, false, progress);
    }

    // Paths in the order the fake server received them, query strings included, so a test sees
    // which hops actually reached it.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const RecordedRequest& r : api.requests()) out.push_back(r.path);
        return out;
    }

    // The fake server under another name or scheme.
    std::string at(const std::string& schemeAndHost, const std::string& path) const {
        return schemeAndHost + ":" + std::to_string(api.port()) + path;
    }

    // Each test gets its own fake server, so the queued replies and recorded requests of one test
    // never reach another.
    FakeBotApi api;
};

TEST_F(HttpsRedirectTest, PlainHttpFollowsOnlyToHostsOfThisMachine) {
    // localhost is another host name, and this machine by the program's own rule.
    api.queueReply("/a", FakeReply::redirect(at("http://localhost", "/b?x=1")));
    // A relative Location is resolved against the current address, here the localhost one, so "/c"
    // stays on this machine.
    api.queueReply("/b", FakeReply::redirect("/c", 301));
    api.queueReply("/c", FakeReply::raw(200, "here"));
    EXPECT_EQ(get("/a"), "here");
    // Three requests: the first address and two followed hops, with the query string kept.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/a", "/b?x=1", "/c"}));

    const std::string refusedTargets[] = {
        at("http://plumtide-elsewhere.invalid", "/x"),  // another machine over plain http
        at("http://localhost.plumtide.invalid", "/x"),
        "ftp://127.0.0.1/x",
        "file:///etc/passwd",
        "http://",
    };
    for (const std::string& target : refusedTargets) {
        // Cleared each round so that paths() shows only this round's requests.
        api.clearRequests();
        api.queueReply("/a", FakeReply::redirect(at("http://localhost", "/b")));
        api.queueReply("/b", FakeReply::redirect(target, 307));
        EXPECT_EQ(failureOf([&] { get("/a"); }), "send request failed: redirect refused") << target;
        // The refused hop sends no third request.
        EXPECT_EQ(paths(), (std::vector<std::string>{"/a", "/b"})) << target;
    }
}

TEST_F(HttpsRedirectTest, APostTurnsIntoAGetAfter302Or303AndStaysAPostAfter307) {
    api.queueReply("/302", FakeReply::redirect("/to", 302));
    api.queueReply("/303", FakeReply::redirect("/to", 303));
    api.queueReply("/307", FakeReply::redirect("/to", 307));
    api.setDefaultReply("/to", FakeReply::raw(200, "ok"));
    for (const char* from : {"/302", "/303", "/307"})
        net::request("POST", api.host(), api.port(), from, R"({"a":1})", 5000, false, nullptr);

    const std::vector<RecordedRequest> recorded = api.requests();
    // Six requests: the three POSTs and one followed request after each.
    ASSERT_EQ(recorded.size(), 6u);
    const std::pair<std::string, std::string> followed[] = {{"GET", ""}, {"GET", ""}, {"POST", R"({"a":1})"}};
    for (int i = 0; i < 3; ++i) {
        // The followed requests sit at the odd indices 1, 3 and 5.
        const RecordedRequest& r = recorded[2 * i + 1];
        EXPECT_EQ(r.method, followed[i].first) << i;
        EXPECT_EQ(r.body, followed[i].second) << i;
        // A Content-Type header goes out only when a body is sent again.
        EXPECT_EQ(r.header("Content-Type").has_value(), !followed[i].second.empty()) << i;
    }
}

TEST_F(HttpsRedirectTest, TheBodyOfARedirectIsNeitherKeptNorCountedAndTheChainIsBounded) {
    // A 302 with a 5000-byte body. Its Location is added by hand because FakeReply::raw sets none.
    FakeReply moved = FakeReply::raw(302, std::string(5000, 'm'), "text/html");
    moved.headers.emplace_back("Location", "/final");
    api.queueReply("/moved", moved);
    api.queueReply("/final", FakeReply::raw(200, "0123456789"));
    std::vector<uint64_t> totals;
    std::function<void(uint64_t)> progress = [&](uint64_t total) { totals.push_back(total); };
    EXPECT_EQ(get("/moved", &progress), "0123456789");
    ASSERT_FALSE(totals.empty());
    // The progress totals count only the final 10-byte body. None of the redirect's 5000 bytes
    // shows, not even in an earlier call.
    EXPECT_EQ(totals.back(), 10u);
    for (uint64_t total : totals) EXPECT_LE(total, 10u);

    // A default reply, so every request to /loop is sent back to /loop.
    api.setDefaultReply("/loop", FakeReply::redirect("/loop"));
    api.clearRequests();
    EXPECT_EQ(failureOf([&] { get("/loop"); }), "send request failed: Number of redirects hit maximum amount");
    EXPECT_EQ(api.requests().size(), 11u);  // the first address and ten redirects
}

TEST_F(HttpsRedirectTest, TheBotApiOnThisMachineIsNotFollowedElsewhere) {
    // Points the Bot API's base address at the fake server through its environment variable.
    ScopedEnv url{bot::kBotApiUrlVariable, api.baseUrl()};
    // The Bot API's own server answers with a plain-http address on another host.
    api.queueReply("getMe", FakeReply::redirect(at("http://api.plumtide.invalid", "/bot1:a/getMe")));
    EXPECT_EQ(failureOf([&] { bot::getMe("1:a"); }), "send request failed: redirect refused");
    // Only the getMe request reached the server; the refused address was never requested.
    EXPECT_EQ(api.requests().size(), 1u);
}

}  // namespace
