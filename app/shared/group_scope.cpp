// The group scope of the finance and time screens and the members card that ranks a group.
#include "app/shared/group_scope.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "app/context.h"
#include "store/group_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace widgets {
namespace {

constexpr float kCardRounding = 10;
const ImVec2 kTitleAt{20, 14};
constexpr float kHintRight = 20;
constexpr float kHintTop = 17;
constexpr float kHintFontSize = 13;
// The list child starts 40 below the card's top, under the title and the hint.
constexpr float kListTop = 40;

constexpr float kFirstRowTop = 2;
constexpr float kRowPitch = 26;
constexpr float kDotX = 26;
constexpr float kDotY = 9;
constexpr float kDotRadius = 4;
constexpr float kNameX = 36;
constexpr float kTextY = 1;
constexpr float kNameHeight = 18;
constexpr float kNameMinWidth = 40;
constexpr float kValueRight = 20;
constexpr float kBarX = 100;
constexpr float kBarTop = 6;
constexpr float kBarBottom = 14;
constexpr float kBarRounding = 4;
constexpr float kBarAreaReserve = 130;  // the dot, the name column and the gaps around the value
// A bar of half a pixel or less is not drawn at all.
constexpr float kMinBarLength = 0.5f;
constexpr float kListEndGap = 2;

constexpr std::uint32_t kCardBg = palette::kPanelBg;
constexpr std::uint32_t kCardBorder = palette::kRule;
constexpr std::uint32_t kTitle = palette::kText;
constexpr std::uint32_t kFaint = palette::kTextFaint;
constexpr std::uint32_t kName = palette::kText;
constexpr std::uint32_t kIdleDot = palette::kTrack;

// A linear scan of the session's profiles, so a click on a row whose profile is not listed selects
// nothing.
bool knownPerson(const AppContext& app, long long personId) {
    return std::any_of(app.session.people().begin(), app.session.people().end(),
                       [personId](const Person& person) { return person.id == personId; });
}

void drawCardFrame(ImVec2 origin, float w, float h, Str title) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(origin.x + w, origin.y + h);
    draw->AddRectFilled(origin, end, theme::rgbU32(kCardBg), kCardRounding);
    draw->AddRect(origin, end, theme::rgbU32(kCardBorder), kCardRounding, 0, 1);
    draw->AddText(ImVec2(origin.x + kTitleAt.x, origin.y + kTitleAt.y), theme::rgbU32(kTitle), tr(title));
    ImFont* font = draw::smallFont();
    const char* hint = tr(txt::ClickNameForProfile);
    // The hint is measured at 13 px in the small font, the size it is drawn at, so its right end
    // sits 20 from the card's right edge.
    const float hintWidth = font->CalcTextSizeA(kHintFontSize, FLT_MAX, 0, hint).x;
    draw->AddText(font, kHintFontSize, ImVec2(end.x - kHintRight - hintWidth, origin.y + kHintTop), theme::rgbU32(kFaint),
                  hint);
}

// One row of the list; rowTop is inside the child, which has no padding.
void drawMemberRow(AppContext& app, const MemberRow& row, float rowTop, std::int64_t maxValue) {
    ImGui::SetCursorPos(ImVec2(kNameX, rowTop + kTextY));
    const ImVec2 nameAt = ImGui::GetCursorScreenPos();
    const float cx = ImGui::GetWindowPos().x;
    // The row's top in screen space: the cursor was set kTextY below rowTop, so subtracting it
    // again gives the line that the dot, value and bar are placed from.
    const float ry = nameAt.y - kTextY;
    const float cw = ImGui::GetWindowWidth();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Only a value of exactly 0 counts as idle: a faint name and a track-coloured dot, while a
    // negative value keeps the profile's colours.
    const bool idle = row.value == 0;
    const ImU32 personColour = ImGui::GetColorU32(app.session.personColor(row.personId));

    draw->AddCircleFilled(ImVec2(cx + kDotX, ry + kDotY), kDotRadius, idle ? theme::rgbU32(kIdleDot) : personColour);

    const std::string name = personName(app, row.personId);
    const float nameWidth = ImGui::CalcTextSize(name.c_str(), name.c_str() + name.size(), false).x;
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(row.personId)));
    // An unknown profile ("?") is never made active.
    if (ImGui::InvisibleButton("##nm", ImVec2(std::max(kNameMinWidth, nameWidth + 4), kNameHeight)) &&
        knownPerson(app, row.personId)) {
        app.services.selectPerson(row.personId);
    }
    ImGui::PopID();
    draw->AddText(nameAt, theme::rgbU32(idle ? kFaint : kName), name.c_str(), name.c_str() + name.size());

    const char* value = row.valueText.c_str();
    const float valueWidth = ImGui::CalcTextSize(value, value + row.valueText.size(), false).x;
    draw->AddText(ImVec2(cx + cw - kValueRight - valueWidth, ry + kTextY), ImGui::GetColorU32(row.valueColour), value,
                  value + row.valueText.size());

    // The bar area is the child's width less the reserve and the value's width: with a width of
    // 400 and a value 50 wide, 220 px, so a value of 30 out of a largest of 60 draws a 110 px bar.
    const float bar = memberBarLength(row.value, maxValue, cw - kBarAreaReserve - valueWidth);
    if (bar > 0) {
        draw->AddRectFilled(ImVec2(cx + kBarX, ry + kBarTop), ImVec2(cx + kBarX + bar, ry + kBarBottom), personColour,
                            kBarRounding);
    }
}

}  // namespace

