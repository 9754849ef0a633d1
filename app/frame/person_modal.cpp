#include "app/frame/person_modal.h"

#include <cfloat>

#include <fmt/format.h>

#include "app/context.h"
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

void NewProfileWindow::draw(AppContext& app) {
    if (!shown) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));  // the height fits the content
    // The id stays when the language changes.
    const std::string title = fmt::format("{}###newperson", tr(txt::NewProfile));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(title.c_str(), &shown, kFlags)) {
        ImGui::TextUnformatted(tr(txt::Name));
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##name", name, sizeof name, ImGuiInputTextFlags_CallbackCharFilter, nameFilter, name);
        ImGui::Spacing();
        if (ImGui::Button(tr(txt::Create), ImVec2(kButtonWidth, 0))) {
            const std::string cleaned = cleanProfileName(name);
            if (!cleaned.empty()) {
                app.services.createPerson(cleaned);
                name[0] = '\0';
                shown = false;
            }
        }
        ImGui::SameLine();
        if (ImGui::Button(tr(txt::Close), ImVec2(kButtonWidth, 0))) shown = false;
    }
    ImGui::End();
}
