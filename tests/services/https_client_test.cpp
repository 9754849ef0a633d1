#include "services/https_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/fake_bot_api.h"
#include "support/failure_text.h"

namespace {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// A path that stands for one carrying the bot token: no error text may show it.
const std::string kSecretPath = "/botSECRET/x";

class HttpsClientTest : public ::testing::Test {
protected:
    std::string call(const std::string& method, const std::string& path, const std::string& body = "",
                     int32_t timeoutMs = 5000, const std::function<void(uint64_t)>* progress = nullptr) {
        return net::request(method, api.host(), api.port(), path, body, timeoutMs, false, progress);
    }

    static std::map<std::string, std::string> headerMap(const RecordedRequest& request) {
        return {request.headers.begin(), request.headers.end()};
    }

    FakeBotApi api;
};

TEST_F(HttpsClientTest, SendsExactlyTheMethodPathHeadersAndBody) {
    struct Case {
        std::string method, path, body;
    };
    const Case cases[] = {
        {"GET", "/botA:b/getUpdates?timeout=0&limit=100&offset=57", ""},
        {"POST", "/botA:b/sendMessage", R"({"chat_id":5,"text":"Привет 👋"})"},
        {"POST", "/empty", ""},
        {"DELETE", "/item/7", ""},
    };
    api.setDefaultReply("/empty", FakeReply::ok());
    api.setDefaultReply("/item/7", FakeReply::ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        api.clearRequests();
        call(c.method, c.path, c.body);
        auto recorded = api.requests();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].method, c.method);
        EXPECT_EQ(recorded[0].path, c.path);
        EXPECT_EQ(recorded[0].body, c.body);
        std::map<std::string, std::string> expected = {{"Host", "127.0.0.1:" + std::to_string(api.port())},
                                                       {"User-Agent", "Plumtide/1.0"}};
        // Only a body makes it JSON; every method that may carry one states its length, even 0.
        if (!c.body.empty()) expected["Content-Type"] = "application/json";
        if (c.method != "GET") expected["Content-Length"] = std::to_string(c.body.size());
        EXPECT_EQ(headerMap(recorded[0]), expected);
    }
}

TEST_F(HttpsClientTest, ReturnsTheWholeBodyByteForByte) {
    std::string binary("\x7f" "ELF\0\0\x01\xff tail", 13);
    api.queueReply("/download", FakeReply::raw(200, binary, "application/octet-stream"));
    api.queueReply("/nothing", FakeReply::raw(204, ""));
    EXPECT_EQ(call("GET", "/download"), binary);
    EXPECT_EQ(call("GET", "/nothing"), "");
}

// The text is the status alone, so a server that echoes the request cannot put the path (and
// the token in it) into an error text; the body stays readable apart.
TEST_F(HttpsClientTest, StatusFrom400OnThrowsTheStatusAloneWithTheBodyApart) {
    std::string longPage = "<html>" + std::string(300, 'x') + "</html>";
    const std::pair<FakeReply, std::string> cases[] = {
        {FakeReply::raw(404, longPage, "text/html"), "HTTP 404"},
        {FakeReply::apiError(401, "Unauthorized"), "HTTP 401"},
        {FakeReply::apiError(429, "Too Many Requests: retry after 5"), "HTTP 429"},
        {FakeReply::raw(500, ""), "HTTP 500"},
        {FakeReply::raw(503, kSecretPath), "HTTP 503"},
    };
    for (const auto& [reply, text] : cases) {
        api.queueReply("x", reply);
        EXPECT_EQ(failureOf([&] { call("POST", kSecretPath, "{}"); }), text);
    }
    api.queueReply("x", FakeReply::raw(502, "gateway says no"));
    try {
        call("POST", kSecretPath, "{}");
        ADD_FAILURE() << "no error";
    } catch (const net::HttpError& e) {
        EXPECT_EQ(e.status(), 502);
        EXPECT_EQ(e.body(), "gateway says no");
    }
}

