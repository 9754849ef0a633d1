#pragma once
// The item dialog's form filled from a template item, and a checked item built back from it:
// what the dialog does apart from drawing. An item the form builds always passes the template
// file's reader, so a template edited here exports and imports again unchanged.

#include "app/templates/templates_state.h"
#include "core/checked.h"

namespace tplform {

inline constexpr int kMaxDurationMin = 1440;  // a day, as the template file allows
inline constexpr int kMinMonthDay = 1;
inline constexpr int kMaxMonthDay = 31;

// The form for editing item (a default TemplateItem for a new one).
void fill(TemplateItemForm& form, const TemplateItem& item);

// The form's duration in whole minutes within 0..kMaxDurationMin ("" and junk read as 0).
int durationOf(const char* durBuf);

// Checks the form (title, start time, amount, weekdays of a custom repeat) and builds the
// item on base, which keeps its id, template, sort order and checklist. Only the fields its
// repeat uses are kept (weekdays for weekly and custom, the day for monthly).
Checked<TemplateItem> build(const TemplateItemForm& form, TemplateItem base);

}  // namespace tplform
