// The task categories card and the money categories card, with their delete dialogs. Both are
// one card drawn from a description of its kind (list, store calls, texts, ids, state): rows
// with a colour swatch and its twelve-colour palette, a rename field (the built-in task
// categories show their name only and cannot be deleted), an "x" that asks for the deletion,
// and a row that adds a category. Every change reloads the kind's cache, so each screen and
// the background threads see it from the next read on.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/context.h"
#include "app/shared/delete_confirm.h"
#include "app/settings/settings_cards.h"
#include "core/builtin_categories.h"
#include "core/string_util.h"
#include "domain/category_text.h"
#include "domain/fin_category_label.h"
#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace ui::settings {
namespace {

// What tells the two cards apart.
struct CategoryKind {
    const char* cardScope;  // the id scope of everything below the title; null for none
    Str title;
    const char* listId;
    bool hintWhenEmpty;
    const char* newNameId;
    const char* newSwatchScope;
    const char* dialogSuffix;
    Str dialogText;
    Str deletedToast;
    std::vector<CategoryDef> (*list)();
    std::string (*label)(const std::string& key);
    // Store calls, each followed by the reload of the kind's cache.
    void (*setColor)(AppContext&, const std::string& key, std::uint32_t color);
    void (*rename)(AppContext&, const std::string& key, const std::string& name);
    void (*create)(AppContext&, const std::string& name, std::uint32_t color);
    void (*remove)(AppContext&, const std::string& key);
    // Its part of the screen's state.
    char (SettingsScreenState::*newName)[128];
    std::uint32_t SettingsScreenState::*newColor;
    std::string SettingsScreenState::*toDelete;
    std::map<std::string, std::string> SettingsScreenState::*nameBufs;
    CategoryDeleteDialog SettingsScreenState::*dialog;
};

const CategoryKind kTaskCategories{
    nullptr,
    txt::Categories,
    "##catlist",
    false,
    "##newcat",
    "##newsw",
    "##task",
    txt::CategoryDeleteWarning,
    txt::CategoryDeleted,
    [] { return catcache::all(); },
    [](const std::string& key) { return widgets::categoryLabel(key); },
    [](AppContext& app, const std::string& key, std::uint32_t color) {
        app.stores.categories->setColor(key, color);
        app.stores.reloadCategories();
    },
    [](AppContext& app, const std::string& key, const std::string& name) {
        app.stores.categories->rename(key, name);
        app.stores.reloadCategories();
    },
    [](AppContext& app, const std::string& name, std::uint32_t color) {
        app.stores.categories->create(name, color);
        app.stores.reloadCategories();
    },
    [](AppContext& app, const std::string& key) {
        app.stores.categories->removeWithFallback(key);
        app.stores.reloadCategories();
    },
    &SettingsScreenState::newCatName,
    &SettingsScreenState::newCatColor,
    &SettingsScreenState::catToDelete,
    &SettingsScreenState::catNameBufs,
    &SettingsScreenState::catDelete,
};

const CategoryKind kMoneyCategories{
    "##fincats",
    txt::FinanceCategories,
    "##fincatlist",
    true,
    "##newfincat",
    "##newfinsw",
    "##fin",
    txt::FinanceCategoryDeleteWarning,
    txt::FinanceCategoryDeleted,
    [] { return fincatcache::all(); },
    [](const std::string& key) { return widgets::finCategoryLabel(key); },
    [](AppContext& app, const std::string& key, std::uint32_t color) {
        app.stores.finCategories->setColor(key, color);
        app.stores.reloadFinCategories();
    },
    [](AppContext& app, const std::string& key, const std::string& name) {
        app.stores.finCategories->rename(key, name);
        app.stores.reloadFinCategories();
    },
    [](AppContext& app, const std::string& name, std::uint32_t color) {
        app.stores.finCategories->create(name, color);
        app.stores.reloadFinCategories();
    },
    [](AppContext& app, const std::string& key) {
        app.stores.finCategories->removeWithFallback(key);
        app.stores.reloadFinCategories();
    },
    &SettingsScreenState::newFinCatName,
    &SettingsScreenState::newFinCatColor,
    &SettingsScreenState::finCatToDelete,
    &SettingsScreenState::finCatNameBufs,
    &SettingsScreenState::finCatDelete,
};

constexpr std::size_t kMaxRows = 6;
constexpr float kRowHeight = 30;
constexpr float kEmptyListHeight = 24;
constexpr float kListTop = 44;
constexpr float kInset = 20;
constexpr float kAddRowGap = 10;  // below the list, and between the add row's parts
constexpr float kCardChrome = 108;  // title, add row and margins around the list
const ImVec2 kRowSpacing{8, 4};
const ImVec2 kSwatchSize{24, 20};
constexpr float kSwatchTop = 3;
constexpr float kSwatchRounding = 5;
constexpr float kNameX = 34;
constexpr float kNameTop = 1;
constexpr float kLabelTop = 5;
constexpr float kMaxNameWidth = 240;
constexpr float kDeleteGap = 6;
constexpr float kDividerInset = 56;  // the divider ends this far before the card's right edge
constexpr float kNewNameReserve = 204;
constexpr float kAddWidth = 110;

constexpr float kPaletteSwatch = 24;
constexpr float kPaletteGap = 6;
constexpr int kPaletteColumns = 6;


// The twelve colours in two rows; the current one framed green, the hovered one light. The
// colour clicked, which also closes the popup.
std::optional<std::uint32_t> palettePopup(std::uint32_t current) {
    if (!ImGui::BeginPopup("##palette")) return std::nullopt;
    std::optional<std::uint32_t> chosen;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (int i = 0; i < int(std::size(palette::kCategorySwatches)); ++i) {
        const std::uint32_t colour = palette::kCategorySwatches[i];
        ImGui::PushID(i);
        if (ImGui::InvisibleButton("##c", ImVec2(kPaletteSwatch, kPaletteSwatch))) {
            chosen = colour;
            ImGui::CloseCurrentPopup();
        }
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        draw->AddRectFilled(a, b, theme::rgbU32(colour), kSwatchRounding);
        if (ImGui::IsItemHovered()) {
            draw->AddRect(a, b, theme::rgbU32(palette::kText), kSwatchRounding);
        } else if (colour == current) {
            draw->AddRect(a, b, theme::rgbU32(palette::kGreenLight), kSwatchRounding);
        }
        ImGui::PopID();
        if (i % kPaletteColumns != kPaletteColumns - 1) ImGui::SameLine(0, kPaletteGap);
    }
    ImGui::EndPopup();
    return chosen;
}

// A swatch at the cursor that opens its palette (call inside an id scope of its own); the
// colour chosen in this frame, if any.
std::optional<std::uint32_t> swatch(std::uint32_t colour) {
    if (ImGui::InvisibleButton("##sw", kSwatchSize)) ImGui::OpenPopup("##palette");
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(a, b, theme::rgbU32(colour), kSwatchRounding);
    draw->AddRect(a, b, theme::rgbU32(palette::kRule), kSwatchRounding);
    return palettePopup(colour);
}



// The rename field of a user category: a blank name or the stored one puts the stored name
// back; anything else is stored trimmed, and the field keeps the text as typed.
void drawNameField(AppContext& app, const CategoryKind& kind, std::string& buffer, const CategoryDef& category,
                   float width) {
    ImGui::SetNextItemWidth(width);
    ImGui::InputText("##nm", &buffer);
    if (!ImGui::IsItemDeactivatedAfterEdit()) return;
    const std::string name = su::trim(buffer);
    if (name.empty() || name == category.name) {
        buffer = category.name;
    } else {
        kind.rename(app, category.key, name);
    }
}

void drawRow(AppContext& app, const CategoryKind& kind, SettingsScreenState& g, const CategoryDef& category, ImVec2 row,
             float cardWidth) {
    ImGui::PushID(category.key.c_str());
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y + kSwatchTop));
    ImGui::PushID("##sw");
    const std::optional<std::uint32_t> colour = swatch(category.color);
    ImGui::PopID();
    if (colour) kind.setColor(app, category.key, *colour);

    if (category.builtin) {
        textAt(ImVec2(row.x + kNameX, row.y + kLabelTop), tr(widgets::builtinCategoryStr(category.key)),
               palette::kText);
    } else {
        auto& buffers = g.*kind.nameBufs;
        auto buffer = buffers.find(category.key);
        if (buffer == buffers.end()) buffer = buffers.emplace(category.key, category.name).first;
        const float fieldWidth = std::min(cardWidth - 2 * kInset - kNameX - kRowHeight, kMaxNameWidth);
        ImGui::SetCursorScreenPos(ImVec2(row.x + kNameX, row.y + kNameTop));
        drawNameField(app, kind, buffer->second, category, fieldWidth);
        ImGui::SetCursorScreenPos(ImVec2(row.x + kNameX + fieldWidth + kDeleteGap, row.y + kSwatchTop));
        if (ImGui::SmallButton("x")) g.*kind.toDelete = category.key;
    }
    ImGui::PopID();
}

