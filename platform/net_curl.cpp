#include "platform/net_curl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "platform/os_library.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCurlLibrary = "libcurl.so.4";

// The functions of libcurl in use. libcurl, and the TLS, name and authentication libraries it
// pulls in, are loaded by the first exchange rather than at program start.
struct CurlFunctions {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    std::string failure;  // why the exchanges cannot run; empty once loaded and set up
};

CurlFunctions loadCurl() {
    CurlFunctions f;
    SharedLibrary library(kCurlLibrary);
    library.resolve(f.global_init, "curl_global_init");
    library.resolve(f.easy_init, "curl_easy_init");
    library.resolve(f.easy_setopt, "curl_easy_setopt");
    library.resolve(f.easy_getinfo, "curl_easy_getinfo");
    library.resolve(f.easy_strerror, "curl_easy_strerror");
    library.resolve(f.easy_cleanup, "curl_easy_cleanup");
    library.resolve(f.multi_init, "curl_multi_init");
    library.resolve(f.multi_add_handle, "curl_multi_add_handle");
    library.resolve(f.multi_perform, "curl_multi_perform");
    library.resolve(f.multi_poll, "curl_multi_poll");
    library.resolve(f.multi_info_read, "curl_multi_info_read");
    library.resolve(f.multi_remove_handle, "curl_multi_remove_handle");
    library.resolve(f.multi_cleanup, "curl_multi_cleanup");
    library.resolve(f.url, "curl_url");
    library.resolve(f.url_set, "curl_url_set");
    library.resolve(f.url_get, "curl_url_get");
    library.resolve(f.url_cleanup, "curl_url_cleanup");
    library.resolve(f.free, "curl_free");
    library.resolve(f.slist_append, "curl_slist_append");
    library.resolve(f.slist_free_all, "curl_slist_free_all");
    f.failure = library.failure();
    // The set-up runs on whichever thread makes the first exchange, while others run: libcurl
    // makes that safe since 7.84 when its features say CURL_VERSION_THREADSAFE (Debian 12's
    // 7.88 does). An older one is still set up once, here; of the libraries its set-up touches
    // only OpenSSL is used by another thread (for digests), and OpenSSL sets itself up safely.
    if (f.failure.empty() && f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) f.failure = "curl_global_init failed";
    return f;
}

// Loaded by the first caller, once, whichever thread it runs on.
const CurlFunctions& curl() {
    static const CurlFunctions functions = loadCurl();
    return functions;
}

// Each exchange starts here, so the functions are there for every later call of curl().
void requireCurl() {
    if (const std::string& failure = curl().failure; !failure.empty())
        throw std::runtime_error("curl init failed: " + failure);
}

constexpr const char* kUserAgent = "Plumtide/1.0";
// WinHTTP bounds name resolution and the connection apart; curl bounds them together.
constexpr long kResolveTimeoutMs = 8000;
constexpr long kConnectTimeoutMs = 8000;
constexpr int kSendTimeoutMs = 10000;
constexpr long kMaxRedirects = 10;
// Upper bound of one wait for the socket, so the idle check runs even when curl sets no timer.
constexpr int kLongestPollMs = 1000;

// Everything one exchange owns; the destructor closes it all, also when a step throws.
struct Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    CURLU* url = nullptr;
    curl_slist* headers = nullptr;
    bool added = false;

    const HttpExchange* exchange = nullptr;
    Clock::time_point deadline = Clock::time_point::max();
    std::string body;
    int requestsStarted = 0;  // one per connection made, redirects included
    bool headReceived = false;
    bool redirecting = false;  // the answer is a redirect; its body is not kept
    bool bodyTooLarge = false;
    // A streamed body: where it goes, its bound and how much went there so far.
    const BodySink* sink = nullptr;
    std::uint64_t maxBody = 0;
    std::uint64_t streamed = 0;
    std::exception_ptr callbackError;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (added) curl().multi_remove_handle(multi, easy);
        if (easy) curl().easy_cleanup(easy);
        if (multi) curl().multi_cleanup(multi);
        if (url) curl().url_cleanup(url);
        if (headers) curl().slist_free_all(headers);
    }
};

[[noreturn]] void fail(const char* step, const char* reason) {
    throw std::runtime_error(std::string(step) + ": " + reason);
}

// An option curl refuses (a build without https, say) must not go unnoticed: several of them
// are what keeps the exchange safe.
template <typename T>
void setOption(CURL* easy, CURLoption option, T value) {
    if (curl().easy_setopt(easy, option, value) != CURLE_OK) fail("open request failed", "option refused");
}

