/*
 * Draws a frameless text button as an invisible hit area with its label painted over it.
 */
#include "ui/flat_button.h"

#include "ui/bar_window.h"
#include "ui/theme.h"

namespace {

constexpr float kPadX = 4;
constexpr float kPadY = 3;

}  // namespace

bool flatButton(const char* id, const char* label, ImVec4 colour) {
    const ImVec2 text = ImGui::CalcTextSize(label, nullptr, false);
    // The hit area is the unwrapped label plus padding on both sides: a 40 by 16 label gives a 48
    // by 22 button.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(text.x + 2 * kPadX, text.y + 2 * kPadY));
    const ImVec4 ink = ImGui::IsItemHovered() ? theme::rgb(kBarBright) : ImVec4(colour.x, colour.y, colour.z, 1);
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + kPadX, at.y + kPadY), ImGui::GetColorU32(ink), label);
    return clicked;
}
