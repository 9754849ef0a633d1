// The profile delete dialog: asks before the active profile goes with all its tasks, money and
// time entries. Afterwards the lowest remaining profile is active (or none), and its days are
// materialised.
#include <optional>

#include <fmt/format.h>

#include "app/app.h"
#include "app/shared/delete_confirm.h"
#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/strings.h"

namespace {

std::string popupName() { return fmt::format("{}###deleteprofile", tr(txt::DeleteProfile)); }

}  // namespace

namespace people {

void drawDeleteDialog(App& app) {
    PeopleScreenState& g = app.peopleScreen;
    const std::string name = popupName();
    if (g.deleteRequest != 0) {
        if (const std::optional<Person> person = app.persons->get(g.deleteRequest)) {
            g.delId = person->id;
            g.delName = person->name;
            ImGui::OpenPopup(name.c_str());
        }
        g.deleteRequest = 0;
    }
    if (ui::deleteConfirm(name, trf(txt::DeleteProfileQuestion, g.delName))) {
        app.persons->remove(g.delId);
        app.refreshPeople();
        app.ensureMaterialized();
    }
}

}  // namespace people
