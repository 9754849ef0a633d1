/*
 * Gathers everything the profiles screen shows from the store in one read and hands it out through
 * a read model. The model's key is the session's profile ids, the active profile and today's date.
 * facts() builds that key on every call. The model calls readFacts only when the key or the store
 * has moved. The lookups on Facts return empty values for ids absent from its maps.
 */
#include "app/people/people_facts.h"

#include "app/context.h"
#include "core/date.h"
#include "store/task_repository.h"

namespace people {
namespace {

Facts readFacts(AppContext& app, const FactsKey& key) {
    Facts read;
    const std::string monday = date::firstDayOfWeek(key.today);
    // Each profile's week runs from the Monday of today's week to that Monday plus six days.
    for (long long id : key.personIds) read.week[id] = app.stores.tasks->statsForRange(id, monday, date::addDays(monday, 6));
    read.groups = app.stores.groups->all();
    for (const ProfileGroup& group : read.groups) read.members[group.id] = app.stores.groups->membersOf(group.id);
    // With no active profile, rules, watched and watchedToday stay empty.
    if (key.activeId == -1) return read;
    read.rules = app.stores.groups->watchesOf(key.activeId);
    read.watched = app.stores.groups->watchedPersonIds(key.activeId);
    for (long long id : read.watched) read.watchedToday[id] = app.stores.tasks->statsForRange(id, key.today, key.today);
    return read;
}

}  // namespace

TaskStats Facts::weekOf(long long personId) const {
    const auto found = week.find(personId);
    return found == week.end() ? TaskStats{} : found->second;
}

const std::vector<long long>& Facts::membersOf(long long groupId) const {
    // A static empty vector lets a group without an entry still get a reference that outlives the
    // call.
    static const std::vector<long long> none;
    const auto found = members.find(groupId);
    return found == members.end() ? none : found->second;
}

const Facts& facts(AppContext& app, FactsModel& model) {
    FactsKey key;
    for (const Person& person : app.session.people()) key.personIds.push_back(person.id);
    const Person* active = app.session.activePerson();
    key.activeId = active ? active->id : -1;
    // Today is part of the key, so the first call after midnight reads again.
    key.today = date::today();
    return model.get(*app.stores.db, key, [&app](const FactsKey& inputs) { return readFacts(app, inputs); });
}

}  // namespace people
