#pragma once
// The text forms that name a task category or a recurrence kind: a category's name comes
// from the text table for the built-ins and from the category cache for the user's own.
// Nothing here draws: widgets is only the namespace.

#include <string>

#include "core/builtin_categories.h"
#include "core/strings.h"
#include "store/task_records.h"

namespace widgets {

// The text id of a recurrence kind's name; "Once" also for values above custom.
Str recurrenceStr(RecurrenceKind kind);

// What a task category key reads as: a built-in's name from the text table, a user
// category's cached name (even ""), or the key itself when the cache does not know it.
std::string categoryLabel(const std::string& key);

}  // namespace widgets
