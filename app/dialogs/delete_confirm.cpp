/*
 * Draws a delete question as a centred modal that the caller has opened under the same name with
 * ImGui::OpenPopup, and reports whether deletion was chosen.
 */
#include "app/dialogs/delete_confirm.h"

#include <imgui.h>

#include "app/screens/people_parts.h"
#include "core/strings.h"

namespace people {
namespace {

constexpr Str kDelete{103};
constexpr Str kClose{24};
constexpr float kWidth = 420;
const ImVec2 kDeleteSize{140, 30};
const ImVec2 kCloseSize{120, 30};

}  // namespace

bool deleteConfirm(const std::string& name, const std::string& question) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));
    bool open = true;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // Returns false on every frame the popup is not open; the title bar's close box, bound to
    // open, closes it with nothing deleted.
    if (!ImGui::BeginPopupModal(name.c_str(), &open, kFlags)) return false;
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    pushRedButton();
    const bool remove = ImGui::Button(tr(kDelete), kDeleteSize);
    popButtonLook();
    ImGui::SameLine();
    // Either button closes the popup, but true comes back only on the frame Delete is pressed, so
    // the caller deletes once.
    if (ImGui::Button(tr(kClose), kCloseSize) || remove) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return remove;
}

}  // namespace people
