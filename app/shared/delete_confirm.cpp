#include "app/shared/delete_confirm.h"

#include <imgui.h>

#include "ui/palette.h"
#include "ui/theme.h"
#include "core/strings.h"

namespace ui {
namespace {

constexpr float kWidth = 420;
const ImVec2 kDeleteSize{140, 30};
const ImVec2 kCloseSize{120, 30};

// The destructive button: its fill, the accent while pressed, its light text.
bool redButton(const char* label, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kRedDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(palette::kRedDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::rgb(palette::kRed));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kRedLight));
    const bool clicked = ImGui::Button(label, size);
    ImGui::PopStyleColor(4);
    return clicked;
}

}  // namespace

bool deleteConfirm(const std::string& name, const std::string& question) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));
    bool open = true;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::BeginPopupModal(name.c_str(), &open, kFlags)) return false;
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    const bool remove = redButton(tr(txt::Delete), kDeleteSize);
    ImGui::SameLine();
    if (ImGui::Button(tr(txt::Close), kCloseSize) || remove) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return remove;
}

}  // namespace ui
