/*
 * Draws the inside of a delete confirmation and gives its look: the question wrapped at the
 * window's edge, a red Delete and a plain Close. deleteConfirmLook sets a width of 420 and a
 * height of 0, applied with ImGuiCond_Appearing, and the deleteConfirm template in the header uses
 * both.
 */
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
    // Pops exactly the four colours pushed above, so the Close button drawn next keeps the theme's
    // own colours.
    ImGui::PopStyleColor(4);
    return clicked;
}

}  // namespace

ModalLook deleteConfirmLook() { return {ImVec2(kWidth, 0), ImGuiCond_Appearing}; }

bool drawDeleteQuestion(const std::string& question, bool& closed) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    const bool remove = redButton(tr(txt::Delete), kDeleteSize);
    ImGui::SameLine();
    // Delete also counts as closing, so the caller closes the dialog on either button and acts
    // only on the returned remove.
    closed = ImGui::Button(tr(txt::Close), kCloseSize) || remove;
    return remove;
}

}  // namespace ui
