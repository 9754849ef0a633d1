/*
 * A scripted HTTP server on the loopback address that records each request and answers it from
 * per-path reply queues, then defaults, then built-in Bot API answers. The constructor binds a
 * free port, runs the accept loop on its own thread and waits until that loop is running. httplib
 * calls handle on its worker threads; handle records the request and picks a reply under mutex_,
 * then send writes it outside the lock, possibly waiting on releaseStalls or pausing between
 * pieces. One mutex guards all shared state, and one condition variable wakes both request waiters
 * and stalled replies. ScopedEnv sets an environment variable and afterwards restores or removes
 * it.
 */
#include "support/fake_bot_api.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// The user id that the built-in getMe answer reports.
constexpr long long kBotUserId = 123456789;
// The number of updates getUpdates returns when the request carries no limit parameter.
constexpr size_t kDefaultUpdateLimit = 100;
// Names httplib adds to a request's headers itself; they never came over the wire.
constexpr const char* kSyntheticHeaders[] = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};

// The names are compared with their exact case, as httplib inserts them.
bool isSyntheticHeader(const std::string& name) {
    for (const char* synthetic : kSyntheticHeaders)
        if (name == synthetic) return true;
    return false;
}

// The unsigned char cast keeps std::tolower away from negative values, which it does not accept.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The port in host byte order; -1 for other address families can never equal a real port, so such
// sockets never match.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// httplib hands a handler no socket, so the connection is found among the process's open
// descriptors by its two ports and shut down; the client sees it close without an answer.
void dropConnection(int serverPort, int clientPort) {
    // Each entry of /proc/self/fd names one open descriptor. Descriptors that are not connected
    // sockets fail getsockname or getpeername and are skipped. Several connections share the
    // server port, and the client port tells them apart.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = 0;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (portOf(local) == serverPort && portOf(peer) == clientPort) shutdown(fd, SHUT_RDWR);
    }
}

// For "/bot123:abc/sendMessage" this gives token "123:abc" and apiMethod "sendMessage". A path
// without the "/bot" prefix or without a second slash leaves both fields empty.
void splitBotPath(const std::string& path, RecordedRequest& out) {
    const std::string prefix = "/bot";
    // rfind at position 0 is a starts-with test.
    if (path.rfind(prefix, 0) != 0) return;
    size_t slash = path.find('/', prefix.size());
    if (slash == std::string::npos) return;
    out.token = path.substr(prefix.size(), slash - prefix.size());
    out.apiMethod = path.substr(slash + 1);
}

}  // namespace

FakeReply FakeReply::ok(nlohmann::json result) {
    return raw(200, nlohmann::json{{"ok", true}, {"result", std::move(result)}}.dump());
}

FakeReply FakeReply::apiError(int status, const std::string& description) {
    // error_code repeats the HTTP status, so the status line and the body agree.
    return raw(status, nlohmann::json{{"ok", false}, {"error_code", status}, {"description", description}}.dump());
}

FakeReply FakeReply::raw(int status, std::string body, std::string contentType) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// The status, body and headers of `then` are kept, and only the way they are sent changes.
FakeReply FakeReply::stall(FakeReply then) {
    then.kind = Kind::stall;
    return then;
}

// Status and body stay at their defaults because nothing is ever written.
FakeReply FakeReply::dropConnection() {
    FakeReply reply;
    reply.kind = Kind::dropConnection;
    return reply;
}

FakeReply FakeReply::truncated(std::string body, size_t bytesSent) {
    FakeReply reply = raw(200, std::move(body));
    reply.kind = Kind::truncatedBody;
    // The clamp keeps the head within the body, so a count larger than the body sends all of it.
    reply.bodyBytesBeforeBreak = std::min(bytesSent, reply.body.size());
    return reply;
}

FakeReply FakeReply::stallMidBody(std::string body, size_t bytesBeforeStall) {
    FakeReply reply = raw(200, std::move(body));
    reply.kind = Kind::stallMidBody;
    reply.bodyBytesBeforeBreak = std::min(bytesBeforeStall, reply.body.size());
    return reply;
}

