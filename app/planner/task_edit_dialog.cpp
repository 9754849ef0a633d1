// The task edit dialog: one dated task's title, notes, time, duration, category, planned amount
// and its money category, and whether it may be moved; saved for that day alone or for the
// series and its future open days; or deleted. Asked for by the window's edit request, a task id.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/planner/task_dialog_parts.h"
#include "core/checked.h"
#include "core/date.h"
#include "core/money_format.h"
#include "core/string_util.h"
#include "core/text_format.h"
#include "domain/category_text.h"
#include "domain/fin_category_label.h"
#include "domain/task_actions.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Pixel sizes. kColumn2 and kColumn3 are the x offsets of the second and third field columns; the
// caption row and the field row share them, so each caption sits over its field.
constexpr float kWidth = 520;
constexpr float kNotesHeight = 44;
constexpr float kColumn2 = 116;
constexpr float kColumn3 = 232;
constexpr float kShortField = 100;
constexpr float kAmountField = 134;
constexpr float kFinCategoryField = 260;
constexpr float kRadioGap = 20;
constexpr float kButtonHeight = 34;
// Durations are clamped to this many minutes, a full day.
constexpr int kMaxDurationMinutes = 1440;

// snprintf cuts text that is longer than the buffer and still ends it with a null.
void copyInto(char* buffer, size_t size, const std::string& text) { std::snprintf(buffer, size, "%s", text.c_str()); }

// Copies the stored task into the form when the dialog opens. A duration of 0 leaves its field
// empty, and the plan's sign picks the amount kind: a plan of -30000 gives kind 1 with the
// magnitude's text.
void load(TaskEditForm& form, const TaskInstance& instance) {
    form.title = instance.title;
    form.notes = instance.notes;
    copyInto(form.time, sizeof form.time, instance.start_time);
    if (instance.duration_min > 0) copyInto(form.duration, sizeof form.duration, std::to_string(instance.duration_min));
    form.category = instance.category;
    const long long plan = instance.planned_amount_minor;
    form.amountKind = plan < 0 ? 1 : plan > 0 ? 2 : 0;
    if (plan != 0) copyInto(form.amount, sizeof form.amount, moneyRubles(std::llabs(plan)));
    form.finCategory = instance.finance_category;
    form.reschedulable = instance.reschedulable;
}

// What the recurrence subtitle names: the weekdays of a weekly or custom series, else its kind.
std::string repeatsText(const TaskSeries& series) {
    if (series.recurrence != RecurrenceKind::weekly && series.recurrence != RecurrenceKind::custom)
        return tr(widgets::recurrenceStr(series.recurrence));
    std::string days;
    for (int day = 0; day < 7; ++day) {
        // Bit `day` of the mask marks that day. A mask with bits 0 and 2 set gives the short names
        // of days 0 and 2, joined by " · ".
        if (!(series.weekday_mask & (1u << day))) continue;
        if (!days.empty()) days += " · ";
        days += widgets::weekdayShort(day);
    }
    return days;
}

void mutedSmall(const std::string& text, unsigned colour) {
    ImGui::PushFont(draw::smallFont());
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(colour));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// The check-mark colour is pushed only when a dot colour is given, and popped only then.
void radio(Str text, int* value, int button, const unsigned* dot) {
    if (dot) ImGui::PushStyleColor(ImGuiCol_CheckMark, theme::rgb(*dot));
    ImGui::RadioButton(tr(text), value, button);
    if (dot) ImGui::PopStyleColor();
}

// The eight fields the form edits, written over a task or a series.
template <typename Row>
void applyForm(Row& row, const TaskEditForm& form, const std::string& title, const std::string& time, int duration,
               long long planned) {
    // Works on TaskSeries and TaskInstance alike through their same-named fields. Notes are
    // trimmed here; the title, time, duration and amount arrive already prepared by save.
    row.title = title;
    row.notes = su::trim(form.notes);
    row.category = form.category;
    row.start_time = time;
    row.duration_min = duration;
    row.reschedulable = form.reschedulable;
    row.planned_amount_minor = planned;
    // Having no amount also clears the money category.
    row.finance_category = form.amountKind == 0 ? std::string() : form.finCategory;
}

