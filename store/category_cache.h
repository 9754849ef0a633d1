#pragma once
// A process-wide copy of a category list, read for every label and colour on the GUI,
// scheduler and bot threads without touching the database.
//
// Only the GUI thread refills it, after each change it makes: a change stays invisible to
// readers until then. The rows are read before the cache mutex is taken, and the mutex is
// held only for one swap, copy or search, so it never nests with the store lock.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/category_def.h"

class CategoryRepository;

class CategoryCache {
public:
    // Puts items in place of the cached list; the old list is freed after the unlock.
    void replace(std::vector<CategoryDef> items);
    std::vector<CategoryDef> all() const;
    // A copy of the first entry with this key, compared byte for byte.
    std::optional<CategoryDef> find(const std::string& key) const;
    // A copy of the first entry, in list order, with this name.
    std::optional<CategoryDef> findByName(const std::string& name) const;

private:
    // A copy of the first entry that match accepts, searched under the mutex.
    template <typename Match>
    std::optional<CategoryDef> firstWhere(Match match) const;

    mutable std::mutex mutex_;
    std::vector<CategoryDef> items_;
};

// The task-category cache; empty until the first reload at start-up.
namespace catcache {

// Reads the repository's list, then swaps it in. A failed read leaves the cache as it was.
void reload(const CategoryRepository& repository);
std::vector<CategoryDef> all();
std::optional<CategoryDef> find(const std::string& key);

}  // namespace catcache