FakeReply FakeReply::drip(std::string body, size_t bytesPerPiece, std::chrono::milliseconds gap) {
    FakeReply reply = raw(200, std::move(body));
    reply.kind = Kind::drip;
    // At least one byte per piece, so every call to the provider moves the offset forward.
    reply.dripBytes = std::max<size_t>(1, bytesPerPiece);
    reply.dripGap = gap;
    return reply;
}

FakeReply FakeReply::steps(std::string body, size_t bytesPerPiece) {
    FakeReply reply = raw(200, std::move(body));
    reply.kind = Kind::steps;
    reply.dripBytes = std::max<size_t>(1, bytesPerPiece);
    return reply;
}

FakeReply FakeReply::redirect(const std::string& location, int status) {
    FakeReply reply = raw(status, "", "text/plain");
    reply.headers.emplace_back("Location", location);
    return reply;
}

// Matches are checked in recorded order, so the first of repeated headers wins.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

nlohmann::json RecordedRequest::json() const {
    return nlohmann::json::parse(body);
}

FakeBotApi::FakeBotApi() : server_(std::make_unique<httplib::Server>()) {
    // A client that hangs up mid-answer must not kill the test process.
    signal(SIGPIPE, SIG_IGN);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    // The ".*" pattern sends every path of each HTTP verb to handle.
    server_->Get(".*", handler).Post(".*", handler).Put(".*", handler).Patch(".*", handler).Delete(".*", handler);
    port_ = server_->bind_to_any_port(kLoopback);
    if (port_ <= 0) throw std::runtime_error("fake Bot API: cannot bind to 127.0.0.1");
    // listen_after_bind runs the accept loop on thread_ until stop().
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it here.
    while (!server_->is_running()) std::this_thread::yield();
}

FakeBotApi::~FakeBotApi() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set before stop(), so handlers waiting in waitForRelease or pause wake up
        // and return instead of blocking the shutdown.
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    thread_.join();
}

std::string FakeBotApi::baseUrl() const {
    return "http://" + host() + ":" + std::to_string(port_);
}

void FakeBotApi::queueReply(const std::string& apiMethod, FakeReply reply) {
    std::lock_guard lock(mutex_);
    queued_[apiMethod].push_back(std::move(reply));
}

void FakeBotApi::setDefaultReply(const std::string& apiMethod, FakeReply reply) {
    std::lock_guard lock(mutex_);
    defaults_[apiMethod] = std::move(reply);
}

void FakeBotApi::requireToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    requiredToken_ = token;
}

void FakeBotApi::setBotUsername(const std::string& username) {
    std::lock_guard lock(mutex_);
    username_ = username;
}

void FakeBotApi::releaseStalls() {
    {
        std::lock_guard lock(mutex_);
        // Handlers compare against the generation they saw on arrival. A release that happened
        // before a request arrived does not free that request's stalled reply.
        ++releaseGeneration_;
    }
    changed_.notify_all();
}

long long FakeBotApi::queueUpdate(nlohmann::json update) {
    std::lock_guard lock(mutex_);
    if (!update.contains("update_id")) update["update_id"] = nextUpdateId_;
    long long id = update["update_id"].get<long long>();
    // An explicit id moves the counter past it: queueing id 10 makes the next automatic id 11,
    // while a lower explicit id leaves the counter as it is.
    nextUpdateId_ = std::max(nextUpdateId_, id + 1);
    updates_.push_back(std::move(update));
    return id;
}

long long FakeBotApi::queueTextMessage(long long chatId, const std::string& text, long long messageId) {
    return queueUpdate(
        {{"message", {{"message_id", messageId}, {"chat", {{"id", chatId}, {"type", "private"}}}, {"text", text}}}});
}

long long FakeBotApi::queueCallback(long long chatId, long long messageId, const std::string& data) {
    long long id = 0;
    {
        std::lock_guard lock(mutex_);
        // The id is read first so that the callback's "cb<id>" and its update_id are the same
        // number.
        id = nextUpdateId_;
    }
    return queueUpdate({{"update_id", id},
                        {"callback_query",
                         {{"id", "cb" + std::to_string(id)},
                          {"data", data},
                          {"message", {{"message_id", messageId}, {"chat", {{"id", chatId}, {"type", "private"}}}}}}}});
}

