// The watch-rule editor of the profiles screen, for the active profile: whom it watches (a
// profile or a group), with the two switches of each rule (overdue notices, status changes)
// and a cross that ends the rule, a list to add a profile or a group, and today's progress of
// everyone watched. Turning both switches off ends the rule too.
#include <algorithm>
#include <cfloat>
#include <optional>

#include <fmt/format.h>

#include "app/context.h"
#include "app/shared/group_scope.h"
#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/strings.h"
#include "store/group_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kPersonKind = "person";
// A person and a group can share a numeric id, so the kind is part of each lookup and ImGui id
// below.
constexpr const char* kGroupKind = "group";

constexpr float kComboTop = 52;
constexpr float kCaptionsTop = 92;
constexpr float kRulesTop = 112;
constexpr float kRowHeight = 40;
constexpr float kRowStep = 44;
constexpr float kSwitchWidth = 36;
constexpr float kSwitchHeight = 20;
// The overdue switch sits 64 px left of the status switch; with 36 px switches that leaves 28 px
// between them.
constexpr float kSwitchPitch = 64;
constexpr float kCrossSlot = 24;
constexpr float kSmallSize = 13;
constexpr float kProgressRow = 26;

// An id with no matching group gives nullopt, which drawWatchCard shows as "?".
std::optional<std::string> groupName(const std::vector<ProfileGroup>& groups, long long id) {
    for (const ProfileGroup& group : groups) {
        if (group.id == id) return group.name;
    }
    return std::nullopt;
}

// True when a rule already targets this kind and id, which keeps that target out of the add list.
bool watches(const std::vector<WatchRule>& rules, const char* kind, long long target) {
    return std::any_of(rules.begin(), rules.end(), [&](const WatchRule& rule) {
        return rule.target_kind == kind && rule.target_id == target;
    });
}

// The list that starts a new rule (overdue notices on, like a rule made without choosing).
void drawAddCombo(AppContext& app, long long watcher, const std::vector<WatchRule>& rules,
                  const std::vector<ProfileGroup>& groups, float w) {
    ImGui::SetNextItemWidth(w);
    if (!ImGui::BeginCombo("##addwatch", tr(txt::AddProfileEllipsis))) return;
    // Stays false when there is nobody left to offer, and then the "no one to add" line shows
    // instead.
    bool any = false;
    auto offer = [&](const char* kind, long long id, const std::string& label) {
        any = true;
        // For example "person7" and "group7" keep a profile and a group with the same id apart.
        ImGui::PushID(fmt::format("{}{}", kind, id).c_str());
        // A new rule starts with overdue notices on and status changes off.
        if (widgets::listEntry(label, false)) app.stores.groups->upsertWatch(watcher, kind, id, true, false);
        ImGui::PopID();
    };
    for (const Person& person : app.session.people()) {
        // The watcher itself is left out, as is anyone it already watches.
        if (person.id != watcher && !watches(rules, kPersonKind, person.id)) offer(kPersonKind, person.id, person.name);
    }
    for (const ProfileGroup& group : groups) {
        if (!watches(rules, kGroupKind, group.id)) offer(kGroupKind, group.id, group.name + " · " + tr(txt::GroupLower));
    }
    if (!any) ImGui::TextDisabled("%s", tr(txt::NoOneToAdd));
    ImGui::EndCombo();
}

