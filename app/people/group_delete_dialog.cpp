// The group delete question, asked from a group's actions menu: the group goes with its
// memberships and the watch rules on it; the profiles stay.
#include <algorithm>

#include <fmt/format.h>

#include "app/app.h"
#include "app/shared/delete_confirm.h"
#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/strings.h"
#include "store/group_repository.h"
#include "ui/toasts.h"

namespace {

std::string popupName() { return fmt::format("{}###deletegroup", tr(txt::DeleteGroupQuestion)); }

}  // namespace

namespace people {

void drawGroupDeleteDialog(App& app) {
    PeopleScreenState& g = app.peopleScreen;
    const std::string name = popupName();
    if (g.groupDeleteRequest != 0) {
        const std::vector<ProfileGroup> groups = app.groups->all();
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const ProfileGroup& each) { return each.id == g.groupDeleteRequest; });
        if (group != groups.end()) {
            g.groupDelId = group->id;
            g.groupDelName = group->name;
            ImGui::OpenPopup(name.c_str());
        }
        g.groupDeleteRequest = 0;
    }
    if (ui::deleteConfirm(name, trf(txt::GroupDeleteWarning, g.groupDelName))) {
        app.groups->remove(g.groupDelId);
        // Group ids are given again: neither the filter nor a screen's scope may pass on to a
        // later group.
        if (g.groupFilter == g.groupDelId) g.groupFilter = 0;
        if (app.financeGroupScope == g.groupDelId) app.financeGroupScope = -1;
        if (app.timeGroupScope == g.groupDelId) app.timeGroupScope = -1;
        ui::toasts::push(trf(txt::GroupDeleted, g.groupDelName), "", true, 0);
    }
}

}  // namespace people
