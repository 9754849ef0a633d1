// The groups editor of the profiles screen: a field that creates a group, then one row per
// group with its member count. A click on a row filters the profile list to the group's members
// (a second click, or the chip's cross, clears it); a right click opens the group's actions:
// add a profile, rename, notifications about its members for the active profile, delete.
// Members leave a group by the cross on their row in the filtered list.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include <fmt/format.h>

#include "app/context.h"
#include "app/shared/profile_name.h"
#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/strings.h"
#include "core/text_buffer.h"
#include "core/text_format.h"
#include "store/group_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"
#include "ui/widgets.h"

namespace {

// The target kind a watch rule on a group carries: drawMemberNotices matches rules on it and
// writes it through upsertWatch.
constexpr const char* kGroupKind = "group";
// The row loop opens this popup and drawGroupMenu begins it, both inside the same child window, so
// both use the same ID stack.
constexpr const char* kMenu = "##groupmenu";

constexpr float kFieldTop = 52;
constexpr float kListTop = 92;
constexpr float kAddWidth = 90;
constexpr float kRowHeight = 40;
// Rows are 40 tall but set 44 apart, which leaves a 4-pixel gap between them.
constexpr float kRowStep = 44;
constexpr float kRowRounding = 8;
constexpr float kSmallSize = 13;
constexpr float kFootnoteMargin = 20;
constexpr float kRenameWidth = 180;

void drawNewGroupField(AppContext& app, PeopleScreenState& g, ImVec2 at, float w) {
    ImGui::SetCursorScreenPos(at);
    // The field leaves room for the Add button and the 8-pixel gap SameLine puts before it.
    ImGui::SetNextItemWidth(w - kAddWidth - 8);
    const bool entered = ImGui::InputTextWithHint(
        "##newgroup", tr(txt::GroupName), g.newGroupName, sizeof g.newGroupName,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit,
        people::nameLenCb, g.newGroupName);
    ImGui::SameLine(0, 8);
    people::pushGreenButton();
    const bool pressed = ImGui::Button(fmt::format("+ {}", tr(txt::Add)).c_str(), ImVec2(kAddWidth, 0));
    people::popButtonLook();
    // Enter in the field and a press of the button both create the group.
    if (!entered && !pressed) return;
    const std::string name = cleanProfileName(g.newGroupName);
    // A name that cleans down to nothing creates no group and leaves the field as typed.
    if (name.empty()) return;
    app.stores.groups->create(name);
    // The field is emptied only after the group was made.
    g.newGroupName[0] = '\0';
    ui::toasts::push(trf(txt::GroupCreated, name), "", true, 0);
}

// The profiles that are not yet members, to add.
void drawAddMenu(AppContext& app, const ProfileGroup& group, const std::vector<long long>& members) {
    if (!ImGui::BeginMenu(tr(txt::AddProfileEllipsis))) return;
    ImGui::TextDisabled("%s", trf(txt::AddToGroup, group.name).c_str());
    bool any = false;
    for (const Person& person : app.session.people()) {
        // binary_search needs members in ascending order, which Facts keeps for each group.
        if (std::binary_search(members.begin(), members.end(), person.id)) continue;
        any = true;
        // The profile's id scopes each entry, so two profiles with the same name stay separate
        // items.
        ImGui::PushID(fmt::format("{}", person.id).c_str());
        if (widgets::listEntry(person.name, false)) app.stores.groups->setMembership(group.id, person.id, true);
        ImGui::PopID();
    }
    if (!any) ImGui::TextDisabled("%s", tr(txt::NoOneToAdd));
    ImGui::EndMenu();
}

// Whether the active profile hears about the group's members (a watch rule on the group).
void drawMemberNotices(AppContext& app, const ProfileGroup& group, const std::vector<WatchRule>& rules) {
    const Person* me = app.session.activePerson();
    // Without an active profile there is no one to watch for, so no checkbox is drawn.
    if (!me) return;
    const long long watcher = me->id;
    // The box's state is worked out again every frame from the active profile's rules and is never
    // stored.
    bool watching = std::any_of(rules.begin(), rules.end(), [&](const WatchRule& rule) {
        return rule.target_kind == kGroupKind && rule.target_id == group.id;
    });
    // Checkbox has already flipped watching, so the new state is what gets written.
    if (ImGui::Checkbox(tr(txt::MemberNotifications), &watching))
        app.stores.groups->upsertWatch(watcher, kGroupKind, group.id, watching, watching);
}

void drawGroupMenu(AppContext& app, PeopleScreenState& g, const people::Facts& facts) {
    const std::vector<ProfileGroup>& groups = facts.groups;
    if (!ImGui::BeginPopup(kMenu)) return;
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const ProfileGroup& each) { return each.id == g.menuGroupId; });
    // The group can vanish while its menu is open; the menu then closes itself, and EndPopup still
    // pairs with the BeginPopup that succeeded.
    if (group == groups.end()) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    drawAddMenu(app, *group, facts.membersOf(group->id));
    ImGui::Separator();
    ImGui::SetNextItemWidth(kRenameWidth);
    const bool entered = ImGui::InputText(
        "##rename", g.renameBuf, sizeof g.renameBuf,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit,
        people::nameLenCb, g.renameBuf);
    ImGui::SameLine();
    if (ImGui::Button(tr(txt::Save)) || entered) {
        const std::string name = cleanProfileName(g.renameBuf);
        // A rename that cleans to an empty name is ignored, and the group keeps its old name.
        if (!name.empty()) app.stores.groups->rename(group->id, name);
    }
    drawMemberNotices(app, *group, facts.rules);
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kRed));
    // This only records the request; the group delete dialog asks the question and does the
    // removal.
    if (ImGui::Selectable(tr(txt::DeleteGroup))) g.groupDeleteRequest = group->id;
    ImGui::PopStyleColor();
    ImGui::EndPopup();
}

