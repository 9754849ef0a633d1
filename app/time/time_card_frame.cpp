// What the time screen's cards share: the card background and the text measures.
#include <cfloat>

#include "app/time/time_cards.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace timescreen {
namespace {


}  // namespace

ImU32 packed(std::uint32_t rgb, float alpha) {
    ImVec4 colour = theme::rgb(rgb);
    colour.w = alpha;
    return ImGui::GetColorU32(colour);
}

ImFont* smallFont() { return theme::fontSmall ? theme::fontSmall : ImGui::GetFont(); }

float textWidth(ImFont* font, float size, const std::string& text) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str(), text.c_str() + text.size()).x;
}

}  // namespace timescreen
