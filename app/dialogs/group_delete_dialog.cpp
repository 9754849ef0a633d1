// The group delete question, asked from a group's actions menu: the group goes with its
// memberships and the watch rules on it; the profiles stay.
#include <algorithm>

#include <fmt/format.h>

#include "app/app.h"
#include "app/screens/people_parts.h"
#include "app/screens/people_state.h"
#include "core/strings.h"
#include "store/group_repository.h"
#include "ui/toasts.h"

namespace {

constexpr Str kTitle{313};
constexpr Str kQuestion{314};
constexpr Str kDeleted{316};
constexpr Str kDelete{103};
constexpr Str kClose{24};

constexpr float kWidth = 420;
const ImVec2 kDeleteSize{140, 30};
const ImVec2 kCloseSize{120, 30};

// The part after ### is the popup's ID, so OpenPopup and BeginPopupModal match whatever language
// the title is shown in.
std::string popupName() { return fmt::format("{}###deletegroup", tr(kTitle)); }

}  // namespace

namespace people {

void drawGroupDeleteDialog(App& app) {
    PeopleScreenState& g = app.peopleScreen;
    const std::string name = popupName();
    // A nonzero request is checked against the current groups: an id no longer among them opens
    // nothing. The request is cleared either way, so it opens the popup at most once.
    if (g.groupDeleteRequest != 0) {
        const std::vector<ProfileGroup> groups = app.groups->all();
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const ProfileGroup& each) { return each.id == g.groupDeleteRequest; });
        if (group != groups.end()) {
            // The id and name are kept in the screen state, so the question and the removal use
            // the group as it was when the popup opened.
            g.groupDelId = group->id;
            g.groupDelName = group->name;
            ImGui::OpenPopup(name.c_str());
        }
        g.groupDeleteRequest = 0;
    }
    // Set every frame; ImGuiCond_Appearing centres it only when it appears, and height 0 lets it
    // fit the wrapped question.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));
    bool open = true;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // Nothing is drawn while closed; the title bar's close box closes it without removing
    // anything.
    if (!ImGui::BeginPopupModal(name.c_str(), &open, kFlags)) return;
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(trf(kQuestion, g.groupDelName).c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    pushRedButton();
    const bool remove = ImGui::Button(tr(kDelete), kDeleteSize);
    popButtonLook();
    // Removal comes first. Then the filter goes back to 0 and each scope that named this group
    // goes back to -1, and a toast names the group.
    if (remove) {
        app.groups->remove(g.groupDelId);
        // Group ids are given again: neither the filter nor a screen's scope may pass on to a
        // later group.
        if (g.groupFilter == g.groupDelId) g.groupFilter = 0;
        if (app.financeGroupScope == g.groupDelId) app.financeGroupScope = -1;
        if (app.timeGroupScope == g.groupDelId) app.timeGroupScope = -1;
        ui::toasts::push(trf(kDeleted, g.groupDelName), "", true, 0);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(tr(kClose), kCloseSize)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace people
