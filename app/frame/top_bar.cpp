// The top bar: product name, profile selector, date navigation, the group scope of the finance
// and time screens, and at the right the bot's state, the language switch and a clock.
#include <optional>

#include <fmt/format.h>

#include "app/app.h"
#include "ui/bar_window.h"
#include "app/frame/date_navigation.h"
#include "ui/draw.h"
#include "ui/flat_button.h"
#include "app/frame/scope_check.h"
#include "app/frame/frame.h"
#include "core/date.h"
#include "core/strings.h"
#include "store/group_repository.h"
#include "ui/frame_layout.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/palette.h"

namespace {

constexpr std::uint32_t kBackground = palette::kPanelBg;
constexpr float kNameX = 20;
constexpr float kGapAfterName = 20;
constexpr float kProfileWidth = 150;
constexpr float kGapAfterProfile = 20;
constexpr float kArrowGap = 4;
constexpr float kGapBeforeToday = 12;
constexpr float kGapBeforeScope = 16;
constexpr float kGapAfterScopeLabel = 8;
constexpr float kScopeWidth = 132;
constexpr float kRightMargin = 16;
// This is added to the measured text widths to place the right block's left edge.
constexpr float kRightBlockGaps = 86;
constexpr float kDotRadius = 5;
constexpr float kDotSlot = 14;
constexpr float kGapAfterDot = 2;
constexpr float kGapBeforeLanguages = 28;
constexpr float kGapAroundBar = 8;
constexpr float kGapBeforeClock = 24;

// This is the profile selector's preview when there is no active profile.
constexpr const char* kNoProfile = "---";

// The highlight of the selector that decides what the finance or time screen shows.
constexpr std::uint32_t kHighlightFrame = palette::kGreenDeep;
constexpr std::uint32_t kHighlightText = palette::kGreenLight;

// It carries the y of the line's framed items, which every item of the bar is aligned to.
struct Line {
    float pad;  // top of buttons and combos; texts sit one frame padding lower, centred on them
};

// Five colours and one var are pushed here; popScopeHighlight must pop exactly these counts.
void pushScopeHighlight() {
    const ImVec4 frame = theme::rgb(kHighlightFrame);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, frame);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, frame);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, frame);
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(kBarGreen));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kHighlightText));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
}

void popScopeHighlight() {
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar();
}

// A combo whose closed frame may wear the highlight; the list itself never does.
bool beginHighlightedCombo(const char* id, const char* preview, bool highlighted) {
    // The highlight is popped right after BeginCombo, so only the closed frame wears it and the
    // open list is drawn without it.
    if (highlighted) pushScopeHighlight();
    const bool open = ImGui::BeginCombo(id, preview);
    if (highlighted) popScopeHighlight();
    return open;
}

void mutedText(const char* text, std::uint32_t colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(colour));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// After SameLine the y is forced, so items of different heights share one top.
void sameLineAt(float gap, float y) {
    ImGui::SameLine(0, gap);
    ImGui::SetCursorPosY(y);
}

// The next text of the line, centred on the frames. SameLine carries the text offset of the item
// before (a framed one's padding, a dummy's none), so the offset is set here, never inherited.
void sameLineTextAt(float gap, const Line& line) {
    sameLineAt(gap, line.pad);
    ImGui::AlignTextToFramePadding();
}

void drawProductName(const Line& line) {
    ImGui::SetCursorPos(ImVec2(kNameX, line.pad));
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(tr(txt::ProductName));
    ImGui::PopFont();
}

void drawProfileSelector(App& app, const Line& line, bool highlighted) {
    sameLineAt(kGapAfterName, line.pad);
    ImGui::SetNextItemWidth(kProfileWidth);
    const Person* active = app.session().activePerson();
    if (!beginHighlightedCombo("##person", active ? active->name.c_str() : kNoProfile, highlighted)) return;
    for (const Person& person : app.session().people()) {
        // The person's id is the ImGui id, so two profiles with the same name stay distinct
        // entries.
        ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(person.id)));
        const bool selected = person.id == app.session().activePersonId();
        // Choosing the active profile again is how the user leaves a group scope.
        if (widgets::listEntry(person.name, selected)) app.selectPerson(person.id);
        // Default focus on the active entry brings the open list to it.
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void moveSelectedDate(App& app, std::string date) {
    app.session().ui.date = std::move(date);
    // This runs after the date is set, so it sees the new one. All three date buttons come through
    // here.
    app.ensureMaterialized();
}

void drawDateNavigation(App& app, const Line& line, const DateNavigation& navigation) {
    const ImVec4 muted = theme::rgb(kBarMuted);
    sameLineAt(kGapAfterProfile, line.pad);
    // Each arrow moves the date by one step of the screen's kind: -1 back, +1 forward.
    if (flatButton("##prev", "<", muted)) moveSelectedDate(app, stepDate(navigation.step, app.session().ui.date, -1));
    sameLineTextAt(kArrowGap, line);
    ImGui::TextUnformatted(dateLabel(navigation.step, app.session().ui.date).c_str());
    sameLineAt(kArrowGap, line.pad);
    if (flatButton("##next", ">", muted)) moveSelectedDate(app, stepDate(navigation.step, app.session().ui.date, 1));
    sameLineAt(kGapBeforeToday, line.pad);
    if (ImGui::Button(tr(navigation.todayButton))) moveSelectedDate(app, date::today());
}

// A linear search by id; it gives nullopt when the group is no longer in the list.
std::optional<std::string> groupName(const std::vector<ProfileGroup>& groups, long long id) {
    for (const ProfileGroup& group : groups) {
        if (group.id == id) return group.name;
    }
    return std::nullopt;
}

