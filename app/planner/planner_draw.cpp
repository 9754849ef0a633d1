#include "app/planner/planner_draw.h"

#include <cfloat>

#include "ui/palette.h"
#include "ui/theme.h"

namespace planner {

ImFont* smallFont() { return theme::fontSmall ? theme::fontSmall : ImGui::GetFont(); }

ImFont* semiboldFont() { return theme::fontSemibold ? theme::fontSemibold : ImGui::GetFont(); }

ImU32 colourU32(std::uint32_t rgb, float alpha) {
    ImVec4 colour = theme::rgb(rgb);
    colour.w = alpha;
    return ImGui::GetColorU32(colour);
}

float textWidth(ImFont* font, const std::string& text) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

void drawText(ImDrawList* drawList, ImFont* font, ImVec2 pos, ImU32 colour, const std::string& text,
              const ImVec4* clip) {
    if (!clip) {
        drawList->AddText(font, font->FontSize, pos, colour, text.data(), text.data() + text.size());
        return;
    }
    const ImVec2 min = drawList->GetClipRectMin();
    const ImVec2 max = drawList->GetClipRectMax();
    const ImVec4 inside(std::max(clip->x, min.x), std::max(clip->y, min.y), std::min(clip->z, max.x),
                        std::min(clip->w, max.y));
    drawList->AddText(font, font->FontSize, pos, colour, text.data(), text.data() + text.size(), 0, &inside);
}

bool greenButton(const char* label, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(palette::kGreen));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kGreenLight));
    const bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleColor(3);
    return pressed;
}

}  // namespace planner
