/*
 * Opens and closes the unpadded fixed bar windows on a given background, and draws their 1-pixel
 * rule.
 */
#include "ui/bar_window.h"

#include "ui/theme.h"

void beginBarWindow(const char* name, ImVec2 pos, ImVec2 size, std::uint32_t background) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::rgb(background));
    ImGui::Begin(name, nullptr, kFixedWindowFlags);
}

// End comes first, then the pops in reverse order of their pushes.
void endBarWindow() {
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void drawBarRule(ImVec2 a, ImVec2 b) {
    ImGui::GetWindowDrawList()->AddLine(a, b, ImGui::GetColorU32(theme::rgb(kBarRuleColour)), 1);
}
