#include "services/bot_update_reader.h"

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace bot {
namespace {

constexpr size_t kBad = std::string_view::npos;
constexpr size_t kMostUpdates = 100;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// From an opening quote to just past its closing quote; escapes are stepped over unread.
size_t skipString(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return kBad;
}

// Just past the value that starts at `at`: a string, a bracketed object or list, or a bare word.
size_t skipValue(std::string_view text, size_t at) {
    if (at >= text.size()) return kBad;
    if (text[at] == '"') return skipString(text, at);
    if (text[at] == '{' || text[at] == '[') {
        int depth = 0;
        for (size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = skipString(text, i);
                if (i == kBad) return kBad;
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return kBad;
    }
    size_t end = at;
    while (end < text.size() && !isSpace(text[end]) && text[end] != ',' && text[end] != ']' && text[end] != '}') ++end;
    return end == at ? kBad : end;
}

// The items between the brackets of an object ('{', pairs of key and value) or a list ('[',
// values): their raw texts, keys without quotes. Empty for text that is not such a container.
std::optional<std::vector<std::pair<std::string_view, std::string_view>>> members(std::string_view text, char open,
                                                                                   size_t maxItems = SIZE_MAX) {
    const char close = open == '{' ? '}' : ']';
    size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != open) return std::nullopt;
    std::vector<std::pair<std::string_view, std::string_view>> items;
    at = skipSpace(text, at + 1);
    if (at < text.size() && text[at] == close) return items;
    for (;;) {
        std::string_view key;
        if (open == '{') {
            const size_t keyEnd = at < text.size() && text[at] == '"' ? skipString(text, at) : kBad;
            if (keyEnd == kBad) return std::nullopt;
            key = text.substr(at + 1, keyEnd - at - 2);
            at = skipSpace(text, keyEnd);
            if (at >= text.size() || text[at] != ':') return std::nullopt;
            at = skipSpace(text, at + 1);
        }
        const size_t end = skipValue(text, at);
        if (end == kBad) return std::nullopt;
        items.emplace_back(key, text.substr(at, end - at));
        if (items.size() > maxItems) return std::nullopt;
        at = skipSpace(text, end);
        if (at >= text.size()) return std::nullopt;
        if (text[at] == close) return items;
        if (text[at] != ',') return std::nullopt;
        at = skipSpace(text, at + 1);
    }
}

std::optional<std::string_view> member(const std::vector<std::pair<std::string_view, std::string_view>>& items,
                                       std::string_view key) {
    for (const auto& [name, value] : items)
        if (name == key) return value;
    return std::nullopt;
}

// The update_id of an update that does not parse as a whole, when that member parses alone.
std::optional<long long> updateIdOf(std::string_view update) {
    const auto items = members(update, '{');
    const std::optional<std::string_view> raw = items ? member(*items, "update_id") : std::nullopt;
    if (!raw) return std::nullopt;
    const nlohmann::json id = nlohmann::json::parse(*raw, nullptr, false);
    if (!id.is_number_integer()) return std::nullopt;
    if (id.is_number_unsigned() && id.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
        return std::nullopt;
    return id.get<long long>();
}

}  // namespace

std::optional<nlohmann::json> readUpdatesApart(std::string_view body) {
    const auto reply = members(body, '{');
    if (!reply) return std::nullopt;
    const std::optional<std::string_view> ok = member(*reply, "ok");
    const std::optional<std::string_view> result = member(*reply, "result");
    if (!ok || *ok != "true" || !result) return std::nullopt;
    // getUpdates asks for at most 100: a longer list is no reply of the service.
    const auto updates = members(*result, '[', kMostUpdates);
    if (!updates) return std::nullopt;

    nlohmann::json read = nlohmann::json::array();
    bool anyId = false;
    for (const auto& [unused, text] : *updates) {
        nlohmann::json update = nlohmann::json::parse(text, nullptr, false);
        if (update.is_discarded()) {
            const std::optional<long long> id = updateIdOf(text);
            update = id ? nlohmann::json{{"update_id", *id}} : nlohmann::json();
        }
        anyId = anyId || (update.is_object() && update.contains("update_id"));
        read.push_back(std::move(update));
    }
    if (!anyId) return std::nullopt;
    return read;
}

}  // namespace bot
