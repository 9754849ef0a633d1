// The new-profile dialog: a name field and Create / Close (App::drawPersonModal). An ordinary
// window over the screens, not a blocking modal.
#include <cfloat>

#include <fmt/format.h>

#include "app/app.h"
#include "app/shared/profile_name.h"
#include "core/strings.h"
#include "ui/widgets.h"

namespace {

constexpr float kWidth = 380;
constexpr float kButtonWidth = 140;

// Refuses every character once the field holds the most a name may have. A paste can still
// bring more; Create cuts it back.
int nameFilter(ImGuiInputTextCallbackData* data) {
    const auto* buffer = static_cast<const char*>(data->UserData);
    return widgets::editedFieldText(buffer).size() >= kMaxProfileNameChars ? 1 : 0;
}

}  // namespace

void App::drawPersonModal() {
    if (!showNewPersonModal) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));  // the height fits the content
    // The id stays when the language changes.
    const std::string title = fmt::format("{}###newperson", tr(txt::NewProfile));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(title.c_str(), &showNewPersonModal, kFlags)) {
        ImGui::TextUnformatted(tr(txt::Name));
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##name", newPersonName, sizeof newPersonName, ImGuiInputTextFlags_CallbackCharFilter,
                         nameFilter, newPersonName);
        ImGui::Spacing();
        if (ImGui::Button(tr(txt::Create), ImVec2(kButtonWidth, 0))) {
            const std::string name = cleanProfileName(newPersonName);
            if (!name.empty()) {
                createPerson(name);
                newPersonName[0] = '\0';
                showNewPersonModal = false;
            }
        }
        ImGui::SameLine();
        if (ImGui::Button(tr(txt::Close), ImVec2(kButtonWidth, 0))) showNewPersonModal = false;
    }
    ImGui::End();
}
