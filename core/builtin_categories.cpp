/*
 * Both lookups scan one fixed table of eight key and text-id pairs with exact comparisons, so a
 * key added to the table is at once built-in and named.
 */
#include "core/builtin_categories.h"

#include <string_view>

namespace {

struct BuiltinCategory {
    std::string_view key;
    Str name;
};

constexpr BuiltinCategory kBuiltinCategories[] = {
    {"general", txt::CategoryGeneral}, {"work", txt::CategoryWork},       {"meal", txt::CategoryMeal},
    {"workout", txt::CategoryWorkout}, {"cooking", txt::CategoryCooking}, {"finance", txt::CategoryFinance},
    {"time", txt::CategoryTime},       {"sleep", txt::CategorySleep},
};

}  // namespace

bool isBuiltinCategory(const std::string& key) {
    for (const auto& category : kBuiltinCategories)
        if (key == category.key) return true;
    return false;
}

namespace widgets {

Str builtinCategoryStr(const std::string& key) {
    for (const auto& category : kBuiltinCategories)
        if (key == category.key) return category.name;
    // An unknown key gets the general name rather than an error: "Work", with its capital, is not
    // the key "work" and gives CategoryGeneral.
    return txt::CategoryGeneral;
}

}  // namespace widgets