// The planned amount the form gives, signed by its kind whatever was typed; 0 with no amount.
Checked<long long> plannedAmount(const TaskEditForm& form) {
    if (form.amountKind == 0) return 0;
    int64_t value = 0;
    const std::string typed = su::trim(form.amount);
    // An empty or unreadable amount is refused, which keeps the dialog open with the message.
    if (typed.empty() || !widgets::parseMoney(typed, value)) return Refusal{txt::InvalidAmount};
    // The kind alone sets the sign: with kind 1 a parsed value v becomes -|v|, with kind 2 it
    // becomes |v|, so a typed minus sign cannot flip it.
    return form.amountKind == 1 ? -std::llabs(value) : std::llabs(value);
}

// Checks the form and writes it; false (with form.error set) when it is refused.
bool save(TaskRepository& tasks, TaskEditForm& form, const TaskInstance& instance, const std::optional<TaskSeries>& series) {
    const std::string title = su::trim(form.title);
    // An empty trimmed title is refused before the amount is read.
    const Checked<long long> amount = title.empty() ? Refusal{txt::EnterTitle} : plannedAmount(form);
    form.error = amount.error();
    if (!amount.ok()) return false;
    int hours = 0;
    int minutes = 0;
    // A readable time is stored as zero-padded HH:MM; an unreadable one is stored as no time
    // rather than refused.
    const std::string time = su::parseHHMM(form.time, hours, minutes) ? fmt::format("{:02d}:{:02d}", hours, minutes) : "";
    // strtol reads the leading digits and an empty field gives 0. The result is held to 0..1440,
    // so "2000" saves 1440.
    const int duration = std::clamp(static_cast<int>(std::strtol(form.duration, nullptr, 10)), 0, kMaxDurationMinutes);
    const long long planned = amount.value();
    // All future occurrences are edited only when the series exists; without it the edit falls
    // back to this instance.
    if (form.scope == 1 && series) {
        TaskSeries edited = *series;
        applyForm(edited, form, title, time, duration, planned);
        tasks.applySeriesEditsToFuture(edited);
    } else {
        TaskInstance edited = instance;
        applyForm(edited, form, title, time, duration, planned);
        tasks.updateInstanceFields(edited);
    }
    return true;
}

