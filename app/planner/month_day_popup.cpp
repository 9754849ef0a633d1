/*
 * Shows a modal that lists one day's tasks for the active person. It has a heading with a counter,
 * a scrolling list of rows, and a footer with a hint and two buttons. drawDayPopup opens the modal
 * through state.dayPopup, takes the heading counter from the grid's aggregate for that date, and
 * reads the tasks through the popupDay cache. drawRows sets aside the footer's height and calls
 * drawPopupRow for each task. Each row lays out its right side first (money pill, then status
 * hint) so the left texts can be clipped short of it. Every begin that succeeds is matched by
 * dayPopup.end().
 */
#include "app/planner/month_day_popup.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/context.h"
#include "app/planner/planner_draw.h"
#include "app/planner/task_actions.h"
#include "core/date.h"
#include "core/money_format.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "domain/category_text.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/pills.h"
#include "ui/theme.h"

namespace ui {
namespace {

using draw::textWidth;

// The "##" prefix keeps the ID from showing as a label. ImGuiCond_Always applies the size on every
// frame, and the flags leave the window with no title bar, fixed in size and place.
constexpr const char* kPopupId = "##daypopup";
const ImVec2 kPopupSize{440, 410};
const ui::ModalLook kPopupLook{kPopupSize, ImGuiCond_Always,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove};
constexpr float kCounterDrop = 4;
constexpr float kRowHeight = 34;
constexpr float kRunningAlpha = 0.25f;
constexpr float kRowRounding = 6;
constexpr float kBoxSide = 16;
constexpr float kBoxTop = 9;
const ImVec2 kTextAt{28, 4};
constexpr float kCategoryX = 236;
constexpr float kSmallTop = 10;
constexpr float kPillTop = 8;
constexpr float kPillHeight = 18;
constexpr float kPillPadX = 8;
constexpr float kPillRounding = 9;
constexpr float kPillFill = 0.16f;
constexpr float kMutedPillFill = 0.1f;
constexpr float kAfterPill = 10;
constexpr float kGapBeforeRight = 8;  // left texts stop this far before what follows them
constexpr float kHitLeft = 24;
constexpr float kListSideRoom = 8;    // the row backgrounds reach into the popup's padding
const ImVec2 kOpenInDaySize{200, 34};
const ImVec2 kCloseSize{180, 34};

// The colour and strike-through used for a row's time and title.
struct PopupLook {
    std::uint32_t text;
    bool struck;
};

// Done rows are muted, skipped and postponed rows are faint and struck, and pending and
// in-progress rows fall through to the normal text colour.
PopupLook popupLook(TaskStatus status) {
    switch (status) {
        case TaskStatus::done: return {palette::kTextMuted, false};
        case TaskStatus::skipped:
        case TaskStatus::postponed: return {palette::kTextFaint, true};
        case TaskStatus::pending:
        case TaskStatus::in_progress: break;
    }
    return {palette::kText, false};
}

struct Hint {
    std::string text;
    std::uint32_t colour = palette::kTextFaint;
};

// For in-progress tasks the elapsed time is counted from started_at to now, so it is rebuilt on
// every frame. A postponed task with no target date breaks out to the empty hint, and drawPopupRow
// then reserves no width for it.
Hint statusHint(const TaskInstance& instance) {
    switch (instance.status) {
        case TaskStatus::in_progress:
            return {"▶ " + widgets::formatElapsed(planner::runningMinutes(instance.started_at, date::now())) + " " +
                        tr(txt::Running),
                    palette::kGreen};
        case TaskStatus::skipped: return {tr(txt::SkippedMark), palette::kTextFaint};
        case TaskStatus::postponed:
            if (instance.postponed_to_date.empty()) break;
            return {"↗ → " + widgets::compactDate(instance.postponed_to_date), palette::kTextFaint};
        case TaskStatus::pending:
        case TaskStatus::done: break;
    }
    return {};
}

// The planned amount as a pill whose right edge is at right; returns the pill's left edge.
float drawMoneyPill(ImDrawList* drawList, float right, float top, long long amount, bool muted) {
    ImFont* small = draw::smallFont();
    const std::string text = widgets::formatMoney(amount, true);
    // The width is the text plus padding on both sides. For example, text 40 wide makes a pill 56
    // wide, from right-56 to right.
    const float width = draw::textWidth(small, text) + 2 * kPillPadX;
    // Negative amounts are red; others use the income colour. The caller never passes zero.
    const std::uint32_t colour = amount < 0 ? palette::kRed : palette::kIncome;
    const ImVec2 min(right - width, top);
    drawList->AddRectFilled(min, ImVec2(right, top + kPillHeight),
                            theme::rgbU32(colour, muted ? kMutedPillFill : kPillFill), kPillRounding);
    draw::text(drawList, small, ImVec2(min.x + kPillPadX, min.y + 2), theme::rgbU32(colour), text);
    return min.x;
}

void drawPopupRow(AppContext& app, TaskDialogsState& dialogs, ImDrawList* drawList, const TaskInstance& instance) {
    // Scoping by the instance id keeps "##g", "##row" and "##ctx" distinct between rows. It is
    // popped after the context menu is drawn.
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(instance.id)));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float aw = ImGui::GetContentRegionAvail().x;
    ImFont* small = draw::smallFont();

