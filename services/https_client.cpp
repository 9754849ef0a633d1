/*
 * Splits and checks URLs, recognises this machine's addresses, and runs blocking HTTP(S) exchanges
 * through platform::netPerform or netPerformStreaming. request and getStreaming both build their
 * exchange with exchangeFor, so proxy bypass, the redirect rule, timeouts, the deadline and the
 * cancel flag are set the same way for each. Statuses of 400 and above become HttpError, whose
 * message holds only the status number. No function keeps state between calls.
 */
#include "services/https_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/net_curl.h"

namespace net {
namespace {

constexpr int32_t kHighestPort = 65535;
constexpr const char* kHttpsScheme = "https://";
constexpr const char* kHttpScheme = "http://";

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The value of the leading digits (0 for none), held above kHighestPort once it passes it.
int32_t leadingPort(const std::string& text) {
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Clamping at 65536 keeps the value from overflowing and still fails the range check:
        // "99999" gives 9, 99, 999, 9999, then min(99999, 65536) = 65536.
        value = std::min<int32_t>(value * 10 + (c - '0'), kHighestPort + 1);
    }
    return value;
}

bool isDottedLoopback(const std::string& host) {
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string::npos) end = host.size();
        std::string part = host.substr(i, end - i);
        // At most three digits, so stoi cannot overflow or throw here.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        int value = std::stoi(part);
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        i = end + 1;
    }
    return parts == 4;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

UrlParts splitUrl(const std::string& url) {
    UrlParts parts;
    std::string rest;
    if (startsWith(url, kHttpsScheme)) {
        rest = url.substr(std::char_traits<char>::length(kHttpsScheme));
    } else if (startsWith(url, kHttpScheme)) {
        parts.https = false;
        // The https defaults of UrlParts (port 443) stay unless the http prefix matched.
        parts.port = 80;
        rest = url.substr(std::char_traits<char>::length(kHttpScheme));
    } else {
        throw std::runtime_error("bad url scheme: " + url);
    }
    if (rest.empty()) throw std::runtime_error("bad url host: " + url);

    size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    // The path keeps its leading slash. Without one, it stays the default "/".
    if (slash != std::string::npos) parts.path = rest.substr(slash);
    if (hostPort.empty()) throw std::runtime_error("bad url host: " + url);

    size_t colon = hostPort.find(':');
    parts.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) {
        parts.port = leadingPort(hostPort.substr(colon + 1));
        // A missing or non-numeric port reads as 0 and is rejected here, before the host is looked
        // at.
        if (parts.port < 1 || parts.port > kHighestPort) throw std::runtime_error("bad url port: " + url);
        // Without a colon, the non-empty hostPort is already the host, so this check is needed
        // only after a split.
        if (parts.host.empty()) throw std::runtime_error("bad url host: " + url);
    }
    return parts;
}

bool isLoopbackHost(const std::string& host) {
    return equalsIgnoringCase(host, "localhost") || host == "::1" || isDottedLoopback(host);
}

// One exchange as every request of the program makes it: around the proxy to this machine, and
// every redirect held to the program's rule (plain http only to this machine).
platform::HttpExchange exchangeFor(bool https, const std::string& host, int32_t port, const std::string& path,
                                   int32_t timeoutMs, const std::function<void(uint64_t)>* progress,
                                   const Bounds& bounds) {
    platform::HttpExchange exchange;
    exchange.https = https;
    exchange.host = host;
    exchange.port = port;
    exchange.path = path;
    exchange.receiveTimeoutMs = timeoutMs;
    // Requests to this machine go around any configured proxy.
    exchange.bypassProxy = isLoopbackHost(host);
    // The predicate itself is handed over, so the transport can check each redirect target, not
    // only the first host.
    exchange.plainHttpAllowed = isLoopbackHost;
    exchange.progress = progress;
    exchange.totalTimeoutMs = bounds.deadlineMs;
    exchange.cancel = bounds.cancel;
    return exchange;
}

std::string request(const std::string& method, const std::string& host, int32_t port, const std::string& path,
                    const std::string& body, int32_t timeoutMs, bool https,
                    const std::function<void(uint64_t)>* progress, const Bounds& bounds) {
    platform::HttpExchange exchange = exchangeFor(https, host, port, path, timeoutMs, progress, bounds);
    exchange.method = method;
    exchange.body = body;
    exchange.maxBodyBytes = bounds.maxBodyBytes;
    // The header is sent only when there is a body, so a bodiless GET carries no Content-Type.
    if (!body.empty()) exchange.headers.push_back("Content-Type: application/json");

    platform::HttpReply reply = platform::netPerform(exchange);
    if (reply.status >= 400)
        throw HttpError(reply.status, std::move(reply.body), fmt::format("HTTP {}", reply.status));
    return std::move(reply.body);
}

void getStreaming(const UrlParts& url, int32_t timeoutMs, const std::function<void(const char*, size_t)>& sink,
                  uint64_t maxBytes, const std::function<void(uint64_t)>* progress, const Bounds& bounds) {
    const platform::HttpExchange exchange = exchangeFor(url.https, url.host, url.port, url.path, timeoutMs, progress, bounds);
    const platform::HttpReply reply = platform::netPerformStreaming(exchange, sink, maxBytes);
    // The body has already gone to sink, so the error carries an empty one.
    if (reply.status >= 400) throw HttpError(reply.status, "", fmt::format("HTTP {}", reply.status));
}

std::string httpsRequest(const std::string& method, const std::string& host, const std::string& path,
                         const std::string& body, int32_t timeoutMs, const Bounds& bounds) {
    return request(method, host, 443, path, body, timeoutMs, true, nullptr, bounds);
}

}  // namespace net
