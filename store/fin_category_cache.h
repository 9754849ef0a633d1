#pragma once
// The money-category cache: a process-wide copy of the money categories, read by the GUI and
// the bot thread (the label of a task completed from Telegram). Separate from the task-category
// cache, with a mutex of its own; the two are never locked together.

#include <optional>
#include <string>
#include <vector>

#include "store/category_def.h"

class FinCategoryRepository;

namespace fincatcache {

// Reads the repository's list, then swaps it in. A failed read leaves the cache as it was.
void reload(const FinCategoryRepository& repository);
std::vector<CategoryDef> all();
std::optional<CategoryDef> find(const std::string& key);
// The first entry in list order whose name equals name byte for byte.
std::optional<CategoryDef> findByName(const std::string& name);

}  // namespace fincatcache
