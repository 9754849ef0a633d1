/*
 * Draws the planner's green action button: three style colours are pushed around a plain ImGui
 * button and popped right after, leaving the style stack as found.
 */
#include "app/planner/planner_draw.h"

#include "ui/palette.h"
#include "ui/theme.h"

namespace planner {

bool greenButton(const char* label, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(palette::kGreen));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kGreenLight));
    const bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleColor(3);
    return pressed;
}

}  // namespace planner
