#pragma once
// What the profiles screen shows from the store: the profiles' week counts, the groups with
// their members, and the active profile's watch rules with the day of everyone it watches. Read
// again only when the store, the profiles or the day moved, so a steady frame reads nothing and
// another thread's write shows in the next frame. GUI thread only.

#include <map>
#include <string>
#include <vector>

#include "store/group_repository.h"
#include "store/read_model.h"
#include "store/task_records.h"

struct AppContext;

namespace people {

struct FactsKey {
    std::vector<long long> personIds;  // the session's profiles, in its order
    long long activeId = -1;           // -1: no active profile
    std::string today;
    bool operator==(const FactsKey&) const = default;
};

struct Facts {
    std::map<long long, TaskStats> week;                  // each profile's, Monday to Sunday
    std::vector<ProfileGroup> groups;                     // as GroupRepository::all gives them
    std::map<long long, std::vector<long long>> members;  // each group's, ascending
    std::vector<WatchRule> rules;                         // the active profile's
    std::vector<long long> watched;                       // whom it watches, groups expanded
    std::map<long long, TaskStats> watchedToday;          // their counts today

    TaskStats weekOf(long long personId) const;
    const std::vector<long long>& membersOf(long long groupId) const;
};

using FactsModel = ReadModel<FactsKey, Facts>;

// The facts for the session as it is now. The reference holds until the next call: a piece that
// writes and then asks again gets what it wrote.
const Facts& facts(AppContext& app, FactsModel& model);

}  // namespace people
