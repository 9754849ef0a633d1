// The template item dialog: edits one item of an editable template, or adds one. Save and
// Delete write the whole template at once; the item's checklist text is carried along.
#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "app/templates/template_item_form.h"
#include "app/templates/templates_parts.h"
#include "core/strings.h"
#include "core/text_buffer.h"
#include "store/template_repository.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace tplui {
namespace {

// The id follows "###" in popupName, so the popup stays the same one when the title's language
// changes.
constexpr const char* kId = "tplitem";
// Indexed by form.amountMode: 0 is no amount, 1 an expense (stored negative) and 2 an income
// (stored positive), the same numbering that fill and build use. kAmountChecks gives each choice
// the colour of its radio dot.
constexpr Str kAmountModes[] = {txt::NoAmount, txt::MinusExpense, txt::PlusIncome};
constexpr std::uint32_t kAmountChecks[] = {palette::kGreen, palette::kRed, palette::kIncome};

constexpr float kWidth = 520;
constexpr float kNotesHeight = 64;
// Offsets from the form's left edge of the second and third columns in the time, duration and
// category row. The captions and the fields below them both line up on these offsets.
constexpr float kColumn2 = 116, kColumn3 = 232, kSmallField = 100;
constexpr float kRepeatWidth = 180, kMonthDayWidth = 64, kAmountWidth = 134;
constexpr float kRadioGap = 20;
constexpr float kRoubleGap = 6;
constexpr const char* kRouble = "₽";
const ImVec2 kSaveSize{180, 34}, kCancelSize{110, 34}, kDeleteSize{100, 34};

const ui::ModalLook kLook{ImVec2(kWidth, 0)};

// Reads the template and the item asked for; refuses a template gone meanwhile, or read-only.
bool load(const TemplateRepository& templates, const TemplateItemRequest& request, TemplateItemDialogData& d) {
    const std::optional<Template> tpl = templates.get(request.templateId);
    // Returns false before anything is copied into d, for a template that no longer exists and for
    // a built-in one.
    if (!tpl || tpl->is_builtin) return false;
    d.tpl = *tpl;
    d.items = templates.items(tpl->id);
    // Any index outside the item list, negative included, means a new item. It gets a negative
    // index and a default item in the form, and isExisting reads the index the same way later.
    const bool existing = request.index >= 0 && request.index < static_cast<int>(d.items.size());
    d.index = existing ? request.index : -2;
    tplform::fill(d.form, existing ? d.items[d.index] : TemplateItem{});
    return true;
}

// Draws the repeat combo, plus the day of month for monthly and the weekday toggles for weekly and
// custom. Values the current repeat hides stay in the form, and build drops them.
void drawRepeat(TemplateItemForm& form) {
    fieldCaption(tr(txt::Repeat));
    ImGui::SetNextItemWidth(kRepeatWidth);
    widgets::recurrenceCombo("##rec", form.recurrence);
    if (form.recurrence == RecurrenceKind::monthly) {
        ImGui::SameLine();
        ImGui::TextUnformatted(tr(txt::DayOfMonth));
        ImGui::SameLine();
        ImGui::SetNextItemWidth(kMonthDayWidth);
        ImGui::InputInt("##mday", &form.monthDay, 0, 0);
        // Typed values are pulled back at once: 40 shows as 31 and 0 as 1.
        form.monthDay = std::clamp(form.monthDay, tplform::kMinMonthDay, tplform::kMaxMonthDay);
    }
    if (form.recurrence == RecurrenceKind::weekly || form.recurrence == RecurrenceKind::custom)
        widgets::weekdayToggles(form.weekdayMask);
}

void drawAmount(TemplateItemForm& form) {
    fieldCaption(tr(txt::MoneyAmountOptional));
    for (int mode = 0; mode < 3; ++mode) {
        if (mode > 0) ImGui::SameLine(0, kRadioGap);
        ImGui::PushStyleColor(ImGuiCol_CheckMark, theme::rgb(kAmountChecks[mode]));
        ImGui::RadioButton(tr(kAmountModes[mode]), &form.amountMode, mode);
        ImGui::PopStyleColor();
    }
    // With no amount chosen, the field and the rouble sign are hidden, but amountBuf keeps its
    // text.
    if (form.amountMode == 0) return;
    ImGui::SameLine(0, kRadioGap);
    // The field gives way where the choices take more room (English), so "₽" stays inside.
    const float roomLeft = ImGui::GetContentRegionAvail().x - kRoubleGap - ImGui::CalcTextSize(kRouble).x;
    // Example: with 120 px left, a 6 px gap and a 10 px wide "₽", the field is 104 px instead of
    // 134. The floor of 1 keeps the width positive when no room is left.
    ImGui::SetNextItemWidth(std::max(1.f, std::min(kAmountWidth, roomLeft)));
    ImGui::InputText("##amount", form.amountBuf, sizeof form.amountBuf);
    ImGui::SameLine(0, kRoubleGap);
    formLabel(kRouble);
}

void drawForm(TemplateItemForm& form) {
    fieldCaption(tr(txt::Title));
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##t", form.titleBuf, sizeof form.titleBuf);
    fieldCaption(tr(txt::Notes));
    ImGui::InputTextMultiline("##notes", form.notesBuf, sizeof form.notesBuf, ImVec2(-FLT_MIN, kNotesHeight));

    // The three captions go on one line at left, left+116 and left+232. The three fields go on the
    // next line at the same offsets, so each field sits under its caption.
    const float left = ImGui::GetCursorPosX();
    fieldCaption(tr(txt::Time));
    ImGui::SameLine(left + kColumn2);
    fieldCaption(tr(txt::DurationMinutes));
    ImGui::SameLine(left + kColumn3);
    fieldCaption(tr(txt::Category));
    ImGui::SetNextItemWidth(kSmallField);
    widgets::timeInput("##time", form.timeBuf, sizeof form.timeBuf, tr(txt::TimeHint));
    ImGui::SameLine(left + kColumn2);
    ImGui::SetNextItemWidth(kSmallField);
    ImGui::InputText("##dur", form.durBuf, sizeof form.durBuf, ImGuiInputTextFlags_CharsDecimal);
    // When editing ends, the text is rewritten as the clamped whole minutes: "2000" becomes
    // "1440", "-5" becomes "0" and "1.5" becomes "1". An empty field stays empty.
    if (ImGui::IsItemDeactivatedAfterEdit() && form.durBuf[0] != '\0')
        su::copyToBuffer(form.durBuf, std::to_string(tplform::durationOf(form.durBuf)));
    ImGui::SameLine(left + kColumn3);
    ImGui::SetNextItemWidth(-FLT_MIN);
    widgets::categoryCombo("##cat", form.category);

    drawRepeat(form);
    drawAmount(form);
    ImGui::PushStyleColor(ImGuiCol_CheckMark, theme::rgb(palette::kGreen));
    ImGui::Checkbox(tr(txt::TaskCanBeRescheduled), &form.reschedulable);
    ImGui::PopStyleColor();
    // Shows the refusal that save stored in the form; it stays until the next save attempt
    // replaces it.
    if (form.error) {
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kRed));
        ImGui::TextUnformatted(tr(*form.error));
        ImGui::PopStyleColor();
    }
}