    // The running highlight reaches 4 left of and 8 right of the content, into the padding
    // drawRows gives the child.
    if (instance.status == TaskStatus::in_progress)
        drawList->AddRectFilled(ImVec2(p.x - 4, p.y), ImVec2(p.x + aw + 8, p.y + kRowHeight),
                                theme::rgbU32(palette::kGreenDeep, kRunningAlpha), kRowRounding);

    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + kBoxTop));
    // A 16×16 hit box over the glyph. Open tasks ask for completion; others have it undone.
    if (ImGui::InvisibleButton("##g", ImVec2(kBoxSide, kBoxSide))) {
        if (isOpen(instance.status)) {
            taskops::requestCompletion(app, dialogs, instance);
        } else {
            taskops::undoCompletion(app, instance);
        }
    }
    // The glyph is painted where the invisible button sits, because the button itself draws
    // nothing.
    widgets::statusGlyph(drawList, ImVec2(p.x, p.y + kBoxTop), kBoxSide, instance.status);

    // Right to left: the money pill, then the status hint before it.
    float right = p.x + aw;
    const bool muted = instance.status == TaskStatus::skipped || instance.status == TaskStatus::postponed;
    if (instance.planned_amount_minor != 0)
        right = drawMoneyPill(drawList, right, p.y + kPillTop, instance.planned_amount_minor, muted) - kAfterPill;
    const Hint hint = statusHint(instance);
    if (!hint.text.empty()) {
        // The hint is right-aligned at right, and right then becomes the hint's left edge, which
        // bounds the category clip below.
        right -= draw::textWidth(small, hint.text);
        draw::text(drawList, small, ImVec2(right, p.y + kSmallTop), theme::rgbU32(hint.colour), hint.text);
    }

    // Left to right, each stopping short of what follows, so nothing is drawn over anything.
    const PopupLook look = popupLook(instance.status);
    const std::string text = planner::timeOrDashes(instance) + " " + instance.title;
    const float textX = p.x + kTextAt.x;
    const float textY = p.y + kTextAt.y;
    // The time and title stop kGapBeforeRight short of the category column: from p.x+28 to
    // p.x+228.
    const ImVec4 textClip(textX, p.y, p.x + kCategoryX - kGapBeforeRight, p.y + kRowHeight);
    draw::text(drawList, ImGui::GetFont(), ImVec2(textX, textY), theme::rgbU32(look.text), text, &textClip);
    if (look.struck) {
        // The strike line crosses the middle of the text line. It ends at the text's end or the
        // clip edge, whichever comes first, so it never runs past clipped text.
        const float ly = textY + ImGui::GetTextLineHeight() / 2 - 1;
        drawList->AddLine(ImVec2(textX, ly), ImVec2(std::min(textX + draw::textWidth(ImGui::GetFont(), text), textClip.z), ly),
                          theme::rgbU32(look.text), 1.0f);
    }
    // The category may use the space up to kGapBeforeRight before the hint or pill.
    const ImVec4 categoryClip(p.x + kCategoryX - kGapBeforeRight / 2, p.y, right - kGapBeforeRight, p.y + kRowHeight);
    draw::text(drawList, small, ImVec2(p.x + kCategoryX, p.y + kSmallTop), theme::categoryU32(instance.category),
             widgets::categoryLabel(instance.category), &categoryClip);

    // The row's hit area starts at kHitLeft (24), right of the glyph's box (0–16), so the two
    // buttons don't overlap.
    ImGui::SetCursorScreenPos(ImVec2(p.x + kHitLeft, p.y));
    ImGui::InvisibleButton("##row", draw::atLeastOne(ImVec2(aw - kHitLeft, kRowHeight)));
    if (ImGui::IsItemHovered()) {
        // The "##ctx" popup opened here lives in this row's ID scope, the same scope
        // drawTaskContextMenu runs in next.
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) ImGui::OpenPopup("##ctx");
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) dialogs.editRequestInstanceId = instance.id;
    }
    taskops::drawTaskContextMenu(app, dialogs, instance);
    ImGui::PopID();
    // The cursor moves to the row's bottom. The Dummy then submits an item there, so the child's
    // content grows by one row and can scroll.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + kRowHeight));
    ImGui::Dummy(ImVec2(draw::atLeastOne(aw), 0.1f));
}

