/*
 * Shows the finance screen's new-operation modal and checks and stores what is typed in it.
 * requestAddDialog leaves a date in the dialog's request; the next drawAddDialog opens the modal,
 * copies that date into the form and draws the date, kind, category, amount and comment rows each
 * frame. Pressing Add goes through store, which runs checkOperation and adds the operation through
 * FinanceRepository only when the check passes, and only then is the modal closed; a refusal stays
 * open with its message. Whenever the modal is found closed, the form is reset.
 */
#include "app/finance/finance_add_dialog.h"

#include <cfloat>
#include <cstdio>

#include <imgui.h>

#include "core/date.h"
#include "core/money_format.h"
#include "core/text_format.h"
#include "domain/fin_category_label.h"
#include "store/fin_category_cache.h"
#include "store/finance_repository.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"
#include "ui/widgets.h"

namespace ui::finance {
namespace {

constexpr float kWidth = 440;
constexpr float kDateFieldWidth = 120;
constexpr float kDateHintGap = 12;
constexpr float kRadioGap = 24;
constexpr float kAmountWidth = 160;
const ImVec2 kAddSize{160, 30};
constexpr const char* kAmountHint = "1500";
const ui::ModalLook kLook{ImVec2(kWidth, 0), ImGuiCond_Appearing};

void caption(Str id) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(tr(id));
    ImGui::PopStyleColor();
}

// The stored date moved by days; a form without a date (never opened by the table) steps from today.
std::string stepDay(const std::string& date, int days) {
    // An empty or invalid stored date steps from today, so pressing < on such a form gives
    // yesterday.
    return date::addDays(date::valid(date) ? date : date::today(), days);
}

void drawDateRow(FinanceAddForm& form) {
    caption(txt::Date);
    if (ImGui::SmallButton("<##d")) form.date = stepDay(form.date, -1);
    ImGui::SameLine();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s", form.date.c_str());
    ImGui::SetNextItemWidth(kDateFieldWidth);
    // form.date takes the typed text only once it is a valid date, so a half-typed date leaves the
    // stored one as it was.
    if (ImGui::InputText("##date", buf, sizeof buf) && date::valid(buf)) form.date = buf;
    ImGui::SameLine();
    if (ImGui::SmallButton(">##d")) form.date = stepDay(form.date, 1);
    ImGui::SameLine(0, kDateHintGap);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
    ImGui::TextUnformatted(widgets::compactDate(form.date).c_str());
    ImGui::PopStyleColor();
}

void drawCategoryRow(FinanceAddForm& form) {
    caption(txt::ColumnCategory);
    ImGui::SetNextItemWidth(-FLT_MIN);
    widgets::finCategoryCombo("##cat", form.categoryKey, tr(txt::CategoryCaption));
    if (fincatcache::all().empty()) {
        // The small font may be missing; the pop is under the same check, so pushes and pops stay
        // balanced.
        if (theme::fontSmall) ImGui::PushFont(theme::fontSmall);
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
        ImGui::TextUnformatted(tr(txt::NoCategoriesYet));
        ImGui::PopStyleColor();
        if (theme::fontSmall) ImGui::PopFont();
    }
}

bool addButton() {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kGreenDeep));
    // Hovered uses the normal fill, so only a press changes the colour; the four pushes match
    // PopStyleColor(4).
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::rgb(palette::kGreen));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kGreenLight));
    const bool pressed = ImGui::Button(tr(txt::Add), kAddSize);
    ImGui::PopStyleColor(4);
    return pressed;
}

// Checks the form and stores it; true when stored.
bool store(FinanceRepository& finance, long long personId, FinanceAddForm& form) {
    const std::string label = widgets::finCategoryLabel(form.categoryKey);
    const Checked<long long> amount = checkOperation(form.amount, label);
    // The error of the latest press replaces the earlier one, so the message shown always belongs
    // to the last check.
    form.error = amount.error();
    if (!amount.ok()) return false;
    FinanceTransaction operation;
    operation.person_id = personId;
    // Radio value 1 is income; 0, and anything else, is an expense.
    operation.kind = form.kindChoice == 1 ? FinanceKind::income : FinanceKind::expense;
    operation.category = label;
    operation.amount_minor = amount.value();
    operation.date = form.date;
    operation.note = form.note;
    operation.created_via = "gui";
    finance.add(operation);
    ui::toasts::push(tr(txt::OperationAdded), "", true, 0);
    return true;
}

}  // namespace

Checked<long long> checkOperation(const std::string& amountText, const std::string& categoryLabel) {
    std::int64_t amount = 0;
    // The amount is checked before the category, so a form wrong in both shows only the amount
    // refusal; text that does not parse, and 0, both give it.
    if (!widgets::parseMoney(amountText, amount) || amount <= 0 || amount > kMaxTypedAmount)
        return Refusal{txt::EnterAmountAboveZero};
    if (categoryLabel.empty()) return Refusal{txt::EnterCategory};
    return amount;
}

void requestAddDialog(FinanceAddDialog& dialog, const std::string& date) { dialog.request = date; }

void drawAddDialog(FinanceRepository& finance, long long personId, FinanceAddDialog& dialog) {
    // Copies the requested date into the form when the modal opens and always returns true.
    const auto load = [](const std::string& date, FinanceAddForm& form) {
        form.date = date;
        return true;
    };
    if (!dialog.modal.begin(dialog.request, tr(txt::NewOperation), kLook, load)) {
        // Closed, whoever closed it: what was typed goes.
        dialog.modal.data() = FinanceAddForm{};
        return;
    }
    FinanceAddForm& form = dialog.modal.data();
    drawDateRow(form);
    ImGui::Spacing();
    ImGui::RadioButton(tr(txt::Expense), &form.kindChoice, 0);
    ImGui::SameLine(0, kRadioGap);
    ImGui::RadioButton(tr(txt::Income), &form.kindChoice, 1);
    ImGui::Spacing();
    drawCategoryRow(form);
    ImGui::Spacing();
    caption(txt::AmountRub);
    ImGui::SetNextItemWidth(kAmountWidth);
    ImGui::InputTextWithHint("##amt", kAmountHint, form.amount, sizeof form.amount);
    ImGui::Spacing();
    caption(txt::Comment);
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##note", form.note, sizeof form.note);
    if (form.error) {
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kRed));
        ImGui::TextUnformatted(tr(*form.error));
        ImGui::PopStyleColor();
    }
    ImGui::Separator();
    // The && order stores only on a press and closes only when stored, so a refused form stays
    // open with its error.
    if (addButton() && store(finance, personId, form)) dialog.modal.close();
    dialog.modal.end();
}

}  // namespace ui::finance
