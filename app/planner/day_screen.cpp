// The day screen: the selected day of the active profile. On the left the task panel with the
// day's progress and one row per task (status box, context menu, double-click to edit) and a
// ghost row that leads to the quick-add form; on the right the quick-add card and the day report
// card. The day is read again only after the store changed.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "app/context.h"
#include "app/planner/planner_screens.h"
#include "app/planner/planner_data.h"
#include "app/planner/planner_draw.h"
#include "app/planner/quick_add.h"
#include "app/planner/task_actions.h"
#include "core/date.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "store/db.h"
#include "store/finance_repository.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/pills.h"
#include "ui/theme.h"

namespace ui {
namespace {

using draw::textWidth;

// Layout of the two areas.
constexpr float kAreaTop = 10;
constexpr float kAreaBottomMargin = 24;
constexpr float kPanelLeft = 32;
constexpr float kRightColumnWidth = 352;
constexpr float kPanelWidthLoss = 416;  // the panel is the window's width less this
// The right column's x is panelWidth + 48. Since the panel starts at 32, the visible gap between
// them is 16 px.
constexpr float kColumnGap = 48;
const ImVec2 kPanelPadding{20, 16};
const ImVec2 kCardPadding{20, 16};
const ImVec2 kCardSpacing{8, 10};
constexpr float kCardGap = 10;

// The panel's header.
constexpr float kSubtitleGap = 12;
constexpr float kSubtitleDrop = 4;
constexpr float kProgressDrop = 8;
constexpr float kProgressRightInset = 40;
constexpr float kPanelBarHeight = 8;
constexpr float kPanelBarSpacer = 18;

// Rows.
constexpr float kRowHeight = 44;
constexpr float kBoxSide = 16;
constexpr float kBoxTop = 14;
constexpr float kTimeX = 32;
// The title starts 120 px into the row; the time sits at 32, after the 16 px status box.
constexpr float kTitleX = 120;
constexpr float kAfterTitle = 16;
constexpr float kSmallTextDrop = 3;
constexpr float kRightTextInset = 4;
constexpr float kRightTextTop = 13.5f;
// The last 260 px of a row hold the pills and the right-hand text.
constexpr float kPillZoneWidth = 260;
constexpr float kPillZoneTop = 11;
constexpr float kPillZoneHeight = 24;
constexpr float kPillGap = 8;
constexpr float kTextBeforePills = 8;
// The row's hit area starts 28 px in, clear of the status box's own button.
constexpr float kHitLeft = 28;
constexpr float kRowRounding = 6;
constexpr float kRunningAlpha = 0.25f;
constexpr float kGhostHeight = 36;
constexpr float kGhostHoverAlpha = 12.0f / 255.0f;
constexpr float kAfterGhost = 8;

// The report card.
constexpr float kReportMinHeight = 138;
constexpr float kReportBarWidth = 312;
constexpr float kReportBarHeight = 10;
constexpr float kReportBarSpacer = 14;

struct RowLook {
    std::uint32_t time;
    std::uint32_t title;
    float strike;  // 0 = not struck through
};

// Done and skipped rows are struck through at 1.2 px and postponed ones at 1.0. Pending and
// running rows are plain, in the full text colour.
RowLook rowLook(TaskStatus status) {
    switch (status) {
        case TaskStatus::done: return {palette::kTextMuted, palette::kTextMuted, 1.2f};
        case TaskStatus::skipped: return {palette::kTextFaint, palette::kTextFaint, 1.2f};
        case TaskStatus::postponed: return {palette::kTextFaint, palette::kTextMuted, 1.0f};
        case TaskStatus::pending:
        case TaskStatus::in_progress: break;
    }
    return {palette::kText, palette::kText, 0};
}

// The default is empty text in the muted colour, which drawTaskRow treats as nothing on the right.
struct RightText {
    std::string text;
    std::uint32_t colour = palette::kTextMuted;
};

// A running task shows its elapsed time in green, a skipped one its mark, and a postponed one the
// date it moved to. Pending and done tasks show their duration only when it is positive.
RightText rightText(const TaskInstance& instance) {
    switch (instance.status) {
        case TaskStatus::in_progress:
            return {widgets::formatElapsed(planner::runningMinutes(instance.started_at, date::now())) + " " +
                        tr(txt::Running),
                    palette::kGreen};
        case TaskStatus::skipped: return {tr(txt::SkippedMark), palette::kTextFaint};
        case TaskStatus::postponed:
            return {trf(txt::PostponedToMark, widgets::compactDate(instance.postponed_to_date)), palette::kTextMuted};
        case TaskStatus::pending:
        case TaskStatus::done: break;
    }
    if (instance.duration_min <= 0) return {};
    return {trf(txt::MinutesShort, instance.duration_min),
            instance.status == TaskStatus::done ? palette::kTextFaint : palette::kTextMuted};
}

// The sum of the five status counts, used as the bar's whole and the header's total.
int total(const TaskStats& stats) {
    return stats.done + stats.inProgress + stats.skipped + stats.postponed + stats.pending;
}

// A track with the done share filled in green over it.
void progressBar(ImDrawList* drawList, ImVec2 p, ImVec2 size, const TaskStats& stats) {
    const float radius = size.y / 2;
    drawList->AddRectFilled(p, ImVec2(p.x + size.x, p.y + size.y), theme::rgbU32(palette::kTrack), radius);
    const int all = total(stats);
    // For example, 3 done of 12 on a 312 px bar fills 78 px. With no tasks or none done only the
    // track shows, so the division never sees zero.
    if (all > 0 && stats.done > 0) {
        const float fill = size.x * float(stats.done) / float(all);
        drawList->AddRectFilled(p, ImVec2(p.x + fill, p.y + size.y), theme::rgbU32(palette::kGreen), radius);
    }
}

void drawPills(const TaskInstance& instance, ImVec2 at, float width) {
    // The zone neither scrolls nor takes mouse input, and paints no background over the row.
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground;
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // The width drawTaskRow passes is 260 less the right-hand text and 16, which can fall to zero
    // or below: a 250 px text gives -6. atLeastOne is applied to the size before BeginChild.
    const bool visible = ImGui::BeginChild("##pillzone", draw::atLeastOne(ImVec2(width, kPillZoneHeight)), false, kFlags);
    ImGui::PopStyleVar();
    if (visible) {
        const bool muted = instance.status == TaskStatus::skipped || instance.status == TaskStatus::postponed;
        ImGui::SetCursorPosY(1);
        widgets::categoryPill(instance.category, muted);
        // The money pill appears only for a nonzero planned amount.
        if (instance.planned_amount_minor != 0) {
            ImGui::SameLine(0, kPillGap);
            widgets::moneyPill(instance.planned_amount_minor, muted);
        }
    }
    // EndChild is called whatever BeginChild returned, as ImGui requires.
    ImGui::EndChild();
}

// One task row at the cursor: status box, time and title, the running or notes mark, the
// right-hand text, the pills, and the hit area of the rest of the row.
void drawTaskRow(AppContext& app, PlannerState& state, ImDrawList* drawList, const TaskInstance& instance, float width,
                 float height) {
    // The instance id scopes ##box, ##row and the ##ctx popup, so each row's buttons and menu are
    // its own.
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(instance.id)));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float x = p.x;
    const float y = p.y;
    ImFont* regular = ImGui::GetFont();
    ImFont* small = draw::smallFont();

