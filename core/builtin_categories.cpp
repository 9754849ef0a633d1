#include "core/builtin_categories.h"

#include <string_view>

namespace {

struct BuiltinCategory {
    std::string_view key;
    int nameId;
};

constexpr BuiltinCategory kBuiltinCategories[] = {
    {"general", 69}, {"work", 70},    {"meal", 71}, {"workout", 72},
    {"cooking", 73}, {"finance", 74}, {"time", 75}, {"sleep", 76},
};
constexpr int kGeneralCategoryName = 69;

}  // namespace

bool isBuiltinCategory(const std::string& key) {
    for (const auto& category : kBuiltinCategories)
        if (key == category.key) return true;
    return false;
}

namespace widgets {

Str builtinCategoryStr(const std::string& key) {
    for (const auto& category : kBuiltinCategories)
        if (key == category.key) return Str{category.nameId};
    return Str{kGeneralCategoryName};
}

}  // namespace widgets