// One rule at the cursor: the name (with a "group" caption for groups), the two switches at the
// given x positions, and the cross. Each edit goes straight to the store.
void drawRuleRow(AppContext& app, const WatchRule& rule, const std::string& name, float r, float overdueX, float statusX) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const bool group = rule.target_kind == kGroupKind;
    // The name is clipped 8 px before the overdue switch.
    const ImVec4 clip(p.x, p.y, overdueX - 8, p.y + kRowHeight);
    // A group's name sits 4 px from the top to leave room for the "group" caption at +22. A
    // profile's name is centred in the 40 px row.
    const float nameY = group ? p.y + 4 : p.y + (kRowHeight - ImGui::GetFontSize()) / 2;
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + 8, nameY), theme::rgbU32(palette::kText),
                  name.c_str(), nullptr, 0, &clip);
    if (group)
        draw->AddText(draw::smallFont(), kSmallSize, ImVec2(p.x + 8, p.y + 22), theme::rgbU32(palette::kTextMuted), tr(txt::GroupLower));

    ImGui::PushID(fmt::format("{}{}", rule.target_kind, rule.target_id).c_str());
    // Copies of the stored flags. The switches and the cross edit these, and the store sees them
    // only through upsertWatch below.
    bool overdue = rule.evt_overdue;
    bool status = rule.evt_status;
    const float switchY = p.y + (kRowHeight - kSwitchHeight) / 2;
    ImGui::SetCursorScreenPos(ImVec2(overdueX, switchY));
    bool changed = widgets::toggleSwitch("##overdue", &overdue);
    ImGui::SetCursorScreenPos(ImVec2(statusX, switchY));
    changed |= widgets::toggleSwitch("##status", &status);
    ImGui::SetCursorScreenPos(ImVec2(p.x + r - kCrossSlot, p.y + (kRowHeight - kCrossSlot) / 2));
    // The cross writes the rule with both switches off, the same as switching both off by hand.
    if (ImGui::InvisibleButton("##end", ImVec2(kCrossSlot, kCrossSlot))) {
        overdue = status = false;
        changed = true;
    }
    // Read right after the cross's button and before PopID, so the hover is the cross's. The glyph
    // is drawn afterwards so it turns red on hover.
    const bool crossHovered = ImGui::IsItemHovered();
    ImGui::PopID();
    draw->AddText(ImVec2(p.x + r - kCrossSlot + 6, p.y + (kRowHeight - ImGui::GetFontSize()) / 2),
                  theme::rgbU32(crossHovered ? palette::kRed : palette::kTextFaint), "✕");
    // Written only on a change, so an untouched row makes no store write.
    if (changed) app.stores.groups->upsertWatch(rule.watcher_id, rule.target_kind, rule.target_id, overdue, status);
    // The next row starts 44 px down, 4 px below this row's 40.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + kRowStep));
}

void drawCaption(Str text, float centreX, float y) {
    const char* label = tr(text);
    // Measured in the small font at 13 px, the font and size it is drawn in, so the caption
    // centres on the switch.
    const float width = draw::smallFont()->CalcTextSizeA(kSmallSize, FLT_MAX, 0, label).x;
    ImGui::GetWindowDrawList()->AddText(draw::smallFont(), kSmallSize, ImVec2(centreX - width / 2, y),
                                        theme::rgbU32(palette::kTextFaint), label);
}

void drawProgress(AppContext& app, const people::Facts& facts, ImVec2 at, float w, float h) {
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(tr(txt::WatchedProgress));
    ImGui::PopStyleColor();
    // The list starts one line plus 8 px below the label.
    const float top = at.y + ImGui::GetFontSize() + 8;
    ImGui::SetCursorScreenPos(ImVec2(at.x, top));
    // At least 30 px tall even when the card leaves less.
    if (ImGui::BeginChild("##watchedprogress", ImVec2(w, std::max(30.0f, h - (top - at.y))), false)) {
        const std::vector<long long>& watched = facts.watched;
        if (watched.empty()) ImGui::TextDisabled("%s", tr(txt::NobodyWatchedYet));
        for (long long id : watched) {
            const ImVec2 p = ImGui::GetCursorScreenPos();
            const auto counted = facts.watchedToday.find(id);
            // A watched id with no count for today shows the counts of a default TaskStats.
            const TaskStats stats = counted == facts.watchedToday.end() ? TaskStats{} : counted->second;
            const std::string counts = fmt::format("{}/{}", stats.done, stats.total());
            const float countsWidth = ImGui::CalcTextSize(counts.c_str()).x;
            ImDrawList* draw = ImGui::GetWindowDrawList();
            draw->AddCircleFilled(ImVec2(p.x + 5, p.y + kProgressRow / 2 - 2), 4,
                                  ImGui::GetColorU32(app.session.personColor(id)));
            const std::string name = widgets::personName(app, id);
            // The name stops 16 px before the counts, which sit 8 px from the right.
            const ImVec4 clip(p.x, p.y, p.x + w - countsWidth - 16, p.y + kProgressRow);
            draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + 16, p.y), theme::rgbU32(palette::kText),
                          name.c_str(), nullptr, 0, &clip);
            draw->AddText(ImVec2(p.x + w - countsWidth - 8, p.y), theme::rgbU32(palette::kTextMuted), counts.c_str());
            // Rows are painted through the draw list, so this Dummy advances the cursor 26 px and
            // gives the child its scroll height.
            ImGui::Dummy(ImVec2(w - 8, kProgressRow));
        }
    }
    ImGui::EndChild();
}

}  // namespace

