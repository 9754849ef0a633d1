#pragma once
// The program's only HTTP client: one blocking request per call, the body returned whole.
// The bot thread and the update worker call it at the same time; it keeps no state.

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace net {

struct UrlParts {
    bool https = true;
    std::string host;
    int32_t port = 443;
    std::string path = "/";
};

// What ends a request early besides its silence limit. The update client and the settings
// screen use the same stop flag as the bot: raise it from any thread and the request in flight
// throws "request cancelled" within a few tens of milliseconds, whatever the server does.
struct Bounds {
    int32_t deadlineMs = 0;                     // the whole request, redirects included; <= 0: none
    const std::atomic<bool>* cancel = nullptr;  // true ends the request
    uint64_t maxBodyBytes = 0;  // a longer body ends the request ("read body failed: body too large"); 0: none
};

// The server answered with a status of 400 or more. The text says only "HTTP <status>" (a
// caller may add what was asked, never the path): a server that echoes the request would put
// a secret of the path into it. The body stays apart for the caller that reads its fields.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, std::string body, const std::string& text)
        : std::runtime_error(text), status_(status), body_(std::move(body)) {}

    int status() const { return status_; }
    const std::string& body() const { return body_; }

private:
    int status_;
    std::string body_;
};

// Splits "https://host[:port][/path]" or "http://…". Throws std::runtime_error
// "bad url scheme: ", "bad url host: " or "bad url port: " followed by the URL.
UrlParts splitUrl(const std::string& url);

// True for "localhost" and the loopback addresses (127.0.0.0/8, ::1).
bool isLoopbackHost(const std::string& host);

// One request; a non-empty body goes out as JSON. timeoutMs bounds each wait for the answer
// (a silence); bounds.deadlineMs, when given, the whole exchange ("request took too long"). Returns the whole body of a status below 400; throws
// HttpError "HTTP <status>" for 400 and above, and std::runtime_error with a short text naming
// the failed step for a transport failure or a body that breaks off. Error texts never hold
// the path or the body. progress, when given and not empty, gets the body bytes received so far.
std::string request(const std::string& method, const std::string& host, int32_t port, const std::string& path,
                    const std::string& body, int32_t timeoutMs, bool https,
                    const std::function<void(uint64_t)>* progress, const Bounds& bounds = {});

// A GET whose body goes piece by piece to sink as it arrives (never held whole): at most
// maxBytes, else it fails with "reply too large" (also at once when the answer announces more).
// Throws as request() does; an HttpError then carries no body. progress, when given and not
// empty, gets the body bytes handed on so far.
void getStreaming(const UrlParts& url, int32_t timeoutMs, const std::function<void(const char*, size_t)>& sink,
                  uint64_t maxBytes, const std::function<void(uint64_t)>* progress, const Bounds& bounds = {});

// request() over https on port 443 without progress.
std::string httpsRequest(const std::string& method, const std::string& host, const std::string& path,
                         const std::string& body, int32_t timeoutMs, const Bounds& bounds = {});

}  // namespace net
