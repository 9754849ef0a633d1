/*
 * Moves a template item into the dialog's text buffers and back. fill writes each field as
 * editable text and clears the error. build trims and checks the buffers and refuses at the first
 * problem; otherwise it writes the values onto the copy of the base item it was given and returns
 * that copy. durationOf is the single reading of the duration text, so the field's rewrite after
 * editing and the stored item always agree.
 */
#include "app/templates/template_item_form.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/templates/template_texts.h"
#include "core/date.h"
#include "core/money_format.h"
#include "core/string_util.h"
#include "core/text_buffer.h"

namespace tplform {
namespace {

bool usesWeekdays(RecurrenceKind kind) { return kind == RecurrenceKind::weekly || kind == RecurrenceKind::custom; }

}  // namespace

void fill(TemplateItemForm& form, const TemplateItem& item) {
    su::copyToBuffer(form.titleBuf, item.title);
    su::copyToBuffer(form.notesBuf, item.notes);
    su::copyToBuffer(form.timeBuf, item.start_time);
    // A zero duration shows as an empty field, which durationOf reads back as 0.
    su::copyToBuffer(form.durBuf, item.duration_min > 0 ? std::to_string(item.duration_min) : std::string());
    form.category = item.category;
    form.recurrence = item.recurrence;
    form.weekdayMask = item.weekday_mask;
    // An out-of-range stored day is shown pulled into 1..31, for example 0 as 1.
    form.monthDay = std::clamp(item.monthly_day, kMinMonthDay, kMaxMonthDay);
    form.reschedulable = item.reschedulable;
    // The mode comes from the sign: -1500 gives 1 (expense), 1500 gives 2 (income), and 0 gives 0
    // with an empty amount field.
    form.amountMode = item.planned_amount_minor == 0 ? 0 : item.planned_amount_minor < 0 ? 1 : 2;
    su::copyToBuffer(form.amountBuf, item.planned_amount_minor == 0 ? std::string()
                                                            : tpltext::amountFieldText(item.planned_amount_minor));
    form.error.reset();
}

int durationOf(const char* durBuf) { return std::clamp(std::atoi(durBuf), 0, kMaxDurationMin); }

Checked<TemplateItem> build(const TemplateItemForm& form, TemplateItem base) {
    const std::string title = su::trim(form.titleBuf);
    // The checks run in this order (title, time, amount, weekdays), and only the first failure is
    // reported.
    if (title.empty()) return Refusal{txt::EnterTitle};
    const std::string time = su::trim(form.timeBuf);
    // An empty start time is allowed and is stored empty.
    if (!time.empty() && !date::validHHMM(time)) return Refusal{txt::InvalidTime};
    std::int64_t amount = 0;
    if (form.amountMode != 0) {
        const std::string text = su::trim(form.amountBuf);
        if (text.empty() || !widgets::parseMoney(text, amount)) return Refusal{txt::InvalidAmount};
        // The choice gives the sign; a typed sign does not count. The most negative amount has
        // no positive twin: it stays an expense and cannot be an income.
        if (amount == std::numeric_limits<std::int64_t>::min()) {
            if (form.amountMode != 1) return Refusal{txt::InvalidAmount};
        } else {
            // Example: "-50" typed with income chosen becomes 50, and "50" typed with expense
            // chosen becomes -50.
            if (amount < 0) amount = -amount;
            if (form.amountMode == 1) amount = -amount;
        }
    }
    // Only the low seven bits count as weekdays. A custom repeat needs at least one, while a
    // weekly repeat with none still passes.
    if (form.recurrence == RecurrenceKind::custom && (form.weekdayMask & 0x7F) == 0) return Refusal{txt::ChooseAWeekday};

    base.title = title;
    base.notes = su::trim(form.notesBuf);
    base.category = form.category;
    base.start_time = time;
    base.duration_min = durationOf(form.durBuf);
    base.recurrence = form.recurrence;
    base.weekday_mask = usesWeekdays(form.recurrence) ? static_cast<std::uint8_t>(form.weekdayMask & 0x7F) : 0;
    base.monthly_day =
        form.recurrence == RecurrenceKind::monthly ? std::clamp(form.monthDay, kMinMonthDay, kMaxMonthDay) : 1;
    base.reschedulable = form.reschedulable;
    base.planned_amount_minor = amount;
    return base;
}

}  // namespace tplform
