// The group delete question, asked from a group's actions menu: the group goes with its
// memberships and the watch rules on it; the profiles stay.
#include <algorithm>

#include <fmt/format.h>

#include "app/context.h"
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

void drawGroupDeleteDialog(AppContext& app, PeopleScreenState& g) {
    const auto load = [&](long long id, std::string& name) {
        const std::vector<ProfileGroup> groups = app.stores.groups->all();
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&](const ProfileGroup& each) { return each.id == id; });
        if (group != groups.end()) name = group->name;
        return group != groups.end();
    };
    const auto question = [](const std::string& name) { return trf(txt::GroupDeleteWarning, name); };
    if (ui::deleteConfirm(g.deleteGroup, g.groupDeleteRequest, popupName(), load, question)) {
        const long long id = g.deleteGroup.key();
        app.stores.groups->remove(id);
        // Group ids are given again: neither the filter nor a screen's scope may pass on to a
        // later group.
        if (g.groupFilter == id) g.groupFilter = 0;
        app.services.forgetGroupScope(id);
        ui::toasts::push(trf(txt::GroupDeleted, g.deleteGroup.data()), "", true, 0);
    }
}

}  // namespace people