std::vector<RecordedRequest> FakeBotApi::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeBotApi::requestsFor(const std::string& apiMethod) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    for (const RecordedRequest& request : requests_)
        if (request.apiMethod == apiMethod) matching.push_back(request);
    return matching;
}

std::vector<nlohmann::json> FakeBotApi::sentMessages() const {
    std::vector<nlohmann::json> messages;
    for (const RecordedRequest& request : requestsFor("sendMessage"))
        messages.push_back(nlohmann::json::parse(request.body, nullptr, false));
    return messages;
}

void FakeBotApi::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool FakeBotApi::waitForRequests(const std::string& apiMethod, size_t count,
                                 std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Each wake recounts every record. handle notifies after each new record, so the count is
    // checked as requests arrive.
    return changed_.wait_for(lock, timeout, [&] {
        size_t seen = 0;
        for (const RecordedRequest& request : requests_)
            if (apiMethod.empty() || request.apiMethod == apiMethod) ++seen;
        return seen >= count;
    });
}

void FakeBotApi::handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest request;
    request.method = req.method;
    request.path = req.target;
    // req.path holds no query string, so apiMethod and the script key never include one.
    splitBotPath(req.path, request);
    for (const auto& [name, value] : req.headers)
        if (!isSyntheticHeader(name)) request.headers.emplace_back(name, value);
    request.body = req.body;

    FakeReply reply;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // The request is recorded before its reply is chosen, so stalled and dropped requests
        // appear in the records as well.
        requests_.push_back(request);
        // The generation is read under the same lock as the recording, so a release that
        // waitForRequests observes always comes after this value.
        generation = releaseGeneration_;
        std::string key = request.apiMethod.empty() ? req.path : request.apiMethod;
        // The token check comes first and applies only to bot paths. A request with a wrong token
        // gets 401 and leaves the queued replies untouched.
        if (requiredToken_ && !request.apiMethod.empty() && request.token != *requiredToken_) {
            reply = FakeReply::apiError(401, "Unauthorized");
        } else if (auto queued = queued_.find(key); queued != queued_.end() && !queued->second.empty()) {
            reply = std::move(queued->second.front());
            queued->second.pop_front();
        } else if (auto fallback = defaults_.find(key); fallback != defaults_.end()) {
            reply = fallback->second;
        } else if (request.apiMethod == "getUpdates") {
            size_t limit = req.has_param("limit") ? std::stoul(req.get_param_value("limit")) : kDefaultUpdateLimit;
            long long offset = req.has_param("offset") ? std::stoll(req.get_param_value("offset")) : 0;
            // getUpdates serves queued updates only when no reply is queued or set as its default.
            reply = updatesReply(offset, limit);
        } else {
            reply = builtInReply(request);
        }
    }
    // The notify comes after the lock is released and wakes waitForRequests callers.
    changed_.notify_all();
    // send runs outside the lock, so a stalled reply does not hold up other requests or the test
    // thread.
    send(req, res, reply, generation);
}

FakeReply FakeBotApi::builtInReply(const RecordedRequest& request) {
    const std::string& method = request.apiMethod;
    if (method == "getMe")
        return FakeReply::ok(
            {{"id", kBotUserId}, {"is_bot", true}, {"first_name", "Plumtide Test"}, {"username", username_}});
    if (method == "deleteMessage" || method == "answerCallbackQuery") return FakeReply::ok(true);
    if (method == "sendMessage" || method == "editMessageText") {
        nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("chat_id") || !body.contains("text"))
            return FakeReply::apiError(400, "Bad Request: message text is empty");
        // sendMessage numbers messages 1000, 1001, and so on; editMessageText echoes the
        // message_id it was given, or 0.
        long long messageId = method == "sendMessage" ? nextMessageId_++ : body.value("message_id", 0LL);
        return FakeReply::ok(
            {{"message_id", messageId}, {"chat", {{"id", body["chat_id"]}}}, {"date", 0}, {"text", body["text"]}});
    }
    return FakeReply::apiError(404, "Not Found");
}

// As the service does: an offset confirms (forgets) every update below it.
FakeReply FakeBotApi::updatesReply(long long offset, size_t limit) {
    // With updates 1, 2 and 3 and an offset of 3, updates 1 and 2 are erased and [3] is returned.
    // An offset of 0 or below forgets nothing.
    if (offset > 0)
        std::erase_if(updates_, [&](const nlohmann::json& u) { return u["update_id"].get<long long>() < offset; });
    nlohmann::json result = nlohmann::json::array();
    for (size_t i = 0; i < updates_.size() && i < limit; ++i) result.push_back(updates_[i]);
    return FakeReply::ok(std::move(result));
}