namespace people {

// Draws the box, then, for the active profile: the title, the add list, the captions over the
// switch columns, the scrolling rules and, below them, the watched profiles' progress.
void drawWatchCard(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h) {
    panelBox(ImGui::GetWindowDrawList(), pos, w, h);
    const Person* me = app.session.activePerson();
    if (!me) return;
    const long long watcher = me->id;
    cardTitle(pos, tr(txt::IWatch));

    const Facts& read = facts(app, g.facts);
    const std::vector<WatchRule>& rules = read.rules;
    const std::vector<ProfileGroup>& groups = read.groups;
    ImGui::SetCursorScreenPos(ImVec2(pos.x + 20, pos.y + kComboTop));
    drawAddCombo(app, watcher, rules, groups, w - 40);

    // Rows run from 12 px inside the card's left edge to 20 px before its right edge.
    const float r = w - 32;
    // From the rows' right edge: the 24 px cross slot, 12 px, then the 36 px switch. For w = 300,
    // r = 268, statusX = pos.x + 208 and overdueX = pos.x + 144.
    const float statusX = pos.x + 12 + r - kCrossSlot - 12 - kSwitchWidth;
    const float overdueX = statusX - kSwitchPitch;
    drawCaption(txt::Overdue, overdueX + kSwitchWidth / 2, pos.y + kCaptionsTop);
    drawCaption(txt::Statuses, statusX + kSwitchWidth / 2, pos.y + kCaptionsTop);

    // The rules take 55% of the card below their top, at least 60 px. A 600 px card gives (600 -
    // 112) × 0.55 = 268.4 px.
    const float rulesHeight = std::max(60.0f, (h - kRulesTop) * 0.55f);
    ImGui::SetCursorScreenPos(ImVec2(pos.x + 12, pos.y + kRulesTop));
    if (ImGui::BeginChild("##watchrules", ImVec2(w - 24, rulesHeight), false)) {
        for (const WatchRule& rule : rules) {
            std::string name;
            if (rule.target_kind == kGroupKind) {
                name = groupName(groups, rule.target_id).value_or("?");
            } else {
                name = widgets::personName(app, rule.target_id);
            }
            drawRuleRow(app, rule, name, r, overdueX, statusX);
        }
        // The last row's step then counts in the scroll height, as in the profile list.
        if (!rules.empty()) ImGui::Dummy(ImVec2(0, 0));
    }
    ImGui::EndChild();

    // The progress block starts 12 px below the rules' area and runs to 16 px above the card's
    // bottom.
    const float progressTop = pos.y + kRulesTop + rulesHeight + 12;
    // Asked again: a switch above may have changed whom the profile watches.
    drawProgress(app, facts(app, g.facts), ImVec2(pos.x + 20, progressTop), w - 40, pos.y + h - 16 - progressTop);
}

}  // namespace people
