// The recurrence, task-category and money-category combos.
#include <array>

#include "domain/fin_category_label.h"
#include "core/text_format.h"
#include "store/category_cache.h"
#include "store/fin_category_cache.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "domain/category_text.h"

namespace widgets {
namespace {

// Combo position → kind.
constexpr std::array<RecurrenceKind, 6> kRecurrenceOrder = {
    RecurrenceKind::once,   RecurrenceKind::daily,   RecurrenceKind::weekdays,
    RecurrenceKind::weekly, RecurrenceKind::monthly, RecurrenceKind::custom,
};

// One entry of a combo list under its own id; the selected entry takes the default focus.
bool comboEntry(int index, const std::string& text, bool selected, const ImVec4* colour) {
    // The index as id keeps entries with identical texts apart; finCategoryCombo passes -1 for its
    // none entry so it cannot clash with category index 0.
    ImGui::PushID(index);
    const bool chosen = listEntry(text, selected, colour);
    // Called right after listEntry so it applies to that item: keyboard navigation starts on the
    // current entry when the popup opens.
    if (selected) ImGui::SetItemDefaultFocus();
    ImGui::PopID();
    return chosen;
}

}  // namespace

bool recurrenceCombo(const char* label, RecurrenceKind& kind, const char* preview) {
    // When the combo is closed this returns false without touching kind; EndCombo is only called
    // when BeginCombo returned true.
    if (!ImGui::BeginCombo(label, preview ? preview : tr(recurrenceStr(kind)))) return false;
    bool chosen = false;
    for (std::size_t i = 0; i < kRecurrenceOrder.size(); ++i) {
        const RecurrenceKind entry = kRecurrenceOrder[i];
        // Every entry is tested, so clicking the kind already selected still sets chosen to true.
        if (comboEntry(int(i), tr(recurrenceStr(entry)), entry == kind, nullptr)) {
            kind = entry;
            chosen = true;
        }
    }
    ImGui::EndCombo();
    return chosen;
}

bool categoryCombo(const char* label, std::string& key) {
    // The preview is built before the popup and is shown even for a key that matches no cached
    // category; such a key then marks no entry as selected.
    const std::string preview = categoryLabel(key);
    if (!ImGui::BeginCombo(label, preview.c_str())) return false;
    bool chosen = false;
    // Held by value, so the loop works on a list that stays the same throughout.
    const std::vector<CategoryDef> categories = catcache::all();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const CategoryDef& category = categories[i];
        const ImVec4 colour = theme::rgb(category.color);
        if (comboEntry(int(i), categoryLabel(category.key), category.key == key, &colour)) {
            key = category.key;
            chosen = true;
        }
    }
    ImGui::EndCombo();
    return chosen;
}

bool finCategoryCombo(const char* label, std::string& key, const std::string& noneLabel) {
    const std::string preview = key.empty() ? noneLabel : finCategoryLabel(key);
    if (!ImGui::BeginCombo(label, preview.c_str())) return false;
    bool chosen = false;
    // An empty key stands for the none entry: it is selected when key is empty, and choosing it
    // clears key.
    if (comboEntry(-1, noneLabel, key.empty(), nullptr)) {
        key.clear();
        chosen = true;
    }
    const std::vector<CategoryDef> categories = fincatcache::all();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const CategoryDef& category = categories[i];
        const ImVec4 colour = theme::rgb(category.color);
        // The !key.empty() test keeps a category whose key is empty from showing as selected
        // together with the none entry. Entries show category.name, while the preview uses
        // finCategoryLabel.
        if (comboEntry(int(i), category.name, !key.empty() && category.key == key, &colour)) {
            key = category.key;
            chosen = true;
        }
    }
    ImGui::EndCombo();
    return chosen;
}

}  // namespace widgets