bool isExisting(const TemplateItemDialogData& d) { return d.index >= 0 && d.index < static_cast<int>(d.items.size()); }

// True when the item was stored.
bool save(TemplateRepository& templates, TemplateItemDialogData& d) {
    const bool existing = isExisting(d);
    const Checked<TemplateItem> built = tplform::build(d.form, existing ? d.items[d.index] : TemplateItem{});
    d.form.error = built.error();
    if (!built.ok()) return false;
    if (existing)
        d.items[d.index] = built.value();
    else
        d.items.push_back(built.value());
    templates.update(d.tpl, d.items);
    return true;
}

void remove(TemplateRepository& templates, TemplateItemDialogData& d) {
    // Reached only through the Delete button, which is drawn only for an existing item, so d.index
    // is in range.
    d.items.erase(d.items.begin() + d.index);
    templates.update(d.tpl, d.items);
}

}  // namespace

void drawItemDialog(TemplateRepository& templates, TemplateItemRequest& request,
                    ui::Modal<TemplateItemRequest, TemplateItemDialogData>& dialog) {
    const auto loadItem = [&](const TemplateItemRequest& asked, TemplateItemDialogData& d) {
        return load(templates, asked, d);
    };
    if (!dialog.begin(request, popupName(kId, tr(txt::TemplateItem)), kLook, loadItem)) return;
    TemplateItemDialogData& d = dialog.data();
    drawForm(d.form);
    // Read after drawForm and before any save, so whether Delete is shown depends on the item as
    // loaded.
    const bool existing = isExisting(d);
    const bool saving = greenButton(tr(txt::Save), kSaveSize);
    ImGui::SameLine();
    const bool cancelling = ImGui::Button(tr(txt::Cancel), kCancelSize);
    bool deleting = false;
    if (existing) {
        // Puts Delete flush with the right edge of the content area.
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - kDeleteSize.x);
        deleting = redButton(tr(txt::Delete), kDeleteSize);
    }
    // At most one action runs per frame, and Save is checked first. A refused save leaves the
    // dialog open with its message, Cancel closes without writing, and Delete writes the list
    // without the item.
    if (saving) {
        if (save(templates, d)) dialog.close();
    } else if (cancelling) {
        dialog.close();
    } else if (deleting) {
        remove(templates, d);
        dialog.close();
    }
    dialog.end();
}

}  // namespace tplui
