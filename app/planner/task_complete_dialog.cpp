// The task completion dialog: how much a task with a planned amount really cost or brought in,
// and under which money category; then the task is completed through the task actions, which
// write nothing when the task was closed meanwhile (by the bot, say). Opened by
// the planner's completeRequestInstanceId, the request.
#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>
#include <imgui.h>

#include "app/context.h"
#include "app/planner/task_dialog_parts.h"
#include "app/planner/planner_screens.h"
#include "app/planner/task_actions.h"
#include "core/money_format.h"
#include "core/string_util.h"
#include "domain/category_text.h"
#include "domain/fin_category_label.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Pixel sizes. kSmallSize is the font size at which the right-aligned planned-amount caption is
// measured.
constexpr float kWidth = 560;
constexpr float kAmountField = 140;
constexpr float kFinCategoryField = 260;
constexpr float kButtonHeight = 36;
constexpr float kSmallSize = 13;

// Draws one line in the small font and the given palette colour, and pops both pushes before it
// returns.
void smallText(const std::string& text, unsigned colour) {
    ImGui::PushFont(draw::smallFont());
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(colour));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// Fills the form when the dialog opens on a task. The amount field gets the plan's magnitude, so
// plans of -X and +X both show X. The money category is kept only when it has a label; otherwise
// the field stays empty and the combo shows the task-category default.
void load(CompletionForm& form, const TaskInstance& instance) {
    if (instance.planned_amount_minor != 0)
        std::snprintf(form.amount, sizeof form.amount, "%s",
                      moneyRubles(std::llabs(instance.planned_amount_minor)).c_str());
    if (!widgets::finCategoryLabel(instance.finance_category).empty()) form.finCategory = instance.finance_category;
}

// Joins the start time (only when one is set), the date, one-off or recurring, and the completion
// caption with " · ". A timed task starts with its time, such as "09:30 · ", before the date part.
std::string subtitle(const TaskInstance& instance, bool oneOff) {
    std::string text;
    if (!instance.start_time.empty()) text = instance.start_time + " · ";
    return text + dateSub(instance.date) + " · " + tr(oneOff ? txt::OneOff : txt::Recurring) + " · " + tr(txt::TaskCompletion);
}

// The amount part of the form, for a task with a plan.
void drawAmount(CompletionForm& form, const TaskInstance& instance, bool valid, int64_t typed) {
    // Called only when the plan is non-zero, so its sign alone picks the expense (negative) or
    // income (positive) wording and colours.
    const long long plan = instance.planned_amount_minor;
    const bool expense = plan < 0;
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(tr(expense ? txt::ChargeOnCompletion : txt::CreditOnCompletion));
    ImGui::PopFont();
    const std::string planned = trf(txt::PlannedAmount, widgets::formatMoney(plan, true));
    const float width = draw::smallFont()->CalcTextSizeA(kSmallSize, FLT_MAX, 0, planned.c_str()).x;
    // Right-aligns the planned amount by subtracting its measured width from the right edge of the
    // content region.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - width);
    smallText(planned, palette::kTextMuted);

    fieldLabel(expense ? txt::ActuallySpent : txt::ActuallyReceived);
    ImGui::SetNextItemWidth(kAmountField);
    // Only a magnitude is typed here; the sign is shown beside the field and applied on
    // completion.
    ImGui::InputText("##fact", form.amount, sizeof form.amount);
    ImGui::SameLine(0, 6);
    ImGui::TextUnformatted("₽ (");
    ImGui::SameLine(0, 0);
    ImGui::TextColored(theme::rgb(expense ? palette::kRed : palette::kIncome), "%s", expense ? "−" : "+");
    ImGui::SameLine(0, 0);
    ImGui::TextUnformatted(")");
    // The difference hint shows only for a readable amount that is not the plan's magnitude.
    if (valid && typed != std::llabs(plan)) smallText(trf(txt::DiffersFromPlan, widgets::formatMoney(typed, false)), palette::kTextFaint);

    smallText(tr(expense ? txt::ExpenseCategory : txt::IncomeCategory), palette::kTextMuted);
    ImGui::SetNextItemWidth(kFinCategoryField);
    widgets::finCategoryCombo("##txcat", form.finCategory, trf(txt::TaskCategoryDefault, widgets::categoryLabel(instance.category)));
    ImGui::Spacing();
}

}  // namespace

// Drawn every frame. requestedTask yields nothing and drops the request when there is no request
// or the task has left the store, so the dialog then draws nothing.
void drawCompleteDialog(AppContext& app, TaskDialogsState& dialogs) {
    CompletionDialog& dialog = dialogs.completion;
    long long& request = dialogs.completeRequestInstanceId;
    const std::optional<TaskInstance> instance = requestedTask(*app.stores.tasks, request, dialog);
    if (!instance) return;
    const std::optional<TaskSeries> series = app.stores.tasks->series(instance->series_id);
    // A task whose series cannot be read counts as one-off here.
    const bool oneOff = !series || series->recurrence == RecurrenceKind::once;

    // The title bar shows the task's title; the id is the same for every task.
    const std::string name = titleText(instance->title) + "###complete";
    const auto loadForm = [&](long long, CompletionForm& form) {
        load(form, *instance);
        return true;
    };
    // When begin declines, nothing more is drawn and end is not called; the form lives in the
    // dialog between frames.
    if (!dialog.begin(request, name, taskDialogLook(kWidth), loadForm)) return;
    CompletionForm& form = dialog.data();

    smallText(subtitle(*instance, oneOff), palette::kTextMuted);
    ImGui::Spacing();
    const long long plan = instance->planned_amount_minor;
    int64_t typed = 0;
    // The text is trimmed before parsing, so surrounding spaces do not make it invalid; a negative
    // or unparsable amount is invalid.
    const bool valid = widgets::parseMoney(su::trim(form.amount), typed) && typed >= 0;
    if (plan != 0) drawAmount(form, *instance, valid, typed);
    if (form.error) ImGui::TextColored(theme::rgb(palette::kRed), "%s", tr(*form.error));

    // The primary button quotes the typed amount while it is valid, and the plan's magnitude
    // otherwise.
    const std::string shown = widgets::formatMoney(valid ? typed : std::llabs(plan), false);
    const std::string primary =
        plan == 0 ? tr(txt::Complete) : trf(plan < 0 ? txt::CompleteAndCharge : txt::CompleteAndCredit, shown);
    // The ###primary id keeps this the same widget while its label changes with the amount.
    if (colouredButton(fmt::format("{}###primary", primary).c_str(), 300, kButtonHeight, palette::kGreenDeep,
                       palette::kGreen, palette::kGreenLight)) {
        form.error.reset();
        // With no plan the amount text is ignored, so this check never refuses a task without a
        // planned amount.
        if (plan != 0 && !valid) {
            form.error = txt::InvalidAmount;
        } else {
            // The actual amount carries the plan's sign.
            const long long actual = plan == 0 ? 0 : plan < 0 ? -typed : typed;
            const bool adjusted = plan != 0 && typed != std::llabs(plan);
            // Writes nothing, and says so, when the task was closed since this frame's reading.
            taskops::completeTaskWithAmount(app, *instance, actual, adjusted, widgets::finCategoryLabel(form.finCategory));
            // The dialog closes after the call, whatever the call wrote.
            dialog.close();
        }
    }
    ImGui::SameLine();
    // Closes without writing anything to the task.
    if (ImGui::Button(tr(txt::CompleteLater), ImVec2(200, kButtonHeight))) dialog.close();
    dialog.end();
}

}  // namespace ui
