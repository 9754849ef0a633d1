/*
 * Looks a money category key up in its cache; an empty key skips the lookup.
 */
#include "domain/fin_category_label.h"

#include "store/fin_category_cache.h"

namespace widgets {

std::string finCategoryLabel(const std::string& key) {
    if (key.empty()) return {};
    if (auto cached = fincatcache::find(key)) return cached->name;
    return {};
}

}  // namespace widgets