GroupScope resolveGroup(AppContext& app, long long groupId) {
    GroupScope scope;
    // -1 gives the default scope: not ok, id -1, no name, no members.
    if (groupId == -1) return scope;
    for (const ProfileGroup& group : app.stores.groups->all()) {
        if (group.id == groupId) scope.name = group.name;
    }
    // A group that is not found, or that has an empty name, returns without reading its members.
    if (scope.name.empty()) return scope;
    scope.memberIds = app.stores.groups->membersOf(groupId);
    // A named group with no members keeps its name but stays not ok, with id -1.
    if (!scope.memberIds.empty()) {
        scope.ok = true;
        scope.id = groupId;
    }
    return scope;
}

GroupScope resolveGroup(AppContext& app, KeptGroupScope& kept, long long groupId) {
    // The lambda is the loader the kept model calls with the id when it has to resolve again.
    return kept.get(*app.stores.db, groupId, [&app](long long id) { return resolveGroup(app, id); });
}

std::string personName(const AppContext& app, long long personId) {
    for (const Person& person : app.session.people()) {
        if (person.id == personId) return person.name;
    }
    return "?";
}

std::vector<MemberRow> rankMembers(const std::vector<MemberRow>& rows) {
    std::vector<MemberRow> ranked = rows;
    // stable_sort on a copy, largest first: equal values keep the caller's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const MemberRow& a, const MemberRow& b) { return a.value > b.value; });
    return ranked;
}

float memberBarLength(std::int64_t value, std::int64_t maxValue, float barArea) {
    // The divisor is at least 1, so an empty or all-zero list never divides by zero; for example a
    // value of 5, a largest of 200 and an area of 300 give 7.5.
    const double length = double(value) / double(std::max<std::int64_t>(maxValue, 1)) * barArea;
    // A value of 0 gives 0, and a negative value gives a negative length, which fails the
    // half-pixel test and also gives 0.
    return value != 0 && length > kMinBarLength ? float(length) : 0.f;
}

void membersCard(AppContext& app, const char* childId, Str title, const std::vector<MemberRow>& rows, float x, float y,
                 float w, float h) {
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 origin(windowPos.x + x, windowPos.y + y);
    drawCardFrame(origin, w, h, title);

    const std::vector<MemberRow> ranked = rankMembers(rows);
    // The largest value starts at 1, so a list of zeros or negatives still divides by at least 1.
    std::int64_t maxValue = 1;
    for (const MemberRow& row : ranked) maxValue = std::max(maxValue, row.value);

    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + kListTop));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));  // the card shows through
    // Both sides of the child are kept at 1 or more, so a card shorter than the title area still
    // gets a child of nonzero size.
    ImGui::BeginChild(childId, ImVec2(std::max(w, 1.f), std::max(h - kListTop, 1.f)), false,
                      ImGuiWindowFlags_NoScrollbar);
    // Row i starts at 2 + 26·i inside the child, so the third row starts at 54.
    for (std::size_t i = 0; i < ranked.size(); ++i) drawMemberRow(app, ranked[i], kFirstRowTop + kRowPitch * float(i), maxValue);
    // The 1-px Dummy, placed one pixel early, makes the child's content end at 2 + 26·n + 2.
    ImGui::SetCursorPos(ImVec2(0, kFirstRowTop + kRowPitch * float(ranked.size()) + kListEndGap - 1));
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace widgets
