/*
 * Sends Telegram Bot API requests. apiRequest checks the token, takes the base address from the
 * environment or the default, and sends one request through net::request, bounded by the deadline,
 * this thread's stop flag and a reply size cap. The message calls build JSON bodies and POST them
 * through apiCall. Depending on the call, they parse the reply, drop failures or let them throw.
 * CancelScope swaps the thread-local stop flag that every request of its thread picks up.
 */
#include "services/bot_api.h"

#include <cstdlib>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "core/failure_log.h"
#include "services/bot_reply.h"

namespace bot {
namespace {

// Null means this thread's requests cannot be cancelled; being thread_local, a scope affects only
// the thread that opened it.
thread_local const std::atomic<bool>* threadStopFlag = nullptr;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isTokenSecretChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
}

std::string configuredUrl() {
    const char* fromEnv = std::getenv(kBotApiUrlVariable);
    // An unset or empty variable falls back to the default, so an empty PLUMTIDE_BOT_API_URL does
    // not blank the address.
    return fromEnv && *fromEnv ? fromEnv : kBotApiUrl;
}

// {chat_id, text[, reply_markup]}: the markup is embedded as an object, and only when given.
nlohmann::json messageBody(long long chatId, const std::string& text, const std::string& markup) {
    nlohmann::json body = {{"chat_id", chatId}, {"text", text}};
    // The markup arrives as JSON text and is parsed so that it embeds as an object, not a quoted
    // string; text that is not JSON throws here, before any request.
    if (!markup.empty()) body["reply_markup"] = nlohmann::json::parse(markup);
    return body;
}

}  // namespace

// Keeps the flag that was in effect, so the destructor can restore it and scopes nest.
CancelScope::CancelScope(const std::atomic<bool>* stop) : previous_(threadStopFlag) {
    threadStopFlag = stop;
}

CancelScope::~CancelScope() {
    threadStopFlag = previous_;
}

bool validToken(const std::string& token) {
    size_t colon = token.find(':');
    // Refuses a missing colon, an empty part before it and an empty part after it; e.g. "123:" and
    // ":ab" fail, while "123:a-b" passes.
    if (colon == std::string::npos || colon == 0 || colon + 1 == token.size()) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!isDigit(token[i])) return false;
    for (size_t i = colon + 1; i < token.size(); ++i)
        if (!isTokenSecretChar(token[i])) return false;
    return true;
}

net::UrlParts apiEndpoint() {
    std::string url = configuredUrl();
    net::UrlParts parts;
    try {
        parts = net::splitUrl(url);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("bad bot api url: " + url);
    }
    // Plain http is refused for any host that isn't loopback, so the token in the path does not
    // travel unencrypted off this machine.
    if (!parts.https && !net::isLoopbackHost(parts.host)) throw std::runtime_error("bad bot api url: " + url);
    return parts;
}

std::string apiRequest(const std::string& httpMethod, const std::string& token, const std::string& methodAndQuery,
                       const std::string& body, std::int32_t timeoutMs) {
    if (!validToken(token)) throw net::HttpError(401, "", "HTTP 401: malformed bot token");
    net::UrlParts base = apiEndpoint();
    std::string prefix = base.path;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // Trailing slashes of the base path are dropped first, so a base path of "/api/" gives
    // "/api/bot<token>/getMe" without a double slash.
    std::string path = prefix + "/bot" + token + "/" + methodAndQuery;
    try {
        return net::request(httpMethod, base.host, base.port, path, body, timeoutMs, base.https, nullptr,
                            net::Bounds{kApiDeadlineMs, threadStopFlag, kMaxReplyBytes});
    } catch (const net::HttpError& e) {
        // Only the text before '?' goes into the message, so a getUpdates offset, the token and
        // the body stay out of what gets logged.
        const std::string apiMethod = methodAndQuery.substr(0, methodAndQuery.find('?'));
        throw net::HttpError(e.status(), e.body(), "HTTP " + std::to_string(e.status()) + ": " + apiMethod);
    }
}

std::string encodeBody(const nlohmann::json& body) {
    return body.dump();
}

std::string apiCall(const std::string& token, const std::string& method, const nlohmann::json& body) {
    return apiRequest("POST", token, method, encodeBody(body), kApiTimeoutMs);
}

long long send(const std::string& token, long long chatId, const std::string& text, const std::string& markup) {
    nlohmann::json response = parseReply(apiCall(token, "sendMessage", messageBody(chatId, text, markup)));
    const nlohmann::json& result = response.at("result");
    if (!result.is_object()) throw std::runtime_error("sendMessage: no result object");
    // A result without message_id gives 0, which editMsg and delMsg then treat as no message and
    // skip.
    return result.contains("message_id") ? result["message_id"].get<long long>() : 0;
}

bool editMsg(const std::string& token, long long chatId, long long messageId, const std::string& text,
             const std::string& markup) {
    if (messageId <= 0) return false;
    nlohmann::json body = messageBody(chatId, text, markup);
    body["message_id"] = messageId;
    try {
        apiCall(token, "editMessageText", body);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void delMsg(const std::string& token, long long chatId, long long messageId) {
    if (messageId <= 0) return;
    try {
        apiCall(token, "deleteMessage", {{"chat_id", chatId}, {"message_id", messageId}});
    } catch (const std::exception&) {
        // A message that is already gone or too old to delete stays; nothing to tell the user.
        failure::logCaught("deleting a chat message");
    }
}

void answer(const std::string& token, const std::string& callbackQueryId, const std::string& text) {
    apiCall(token, "answerCallbackQuery",
            {{"callback_query_id", callbackQueryId}, {"text", text}, {"show_alert", false}});
}

std::string getUpdatesQuery(long long offset) {
    std::string query = "getUpdates?timeout=0&limit=100";
    if (offset > 0) query += "&offset=" + std::to_string(offset);
    return query;
}

std::string getMe(const std::string& token) {
    return apiRequest("GET", token, "getMe", "", kGetMeTimeoutMs);
}

std::string getUpdates(const std::string& token, long long offset) {
    return apiRequest("GET", token, getUpdatesQuery(offset), "", kApiTimeoutMs);
}

}  // namespace bot
