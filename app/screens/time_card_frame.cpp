// What the time screen's cards share: the card background and the text measures.
#include <cfloat>

#include "app/screens/time_cards.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace timescreen {
namespace {

// The corner radius shared by a card's fill and its outline, so the outline follows the fill's
// rounded corners.
constexpr float kCardRounding = 10;
constexpr float kOutline = 1;

}  // namespace

// Takes 0xRRGGBB through theme::rgb, replaces only the alpha, then packs it with GetColorU32,
// which also scales the alpha by the style's global alpha.
ImU32 packed(std::uint32_t rgb, float alpha) {
    ImVec4 colour = theme::rgb(rgb);
    colour.w = alpha;
    return ImGui::GetColorU32(colour);
}

void panelBox(ImDrawList* draw, ImVec2 pos, float w, float h) {
    const ImVec2 end(pos.x + w, pos.y + h);
    draw->AddRectFilled(pos, end, packed(palette::kPanelBg), kCardRounding);
    draw->AddRect(pos, end, packed(palette::kRule), kCardRounding, 0, kOutline);
}

// Falls back to the current font while the theme's small font is not loaded.
ImFont* smallFont() { return theme::fontSmall ? theme::fontSmall : ImGui::GetFont(); }

float textWidth(ImFont* font, float size, const std::string& text) {
    // A wrap width of 0 means no wrapping. The end pointer bounds the measure to text.size()
    // bytes, and only the width is returned.
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str(), text.c_str() + text.size()).x;
}

}  // namespace timescreen