// Past the caller's bound the body is refused before it is kept.
bool bodyWouldPassBound(Transfer& t, size_t more) {
    const std::uint64_t bound = t.exchange->maxBodyBytes;
    t.bodyTooLarge = bound > 0 && t.body.size() + more > bound;
    return t.bodyTooLarge;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->redirecting) return size * count;
    if (bodyWouldPassBound(*t, size * count)) return 0;  // a short count makes curl stop
    try {
        t->body.append(data, size * count);
        return size * count;
    } catch (...) {
        t->callbackError = std::current_exception();
        return 0;  // a short count makes curl stop with a write error
    }
}

size_t onBodyToSink(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->redirecting) return bytes;
    try {
        if (bytes > t->maxBody - t->streamed) throw std::runtime_error("reply too large");
        t->streamed += bytes;
        (*t->sink)(data, bytes);
        return bytes;
    } catch (...) {
        t->callbackError = std::current_exception();
        return 0;
    }
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isLocationHeader(std::string_view line) {
    constexpr std::string_view kName = "location:";
    if (line.size() < kName.size()) return false;
    for (size_t i = 0; i < kName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return false;
    return true;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->headReceived = true;
    if (isLocationHeader(std::string_view(data, size * count))) {
        long status = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->redirecting = isRedirectStatus(status);
    }
    return size * count;
}

// Why the caller's bounds end the exchange now; nullptr while it may go on.
const char* stopReason(const Transfer& t) {
    if (t.exchange->cancel && t.exchange->cancel->load()) return "request cancelled";
    if (Clock::now() >= t.deadline) return "request took too long";
    return nullptr;
}

[[noreturn]] void failStopped(const char* reason) {
    throw std::runtime_error(reason);
}

// curl calls this at least once a second during the transfer, also while no byte moves.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return stopReason(*static_cast<Transfer*>(user)) ? 1 : 0;
}

int onRequestStart(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    ++t->requestsStarted;
    t->headReceived = false;
    return CURL_PREREQFUNC_OK;
}

