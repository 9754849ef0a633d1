/*
 * Keeps a category list guarded by a mutex, with one function-local static instance behind the
 * catcache functions. Every read returns a copy taken under the mutex, so no caller holds a
 * reference into the list once the lock is released. replace swaps a whole new list in at once.
 */
#include "store/category_cache.h"

#include <algorithm>

#include "store/category_repository.h"

void CategoryCache::replace(std::vector<CategoryDef> items) {
    {
        std::lock_guard guard(mutex_);
        items_.swap(items);
    }
    // items now holds the old list and is freed here, outside the lock.
}

std::vector<CategoryDef> CategoryCache::all() const {
    std::lock_guard guard(mutex_);
    return items_;
}

template <typename Match>
std::optional<CategoryDef> CategoryCache::firstWhere(Match match) const {
    std::lock_guard guard(mutex_);
    auto it = std::find_if(items_.begin(), items_.end(), match);
    return it == items_.end() ? std::nullopt : std::optional<CategoryDef>(*it);
}

std::optional<CategoryDef> CategoryCache::find(const std::string& key) const {
    return firstWhere([&](const CategoryDef& c) { return c.key == key; });
}

std::optional<CategoryDef> CategoryCache::findByName(const std::string& name) const {
    return firstWhere([&](const CategoryDef& c) { return c.name == name; });
}

namespace catcache {

namespace {

CategoryCache& cache() {
    // A function-local static is built on first use, and its construction is thread-safe, so no
    // initialisation order across files matters.
    static CategoryCache instance;
    return instance;
}

}  // namespace

void reload(const CategoryRepository& repository) { cache().replace(repository.all()); }

std::vector<CategoryDef> all() { return cache().all(); }

std::optional<CategoryDef> find(const std::string& key) { return cache().find(key); }

}  // namespace catcache