// The list region: six rows at most in view, scrolling over exactly 30 px per category beyond
// that; rows below the visible part are not drawn.
void drawList(AppContext& app, const CategoryKind& kind, SettingsScreenState& g, const std::vector<CategoryDef>& list,
              ImVec2 at, float cardWidth, float listHeight) {
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    const ImGuiWindowFlags flags =
        list.size() <= kMaxRows ? ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse : 0;
    ImGui::BeginChild(kind.listId, ImVec2(cardWidth - 2 * kInset, listHeight), false, flags);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, kRowSpacing);

    const ImVec2 start = ImGui::GetCursorScreenPos();
    if (list.empty() && kind.hintWhenEmpty) {
        textAt(start, tr(txt::NoCategoriesYet), palette::kTextFaint, draw::smallFont());
    }
    const float visibleBottom = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float rowY = start.y + kRowHeight * float(i);
        if (rowY + kRowHeight > visibleBottom + 1) break;
        drawRow(app, kind, g, list[i], ImVec2(start.x, rowY), cardWidth);
        if (i + 1 < list.size()) {
            const float lineY = rowY + kRowHeight - 1;
            draw->AddLine(ImVec2(start.x, lineY), ImVec2(start.x + cardWidth - kDividerInset, lineY),
                          theme::rgbU32(palette::kRuleFaint));
        }
    }
    if (!list.empty()) ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + kRowHeight * float(list.size())));

    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void drawAddRow(AppContext& app, const CategoryKind& kind, SettingsScreenState& g, ImVec2 at, float cardWidth) {
    char* name = g.*kind.newName;
    std::uint32_t& colour = g.*kind.newColor;
    ImGui::SetCursorScreenPos(at);
    ImGui::SetNextItemWidth(std::min(cardWidth - kNewNameReserve, kMaxNameWidth));
    ImGui::InputTextWithHint(kind.newNameId, tr(txt::NewCategory), name, sizeof(g.*kind.newName));

    ImGui::SameLine(0, kAddRowGap);
    ImGui::PushID(kind.newSwatchScope);
    if (const std::optional<std::uint32_t> chosen = swatch(colour)) colour = *chosen;
    ImGui::PopID();

    ImGui::SameLine(0, kAddRowGap);
    const std::string trimmed = su::trim(name);
    ImGui::BeginDisabled(trimmed.empty());
    pushGreenButton();
    const bool add = ImGui::Button(tr(txt::AddCategory), ImVec2(kAddWidth, 0));
    ImGui::PopStyleColor(kButtonColours);
    ImGui::EndDisabled();
    if (!add) return;
    kind.create(app, trimmed, colour);
    toasts::push(trf(txt::CategoryAdded, trimmed), "", true, 0);
    name[0] = '\0';
}

