/*
 * Draws the day screen's quick-add card and turns its form into a task series. drawQuickAdd lays
 * out a fixed-size child window over the QuickAddState kept in PlannerState, and its button calls
 * addQuickTask. addQuickTask checks the title and amount, builds a TaskSeries from the form and
 * the session's selected date, writes it through the task store and asks the services to
 * materialise it. quickAddHeight uses the same weekday and error tests as the drawing code, so the
 * card grows exactly by the rows it draws. The error text stays in the form between frames until
 * the next add attempt.
 */
#include "app/planner/quick_add.h"

#include <cstdio>
#include <string>

#include <imgui.h>

#include "app/context.h"
#include "app/planner/planner_draw.h"
#include "core/checked.h"
#include "core/date.h"
#include "core/money_format.h"
#include "core/string_util.h"
#include "core/strings.h"
#include "domain/category_text.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr float kCardWidth = 352;
constexpr float kCardHeight = 254;
constexpr float kWeekdayRowHeight = 36;
const ImVec2 kCardPadding{20, 16};
const ImVec2 kCardSpacing{8, 10};
constexpr float kFieldWidth = 312;
constexpr float kTimeWidth = 92;
constexpr float kAmountWidth = 100;
constexpr float kCategoryWidth = 104;
constexpr float kAddButtonHeight = 32;
constexpr std::uint32_t kEmptyTitleText = palette::kTextFaint;
constexpr std::uint32_t kErrorText = palette::kRed;

// quickAddHeight and drawRecurrence both use this test, so the card height and the weekday row
// always agree.
bool showsWeekdays(RecurrenceKind kind) { return kind == RecurrenceKind::weekly || kind == RecurrenceKind::custom; }

void drawTitleField(PlannerState& state, QuickAddState& form) {
    ImGui::SetNextItemWidth(kFieldWidth);
    // The focus request is used once and cleared, so later frames do not keep pulling focus back
    // to the title.
    if (state.focusQuickAdd) {
        ImGui::SetKeyboardFocusHere();
        state.focusQuickAdd = false;
    }
    // Emptiness is taken before the input runs, so the push and the pop match even when typing
    // fills the field this frame.
    const bool empty = form.title[0] == '\0';
    if (empty) ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kEmptyTitleText));
    ImGui::InputTextWithHint("##qtitle2", tr(txt::TaskTitleHint), form.title.data(), form.title.size());
    if (empty) ImGui::PopStyleColor();
}

void drawTimeAmountCategory(QuickAddState& form) {
    ImGui::SetNextItemWidth(kTimeWidth);
    widgets::timeInput("##qtime2", form.time.data(), form.time.size(), tr(txt::TimeHint));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kAmountWidth);
    ImGui::InputTextWithHint("##qamount", tr(txt::AmountRub), form.amount.data(), form.amount.size());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kCategoryWidth);
    widgets::categoryCombo("##qcat", form.category);
}

void drawRecurrence(QuickAddState& form) {
    ImGui::SetNextItemWidth(kFieldWidth);
    const std::string preview = trf(txt::RepeatWhat, tr(widgets::recurrenceStr(form.recurrence)));
    widgets::recurrenceCombo("##qrec", form.recurrence, preview.c_str());
    if (showsWeekdays(form.recurrence)) widgets::weekdayToggles(form.weekdayMask);
}

// The typed amount, signed as typed; 0 when the field is blank.
Checked<long long> typedAmount(const QuickAddState& form) {
    std::int64_t amount = 0;
    // A field that is blank after trimming gives 0 with no error; any other text that does not
    // parse is refused. So "  " gives 0, while "abc" gives InvalidAmount.
    if (!su::trim(form.amount.data()).empty() && !widgets::parseMoney(form.amount.data(), amount))
        return Refusal{txt::InvalidAmount};
    return amount;
}

}  // namespace

float quickAddHeight(const QuickAddState& state) {
    float height = kCardHeight;
    if (showsWeekdays(state.recurrence)) height += kWeekdayRowHeight;
    // The error adds one text line plus the vertical item spacing that separates it from the
    // button.
    if (state.error) height += ImGui::GetTextLineHeight() + kCardSpacing.y;
    return height;
}

bool addQuickTask(AppContext& app, QuickAddState& form) {
    const std::string title = su::trim(form.title.data());
    int hour = 0;
    int minute = 0;
    // A time that does not parse becomes "", which makes the task untimed. One that parses is
    // rewritten through formatHHMM into HH:MM form.
    const std::string time = su::parseHHMM(form.time.data(), hour, minute) ? date::formatHHMM(hour, minute) : "";
    // An empty title is refused before the amount is looked at. form.error is then overwritten on
    // every attempt with whatever the check carries.
    const Checked<long long> amount = title.empty() ? Refusal{txt::EnterTitle} : typedAmount(form);
    form.error = amount.error();
    if (!amount.ok()) return false;
    const Person* person = app.session.activePerson();
    // With no active profile nothing is made and no error is shown; the form stays as typed.
    if (!person) return false;
    const std::string& day = app.session.ui.date;

    TaskSeries series;
    series.person_id = person->id;
    series.title = title;
    series.category = form.category;
    series.start_time = time;
    series.recurrence = form.recurrence;
    series.weekday_mask = form.weekdayMask;
    // The selected day's day of month, so a monthly task shows on the day it was added for.
    series.monthly_day = date::dayOf(day);
    // The series starts on the selected date, not on today.
    series.valid_from = day;
    series.reschedulable = form.reschedulable;
    series.planned_amount_minor = amount.value();
    app.stores.tasks->createSeries(series);
    // Materialising right after the write makes the new series' instances exist for the screens
    // that read the store.
    app.services.ensureMaterialized();
    // Only the title is cleared; the time, amount, category, recurrence and flag stay for the next
    // similar task.
    form.title[0] = '\0';
    return true;
}

void drawQuickAdd(AppContext& app, PlannerState& state) {
    QuickAddState& form = state.quickAdd;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kCardPadding);
    const bool visible = ImGui::BeginChild("##quickadd", ImVec2(kCardWidth, quickAddHeight(form)), true,
                                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // Window padding only matters when the child begins, so it is popped at once and does not leak
    // into the card's contents.
    ImGui::PopStyleVar();
    if (visible) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, kCardSpacing);
        ImGui::PushFont(draw::semiboldFont());
        ImGui::TextUnformatted(tr(txt::QuickAdd));
        ImGui::PopFont();
        ImGui::Spacing();
        drawTitleField(state, form);
        drawTimeAmountCategory(form);
        drawRecurrence(form);
        ImGui::Checkbox(tr(txt::ReschedulableFlag), &form.reschedulable);
        if (form.error) {
            ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kErrorText));
            ImGui::TextUnformatted(tr(*form.error));
            ImGui::PopStyleColor();
        }
        // The result of addQuickTask is not needed here; the outcome shows through form.error and
        // the cleared title.
        if (planner::greenButton(tr(txt::Add), ImVec2(kFieldWidth, kAddButtonHeight))) addQuickTask(app, form);
        ImGui::PopStyleVar();
    }
    // EndChild runs even when BeginChild returned false, as ImGui requires for every BeginChild.
    ImGui::EndChild();
}

}  // namespace ui
