#pragma once
// The eight built-in task categories: their stored keys and the text ids of their names,
// in one table that the store (which keeps them undeletable) and the text forms share.

#include <string>

#include "core/strings.h"

// general, work, meal, workout, cooking, finance, time, sleep: compared byte for byte.
bool isBuiltinCategory(const std::string& key);

namespace widgets {

// The text id of a built-in category's name; "General" for general and any other key.
Str builtinCategoryStr(const std::string& key);

}  // namespace widgets
