// What every card of the settings screen looks like: background, title, fonts, placed texts.
#include "app/settings/settings_cards.h"

#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ui::settings {
namespace {

const ImVec2 kTitleOffset{20, 14};

}  // namespace

// The card corner at (300, 50) puts the title at (320, 64), drawn with the semibold font.
void cardTitle(ImVec2 cardPos, Str title) {
    textAt(ImVec2(cardPos.x + kTitleOffset.x, cardPos.y + kTitleOffset.y), tr(title), palette::kText, draw::semiboldFont());
}

namespace {

// Hover reuses the fill colour, so the button changes only while pressed. These four pushes are
// the count kButtonColours tells callers to pop.
void pushButtonColours(std::uint32_t fill, std::uint32_t pressed, std::uint32_t text) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::rgb(pressed));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(text));
}

}  // namespace

void pushGreenButton() { pushButtonColours(palette::kGreenDeep, palette::kGreen, palette::kGreenLight); }

void pushRedButton() { pushButtonColours(palette::kRedDeep, palette::kRed, palette::kRedLight); }

// Moves the cursor, so the caller's next widget follows this text. Font then colour are pushed and
// popped in reverse to keep ImGui's stacks balanced. A null font skips both its push and its pop.
void textAt(ImVec2 pos, const char* text, std::uint32_t colour, ImFont* font) {
    ImGui::SetCursorScreenPos(pos);
    if (font) ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(colour));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
}

}  // namespace ui::settings
