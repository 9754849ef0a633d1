/*
 * Forwards every call to one CategoryCache built on first use. reload calls repository.all()
 * before replace, so a read that throws leaves the cached list as it was.
 */
#include "store/fin_category_cache.h"

#include "store/category_cache.h"
#include "store/fin_category_repository.h"

namespace fincatcache {

namespace {

CategoryCache& cache() {
    static CategoryCache instance;
    return instance;
}

}  // namespace

void reload(const FinCategoryRepository& repository) { cache().replace(repository.all()); }

std::vector<CategoryDef> all() { return cache().all(); }

std::optional<CategoryDef> find(const std::string& key) { return cache().find(key); }

std::optional<CategoryDef> findByName(const std::string& name) { return cache().findByName(name); }

}  // namespace fincatcache
