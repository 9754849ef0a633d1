#include "domain/category_text.h"

#include "store/category_cache.h"

namespace widgets {
namespace {

constexpr int kRecurrenceOnce = 63;  // the kinds follow in their numeric order

}  // namespace

Str recurrenceStr(RecurrenceKind kind) {
    const int value = static_cast<int>(kind);
    return Str{value <= static_cast<int>(RecurrenceKind::custom) ? kRecurrenceOnce + value : kRecurrenceOnce};
}

std::string categoryLabel(const std::string& key) {
    if (isBuiltinCategory(key)) return tr(builtinCategoryStr(key));
    if (auto cached = catcache::find(key)) return cached->name;
    return key;
}

}  // namespace widgets
