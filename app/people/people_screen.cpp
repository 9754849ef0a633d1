// The profiles screen: four columns (the profile list, the groups editor, the watch-rule editor
// and the active profile's card), then its dialogs. The list: a search over the names, the
// group filter's chip, one row per profile with its week's progress and Telegram dot, and the
// new-profile button.
#include <algorithm>

#include <fmt/format.h>

#include "app/context.h"
#include "app/people/people_screen.h"
#include "app/people/people_parts.h"
#include "core/search_fold.h"
#include "core/strings.h"
#include "store/group_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace {

const ImVec2 kTitleAt{24, 26};
// The columns start 58 px down the window, below the screen title drawn at kTitleAt.
constexpr float kColumnsTop = 58;
constexpr float kBottomMargin = 14;
constexpr float kLeftMargin = 24;
constexpr float kColumnGap = 10;
constexpr int kColumns = 4;

constexpr float kRowHeight = 44;
// Rows are 44 px tall but placed 48 px apart, which leaves a 4 px gap between neighbours.
constexpr float kRowStep = 48;
constexpr float kRowRounding = 8;
constexpr float kChipHeight = 26;
constexpr float kChipRounding = 13;
constexpr float kSmallSize = 13;
constexpr float kDotRadius = 4;
constexpr float kMinListHeight = 60;
constexpr float kButtonHeight = 32;

// The chip of the group filter; false when the filter names no group any more (then it is off).
bool drawFilterChip(const people::Facts& facts, PeopleScreenState& g, ImVec2 at, float w,
                    std::vector<long long>& members) {
    const std::vector<ProfileGroup>& groups = facts.groups;
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const ProfileGroup& each) { return each.id == g.groupFilter; });
    // A filter naming a group that is no longer in facts.groups is switched off here, and the
    // caller gets false, so the list drops the filter in this same frame.
    if (group == groups.end()) {
        g.groupFilter = 0;
        return false;
    }
    // drawListPanel looks profiles up in this list with std::binary_search, which needs the ids in
    // ascending order.
    members = facts.membersOf(group->id);

    // Room for the name plus 54 px (14 px before it and the cross after it), capped at the panel
    // width less 24. A 100 px name gives a 154 px chip, but in a 150 px panel only 126 px.
    const float chipW = std::min(w - 24, ImGui::CalcTextSize(group->name.c_str()).x + 54);
    const ImVec2 end(at.x + chipW, at.y + kChipHeight);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, end, theme::rgbU32(palette::kGreenDeep), kChipRounding);
    draw->AddRect(at, end, theme::rgbU32(palette::kGreen), kChipRounding, 0, 1.0f);
    // The name is clipped 22 px short of the chip's end, so it stays clear of the cross drawn at
    // end.x - 20.
    const ImVec4 clip(at.x, at.y, end.x - 22, end.y);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(at.x + 14, at.y + 6), theme::rgbU32(palette::kGreenLight),
                  group->name.c_str(), nullptr, 0, &clip);
    draw->AddText(ImVec2(end.x - 20, at.y + 6), theme::rgbU32(palette::kTextFaint), "✕");
    ImGui::SetCursorScreenPos(at);
    // The button covers the whole chip, so a click anywhere on it clears the filter. The list
    // still draws filtered this frame because true is returned.
    if (ImGui::InvisibleButton("##chipx", ImVec2(chipW, kChipHeight))) g.groupFilter = 0;
    return true;
}

// One row at the cursor: highlight when active, the click that selects the profile, the remove
// cross when filtered, then the name, the week's done/total and the Telegram dot. r is the row's
// width.
void drawProfileRow(AppContext& app, PeopleScreenState& g, const Person& person, const TaskStats& week, bool active,
                    bool filtered, float r) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (active) {
        draw->AddRectFilled(p, ImVec2(p.x + r, p.y + kRowHeight), theme::rgbU32(palette::kGreenDeep), kRowRounding);
        draw->AddRect(p, ImVec2(p.x + r, p.y + kRowHeight), theme::rgbU32(palette::kGreen), kRowRounding, 0, 1.0f);
    }
    // Scopes the ##row and ##rm buttons to this profile, so rows of different profiles do not
    // share ImGui ids.
    ImGui::PushID(fmt::format("{}", person.id).c_str());
    if (ImGui::InvisibleButton("##row", ImVec2(r, kRowHeight))) app.services.selectPerson(person.id);
    // Lets the remove button placed over the row's right end take clicks even though the row's own
    // button covers it.
    ImGui::SetItemAllowOverlap();
    if (filtered) {
        // The 24 px remove button sits 40 px in from the row's end. It takes the profile out of
        // the filtered group's membership.
        ImGui::SetCursorScreenPos(ImVec2(p.x + r - 40, p.y + 10));
        if (ImGui::InvisibleButton("##rm", ImVec2(24, 24))) app.stores.groups->setMembership(g.groupFilter, person.id, false);
        draw->AddText(ImVec2(p.x + r - 34, p.y + 14), theme::rgbU32(active ? palette::kGreenLight : palette::kTextFaint),
                      "✕");
    }
    ImGui::PopID();

    // The name stops 40 px before the row's end, so it does not run under the cross or the
    // Telegram dot.
    const ImVec4 clip(p.x, p.y - 4, p.x + r - 40, p.y + 28);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + 12, p.y + 7),
                  theme::rgbU32(active ? palette::kGreenLight : palette::kText), person.name.c_str(), nullptr, 0, &clip);
    const std::string progress = fmt::format("{}/{}", week.done, week.total());
    draw->AddText(draw::smallFont(), kSmallSize, ImVec2(p.x + 12, p.y + 24), theme::rgbU32(palette::kTextMuted), progress.c_str());
    draw->AddCircleFilled(ImVec2(p.x + r - 14, p.y + 22), kDotRadius,
                          theme::rgbU32(person.telegram_chat_id != -1 ? palette::kGreen : palette::kTextFaint));
    // The cursor is moved rather than advanced by an item, which is why the list adds a Dummy
    // after the last row.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + kRowStep));
}

}  // namespace

