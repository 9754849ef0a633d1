/*
 * Checks a screen's group scope against the active profile's groups, resets it to -1 whenever it
 * cannot stand, and says which selector to highlight.
 */
#include "app/frame/scope_check.h"

#include <algorithm>

ScopeCheck checkGroupScope(long long& scope, bool hasProfiles, const std::vector<long long>& groupIds,
                           const std::function<std::optional<std::string>(long long)>& groupName) {
    if (!hasProfiles) {
        scope = -1;
        return {};
    }
    // When the profile has no groups, neither selector is highlighted.
    const ScopeCheck profileDecides{groupIds.empty() ? ScopeHighlight::none : ScopeHighlight::profile, {}};
    if (scope == -1) return profileDecides;
    if (std::find(groupIds.begin(), groupIds.end(), scope) == groupIds.end()) {
        scope = -1;
        return profileDecides;
    }
    std::optional<std::string> name = groupName(scope);
    if (!name) {
        scope = -1;
        return profileDecides;
    }
    return {ScopeHighlight::scope, std::move(*name)};
}