bool FakeBotApi::pause(std::chrono::milliseconds gap) {
    std::unique_lock lock(mutex_);
    // Returns true when the whole gap passed without a stop.
    return !changed_.wait_for(lock, gap, [&] { return stopping_; });
}

bool FakeBotApi::waitForRelease(uint64_t generation) {
    std::unique_lock lock(mutex_);
    // A release counts only when it happened after the given generation, because the wait needs a
    // strictly greater value.
    changed_.wait(lock, [&] { return stopping_ || releaseGeneration_ > generation; });
    return !stopping_;
}

void FakeBotApi::send(const httplib::Request& req, httplib::Response& res, const FakeReply& reply,
                      uint64_t generation) {
    res.status = reply.status;
    // Status and headers are set before the switch; for a dropped connection they are never sent.
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    switch (reply.kind) {
    case FakeReply::Kind::stall:
        if (!waitForRelease(generation)) {
            // A stop while stalled drops the connection instead of answering.
            dropConnection(req.local_port, req.remote_port);
            return;
        }
        res.set_content(reply.body, reply.contentType);
        return;
    case FakeReply::Kind::normal:
        res.set_content(reply.body, reply.contentType);
        return;
    case FakeReply::Kind::dropConnection:
        dropConnection(req.local_port, req.remote_port);
        return;
    case FakeReply::Kind::drip:
        res.set_content_provider(reply.body.size(), reply.contentType,
                                 [this, reply](size_t offset, size_t left, httplib::DataSink& sink) {
                                     // httplib calls the provider again with the offset advanced.
                                     // The first piece goes out at once, and each later piece
                                     // follows a gap. Returning false on stop ends the response
                                     // early.
                                     if (offset > 0 && !pause(reply.dripGap)) return false;
                                     return sink.write(reply.body.data() + offset, std::min(left, reply.dripBytes));
                                 });
        return;
    case FakeReply::Kind::steps:
        // Piece k (from 0) goes out after the k-th release since the request came.
        res.set_content_provider(reply.body.size(), reply.contentType,
                                 [this, reply, generation](size_t offset, size_t left, httplib::DataSink& sink) {
                                     // With dripBytes 10 and arrival generation 5, bytes 0–9 go
                                     // out at once, bytes 10–19 after a generation above 5, and
                                     // bytes 20–29 after one above 6.
                                     const uint64_t piece = offset / reply.dripBytes;
                                     if (piece > 0 && !waitForRelease(generation + piece - 1)) return false;
                                     const size_t pieceEnd = (piece + 1) * reply.dripBytes;
                                     // The write stops at the piece boundary, so no piece spills
                                     // into the next one.
                                     return sink.write(reply.body.data() + offset, std::min(left, pieceEnd - offset));
                                 });
        return;
    case FakeReply::Kind::truncatedBody:
    case FakeReply::Kind::stallMidBody:
        break;
    }
    // Both announce the whole length and send the first part; then one breaks off and the
    // other waits for a release before it sends the rest.
    bool breakOff = reply.kind == FakeReply::Kind::truncatedBody;
    res.set_content_provider(
        reply.body.size(), reply.contentType,
        [this, reply, breakOff, generation](size_t offset, size_t, httplib::DataSink& sink) {
            size_t head = reply.bodyBytesBeforeBreak;
            // With a 100-byte body and a head of 40, the first call writes 40 bytes. The next call
            // at offset 40 then either returns false, leaving the announced 100 bytes unfinished,
            // or waits for a release and writes the remaining 60.
            if (offset < head) return sink.write(reply.body.data() + offset, head - offset);
            if (breakOff || !waitForRelease(generation)) return false;
            return sink.write(reply.body.data() + offset, reply.body.size() - offset);
        });
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name_(name) {
    // A null getenv result leaves previous_ empty, so the destructor removes the variable rather
    // than setting it to an empty value.
    if (const char* previous = getenv(name.c_str())) previous_ = previous;
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}