// One group's row; true when it was right-clicked.
bool drawGroupRow(PeopleScreenState& g, const ProfileGroup& group, std::size_t memberCount, float r) {
    const bool filtering = g.groupFilter == group.id;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::PushID(fmt::format("{}", group.id).c_str());
    // A click on the filtered row sets the filter to 0, which means no filter; a click on any
    // other row switches the filter to that group.
    if (ImGui::InvisibleButton("##group", ImVec2(r, kRowHeight))) g.groupFilter = filtering ? 0 : group.id;
    // This checks the invisible button just submitted, so it reports a right click on this row
    // only.
    const bool rightClicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    if (filtering) {
        draw->AddRectFilled(p, ImVec2(p.x + r, p.y + kRowHeight), theme::rgbU32(palette::kGreenDeep), kRowRounding);
        draw->AddRect(p, ImVec2(p.x + r, p.y + kRowHeight), theme::rgbU32(palette::kGreen), kRowRounding, 0, 1.0f);
    } else if (hovered) {
        draw->AddRectFilled(p, ImVec2(p.x + r, p.y + kRowHeight), theme::rgbU32(palette::kControlBg), kRowRounding);
    }
    // Names are clipped 8 pixels before the row's right end, so a long name does not spill out of
    // the row.
    const ImVec4 clip(p.x, p.y, p.x + r - 8, p.y + kRowHeight);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + 12, p.y + 4),
                  theme::rgbU32(filtering ? palette::kGreenLight : palette::kText), group.name.c_str(), nullptr, 0, &clip);
    const std::string members = widgets::memberCountText(int(memberCount));
    draw->AddText(draw::smallFont(), kSmallSize, ImVec2(p.x + 12, p.y + 22), theme::rgbU32(palette::kTextMuted), members.c_str());
    // The cursor is moved to the next row's top, 44 below this one, whatever spacing the invisible
    // button added.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + kRowStep));
    return rightClicked;
}

void drawFootnote(const PeopleScreenState& g, ImVec2 pos, float w, float h, const std::vector<ProfileGroup>& groups) {
    std::string text = tr(txt::GroupsHint);
    for (const ProfileGroup& group : groups) {
        // If the filter matches no group, the general hint stays.
        if (group.id == g.groupFilter) text = trf(txt::ShowingMembersOf, group.name) + " " + tr(txt::CrossRemovesFromGroup);
    }
    const float wrap = w - 2 * kFootnoteMargin;
    // The text is measured with its wrap so that its last line ends kFootnoteMargin above the
    // card's bottom.
    const ImVec2 size = draw::smallFont()->CalcTextSizeA(kSmallSize, FLT_MAX, wrap, text.c_str());
    ImGui::GetWindowDrawList()->AddText(draw::smallFont(), kSmallSize,
                                        ImVec2(pos.x + kFootnoteMargin, pos.y + h - kFootnoteMargin - size.y),
                                        theme::rgbU32(palette::kTextFaint), text.c_str(), nullptr, wrap);
}

}  // namespace

namespace people {

void drawGroupsCard(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h) {
    panelBox(ImGui::GetWindowDrawList(), pos, w, h);
    cardTitle(pos, tr(txt::Groups));
    drawNewGroupField(app, g, ImVec2(pos.x + 20, pos.y + kFieldTop), w - 40);

    // The field may have made a group; facts re-read the store when it moved, so the new group
    // shows in this same frame.
    const Facts& read = facts(app, g.facts);  // after the field, which may have made a group
    const std::vector<ProfileGroup>& groups = read.groups;
    ImGui::SetCursorScreenPos(ImVec2(pos.x + 12, pos.y + kListTop));
    // Example: a card 200 tall gives 200 - 92 - 64 = 44, so the list still gets 60.
    const float listHeight = std::max(60.0f, h - kListTop - 64);
    if (ImGui::BeginChild("##groups", ImVec2(w - 24, listHeight), false)) {
        for (const ProfileGroup& group : groups) {
            if (!drawGroupRow(g, group, read.membersOf(group.id).size(), w - 32)) continue;
            // The rename buffer is filled only on the right click, so typing in the menu is not
            // overwritten in later frames.
            g.menuGroupId = group.id;
            su::copyToBuffer(g.renameBuf, group.name);
            ImGui::OpenPopup(kMenu);
        }
        // The last row left the cursor below the list; an item placed there makes the child's
        // content reach it.
        if (!groups.empty()) ImGui::Dummy(ImVec2(0, 0));
        drawGroupMenu(app, g, read);
    }
    // EndChild pairs with BeginChild whether or not that returned true.
    ImGui::EndChild();
    drawFootnote(g, pos, w, h, groups);
}

}  // namespace people
