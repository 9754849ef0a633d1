// The profile delete dialog: asks before the active profile goes with all its tasks, money and
// time entries. Afterwards the lowest remaining profile is active (or none), and its days are
// materialised.
#include <optional>

#include <fmt/format.h>

#include "app/context.h"
#include "app/shared/delete_confirm.h"
#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/strings.h"

namespace {

std::string popupName() { return fmt::format("{}###deleteprofile", tr(txt::DeleteProfile)); }

}  // namespace

namespace people {

void drawDeleteDialog(AppContext& app, PeopleScreenState& g) {
    const auto load = [&](long long id, std::string& name) {
        const std::optional<Person> person = app.stores.persons->get(id);
        if (person) name = person->name;
        return person.has_value();
    };
    const auto question = [](const std::string& name) { return trf(txt::DeleteProfileQuestion, name); };
    if (ui::deleteConfirm(g.deleteProfile, g.deleteRequest, popupName(), load, question)) {
        app.stores.persons->remove(g.deleteProfile.key());
        app.services.refreshPeople();
        app.services.ensureMaterialized();
    }
}

}  // namespace people