namespace people {

// Draws the panel box, then the search field, the optional group chip, the scrolling rows and the
// new-profile button pinned to the bottom. Rows must pass both the group filter and the search.
void drawListPanel(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h) {
    panelBox(ImGui::GetWindowDrawList(), pos, w, h);

    ImGui::SetCursorScreenPos(ImVec2(pos.x + 8, pos.y + 8));
    ImGui::SetNextItemWidth(w - 16);
    ImGui::InputTextWithHint("##pplsearch", tr(txt::SearchHint), g.search, sizeof g.search);
    // The query and each name pass through the same su::fold, so matching compares folded text on
    // both sides.
    const std::string query = su::fold(g.search);

    const Facts& read = facts(app, g.facts);
    std::vector<long long> members;
    // The chip is drawn only while a filter is set. If it reports the group gone, the list is
    // unfiltered.
    const bool filtered = g.groupFilter != 0 && drawFilterChip(read, g, ImVec2(pos.x + 8, pos.y + 38), w, members);

    // With the chip the list starts at +74 (the chip fills +38 to +64); without it, at +40.
    const float listTop = (filtered ? pos.y + 72 : pos.y + 38) + 2;
    ImGui::SetCursorScreenPos(ImVec2(pos.x + 8, listTop));
    // Leaves room for the 44 px button strip and an 8 px gap. For a 500 px panel without a filter
    // this gives 500 - 44 - 8 - 40 = 408 px, and it is never under 60.
    const float listHeight = std::max(kMinListHeight, pos.y + h - 44 - 8 - listTop);
    if (ImGui::BeginChild("##pplscroll", ImVec2(w - 16, listHeight), false)) {
        // -1 stands for no active profile.
        const long long activeId = app.session.activePerson() ? app.session.activePerson()->id : -1;
        bool any = false;
        for (const Person& person : app.session.people()) {
            if (filtered && !std::binary_search(members.begin(), members.end(), person.id)) continue;
            if (!query.empty() && su::fold(person.name).find(query) == std::string::npos) continue;
            drawProfileRow(app, g, person, read.weekOf(person.id), person.id == activeId, filtered, w - 24);
            any = true;
        }
        if (any) ImGui::Dummy(ImVec2(0, 0));  // the last row's step counts in the scroll height
    }
    ImGui::EndChild();

    ImGui::SetCursorScreenPos(ImVec2(pos.x + 8, pos.y + h - 44));
    pushGreenButton();
    if (ImGui::Button(fmt::format("+ {}", tr(txt::NewProfile)).c_str(), ImVec2(w - 16, kButtonHeight)))
        g.newProfileRequest = true;
    popButtonLook();
}

}  // namespace people

namespace ui {

void drawPeopleScreen(AppContext& app, PeopleScreenState& g) {
    ImGui::SetCursorPos(kTitleAt);
    if (theme::fontSemibold) ImGui::PushFont(theme::fontSemibold);
    ImGui::TextUnformatted(tr(txt::ProfilesTitle));
    if (theme::fontSemibold) ImGui::PopFont();

    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // Four equal columns: the width less the 24 px left margin, 16 px on the right and three 10 px
    // gaps, divided by four. A 1000 px window gives (1000 - 24 - 16 - 30) / 4 = 232.5 px.
    const float c = (size.x - kLeftMargin - 16 - 30) * 0.25f;
    const float top = origin.y + kColumnsTop;
    const float h = size.y - kColumnsTop - kBottomMargin;
    if (c < 1 || h < 1) return;  // no room for the columns (a window shrunk to nothing)
    auto column = [&](int k) { return ImVec2(origin.x + kLeftMargin + k * (c + kColumnGap), top); };
    // The 0.25 above and the three gaps are written for exactly four columns.
    static_assert(kColumns == 4);

    people::drawListPanel(app, g, column(0), c, h);
    // The groups, the watch rules and the card all belong to profiles: without one there is
    // nothing for them to show.
    if (app.session.activePerson()) {
        people::drawGroupsCard(app, g, column(1), c, h);
        people::drawWatchCard(app, g, column(2), c, h);
        people::drawDetailCard(app, g, column(3), c, h);
    }
    // The dialogs are drawn whether or not a profile is active; each opens only when its request
    // field is set.
    people::drawLinkDialog(*app.stores.persons, *app.stores.settings, g.linkRequest, g.link);
    people::drawDeleteDialog(app, g);
    people::drawGroupDeleteDialog(app, g);
}

}  // namespace ui