    // A running row's tinted background reaches 4 px left of the row.
    if (instance.status == TaskStatus::in_progress)
        drawList->AddRectFilled(ImVec2(x - 4, y), ImVec2(x + width, y + height),
                                theme::rgbU32(palette::kGreenDeep, kRunningAlpha), kRowRounding);

    ImGui::SetCursorScreenPos(ImVec2(x, y + kBoxTop));
    if (ImGui::InvisibleButton("##box", ImVec2(kBoxSide, kBoxSide))) {
        // On an open task the box asks for completion through the task dialogs; on a closed task
        // it undoes the completion.
        if (isOpen(instance.status)) {
            taskops::requestCompletion(app, state.taskDialogs, instance);
        } else {
            taskops::undoCompletion(app, instance);
        }
    }
    // The glyph is painted over the invisible button drawn above.
    widgets::statusGlyph(drawList, ImVec2(x, y + kBoxTop), kBoxSide, instance.status);

    // What sits right: the right-hand text, and the pills just before it.
    const RightText right = rightText(instance);
    const float rightWidth = right.text.empty() ? 0 : draw::textWidth(small, right.text);
    // The text clip below ends 8 px before this x.
    const float pillZoneX = x + width - kPillZoneWidth;
    // Time, title and marks stop before the pills, so a long title never runs under them.
    const ImVec4 textClip(x, y, pillZoneX - kTextBeforePills, y + height);

