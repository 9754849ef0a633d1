#pragma once
// Stand-in for WinHTTP: one blocking HTTP or HTTPS exchange over libcurl.
//
// Needs: libcurl (libcurl.so.4), loaded and set up by the first exchange, on its thread;
// without it every exchange fails with "curl init failed: cannot load libcurl.so.4...".
// Implements:
//  - one easy handle per exchange (no shared state between exchanges, any thread may call);
//  - user agent "Plumtide/1.0", certificate checks on, no signals, the proxy from the
//    environment (http_proxy, https_proxy, no_proxy) unless the caller bypasses it;
//  - time-outs per phase: connecting (name resolution, TCP, TLS) is bounded as a whole; after
//    that, silence is bounded (sending, then waiting for the answer); a caller may also bound the
//    whole exchange (a slow but steady answer is cut only by that);
//  - cancelling: a stop flag that the caller raises from any thread ends the exchange within
//    kCancelCheckMs, whatever the server does (a stalled or dripping answer included);
//  - redirects (at most 10), followed here one by one, each held to the same rule: https
//    anywhere, plain http only from plain http and only to a host the caller's rule allows;
//  - a body that breaks off in the middle is a failure, never a short success;
//  - a body streamed to the caller piece by piece, within a bound, instead of kept whole;
//  - the progress callable runs on the calling thread outside libcurl, so what it throws
//    leaves netPerform after every handle is closed.
// Does not implement: cookies, compression, connection reuse.
// Error texts name the step that failed and never carry the path (it may hold a secret).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// How long a raised stop flag may go unnoticed.
inline constexpr int kCancelCheckMs = 20;

struct HttpExchange {
    std::string method = "GET";
    bool https = true;
    std::string host;
    int port = 443;
    std::string path = "/";            // from the first '/', query included
    std::vector<std::string> headers;  // extra header lines, "Name: value"
    std::string body;                  // sent as is; empty = none
    int receiveTimeoutMs = 15000;      // longest silence while waiting for the answer; <= 0: none
    int totalTimeoutMs = 0;            // the whole exchange, redirects included; <= 0: none
    const std::atomic<bool>* cancel = nullptr;  // true ends the exchange; may be raised from any thread
    bool bypassProxy = false;
    const std::function<void(std::uint64_t)>* progress = nullptr;  // body bytes so far
    std::uint64_t maxBodyBytes = 0;    // a longer body ends the exchange; 0: no bound
    // The caller's rule for plain http, asked about the host of every redirect to plain http:
    // true lets it go there, around the proxy. Empty: no redirect goes to plain http.
    std::function<bool(const std::string& host)> plainHttpAllowed;
};

struct HttpReply {
    int status = 0;
    std::string body;
};

// Nothing is left to do before threads start (the first exchange loads libcurl); kept for the
// program's start-up, which still calls it.
void netGlobalInit();

// Runs the exchange; any HTTP status is a reply. Throws std::runtime_error when the exchange
// fails, with a text that starts with the failing step: "curl init failed" (libcurl missing
// included), "open request failed", "send request failed", "receive response failed" or
// "read body failed"; a raised stop flag throws "request cancelled", a passed whole-exchange
// limit "request took too long" and a body longer than maxBodyBytes "read body failed: body
// too large" (as soon as it passes).
// A redirect that breaks the rule above throws "send request failed: redirect refused" before
// anything goes to its address.
HttpReply netPerform(const HttpExchange& exchange);

// Where a streamed body goes: each piece in order, as it arrives. What it throws ends the
// exchange and leaves netPerformStreaming after every handle is closed.
using BodySink = std::function<void(const char* data, std::size_t size)>;

// netPerform with the body handed to sink as it arrives and never kept: the reply's body stays
// empty, and progress gets the bytes handed on so far. A body of more than maxBodyBytes, or
// one announced so, ends the exchange with "reply too large".
HttpReply netPerformStreaming(const HttpExchange& exchange, const BodySink& sink, std::uint64_t maxBodyBytes);

}  // namespace platform
