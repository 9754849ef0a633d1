// The settings screen: one scrolling page with the heading, the interface card (language), the
// bot, notifications and data cards on the left, and, on a page wide enough, the bot set-up
// guide and the two category cards on the right; then the category delete dialogs. Every
// change is stored at once; there is no Save step.
#include <algorithm>

#include "app/context.h"
#include "app/settings/settings_screen.h"
#include "app/settings/settings_cards.h"
#include "core/strings.h"
#include "core/version.h"
#include "store/category_cache.h"
#include "store/fin_category_cache.h"
#include "store/settings_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ui {
namespace {

using namespace ui::settings;

const ImVec2 kHeadingAt{32, 26};
constexpr float kVersionGap = 12;
constexpr float kVersionDrop = 5;

constexpr float kColumnGap = 16;
constexpr float kLeftX = 32;
constexpr float kLeftWidth = 700;
constexpr float kInterfaceY = 58, kInterfaceHeight = 90;
constexpr float kBotY = 164, kBotHeight = 152;
constexpr float kNotifyY = 332, kNotifyHeight = 130;
constexpr float kDataY = 478, kDataHeight = 132;
constexpr float kLeftEnd = kDataY + kDataHeight + kColumnGap;  // 626

constexpr float kRightX = 748;
constexpr float kRightMinWidth = 260;  // narrower than this, the right column is left out
constexpr float kGuideY = 58, kGuideHeight = 176;
constexpr float kCategoriesY = 250;

const ImVec2 kLanguageCaptionAt{20, 50};
const ImVec2 kLanguageComboAt{540, 44};
constexpr float kLanguageComboWidth = 140;
const ImVec2 kLanguageComboPadding{10, 4};

// The language names are the same in either interface language.
struct LanguageChoice {
    Lang lang;
    const char* name;
};
constexpr LanguageChoice kLanguages[] = {{Lang::Ru, "Русский"}, {Lang::En, "English"}};

void drawHeading() {
    ImGui::SetCursorPos(kHeadingAt);
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(tr(txt::SettingsTitle));
    ImGui::PopFont();
    ImGui::SameLine(0, kVersionGap);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + kVersionDrop);
    ImGui::PushFont(draw::smallFont());
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
    ImGui::TextUnformatted(trf(txt::VersionNumber, kProgramVersion).c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// The choice takes effect for every text fetched after it in this frame and is stored for the
// next start; choosing the language already in use stores it again.
void drawInterfaceCard(AppContext& app, ImVec2 p) {
    panelBox(ImGui::GetWindowDrawList(), p, kLeftWidth, kInterfaceHeight);
    cardTitle(p, txt::Interface);
    textAt(ImVec2(p.x + kLanguageCaptionAt.x, p.y + kLanguageCaptionAt.y), tr(txt::InterfaceLanguage),
           palette::kTextMuted);

    ImGui::SetCursorScreenPos(ImVec2(p.x + kLanguageComboAt.x, p.y + kLanguageComboAt.y));
    ImGui::SetNextItemWidth(kLanguageComboWidth);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, kLanguageComboPadding);
    const Lang current = currentLang();
    const char* preview = current == Lang::Ru ? kLanguages[0].name : kLanguages[1].name;
    if (ImGui::BeginCombo("##lang", preview)) {
        for (const LanguageChoice& choice : kLanguages) {
            if (ImGui::Selectable(choice.name, choice.lang == current)) {
                setLang(choice.lang);
                app.stores.settings->set("language", langCode(choice.lang));
            }
        }
        ImGui::EndCombo();
    }
    ImGui::PopStyleVar();
}

}  // namespace

void drawSettingsScreen(AppContext& app, SettingsScreenState& g) {
    // The page shows the content window's background, so the cards stand out from it.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("##settings_scroll", ImGui::GetContentRegionAvail(), false,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar);
    ImGui::PopStyleColor();
    const ImVec2 origin(ImGui::GetWindowPos().x - ImGui::GetScrollX(), ImGui::GetWindowPos().y - ImGui::GetScrollY());
    const float winW = ImGui::GetWindowWidth();
    const auto at = [&](float x, float y) { return ImVec2(origin.x + x, origin.y + y); };

    drawHeading();
    drawInterfaceCard(app, at(kLeftX, kInterfaceY));
    drawBotCard(app, g, at(kLeftX, kBotY), kLeftWidth, kBotHeight);
    drawNotifyCard(app, g, at(kLeftX, kNotifyY), kLeftWidth, kNotifyHeight);
    drawDataCard(app, at(kLeftX, kDataY), kLeftWidth, kDataHeight);

    float extent = kLeftEnd;
    if (winW - kRightX - kColumnGap > kRightMinWidth) {
        const float width = winW - kRightX - kColumnGap;
        drawBotGuideCard(at(kRightX, kGuideY), width, kGuideHeight);
        drawCategoriesCard(app, g, at(kRightX, kCategoriesY), width);
        // Counted after the task card, so a category it added or removed in this frame already
        // moves the money card.
        const float taskHeight = categoryCardHeight(catcache::all().size(), false);
        const float moneyY = kCategoriesY + taskHeight + kColumnGap;
        drawFinCategoriesCard(app, g, at(kRightX, moneyY), width);
        const float moneyHeight = categoryCardHeight(fincatcache::all().size(), true);
        extent = std::max(extent, moneyY + moneyHeight + kColumnGap);
    }

    ImGui::SetCursorPos(ImVec2(0, extent));
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::EndChild();

    drawCatDeleteDialog(app, g);
    drawFinCatDeleteDialog(app, g);
}

}  // namespace ui