    const float lineHeight = ImGui::GetTextLineHeight();
    // The baseline at which the row's regular-font text is vertically centred.
    const float ty = y + (height - lineHeight) / 2;
    const RowLook look = rowLook(instance.status);
    draw::text(drawList, regular, ImVec2(x + kTimeX, ty), theme::rgbU32(look.time), planner::timeOrDashes(instance),
             &textClip);
    draw::text(drawList, regular, ImVec2(x + kTitleX, ty), theme::rgbU32(look.title), instance.title, &textClip);
    const float titleWidth = draw::textWidth(regular, instance.title);
    // The strike runs through the title's middle and stops at the same clip edge as the text, so a
    // cut title is not struck past its end.
    if (look.strike > 0) {
        const float ly = ty + lineHeight / 2 - 1;
        drawList->AddLine(ImVec2(x + kTitleX, ly), ImVec2(std::min(x + kTitleX + titleWidth, textClip.z), ly),
                          theme::rgbU32(look.title), look.strike);
    }
    // The marks after the title show only where they fit whole before the pills.
    const float sx = x + kTitleX + titleWidth + kAfterTitle;
    float notesX = sx;
    if (instance.status == TaskStatus::in_progress) {
        const std::string since = trf(txt::InProgressSince, planner::startedTime(instance.started_at));
        const float sinceWidth = draw::textWidth(small, since);
        // The "since" text is drawn only if it fits whole before the pills.
        if (sx + sinceWidth <= textClip.z)
            draw::text(drawList, small, ImVec2(sx, ty + kSmallTextDrop), theme::rgbU32(palette::kGreen), since);
        // After the running text, however long it is in this language.
        notesX = sx + std::max(draw::textWidth(regular, "WWWWWW"), sinceWidth + kAfterTitle / 2);
    }
    // The "…" notes mark is drawn only when it fits whole before the clip edge.
    if (!instance.notes.empty() && notesX + draw::textWidth(small, "…") <= textClip.z)
        draw::text(drawList, small, ImVec2(notesX, ty + kSmallTextDrop), theme::rgbU32(palette::kTextFaint), "…");

    if (!right.text.empty())
        draw::text(drawList, small, ImVec2(x + width - rightWidth - kRightTextInset, y + kRightTextTop),
                 theme::rgbU32(right.colour), right.text);
    // The pills get the zone less the right-hand text and 16 px.
    drawPills(instance, ImVec2(pillZoneX, y + kPillZoneTop), kPillZoneWidth - rightWidth - 16);

    // The hit area covers the rest of the row from 28 px in, so the status box keeps its own
    // clicks.
    ImGui::SetCursorScreenPos(ImVec2(x + kHitLeft, y));
    ImGui::InvisibleButton("##row", draw::atLeastOne(ImVec2(width - kHitLeft, height)));
    if (ImGui::IsItemHovered()) {
        // A right-button release over the row opens "##ctx", which drawTaskContextMenu draws under
        // the same id scope.
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) ImGui::OpenPopup("##ctx");
        // Only records the instance to edit in the task dialogs' state.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) state.taskDialogs.editRequestInstanceId = instance.id;
    }
    taskops::drawTaskContextMenu(app, state.taskDialogs, instance);

    // A hairline half a pixel above the row's bottom separates rows.
    drawList->AddLine(ImVec2(x, y + height - 0.5f), ImVec2(x + width, y + height - 0.5f), theme::rgbU32(palette::kRuleFaint));
    ImGui::SetCursorScreenPos(ImVec2(x, y + height));
    // A 0.1 px item at the row's bottom makes ImGui add ItemSpacing after it. Each row then takes
    // kRowHeight + ItemSpacing.y, the step the clipper was given.
    ImGui::Dummy(ImVec2(width, 0.1f));
    ImGui::PopID();
}

// The dashed-in "new task" row under the tasks. A click sets focusQuickAdd, which the quick-add
// card reads.
void drawGhostRow(PlannerState& state, float width) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 size = draw::atLeastOne(ImVec2(width, kGhostHeight));
    if (ImGui::InvisibleButton("##ghost", size)) state.focusQuickAdd = true;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // Hover shows a faint white fill inside the outline.
    if (ImGui::IsItemHovered()) drawList->AddRectFilled(min, max, IM_COL32(255, 255, 255, 12), kRowRounding);
    drawList->AddRect(min, max, theme::rgbU32(palette::kRule), kRowRounding);
    const std::string text = tr(txt::NewTaskEllipsis);
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
    // The label is centred in the row both ways.
    draw::text(drawList, ImGui::GetFont(),
             ImVec2(min.x + (size.x - textSize.x) / 2, min.y + (size.y - textSize.y) / 2),
             theme::rgbU32(palette::kTextFaint), text);
    // The next content starts 8 px below the ghost row; the 2 px Dummy gives ImGui an item there.
    ImGui::SetCursorScreenPos(ImVec2(min.x, max.y + kAfterGhost));
    ImGui::Dummy(ImVec2(size.x, 2));
}

