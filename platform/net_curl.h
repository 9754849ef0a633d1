#pragma once
// Stand-in for WinHTTP: one blocking HTTP or HTTPS exchange over libcurl.
//
// Needs: libcurl; netGlobalInit() once at program start, before any thread starts.
// Implements:
//  - one easy handle per exchange (no shared state between exchanges, any thread may call);
//  - user agent "Plumtide/1.0", certificate checks on, no signals, the proxy from the
//    environment (http_proxy, https_proxy, no_proxy) unless the caller bypasses it;
//  - time-outs per phase: connecting (name resolution, TCP, TLS) is bounded as a whole; after
//    that, only silence is bounded (sending, then waiting for the answer), so a slow but steady
//    download is never cut;
//  - redirects (at most 10), never from https to plain http;
//  - a body that breaks off in the middle is a failure, never a short success;
//  - the progress callable runs on the calling thread outside libcurl, so what it throws
//    leaves netPerform after every handle is closed.
// Does not implement: cookies, compression, connection reuse, cancelling an exchange.
// Error texts name the step that failed and never carry the path (it may hold a secret).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct HttpExchange {
    std::string method = "GET";
    bool https = true;
    std::string host;
    int port = 443;
    std::string path = "/";            // from the first '/', query included
    std::vector<std::string> headers;  // extra header lines, "Name: value"
    std::string body;                  // sent as is; empty = none
    int receiveTimeoutMs = 15000;      // longest silence while waiting for the answer; <= 0: none
    bool bypassProxy = false;
    const std::function<void(std::uint64_t)>* progress = nullptr;  // body bytes so far
};

struct HttpReply {
    int status = 0;
    std::string body;
};

// Initialises libcurl once per process; later calls do nothing.
void netGlobalInit();

// Runs the exchange; any HTTP status is a reply. Throws std::runtime_error when the exchange
// fails, with a text that starts with the failing step: "curl init failed", "open request
// failed", "send request failed", "receive response failed" or "read body failed".
HttpReply netPerform(const HttpExchange& exchange);

}  // namespace platform
