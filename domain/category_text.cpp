/*
 * Maps a recurrence kind to its text id through a table indexed by the enum's value, and a
 * category key to a label: built-in text, then cached name, then the key.
 */
#include "domain/category_text.h"

#include <iterator>

#include "store/category_cache.h"

namespace widgets {
namespace {

// Indexed by the kind's value.
constexpr Str kRecurrenceNames[] = {txt::RepeatOnce,   txt::RepeatDaily,   txt::RepeatWeekdays,
                                    txt::RepeatWeekly, txt::RepeatMonthly, txt::RepeatCustomWeekdays};
// Ties the table's length to custom's value, so a kind inserted before custom breaks the build
// instead of shifting every later name.
static_assert(std::size(kRecurrenceNames) == static_cast<size_t>(RecurrenceKind::custom) + 1);

}  // namespace

Str recurrenceStr(RecurrenceKind kind) {
    const auto value = static_cast<size_t>(kind);
    return value < std::size(kRecurrenceNames) ? kRecurrenceNames[value] : txt::RepeatOnce;
}

std::string categoryLabel(const std::string& key) {
    if (isBuiltinCategory(key)) return tr(builtinCategoryStr(key));
    if (auto cached = catcache::find(key)) return cached->name;
    return key;
}

}  // namespace widgets