bool hasControlOrSpace(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool isToken(const std::string& method) {
    return !method.empty() &&
           std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The address is set part by part, so a host or path can never reshape the URL.
void buildUrl(Transfer& t, const HttpExchange& x) {
    if (!isToken(x.method)) fail("open request failed", "bad method");
    if (x.path.empty() || x.path[0] != '/' || hasControlOrSpace(x.path)) fail("open request failed", "bad path");
    if (x.port < 1 || x.port > 65535) fail("open request failed", "bad port");
    t.url = curl().url();
    if (!t.url) fail("curl init failed", "out of memory");
    std::string host = x.host.find(':') != std::string::npos ? "[" + x.host + "]" : x.host;
    size_t query = x.path.find('?');
    std::string path = x.path.substr(0, query);
    if (curl().url_set(t.url, CURLUPART_SCHEME, x.https ? "https" : "http", 0) != CURLUE_OK ||
        curl().url_set(t.url, CURLUPART_PORT, std::to_string(x.port).c_str(), 0) != CURLUE_OK ||
        curl().url_set(t.url, CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
        fail("open request failed", "bad url");
    if (x.host.empty() || curl().url_set(t.url, CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK)
        fail("open request failed", "bad host");
    if (query != std::string::npos &&
        curl().url_set(t.url, CURLUPART_QUERY, x.path.substr(query + 1).c_str(), 0) != CURLUE_OK)
        fail("open request failed", "bad query");
}

void setMethodAndBody(CURL* easy, const HttpExchange& x) {
    if (x.method == "HEAD") {
        setOption(easy, CURLOPT_NOBODY, 1L);
    } else if (x.method == "GET" && x.body.empty()) {
        setOption(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // A POST without data still says "Content-Length: 0", as WinHTTP does.
        setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
        setOption(easy, CURLOPT_POSTFIELDS, x.body.data());
        if (x.method != "POST") setOption(easy, CURLOPT_CUSTOMREQUEST, x.method.c_str());
    }
}

void appendHeader(Transfer& t, const std::string& line) {
    curl_slist* grown = curl().slist_append(t.headers, line.c_str());
    if (!grown) fail("curl init failed", "out of memory");
    t.headers = grown;
}

void configure(Transfer& t, const HttpExchange& x) {
    CURL* easy = t.easy;
    setOption(easy, CURLOPT_CURLU, t.url);
    setOption(easy, CURLOPT_PATH_AS_IS, 1L);
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_USERAGENT, kUserAgent);
    setOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by netPerform, which checks each address before it is asked.
    setOption(easy, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, kResolveTimeoutMs + kConnectTimeoutMs);
    if (x.bypassProxy) setOption(easy, CURLOPT_NOPROXY, "*");

    // curl's own "Accept" and "Expect: 100-continue" are dropped: the request carries only
    // what the caller asked for, and a body goes out without waiting for a go-ahead.
    appendHeader(t, "Accept:");
    appendHeader(t, "Expect:");
    if (x.body.empty()) appendHeader(t, "Content-Type:");
    for (const std::string& line : x.headers) appendHeader(t, line);
    setOption(easy, CURLOPT_HTTPHEADER, t.headers);
    setMethodAndBody(easy, x);

    setOption(easy, CURLOPT_WRITEFUNCTION, onBody);
    setOption(easy, CURLOPT_WRITEDATA, &t);
    setOption(easy, CURLOPT_HEADERFUNCTION, onHeader);
    setOption(easy, CURLOPT_HEADERDATA, &t);
    setOption(easy, CURLOPT_PREREQFUNCTION, onRequestStart);
    setOption(easy, CURLOPT_PREREQDATA, &t);
    setOption(easy, CURLOPT_NOPROGRESS, 0L);
    setOption(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    setOption(easy, CURLOPT_XFERINFODATA, &t);
}

// Failures before any answer can come: the request never fully left.
bool failedBeforeSending(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:  // a redirect to a refused scheme
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:  // no total limit is set, so this is the connect limit
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_SEND_ERROR:
        return true;
    default:
        return false;
    }
}

const char* stepOf(const Transfer& t, bool sending) {
    if (sending) return "send request failed";
    return t.headReceived ? "read body failed" : "receive response failed";
}

// Watches the exchange for silence: any byte moved or connection made counts as activity.
class IdleWatch {
public:
    IdleWatch(const Transfer& t, const HttpExchange& x) : t_(t), x_(x) {}

    // Milliseconds left before the silence limit; -1 while still connecting (curl bounds that)
    // and for a receive limit of 0 or less, which, as in WinHTTP, means no limit.
    long long remainingMs() {
        Activity now = sample();
        auto clock = Clock::now();
        if (now != last_) {
            last_ = now;
            lastActivity_ = clock;
        }
        int limit = limitMs();
        if (t_.requestsStarted == 0 || limit <= 0) return -1;
        auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(clock - lastActivity_).count();
        return std::max<long long>(0, limit - silent);
    }

    bool uploading() const { return uploaded() < static_cast<curl_off_t>(x_.body.size()); }

private:
    using Activity = std::tuple<int, curl_off_t, curl_off_t, long>;

    curl_off_t uploaded() const {
        curl_off_t sent = 0;
        curl().easy_getinfo(t_.easy, CURLINFO_SIZE_UPLOAD_T, &sent);
        return sent;
    }

    Activity sample() const {
        curl_off_t received = 0;
        long headerBytes = 0;
        curl().easy_getinfo(t_.easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl().easy_getinfo(t_.easy, CURLINFO_HEADER_SIZE, &headerBytes);
        return {t_.requestsStarted, uploaded(), received, headerBytes};
    }

    int limitMs() const { return uploading() ? kSendTimeoutMs : x_.receiveTimeoutMs; }

    const Transfer& t_;
    const HttpExchange& x_;
    Activity last_{};
    Clock::time_point lastActivity_ = Clock::now();
};

void reportProgress(const Transfer& t, const HttpExchange& x, size_t& reported) {
    const size_t received = t.sink ? static_cast<size_t>(t.streamed) : t.body.size();
    if (received == reported) return;
    reported = received;
    if (x.progress && *x.progress) (*x.progress)(static_cast<std::uint64_t>(reported));
}

// Drives the transfer on this thread; returns curl's result for it.
CURLcode drive(Transfer& t, const HttpExchange& x) {
    IdleWatch idle(t, x);
    size_t reported = 0;
    for (;;) {
        int running = 0;
        if (curl().multi_perform(t.multi, &running) != CURLM_OK) fail("receive response failed", "curl multi error");
        reportProgress(t, x, reported);
        if (!running) break;
        if (const char* reason = stopReason(t)) failStopped(reason);
        long long left = idle.remainingMs();
        if (left == 0) fail(stepOf(t, idle.uploading()), curl().easy_strerror(CURLE_OPERATION_TIMEDOUT));
        long long waitMs = left < 0 ? kLongestPollMs : std::min<long long>(left, kLongestPollMs);
        // A stop flag is looked at between short waits; the deadline ends the wait it falls in.
        if (x.cancel) waitMs = std::min<long long>(waitMs, kCancelCheckMs);
        if (t.deadline != Clock::time_point::max()) {
            auto untilDeadline =
                std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count() + 1;
            waitMs = std::clamp<long long>(untilDeadline, 0, waitMs);
        }
        if (curl().multi_poll(t.multi, nullptr, 0, static_cast<int>(waitMs), nullptr) != CURLM_OK)
            fail("receive response failed", "curl multi error");
    }
    int queued = 0;
    while (CURLMsg* message = curl().multi_info_read(t.multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == t.easy) return message->data.result;
    }
    return CURLE_RECV_ERROR;
}

}  // namespace

void netGlobalInit() {}

namespace {

// One answer of the exchange: the reply, or where a redirect sends the next request.
struct HopResult {
    HttpReply reply;
    std::string location;  // absolute; empty when the reply is the answer
};

// A streamed body goes to its sink within its bound.
struct StreamTarget {
    const BodySink* sink = nullptr;
    std::uint64_t maxBody = 0;
};

HopResult performHop(const HttpExchange& exchange, Clock::time_point deadline, StreamTarget stream) {
    Transfer t;
    t.exchange = &exchange;
    t.deadline = deadline;
    t.sink = stream.sink;
    t.maxBody = stream.maxBody;
    if (const char* reason = stopReason(t)) failStopped(reason);
    buildUrl(t, exchange);
    t.easy = curl().easy_init();
    t.multi = curl().multi_init();
    if (!t.easy || !t.multi) fail("curl init failed", "out of memory");
    configure(t, exchange);
    if (t.sink) {
        setOption(t.easy, CURLOPT_WRITEFUNCTION, onBodyToSink);
        // A length announced beyond the bound is refused before any byte of the body.
        setOption(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
    }
    if (curl().multi_add_handle(t.multi, t.easy) != CURLM_OK) fail("curl init failed", "cannot add handle");
    t.added = true;

    CURLcode result = drive(t, exchange);
    if (t.callbackError) std::rethrow_exception(t.callbackError);
    if (t.bodyTooLarge) fail("read body failed", "body too large");
    if (result == CURLE_ABORTED_BY_CALLBACK) failStopped(stopReason(t) ? stopReason(t) : "request cancelled");
    if (result == CURLE_FILESIZE_EXCEEDED) throw std::runtime_error("reply too large");
    if (result != CURLE_OK) fail(stepOf(t, failedBeforeSending(result)), curl().easy_strerror(result));

    long status = 0;
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    HopResult hop{HttpReply{static_cast<int>(status), std::move(t.body)}, {}};
    if (t.redirecting) {
        const char* location = nullptr;
        curl().easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
        if (!location || !*location) fail("send request failed", "redirect refused");
        hop.location = location;
    }
    return hop;
}

[[noreturn]] void refuseRedirect() {
    fail("send request failed", "redirect refused");
}

std::string urlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl().url_get(url, part, &text, flags) != CURLUE_OK) return {};
    std::string copy(text);
    curl().free(text);
    return copy;
}

// Points the exchange at the redirect's address, or throws when the rule does not let it go
// there: https anywhere; plain http only from plain http, to a host the caller allows.
void followRedirect(HttpExchange& x, const std::string& location, int status) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl().url(), curl().url_cleanup);
    if (!url || curl().url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) refuseRedirect();
    const std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
    std::string host = urlPart(url.get(), CURLUPART_HOST);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const bool https = scheme == "https";
    const bool local = x.plainHttpAllowed && !host.empty() && x.plainHttpAllowed(host);
    if (!https && (scheme != "http" || x.https || !local)) refuseRedirect();

    x.https = https;
    x.host = host;
    x.port = std::atoi(urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str());
    x.path = urlPart(url.get(), CURLUPART_PATH);
    if (const std::string query = urlPart(url.get(), CURLUPART_QUERY); !query.empty()) x.path += "?" + query;
    x.bypassProxy = local;
    // As browsers and curl do: 303, and 301 or 302 after a POST, ask for the new address with GET.
    if (x.method != "HEAD" && (status == 303 || ((status == 301 || status == 302) && x.method == "POST"))) {
        x.method = "GET";
        x.body.clear();
        std::erase_if(x.headers, [](const std::string& line) { return line.rfind("Content-Type:", 0) == 0; });
    }
}

}  // namespace

namespace {

// Follows redirects itself so that every address is held to the first one's rule.
HttpReply performFollowing(const HttpExchange& exchange, StreamTarget stream) {
    requireCurl();
    Clock::time_point deadline = Clock::time_point::max();
    if (exchange.totalTimeoutMs > 0) deadline = Clock::now() + std::chrono::milliseconds(exchange.totalTimeoutMs);
    HopResult hop = performHop(exchange, deadline, stream);
    if (hop.location.empty()) return std::move(hop.reply);
    HttpExchange next = exchange;
    for (long redirects = 1;; ++redirects) {
        if (redirects > kMaxRedirects) fail("send request failed", curl().easy_strerror(CURLE_TOO_MANY_REDIRECTS));
        followRedirect(next, hop.location, hop.reply.status);
        hop = performHop(next, deadline, stream);
        if (hop.location.empty()) return std::move(hop.reply);
    }
}

}  // namespace

HttpReply netPerform(const HttpExchange& exchange) {
    return performFollowing(exchange, {});
}

HttpReply netPerformStreaming(const HttpExchange& exchange, const BodySink& sink, std::uint64_t maxBodyBytes) {
    return performFollowing(exchange, {&sink, maxBodyBytes});
}

}  // namespace platform
