#pragma once
// What a Bot API reply may be before the bot reads it: its size is bounded while it arrives
// (the request ends past kMaxReplyBytes) and its nesting before it is parsed, so a hostile or
// broken service costs a bounded amount of memory and time on every poll.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace bot {

// getUpdates brings at most 100 updates. The largest update the service sends a bot carries a
// message of at most 4096 characters, each at most 6 bytes as a JSON escape, with its entities
// and the message it replies to: some 100 KB. 100 of them stay below 10 MB; 16 MiB leaves room
// while no reply can hold the bot (or its closing) much longer than reading 16 MiB takes.
inline constexpr std::uint64_t kMaxReplyBytes = 16u << 20;
// Every value of the reply (object, list, string, number, …) counts: the largest update has
// well below a thousand (a message with its entities, the message it replies to, a keyboard),
// so 100 of them stay below 2^17. Past 2^18 parsing stops, so no reply costs more than a few
// tens of megabytes or keeps the bot from stopping while it is built up or torn down.
inline constexpr std::uint64_t kMaxReplyValues = 1u << 18;
// The service's deepest reply (a pressed keyboard inside the message of a callback query inside
// an update inside the result) nests about a dozen levels.
inline constexpr int kMaxReplyDepth = 64;

// A reply refused for its shape: nested too deeply or holding too many values.
class ReplyRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when no object or list in the text lies more than maxDepth levels deep. Only brackets
// outside strings count; the text need not be valid JSON.
bool nestingWithin(std::string_view text, int maxDepth);

// The reply parsed. Throws ReplyRefused "reply nested too deeply" past kMaxReplyDepth, before
// any parsing, and "reply holds too many values" past kMaxReplyValues, while parsing; and
// nlohmann::json's parse_error for text that is no JSON. A raised stop flag (may be null) ends
// the parsing of even the largest reply at once with std::runtime_error "request cancelled".
nlohmann::json parseReply(std::string_view body, const std::atomic<bool>* stop = nullptr);

}  // namespace bot