// The title, the muted "plan for dd.mm" subtitle on the same line, and the progress text
// right-aligned on that line in the small font.
void drawPanelHeader(const std::string& date, const TaskStats& stats, float panelWidth) {
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(tr(txt::Day));
    ImGui::PopFont();

    ImGui::SameLine(0, kSubtitleGap);
    const float lineY = ImGui::GetCursorPosY();
    // Drops the small subtitle by kSubtitleDrop plus half the difference between the line height
    // and the small font's size.
    ImGui::SetCursorPosY(lineY + kSubtitleDrop + (ImGui::GetTextLineHeight() - draw::kSmallFontSize) / 2);
    // Day and month in two digits each, e.g. the fifth of March gives "05.03".
    const std::string dayMonth = fmt::format("{:02d}.{:02d}", date::dayOf(date), date::monthOf(date));
    // The muted colour stays pushed for both the subtitle and the progress text, and is popped
    // once at the end.
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(trf(txt::PlanForTheDay, dayMonth).c_str());

    const std::string progress = trf(txt::DoneOfInProgress, stats.done, total(stats), stats.inProgress);
    ImGui::PushFont(draw::smallFont());
    ImGui::SameLine();
    // Right-aligned 40 px from the panel's edge. The width is measured after the small font is
    // pushed, so it matches the drawn text.
    ImGui::SetCursorPos(
        ImVec2(panelWidth - kProgressRightInset - ImGui::CalcTextSize(progress.c_str()).x, lineY + kProgressDrop));
    ImGui::TextUnformatted(progress.c_str());
    ImGui::PopFont();
    ImGui::PopStyleColor();
}

// The most tasks of a day read inside a frame; a day of more is read off the GUI thread.
constexpr int kMostTasksReadInFrame = 1000;

// The day's tasks, counts and money, read from the store only when it or the day changed; all
// three in one read, so the counts, the next task and the money line agree with the rows.
const DayTasks& dayTasks(AppContext& app, PlannerState& state, long long personId) {
    // state.day.get gets the database, the key (profile and selected date), a reader that fills
    // the counts, rows and money together, and a check of whether the day holds more than
    // kMostTasksReadInFrame tasks.
    return state.day.get(
        *app.stores.db, DayKey{personId, app.session.ui.date},
        [](Db& db, const DayKey& day) {
            const auto& [person, date] = day;
            const TaskRepository tasks(db);
            return DayTasks{tasks.statsForDate(person, date), tasks.instancesForDate(person, date),
                            FinanceRepository(db).forDate(person, date)};
        },
        [](Db& db, const DayKey& day) {
            // A range from the day to itself, so only that day's tasks count.
            return TaskRepository(db).rangeHoldsMoreThan(day.first, day.second, day.second, kMostTasksReadInFrame);
        });
}