TEST_F(HttpsClientTest, TransportFailuresNameTheStepAndNeverThePath) {
    int closedPort = 0;
    {
        FakeBotApi gone;
        closedPort = gone.port();
    }
    api.queueReply("x", FakeReply::dropConnection());
    api.queueReply("x", FakeReply::truncated(std::string(1000, 'a'), 400));
    api.queueReply("x", FakeReply::truncated(std::string(1000, 'a'), 0));
    api.queueReply("x", FakeReply::stall());

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { call("GET", kSecretPath); }, "receive response failed: "},
        {[&] { call("GET", kSecretPath); }, "read body failed: Transferred a partial file"},
        {[&] { call("GET", kSecretPath); }, "read body failed: Transferred a partial file"},
        {[&] { call("GET", kSecretPath, "", 200); }, "receive response failed: Timeout was reached"},
        {[&] { net::request("GET", "127.0.0.1", closedPort, kSecretPath, "", 1000, false, nullptr); },
         "send request failed: Couldn't connect to server"},
    };
    for (const auto& [action, expectedStart] : cases) {
        std::string text = failureOf(action);
        EXPECT_EQ(text.rfind(expectedStart, 0), 0u) << text;
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    }
    api.releaseStalls();
}

TEST_F(HttpsClientTest, RefusesWhatWouldReshapeTheRequest) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { net::request("GET", "127.0.0.1", 0, "/", "", 1000, false, nullptr); }, "open request failed: bad port"},
        {[&] { net::request("GET", "127.0.0.1", 65536, "/", "", 1000, false, nullptr); },
         "open request failed: bad port"},
        {[&] { call("GET", "/a\r\nX-Injected: 1"); }, "open request failed: bad path"},
        {[&] { call("GET", "/a b"); }, "open request failed: bad path"},
        {[&] { call("GET", "relative"); }, "open request failed: bad path"},
        {[&] { call("GET / HTTP/1.1\r\n", "/"); }, "open request failed: bad method"},
        {[&] { net::request("GET", "evil.example/x?", api.port(), "/", "", 1000, false, nullptr); },
         "open request failed: bad host"},
    };
    for (const auto& [action, text] : cases) EXPECT_EQ(failureOf(action), text);
    EXPECT_TRUE(api.requests().empty());
}

// The time-out bounds silence, not the whole exchange. The rest of the body comes only after the
// call returned, so its end is the time-out's. The limit is two seconds, not less: the head and
// the first bytes must come inside it even on a loaded machine, or the silence ends the request
// before its body.
TEST_F(HttpsClientTest, SilenceInTheMiddleOfTheBodyEndsTheRequestAfterTheTimeout) {
    api.queueReply("/slow", FakeReply::stallMidBody(std::string(1000, 'b'), 100));
    std::vector<uint64_t> totals;
    std::function<void(uint64_t)> progress = [&](uint64_t total) { totals.push_back(total); };
    auto started = std::chrono::steady_clock::now();
    std::string text = failureOf([&] { call("GET", "/slow", "", 2000, &progress); });
    auto waited = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - started);
    api.releaseStalls();

    EXPECT_EQ(text, "read body failed: Timeout was reached");
    EXPECT_GE(waited, 1900ms);
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), 100u);
}

// 25 pieces 90 ms apart against a silence limit of two seconds: the whole answer takes longer
// than the limit, each gap is far inside it even on a loaded machine.
TEST_F(HttpsClientTest, SlowButSteadyBodyIsNotCutAndReportsGrowingTotals) {
    std::string body(500, 'c');
    api.queueReply("/steady", FakeReply::drip(body, 20, 90ms));
    std::vector<uint64_t> totals;
    std::function<void(uint64_t)> progress = [&](uint64_t total) { totals.push_back(total); };
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(call("GET", "/steady", "", 2000, &progress), body);
    EXPECT_GT(std::chrono::steady_clock::now() - started, 2000ms);  // longer than the time-out in all
    ASSERT_GE(totals.size(), 2u);
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_EQ(totals.back(), body.size());
}

// A raised stop flag ends the request promptly whatever the server does: silent before its
// answer, or sending its body a byte an hour. Nothing but the flag ends these requests before
// their 20 s of silence, which would say "Timeout was reached".
TEST_F(HttpsClientTest, ARaisedStopFlagEndsAStalledOrDrippingRequestPromptly) {
    const std::vector<std::pair<std::string, FakeReply>> cases = {
        {"/stalled", FakeReply::stall()},
        {"/dripping", FakeReply::drip(std::string(50, 'x'), 1, std::chrono::hours(1))},
        {"/stalled-mid-body", FakeReply::stallMidBody(std::string(100, 'y'), 10)},
    };
    for (const auto& [path, reply] : cases) {
        SCOPED_TRACE(path);
        api.queueReply(path, reply);
        std::atomic<bool> stop{false};
        auto raise = std::async(std::launch::async, [&] {
            api.waitForRequests("", 1);
            std::this_thread::sleep_for(50ms);  // well inside the exchange
            stop = true;
        });
        std::string text = failureOf([&] {
            net::request("GET", api.host(), api.port(), path, "", 20000, false, nullptr, net::Bounds{0, &stop});
        });
        raise.get();
        EXPECT_EQ(text, "request cancelled");
        api.releaseStalls();
        api.clearRequests();
    }
}

