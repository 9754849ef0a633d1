// The profile delete dialog: asks before the active profile goes with all its tasks, money and
// time entries. Afterwards the lowest remaining profile is active (or none), and its days are
// materialised.
#include <optional>

#include <fmt/format.h>

#include "app/app.h"
#include "app/screens/people_parts.h"
#include "app/screens/people_state.h"
#include "core/strings.h"

namespace {

constexpr Str kTitle{328};
constexpr Str kQuestion{329};
constexpr Str kDelete{103};
constexpr Str kClose{24};

constexpr float kWidth = 420;
const ImVec2 kDeleteSize{140, 30};
const ImVec2 kCloseSize{120, 30};

// The ID after ### stays fixed while the title follows the language, so opening and drawing name
// one popup.
std::string popupName() { return fmt::format("{}###deleteprofile", tr(kTitle)); }

}  // namespace

namespace people {

void drawDeleteDialog(App& app) {
    PeopleScreenState& g = app.peopleScreen;
    const std::string name = popupName();
    // The requested id is looked up first: a profile already gone opens nothing, and the request
    // is cleared either way.
    if (g.deleteRequest != 0) {
        if (const std::optional<Person> person = app.persons->get(g.deleteRequest)) {
            g.delId = person->id;
            g.delName = person->name;
            ImGui::OpenPopup(name.c_str());
        }
        g.deleteRequest = 0;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));
    bool open = true;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // Nothing is drawn while closed; the title bar's close box closes it without deleting.
    if (!ImGui::BeginPopupModal(name.c_str(), &open, kFlags)) return;
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(trf(kQuestion, g.delName).c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    pushRedButton();
    const bool remove = ImGui::Button(tr(kDelete), kDeleteSize);
    popButtonLook();
    // refreshPeople must come before ensureMaterialized. It takes the stored active id when that
    // profile remains, else the first profile, else -1. ensureMaterialized then materialises for
    // that id and does nothing when no profile is left.
    if (remove) {
        app.persons->remove(g.delId);
        app.refreshPeople();
        app.ensureMaterialized();
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(tr(kClose), kCloseSize)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace people
