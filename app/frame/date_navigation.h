#pragma once
// The top bar's date navigation as plain data: which step the arrows take on each screen, what
// the label between them reads, and which button brings the selected day back to today.

#include <cstdint>
#include <string>

#include "core/strings.h"

enum class DateStep { day, week, month };

struct DateNavigation {
    bool shown = false;  // not on the month and templates screens
    DateStep step = DateStep::day;
    Str todayButton{txt::Today};  // "Today", or "This week" in week steps
};

// The navigation of a screen code (UiState::screen); timePeriod picks the step on the time
// screen (0 week, 1 month, 2 free period).
DateNavigation dateNavigationFor(std::int32_t screen, std::int32_t timePeriod);

// The selected date one step back (direction -1) or on (+1).
std::string stepDate(DateStep step, const std::string& date, int direction);

// The label in the current language: "среда, 05 марта 2025" (day), "03.03 — 09.03.2025" or
// "29.12.2025 — 04.01.2026" (the week from Monday to Sunday), "март 2025" (month).
std::string dateLabel(DateStep step, const std::string& date);