void drawForm(TaskEditForm& form, const TaskInstance& instance, const std::optional<TaskSeries>& series, bool oneTime) {
    // Read before any field is drawn, so the category combo can take the rest of its row.
    const float avail = ImGui::GetContentRegionAvail().x;
    std::string subtitle = dateSub(instance.date);
    if (series && !oneTime) subtitle += trf(txt::RepeatsSuffix, repeatsText(*series));
    mutedSmall(subtitle, palette::kTextMuted);
    ImGui::Spacing();

    fieldLabel(txt::Title);
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##etitle", &form.title);
    fieldLabel(txt::Notes);
    ImGui::InputTextMultiline("##enotes", &form.notes, ImVec2(-1, kNotesHeight));

    fieldLabel(txt::Time);
    ImGui::SameLine(kColumn2);
    fieldLabel(txt::DurationMinutes);
    ImGui::SameLine(kColumn3);
    fieldLabel(txt::Category);
    ImGui::SetNextItemWidth(kShortField);
    widgets::timeInput("##etime", form.time, sizeof form.time, tr(txt::TimeHint));
    ImGui::SameLine(kColumn2);
    ImGui::SetNextItemWidth(kShortField);
    ImGui::InputText("##edur", form.duration, sizeof form.duration, ImGuiInputTextFlags_CharsDecimal);
    ImGui::SameLine(kColumn3);
    // Held at 1 or more, so a narrow window never gives a zero or negative width.
    ImGui::SetNextItemWidth(std::max(1.0f, avail - kColumn3));
    widgets::categoryCombo("##ecat", form.category);

    fieldLabel(txt::MoneyAmountOptional);
    radio(txt::NoAmount, &form.amountKind, 0, nullptr);
    ImGui::SameLine(0, kRadioGap);
    radio(txt::MinusExpense, &form.amountKind, 1, &palette::kRed);
    ImGui::SameLine(0, kRadioGap);
    radio(txt::PlusIncome, &form.amountKind, 2, &palette::kIncome);
    if (form.amountKind != 0) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(kAmountField);
        ImGui::InputText("##eamount", form.amount, sizeof form.amount);
        ImGui::SameLine(0, 6);
        ImGui::TextColored(theme::rgb(palette::kTextMuted), "%s", "₽");
        fieldLabel(txt::FinanceOperationCategory);
        ImGui::SetNextItemWidth(kFinCategoryField);
        widgets::finCategoryCombo("##efincat", form.finCategory,
                                  trf(txt::TaskCategoryDefault, widgets::categoryLabel(form.category)));
        faintRight(txt::DefaultTaskCategory);
        // A money category deleted meanwhile is dropped.
        if (!form.finCategory.empty() && widgets::finCategoryLabel(form.finCategory).empty()) form.finCategory.clear();
    } else {
        // This is cleared every frame while there is no amount, so switching back to an amount
        // starts from the task-category default.
        form.finCategory.clear();
    }

    ImGui::PushStyleColor(ImGuiCol_CheckMark, theme::rgb(palette::kGreen));
    ImGui::Checkbox(tr(txt::TaskCanBeRescheduled), &form.reschedulable);
    ImGui::PopStyleColor();
    faintRight(txt::SkipMovesToNewDate);

    if (oneTime) {
        // A one-time task can be edited only for its own day.
        form.scope = 0;
    } else {
        ImGui::Spacing();
        ImGui::PushFont(draw::semiboldFont());
        ImGui::TextUnformatted(tr(txt::EditAppliesTo));
        ImGui::PopFont();
        ImGui::PushStyleColor(ImGuiCol_CheckMark, theme::rgb(palette::kGreen));
        const std::string thisDay = trf(txt::OnlyThisDay, fmt::format("{:02d}.{:02d}.{:04d}", date::dayOf(instance.date),
                                                                  date::monthOf(instance.date),
                                                                  date::yearOf(instance.date)));
        ImGui::RadioButton(thisDay.c_str(), &form.scope, 0);
        ImGui::RadioButton(tr(txt::AllFutureOccurrences), &form.scope, 1);
        ImGui::PopStyleColor();
        mutedSmall(tr(txt::PastEntriesStay), palette::kTextFaint);
    }
    if (form.error) ImGui::TextColored(theme::rgb(palette::kRed), "%s", tr(*form.error));
}

}  // namespace

// Drawn every frame with the window's edit request; as in the completion dialog, the request is
// dropped when the task is gone.
void drawEditDialog(TaskRepository& tasks, long long& request, TaskEditDialog& dialog) {
    const std::optional<TaskInstance> instance = requestedTask(tasks, request, dialog);
    if (!instance) return;
    const std::optional<TaskSeries> series = tasks.series(instance->series_id);
    // A missing series does not count as one-time here, unlike in the completion dialog. The scope
    // choice still shows, though save then writes the instance alone.
    const bool oneTime = series && series->recurrence == RecurrenceKind::once;

    // The id stays the same in both languages.
    const std::string name = fmt::format("{}###taskedit", tr(txt::Task));
    const auto loadForm = [&](long long, TaskEditForm& form) {
        load(form, *instance);
        return true;
    };
    if (!dialog.begin(request, name, taskDialogLook(kWidth), loadForm)) return;
    TaskEditForm& form = dialog.data();
    drawForm(form, *instance, series, oneTime);

    ImGui::Spacing();
    const float h = kButtonHeight;
    // save runs only on a click. When it refuses, the dialog stays open and the form draws the
    // error next frame.
    if (colouredButton(tr(txt::Save), 200, h, palette::kGreenDeep, palette::kGreen, palette::kGreenLight) &&
        save(tasks, form, *instance, series)) {
        dialog.close();
    }
    ImGui::SameLine();
    // Cancel closes without writing the form's edits.
    if (ImGui::Button(tr(txt::Cancel), ImVec2(110, h))) dialog.close();
    ImGui::SameLine();
    if (colouredButton(tr(txt::Delete), 138, h, palette::kRedDeep, palette::kRed, palette::kRedLight)) {
        // Delete writes at once through the domain task actions, with no confirmation step, and
        // the dialog closes after it.
        taskactions::remove(tasks, *instance);
        dialog.close();
    }
    dialog.end();
}

}  // namespace ui