void drawHeading(const std::string& date, const planner::DayAgg* agg) {
    // The line's top is saved before the heading is drawn, so the counter can be placed level with
    // it, kCounterDrop lower.
    const float lineY = ImGui::GetCursorScreenPos().y;
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(planner::popupHeading(date).c_str());
    ImGui::PopFont();
    const std::string counter = planner::popupCounter(agg);
    // With no aggregate or an empty counter, only the heading is shown.
    if (counter.empty()) return;
    ImFont* small = draw::smallFont();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    draw::text(ImGui::GetWindowDrawList(), small, ImVec2(right - draw::textWidth(small, counter), lineY + kCounterDrop),
             theme::rgbU32(palette::kTextMuted), counter);
}

// The day's rows in a region of their own above the footer, so the buttons stay in view
// however many tasks the day has.
void drawRows(AppContext& app, TaskDialogsState& dialogs, const std::vector<TaskInstance>& instances, float footerHeight) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The child is shifted left by kListSideRoom and widened by twice that. Its padding puts the
    // row content back at the old x while row backgrounds can still reach the edges.
    ImGui::SetCursorScreenPos(ImVec2(start.x - kListSideRoom, start.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kListSideRoom, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    // The height is the available height minus the footer. EndChild is called whether or not the
    // child is visible.
    const bool visible = ImGui::BeginChild(
        "##dayrows", draw::atLeastOne(ImVec2(avail.x + 2 * kListSideRoom, avail.y - footerHeight)), false,
        ImGuiWindowFlags_AlwaysUseWindowPadding);
    // The padding and transparent background only need to be in effect when the child is begun.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (visible) {
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        for (const TaskInstance& instance : instances) drawPopupRow(app, dialogs, drawList, instance);
    }
    ImGui::EndChild();
}

}  // namespace

void drawDayPopup(AppContext& app, PlannerState& state, const std::map<std::string, planner::DayAgg>& days) {
    // Closed, whoever closed it: another modal (the edit or completion dialog) that opened in its
    // place ends it too, and it stays away after that one closes, until a cell is clicked again.
    if (!state.dayPopup.begin(state.popupDate, kPopupId, kPopupLook)) return;

    const std::string date = state.dayPopup.key();
    const auto found = days.find(date);
    // A day with no aggregate passes nullptr, and popupCounter handles that.
    drawHeading(date, found == days.end() ? nullptr : &found->second);
    ImGui::Separator();

    // A static empty list keeps the reference valid when there is no active person.
    static const std::vector<TaskInstance> kNone;
    const Person* person = app.session.activePerson();
    // popupDay keys its cache on (person, date). The loader reads that day's instances from the
    // task store.
    const std::vector<TaskInstance>& instances =
        person ? state.popupDay.get(*app.stores.db, DayKey{person->id, date},
                                    [&app](const DayKey& key) { return app.stores.tasks->instancesForDate(key.first, key.second); })
               : kNone;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The footer is one small-font line, the button height and four item spacings. For example, a
    // 13 font, 34 buttons and spacing 4 give 63.
    const float footerHeight = draw::kSmallFontSize + kOpenInDaySize.y + 4 * spacing;
    drawRows(app, state.taskDialogs, instances, footerHeight);

    ImGui::Spacing();
    ImGui::PushFont(draw::smallFont());
    ImGui::TextColored(theme::rgb(palette::kTextFaint), "%s", tr(txt::WeekGridHint));
    ImGui::PopFont();
    ImGui::Spacing();
    if (planner::greenButton(tr(txt::OpenInDay), kOpenInDaySize)) {
        // The day screen opens on this date, its tasks are materialised, and the popup closes.
        app.session.ui.date = date;
        app.session.ui.screen = kScreenDay;
        app.services.ensureMaterialized();
        state.dayPopup.close();
    }
    ImGui::SameLine();
    if (ImGui::Button(tr(txt::Close), kCloseSize)) state.dayPopup.close();
    // end() is reached on every path once begin() has returned true.
    state.dayPopup.end();
}

}  // namespace ui