void drawScopeSelector(const Line& line, const char* id, long long& scope, const ScopeCheck& check,
                       const ScopeGroups& groups) {
    sameLineTextAt(kGapBeforeScope, line);
    mutedText(tr(txt::ShowCaption), kBarMuted);
    sameLineAt(kGapAfterScopeLabel, line.pad);
    ImGui::SetNextItemWidth(kScopeWidth);
    const bool scoped = check.highlight == ScopeHighlight::scope;
    // The preview shows the group's name only while a scope is set; otherwise it shows the generic
    // caption, without the highlight.
    if (!beginHighlightedCombo(id, scoped ? check.scopeName.c_str() : tr(txt::Group), scoped)) return;
    ImGui::PushFont(draw::smallFont());
    mutedText(tr(txt::GroupsHeading), kBarFaint);
    ImGui::PopFont();
    // Only the active profile's groups are offered. Their names come from the full list, and a
    // missing name shows as empty.
    for (long long groupId : groups.ids) {
        ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(groupId)));
        const bool selected = groupId == scope;
        if (widgets::listEntry(groupName(groups.all, groupId).value_or(""), selected)) scope = groupId;
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void languageChoice(const char* code, Lang lang) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(currentLang() == lang ? kBarBright : kBarMuted));
    // The Selectable is sized to its text and never marked selected; only the colour shows the
    // current language.
    if (ImGui::Selectable(code, false, 0, ImGui::CalcTextSize(code))) setLang(lang);  // this run only
    ImGui::PopStyleColor();
}

void drawRightBlock(const App& app, const Line& line) {
    const date::LocalTime now = date::now();
    // The clock is formatted every frame, down to seconds, and its width is measured as part of
    // the block.
    const std::string clock = fmt::format("{:02}:{:02}:{:02}", now.hour, now.minute, now.second);
    const float widths = ImGui::CalcTextSize(clock.c_str()).x + ImGui::CalcTextSize("RU").x +
                         ImGui::CalcTextSize("EN").x + ImGui::CalcTextSize("|").x + ImGui::CalcTextSize(tr(txt::Bot)).x;
    // The block starts where its texts plus gaps, and the margin, just fit before the window's
    // right edge.
    const float x = ImGui::GetWindowWidth() - (widths + kRightBlockGaps) - kRightMargin;

    const ImVec2 window = ImGui::GetWindowPos();
    const std::uint32_t dot = app.botConnected() ? kBarGreen : kBarFaint;
    // The dot is drawn straight into the draw list, centred in the bar's height. The Dummy below
    // reserves its slot in the line.
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(window.x + x + kDotRadius, window.y + kTopBarHeight / 2), kDotRadius,
                                                theme::rgbU32(dot));
    ImGui::SetCursorPos(ImVec2(x, line.pad));
    ImGui::Dummy(ImVec2(kDotSlot, ImGui::GetFrameHeight()));
    sameLineTextAt(kGapAfterDot, line);
    mutedText(tr(txt::Bot), kBarMuted);
    sameLineTextAt(kGapBeforeLanguages, line);
    languageChoice("RU", Lang::Ru);
    sameLineTextAt(kGapAroundBar, line);
    mutedText("|", kBarFaint);
    sameLineTextAt(kGapAroundBar, line);
    languageChoice("EN", Lang::En);
    sameLineTextAt(kGapBeforeClock, line);
    ImGui::TextUnformatted(clock.c_str());
}

}  // namespace

void App::drawTopBar() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    beginBarWindow("##topbar", viewport->Pos, ImVec2(viewport->Size.x, kTopBarHeight), kBackground);
    // The rule sits half a pixel above the bar's bottom, so the line falls on its last row.
    const float bottom = viewport->Pos.y + kTopBarHeight - 0.5f;
    drawBarRule(ImVec2(viewport->Pos.x, bottom), ImVec2(viewport->Pos.x + viewport->Size.x, bottom));
    const float frame = ImGui::GetFrameHeight();
    // This pad centres frame-high items: a 48-high bar with 24-high frames gives 12.
    const float pad = (kTopBarHeight - frame) / 2;
    const Line line{pad};

    drawProductName(line);

    // The current screen's group scope (the finance and time screens have one): the screen reads
    // it after this, so it is checked first.
    const std::int32_t screen = session_.ui.screen;
    // An unknown screen code gives null, and then there is no scope to check or offer.
    Screen* current = this->frame().screens.screen(screen);
    long long* scope = current ? current->groupScope() : nullptr;
    ScopeCheck check;
    ScopeGroups groups;
    if (scope) {
        // Read again only after the store changed, so a steady frame reads nothing.
        if (const Person* active = session_.activePerson()) {
            // Groups are loaded only while a profile is active; otherwise they stay empty.
            groups = this->frame().scopeGroups.get(*stores_.db, active->id, [this](long long personId) {
                return ScopeGroups{stores_.groups->groupsOf(personId), stores_.groups->all()};
            });
        }
        // This may reset *scope to -1 before the screen reads it later in the frame.
        check = checkGroupScope(*scope, session_.activePerson() != nullptr, groups.ids,
                                [&groups](long long id) { return groupName(groups.all, id); });
    }
    // The profile selector is highlighted when the profile, and not a group, decides what is
    // shown.
    drawProfileSelector(*this, line, check.highlight == ScopeHighlight::profile);

    // Whether arrows are shown, and their step, depend on the screen and the time period.
    const DateNavigation navigation = dateNavigationFor(screen, session_.ui.timePeriod);
    if (navigation.shown) drawDateNavigation(*this, line, navigation);
    // The scope selector is hidden when the screen has no scope or the profile has no groups.
    if (scope && !groups.ids.empty()) {
        drawScopeSelector(line, current->scopeSelectorId(), *scope, check, groups);
    }
    drawRightBlock(*this, line);
    endBarWindow();
}
