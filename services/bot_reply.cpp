/*
 * Guards the parsing of a Bot API reply in two steps: nestingWithin measures bracket depth in the
 * raw text, and parseReply then lets nlohmann::json parse it with a callback that runs on every
 * parse event.
 */
#include "services/bot_reply.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace bot {

bool nestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is stepped over, so an escaped quote never ends the
            // string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return true;
}

nlohmann::json parseReply(std::string_view body, const std::atomic<bool>* stop) {
    if (!nestingWithin(body, kMaxReplyDepth)) throw ReplyRefused("reply nested too deeply");
    std::uint64_t values = 0;
    return nlohmann::json::parse(body, [stop, &values](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The stop flag is checked on every event, so a long parse ends soon after it is raised.
        if (stop && stop->load(std::memory_order_relaxed)) throw std::runtime_error("request cancelled");
        const bool startsValue = event == nlohmann::json::parse_event_t::value ||
                                 event == nlohmann::json::parse_event_t::object_start ||
                                 event == nlohmann::json::parse_event_t::array_start;
        // Only value, object-start and array-start events are counted, so keys and closing
        // brackets add nothing.
        if (startsValue && ++values > kMaxReplyValues) throw ReplyRefused("reply holds too many values");
        return true;
    });
}

}  // namespace bot
