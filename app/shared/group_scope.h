#pragma once
// What the finance and time screens need to show a group of profiles instead of the active one:
// the group scope resolved to a name and members, profile names for tagging rows, and the
// members card that ranks the members by one value each with a bar and lets a click on a name
// switch to that profile. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "core/strings.h"
#include "store/read_model.h"

struct AppContext;

namespace widgets {

struct GroupScope {
    bool ok = false;                    // the group exists, has a name and at least one member
    long long id = -1;                  // the group's id when ok, else -1
    std::string name;                   // set whenever the group was found with a name
    std::vector<long long> memberIds;   // ascending; empty unless found with a name
};

struct MemberRow {
    long long personId = -1;
    std::int64_t value = 0;             // ranks the row and sets its bar (kopecks, minutes…)
    std::string valueText;              // the value as the caller shows it
    ImVec4 valueColour{1, 1, 1, 1};
};

// The scope behind a group id (-1 = none): two store reads, nothing written. A scope that is
// not -1 and not ok is no longer usable: the screens set it back to -1.
GroupScope resolveGroup(AppContext& app, long long groupId);

// resolveGroup's answer, kept until the store or the id moves: a steady frame reads nothing.
using KeptGroupScope = ReadModel<long long, GroupScope>;
GroupScope resolveGroup(AppContext& app, KeptGroupScope& kept, long long groupId);

// The name of the profile in the app's list; "?" for an id it does not hold.
std::string personName(const AppContext& app, long long personId);

// Draws the card at (x, y) from the current window's top-left, w by h: title, hint and a list
// (child childId) of the rows, largest value first, each with a dot, the name, a bar and its
// value text. A click on a listed profile's name makes it the active profile.
void membersCard(AppContext& app, const char* childId, Str title, const std::vector<MemberRow>& rows, float x, float y,
                 float w, float h);

// The rows largest value first; rows of equal value keep the caller's order.
std::vector<MemberRow> rankMembers(const std::vector<MemberRow>& rows);
// The bar of one row: value / maxValue of the bar area (maxValue = the largest value, at least
// 1); 0 when no bar is drawn (a value of 0 or below, or half a pixel at most).
float memberBarLength(std::int64_t value, std::int64_t maxValue, float barArea);

}  // namespace widgets
