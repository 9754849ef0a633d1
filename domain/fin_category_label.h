#pragma once
// The label of a money category, as the finance screens, the completion dialog and the bot
// (the label of a task completed from Telegram) show it. Read from the money-category cache;
// nothing here draws: widgets is only the namespace.

#include <string>

namespace widgets {

// The cached money category's name (even ""); "" for the empty key and for a key that the
// cache does not know, never the key itself: callers fall back to the task category.
std::string finCategoryLabel(const std::string& key);

}  // namespace widgets