TEST_F(HttpsClientTest, AFlagRaisedBeforehandSendsNothingAndAFreshFlagLetsTheRequestThrough) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(failureOf([&] {
                  net::request("GET", api.host(), api.port(), "/x", "", 5000, false, nullptr, net::Bounds{0, &stop});
              }),
              "request cancelled");
    EXPECT_TRUE(api.requests().empty());
    stop = false;
    api.queueReply("/x", FakeReply::raw(200, "fine"));
    EXPECT_EQ(net::request("GET", api.host(), api.port(), "/x", "", 5000, false, nullptr, net::Bounds{0, &stop}),
              "fine");
}

// The silence limit never fires on a steady drip; the deadline bounds the whole request, which
// would otherwise end whole after six seconds.
TEST_F(HttpsClientTest, TheDeadlineCutsASlowButSteadyAnswer) {
    api.queueReply("/steady", FakeReply::drip(std::string(100, 'z'), 1, 60ms));
    auto started = std::chrono::steady_clock::now();
    std::string text = failureOf([&] {
        net::request("GET", api.host(), api.port(), "/steady", "", 20000, false, nullptr, net::Bounds{400, nullptr});
    });
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(text, "request took too long");
    EXPECT_GE(waited, 400ms);
}

TEST_F(HttpsClientTest, ProgressOfALargeBodyEndsAtItsLengthAndAbsentCallablesAreSkipped) {
    std::string body(3 << 20, 'd');
    api.setDefaultReply("/big", FakeReply::raw(200, body, "application/octet-stream"));
    std::vector<uint64_t> totals;
    std::function<void(uint64_t)> progress = [&](uint64_t total) { totals.push_back(total); };
    EXPECT_EQ(call("GET", "/big", "", 5000, &progress).size(), body.size());
    ASSERT_FALSE(totals.empty());
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_EQ(totals.back(), body.size());

    std::function<void(uint64_t)> empty;
    EXPECT_EQ(call("GET", "/big", "", 5000, &empty).size(), body.size());
    EXPECT_EQ(call("GET", "/big", "", 5000, nullptr).size(), body.size());
}

TEST_F(HttpsClientTest, AnExceptionFromTheProgressCallablePropagatesUnchanged) {
    struct Cancelled {};
    api.queueReply("/big", FakeReply::drip(std::string(400, 'e'), 100, 20ms));
    std::function<void(uint64_t)> progress = [](uint64_t total) {
        if (total >= 100) throw Cancelled{};
    };
    api.queueReply("/after", FakeReply::raw(200, "fine"));
    EXPECT_THROW(call("GET", "/big", "", 5000, &progress), Cancelled);
    EXPECT_EQ(call("GET", "/after"), "fine") << "the next request works";
}

TEST_F(HttpsClientTest, FollowsARedirectOnTheSameScheme) {
    api.queueReply("/old", FakeReply::redirect("/new"));
    api.queueReply("/new", FakeReply::raw(200, "moved here"));
    EXPECT_EQ(call("GET", "/old"), "moved here");
    auto recorded = api.requests();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].path, "/new");
}

// Certificate checks are on: a server whose certificate no known authority signed is refused
// before the request leaves, and a plain server is no TLS server.
TEST_F(HttpsClientTest, HttpsRefusesAnUntrustedCertificateAndAPlainServer) {
    const std::string tls = std::string(PLUMTIDE_FIXTURES_DIR) + "/tls/self_signed_127.0.0.1";
    httplib::SSLServer server((tls + ".crt").c_str(), (tls + ".key").c_str());
    ASSERT_TRUE(server.is_valid());
    bool answered = false;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        answered = true;
        res.set_content("secret", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    EXPECT_EQ(failureOf([&] { net::request("GET", "127.0.0.1", port, kSecretPath, "", 2000, true, nullptr); }),
              "send request failed: SSL peer certificate or SSH remote key was not OK");
    std::string plain = failureOf([&] { net::request("GET", "127.0.0.1", api.port(), "/", "", 2000, true, nullptr); });
    EXPECT_EQ(plain.rfind("send request failed: ", 0), 0u) << plain;
    server.stop();
    serving.join();
    EXPECT_FALSE(answered);
}

}  // namespace