void drawCard(AppContext& app, SettingsScreenState& g, const CategoryKind& kind, ImVec2 c, float width) {
    const std::vector<CategoryDef> list = kind.list();
    const float height = categoryCardHeight(list.size(), kind.hintWhenEmpty);
    const float listHeight = height - kCardChrome;
    panelBox(ImGui::GetWindowDrawList(), c, width, height);
    cardTitle(c, kind.title);

    if (kind.cardScope) ImGui::PushID(kind.cardScope);
    drawList(app, kind, g, list, ImVec2(c.x + kInset, c.y + kListTop), width, listHeight);
    drawAddRow(app, kind, g, ImVec2(c.x + kInset, c.y + kListTop + kAddRowGap + listHeight), width);
    if (kind.cardScope) ImGui::PopID();
}

// Opens in the frame the deletion is asked for, centred; "Delete" removes the category (its
// rows fall back) and forgets its rename buffer, since a later category may get the same key.
void drawDeleteDialog(AppContext& app, SettingsScreenState& g, const CategoryKind& kind) {
    CategoryDeleteDialog& dialog = g.*kind.dialog;
    const std::string popupId = std::string(tr(txt::DeleteCategoryQuestion)) + kind.dialogSuffix;
    const auto load = [&](const std::string& key, std::string& label) {
        label = kind.label(key);
        return true;
    };
    const auto question = [&](const std::string& label) { return trf(kind.dialogText, label); };
    if (ui::deleteConfirm(dialog, g.*kind.toDelete, popupId, load, question)) {
        kind.remove(app, dialog.key());
        (g.*kind.nameBufs).erase(dialog.key());
        toasts::push(trf(kind.deletedToast, dialog.data()), "", true, 0);
    }
}

}  // namespace

float categoryCardHeight(std::size_t count, bool hintWhenEmpty) {
    if (count == 0 && hintWhenEmpty) return kCardChrome + kEmptyListHeight;
    return kCardChrome + kRowHeight * float(std::min(count, kMaxRows));
}

void drawCategoriesCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width) {
    drawCard(app, g, kTaskCategories, pos, width);
}

void drawFinCategoriesCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width) {
    drawCard(app, g, kMoneyCategories, pos, width);
}

void drawCatDeleteDialog(AppContext& app, SettingsScreenState& g) { drawDeleteDialog(app, g, kTaskCategories); }

void drawFinCatDeleteDialog(AppContext& app, SettingsScreenState& g) { drawDeleteDialog(app, g, kMoneyCategories); }

}  // namespace ui::settings
