#pragma once
// The Telegram Bot API on the wire: where requests go, how bodies are encoded, and the calls the
// bot thread makes. Every call keeps no state; the token comes first in each.
//
// Requests go to "<base>/bot<token>/<method>". The base is the public service; the environment
// variable PLUMTIDE_BOT_API_URL, when set and not empty, replaces it (tests and local checks
// point it at a server on 127.0.0.1; plain http is accepted only for a loopback host).
// A token that validToken() refuses never reaches a request path: the call throws
// net::HttpError "HTTP 401: malformed bot token", as if the service had rejected it.

#include <atomic>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/https_client.h"

namespace bot {

inline constexpr const char* kBotApiUrl = "https://api.telegram.org";
inline constexpr const char* kBotApiUrlVariable = "PLUMTIDE_BOT_API_URL";
inline constexpr std::int32_t kGetMeTimeoutMs = 15000;
inline constexpr std::int32_t kApiTimeoutMs = 20000;
// No Bot API call, however steadily the answer drips, takes longer than this.
inline constexpr std::int32_t kApiDeadlineMs = 30000;

// While it lives, every Bot API call of this thread ends with "request cancelled" as soon as
// *stop becomes true (the bot thread opens one over its stop flag, so stop() never waits for
// the network). Scopes nest; the inner one holds until it ends.
class CancelScope {
public:
    explicit CancelScope(const std::atomic<bool>* stop);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// "<digits>:<letters, digits, '_' and '-'>", both parts non-empty.
bool validToken(const std::string& token);

// The base address in effect (see above). Throws std::runtime_error "bad bot api url: " + URL
// for a URL that net::splitUrl refuses or plain http to a host that is not loopback.
net::UrlParts apiEndpoint();

// One request to "<base>/bot<token>/<methodAndQuery>" within kApiDeadlineMs and this thread's
// CancelScope; the raw response body, at most kMaxReplyBytes (bot_reply.h) long. Failures are those of net::request, a refusal by the
// service as net::HttpError "HTTP <status>: <API method>" (never the body, path or token).
std::string apiRequest(const std::string& httpMethod, const std::string& token, const std::string& methodAndQuery,
                       const std::string& body, std::int32_t timeoutMs);

// A body as sent: compact, keys in ascending byte order, UTF-8 unescaped. Throws on invalid UTF-8.
std::string encodeBody(const nlohmann::json& body);

// POSTs the encoded body to the method (20 s); the response text unparsed.
std::string apiCall(const std::string& token, const std::string& method, const nlohmann::json& body);

// sendMessage; the new message's id, 0 when the result has none. Every failure throws (an
// answer that cannot be read after the message went out: nlohmann's errors or ReplyRefused).
long long send(const std::string& token, long long chatId, const std::string& text, const std::string& markup);
// editMessageText; false without a request for messageId <= 0, false when the request fails.
// A markup that is not JSON throws.
bool editMsg(const std::string& token, long long chatId, long long messageId, const std::string& text,
             const std::string& markup);
// deleteMessage; nothing for messageId <= 0; failures are dropped.
void delMsg(const std::string& token, long long chatId, long long messageId);
// answerCallbackQuery without alert (text may be empty); failures throw.
void answer(const std::string& token, const std::string& callbackQueryId, const std::string& text);

// The polls of the bot thread: GET without body.
// "getUpdates?timeout=0&limit=100", then "&offset=<offset>" only for an offset above 0.
std::string getUpdatesQuery(long long offset);
std::string getMe(const std::string& token);                       // 15 s; raw body
std::string getUpdates(const std::string& token, long long offset);  // 20 s; raw body

}  // namespace bot