// The header, the day's progress bar, then a child with the clipped task rows, the ghost row and
// the status legend.
void drawTaskPanel(AppContext& app, PlannerState& state, const DayTasks& day, float panelWidth) {
    const std::string& date = app.session.ui.date;
    const TaskStats& stats = day.stats;
    const std::vector<TaskInstance>& instances = day.instances;
    // The panel's width less its 20 px padding on each side.
    const float contentWidth = draw::atLeastOne(panelWidth - 2 * kPanelPadding.x);

    drawPanelHeader(date, stats, panelWidth);
    ImGui::Spacing();
    // The bar is painted at the cursor; the 18 px Dummy after it reserves the 8 px bar and the
    // space below.
    progressBar(ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), ImVec2(contentWidth, kPanelBarHeight), stats);
    ImGui::Dummy(ImVec2(contentWidth, kPanelBarSpacer));

    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    // Height 0 fills the rest of the panel. No scrollbar is drawn, but the wheel still scrolls the
    // rows.
    const bool visible = ImGui::BeginChild("##rows", ImVec2(contentWidth, 0), false, ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (visible) {
        if (instances.empty()) {
            // An empty day still gets the ghost row and the legend below.
            ImGui::TextColored(theme::rgb(palette::kTextMuted), "%s", tr(txt::NoTasksForThisDay));
        } else {
            // Only the rows in view are drawn; the clipper moves the cursor over the others by
            // their height (the row and the spacing after it), so what follows stays in place.
            ImDrawList* drawList = ImGui::GetWindowDrawList();
            ImGuiListClipper clipper;
            clipper.Begin(int(instances.size()), kRowHeight + ImGui::GetStyle().ItemSpacing.y);
            while (clipper.Step()) {
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
                    drawTaskRow(app, state, drawList, instances[std::size_t(i)], contentWidth, kRowHeight);
            }
        }
        // Drawn after the clipped rows, at the cursor the clipper left after the last row.
        drawGhostRow(state, contentWidth);
        ImGui::PushFont(draw::smallFont());
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
        ImGui::PushTextWrapPos(0);  // the legend wraps in a narrow window rather than being cut off
        ImGui::TextUnformatted(tr(txt::TaskStatesLegend));
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    ImGui::EndChild();
}

// The report card's content: title, bar, counters, the next task (or that nothing is left today)
// and the day's money line when there is one.
void drawReport(AppContext& app, const DayTasks& day) {
    const std::string& date = app.session.ui.date;
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(tr(txt::DayReport));
    ImGui::PopFont();
    ImGui::Spacing();

    const TaskStats& stats = day.stats;
    progressBar(ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), ImVec2(kReportBarWidth, kReportBarHeight),
                stats);
    ImGui::Dummy(ImVec2(kReportBarWidth, kReportBarSpacer));

    ImGui::PushFont(draw::smallFont());
    ImGui::TextColored(theme::rgb(palette::kTextMuted), "%s",
                       trf(txt::StatusCounters, stats.done, stats.inProgress, stats.skipped, stats.postponed).c_str());
    ImGui::PopFont();

    const std::string next = planner::nextTaskText(day.instances, date, date::today(), date::nowHHMM());
    ImGui::TextUnformatted(next.empty() ? tr(txt::NothingElseToday) : trf(txt::NextTask, next).c_str());

    const std::string money = planner::dayMoneyAmounts(day.money, day.instances);
    // The money line is shown only when there is an amount to show.
    if (!money.empty()) {
        ImGui::PushFont(draw::smallFont());
        ImGui::TextColored(theme::rgb(palette::kTextFaint), "%s", trf(txt::MoneyForTheDay, money).c_str());
        ImGui::PopFont();
    }
}

// The quick-add card on top and the report card filling the rest of the column. The column itself
// neither scrolls nor shows a scrollbar.
void drawRightColumn(AppContext& app, PlannerState& state, const DayTasks& day, float height) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    const bool visible = ImGui::BeginChild("##rightcol", ImVec2(kRightColumnWidth, height), false,
                                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (visible) {
        drawQuickAdd(app, state);
        const float quickAdd = quickAddHeight(state.quickAdd);
        ImGui::SetCursorPos(ImVec2(0, quickAdd + kCardGap));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kCardPadding);
        const bool report = ImGui::BeginChild(
            "##report", ImVec2(kRightColumnWidth, std::max(kReportMinHeight, height - quickAdd - kCardGap)), true);
        ImGui::PopStyleVar();
        if (report) {
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, kCardSpacing);
            drawReport(app, day);
            ImGui::PopStyleVar();
        }
        ImGui::EndChild();
    }
    ImGui::EndChild();
}

}  // namespace

// Draws nothing without an active profile. Otherwise it reads the day once, then draws the task
// panel on the left and the right column beside it.
void drawDayScreen(AppContext& app, PlannerState& state) {
    const Person* person = app.session.activePerson();
    if (!person) return;
    const long long personId = person->id;
    const ImVec2 window = ImGui::GetWindowSize();
    const float height = window.y - kAreaBottomMargin;
    // A 1200 px window gives a 784 px panel spanning 32 to 816.
    const float panelWidth = window.x - kPanelWidthLoss;
    if (height < 1 || panelWidth < 1) return;  // a window too small (or minimised) has no body

    // Read once for the whole frame (good until the next dayTasks), so the panel and the report
    // show the same read even when a read off the GUI thread comes in meanwhile.
    const DayTasks& day = dayTasks(app, state, personId);
    ImGui::SetCursorPos(ImVec2(kPanelLeft, kAreaTop));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kPanelPadding);
    const bool panel = ImGui::BeginChild("##taskspanel", ImVec2(panelWidth, height), true);
    ImGui::PopStyleVar();
    if (panel) drawTaskPanel(app, state, day, panelWidth);
    ImGui::EndChild();

    // Continuing that example, the right column spans 832 to 1184, 16 px from the panel and from
    // the window's right edge.
    ImGui::SetCursorPos(ImVec2(panelWidth + kColumnGap, kAreaTop));
    drawRightColumn(app, state, day, height);
}

}  // namespace ui
