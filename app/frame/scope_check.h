#pragma once
// The top bar's check of the finance or time screen's group scope against the active profile's
// groups, done before either screen reads the scope in the same frame.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/group_repository.h"

// The groups the top bar checks a scope against and offers: the active profile's, and every
// group for their names. Kept in the frame until the store or the profile moves.
struct ScopeGroups {
    std::vector<long long> ids;     // the active profile's groups
    std::vector<ProfileGroup> all;  // every group
};

// Which of the two selectors decides what the screen shows, and is drawn highlighted.
enum class ScopeHighlight { none, profile, scope };

struct ScopeCheck {
    ScopeHighlight highlight = ScopeHighlight::none;
    std::string scopeName;  // the scope's group name while one is set
};

// Resets scope to -1 when it no longer names one of groupIds (the active profile's groups) or a
// group that still exists; groupName gives a group's name by id, empty when it is gone (asked
// only for a scope in the list). hasProfiles false: no profile, no groups, scope -1.
ScopeCheck checkGroupScope(long long& scope, bool hasProfiles, const std::vector<long long>& groupIds,
                           const std::function<std::optional<std::string>(long long)>& groupName);
