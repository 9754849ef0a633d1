#pragma once
// A fake Telegram Bot API (and plain HTTP) server inside the test process, on 127.0.0.1.
//
// It answers from a script: per API method a queue of replies, then that method's default
// reply, then a built-in answer (getMe, getUpdates, sendMessage, editMessageText,
// deleteMessage and answerCallbackQuery succeed; anything else is a 404). getUpdates serves
// the queued updates as Telegram does: a call with offset N forgets every update below N and
// returns the rest (at most `limit`), so a poll without offset gets unconfirmed updates again.
// Every request is recorded (method, path, headers, body). A reply can also stall, drop the
// connection, break its body off or stall in the middle of its body.
//
// Typical bot test:
//     FakeBotApi api;
//     ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
//     api.queueTextMessage(42, "/start ABC123");
//     … run the bot …
//     ASSERT_TRUE(api.waitForRequests("sendMessage", 1));
//     EXPECT_EQ(api.sentMessages()[0]["text"], "…");
//
// Requests whose path is not "/bot<token>/<method>" are recorded with an empty apiMethod and
// scripted under the path without its query (queueReply("/updates.json", …)).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/eventually.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

struct FakeReply {
    enum class Kind {
        normal,          // status, headers and the whole body
        stall,           // no answer until releaseStalls() or the server stops, then the reply
        dropConnection,  // the connection closes before any answer
        truncatedBody,   // the head announces the whole body, only `bodyBytesBeforeBreak` bytes follow
        stallMidBody,    // `bodyBytesBeforeBreak` bytes, then silence until released, then the rest
        drip,            // the body in pieces of `dripBytes`, `dripGap` apart (a slow, steady answer)
        steps,           // the body in pieces of `dripBytes`, each after the first on a releaseStalls()
    };

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;  // extra response headers
    Kind kind = Kind::normal;
    size_t bodyBytesBeforeBreak = 0;
    size_t dripBytes = 0;
    std::chrono::milliseconds dripGap{0};

    // {"ok":true,"result":result}
    static FakeReply ok(nlohmann::json result = true);
    // {"ok":false,"error_code":status,"description":description} with that HTTP status
    // (e.g. 401 "Unauthorized", 404 "Not Found", 429 "Too Many Requests: retry after 5").
    static FakeReply apiError(int status, const std::string& description);
    // Any status and body text (malformed JSON, HTML error pages, …).
    static FakeReply raw(int status, std::string body, std::string contentType = "application/json");
    static FakeReply stall(FakeReply then = ok());
    static FakeReply dropConnection();
    static FakeReply truncated(std::string body, size_t bytesSent);
    static FakeReply stallMidBody(std::string body, size_t bytesBeforeStall);
    static FakeReply drip(std::string body, size_t bytesPerPiece, std::chrono::milliseconds gap);
    // Pieces that the test lets go one by one, so it can look at the client between any two.
    static FakeReply steps(std::string body, size_t bytesPerPiece);
    // A redirect (302 by default) to an absolute URL or a path.
    static FakeReply redirect(const std::string& location, int status = 302);
};

struct RecordedRequest {
    std::string method;     // HTTP method
    std::string path;       // as sent, query included
    std::string token;      // from "/bot<token>/…", else ""
    std::string apiMethod;  // "sendMessage", … from "/bot<token>/<method>", else ""
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of that name (case-insensitive); nullopt when absent.
    std::optional<std::string> header(const std::string& name) const;
    // The body parsed as JSON; throws on a malformed body.
    nlohmann::json json() const;
};

class FakeBotApi {
public:
    // Starts serving on 127.0.0.1 at a free port; ready when the constructor returns.
    FakeBotApi();
    // Releases stalled replies and stops the server.
    ~FakeBotApi();
    FakeBotApi(const FakeBotApi&) = delete;
    FakeBotApi& operator=(const FakeBotApi&) = delete;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }
    // "http://127.0.0.1:<port>", the value for PLUMTIDE_BOT_API_URL or PLUMTIDE_SITE_URL.
    std::string baseUrl() const;

    // --- script ---
    // Replies for a method, used in order before the default. Thread-safe.
    void queueReply(const std::string& apiMethod, FakeReply reply);
    // The reply for a method once its queue is empty (replaces the built-in answer).
    void setDefaultReply(const std::string& apiMethod, FakeReply reply);
    // When set, a request with any other token gets 401 {"ok":false,…,"description":"Unauthorized"}.
    void requireToken(const std::string& token);
    // The user name getMe reports (built-in answer); "plumtide_test_bot" by default.
    void setBotUsername(const std::string& username);
    // Lets every stalled reply go on.
    void releaseStalls();

    // --- updates for getUpdates ---
    // Queues an update; its "update_id" is set to the next number (from 1) unless present.
    // Returns the update_id.
    long long queueUpdate(nlohmann::json update);
    // A typed message {"message":{"message_id","chat":{"id"},"text"}}.
    long long queueTextMessage(long long chatId, const std::string& text, long long messageId = 1);
    // A button press {"callback_query":{"id":"cb<update_id>","data","message":{"message_id","chat":{"id"}}}}.
    long long queueCallback(long long chatId, long long messageId, const std::string& data);

    // --- records ---
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsFor(const std::string& apiMethod) const;
    // The parsed bodies of every sendMessage, in order.
    std::vector<nlohmann::json> sentMessages() const;
    void clearRequests();
    // Waits until at least count requests of the method were recorded; for tests that drive a
    // bot thread. "" counts every request. The time-out only guards against a hang.
    bool waitForRequests(const std::string& apiMethod, size_t count,
                         std::chrono::milliseconds timeout = testwait::kHangGuard) const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    // Both run under mutex_.
    FakeReply builtInReply(const RecordedRequest& request);
    FakeReply updatesReply(long long offset, size_t limit);
    void send(const httplib::Request& req, httplib::Response& res, const FakeReply& reply, uint64_t generation);
    // Blocks until releaseStalls() after `generation` (true) or the server stops (false).
    bool waitForRelease(uint64_t generation);
    // Waits out `gap` unless the server stops first (false).
    bool pause(std::chrono::milliseconds gap);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::deque<FakeReply>> queued_;
    std::map<std::string, FakeReply> defaults_;
    std::optional<std::string> requiredToken_;
    std::string username_ = "plumtide_test_bot";
    std::vector<nlohmann::json> updates_;
    long long nextUpdateId_ = 1;
    long long nextMessageId_ = 1000;
    std::vector<RecordedRequest> requests_;
    uint64_t releaseGeneration_ = 0;
    bool stopping_ = false;
};

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};
