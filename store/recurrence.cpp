/*
 * Decides one day at a time whether a series occurs. The constructor turns the series' recurrence
 * kind into a weekday bit mask, a monthly day or a single date. occursOn tests one CalendarDay
 * against that and against the validity bounds. calendarDays works out each day's weekday, day of
 * month and month length once for a range, so every rule tested over that range reuses them.
 */
#include "store/recurrence.h"

#include <algorithm>

#include "core/date.h"

namespace {

constexpr std::uint8_t kEveryDay = 0x7f;
constexpr std::uint8_t kMondayToFriday = 0x1f;

bool malformed(const std::string& bound) {
    return !bound.empty() && !date::valid(bound);
}

}  // namespace

std::vector<CalendarDay> calendarDays(const std::string& first, const std::string& last) {
    std::vector<CalendarDay> days;
    const int count = date::diffDays(first, last) + 1;
    // When last comes before first, count is zero or less and the result is empty.
    if (count <= 0) return days;
    days.reserve(static_cast<std::size_t>(count));
    std::string cur = first;
    for (int i = 0; i < count; ++i, cur = date::addDays(cur, 1)) {
        days.push_back(
            {cur, date::weekday(cur), date::dayOf(cur), date::daysInMonth(date::yearOf(cur), date::monthOf(cur))});
    }
    return days;
}

RecurrenceRule::RecurrenceRule(const TaskSeries& series)
    : from_(series.valid_from),
      until_(series.valid_until),
      never_(malformed(series.valid_from) || malformed(series.valid_until)),
      monthlyDay_(series.monthly_day) {
    // A malformed bound leaves every rule unset, and occursOn stops at never_ before looking at
    // any of them.
    if (never_) return;
    switch (series.recurrence) {
        case RecurrenceKind::daily: weekdays_ = kEveryDay; break;
        case RecurrenceKind::weekdays: weekdays_ = kMondayToFriday; break;
        // An empty mask with an open valid_from leaves no weekday, so such a weekly series never
        // occurs.
        case RecurrenceKind::weekly:
            // No weekdays chosen: the weekday on which the series starts.
            weekdays_ = series.weekday_mask != 0 ? series.weekday_mask
                        : from_.empty()          ? 0
                                                 : static_cast<std::uint8_t>(1u << date::weekday(from_));
            break;
        case RecurrenceKind::custom: weekdays_ = series.weekday_mask; break;
        case RecurrenceKind::monthly: monthly_ = true; break;
        default: once_ = true; break;  // once, and a value the store would write as once
    }
}

bool RecurrenceRule::occursOn(const CalendarDay& day) const {
    if (never_) return false;
    if (once_) return !from_.empty() && day.date == from_;
    if (!from_.empty() && day.date < from_) return false;
    if (!until_.empty() && day.date > until_) return false;
    // A day outside the month is clamped into it: monthly day 31 in a 30-day month matches the
    // 30th, and a day of 0 or less matches the 1st.
    if (monthly_) return day.dayOfMonth == std::clamp(monthlyDay_, 1, day.monthLength);
    return (weekdays_ >> day.weekday) & 1u;
}
