#pragma once
// A getUpdates reply read update by update, for a reply that does not parse as a whole: a lone
// surrogate escape, invalid UTF-8 or a number like 1e400 in one update must not hold back the
// others. Only the outline of the reply is walked here (strings, brackets, commas); every
// update is then parsed on its own.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace bot {

// The reply's "result" list with every update that parses as it is, and each one that does not
// replaced by {"update_id": id} (id read from the update's own "update_id" member when that
// parses, an integer within int64) or by null when not even that can be read. Empty when the
// reply is not an object whose "ok" is true and whose "result" is a list, or when no update in
// the list has an id that can be read: then nothing can be skipped safely.
std::optional<nlohmann::json> readUpdatesApart(std::string_view body);

}  // namespace bot
