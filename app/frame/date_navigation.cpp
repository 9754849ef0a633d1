/*
 * Turns a screen code and the selected date into the top bar's navigation: dateNavigationFor
 * decides whether the arrows show and which step they take, stepDate moves the date by that step,
 * and dateLabel writes the text between the arrows. Dates stay strings handled by the date
 * helpers, and a week runs from the Monday found by subtracting the weekday, so weekday 0 is
 * Monday.
 */
#include "app/frame/date_navigation.h"

#include <fmt/format.h>

#include "app/ui_state.h"
#include "core/date.h"
#include "core/text_format.h"

namespace {

constexpr int kDaysInWeek = 7;

// Only the week step gets the "This week" button; the day and month steps get "Today".
DateNavigation shownWith(DateStep step) { return {true, step, step == DateStep::week ? txt::ThisWeekTitle : txt::Today}; }

std::string dayLabel(const std::string& date) {
    return fmt::format("{}, {:02} {} {}", widgets::weekdayFull(date::weekday(date)), date::dayOf(date),
                       widgets::monthNameGenitive(date::monthOf(date)), date::yearOf(date));
}

std::string weekLabel(const std::string& date) {
    // Example: a Wednesday, weekday 2, of 05.03.2025 gives Monday 03.03 and Sunday 09.03; the year
    // is written once unless the week crosses New Year, when both ends carry their own year.
    const std::string monday = date::addDays(date, -date::weekday(date));
    const std::string sunday = date::addDays(monday, kDaysInWeek - 1);
    if (date::yearOf(monday) == date::yearOf(sunday)) {
        return fmt::format("{:02}.{:02} — {:02}.{:02}.{:04}", date::dayOf(monday), date::monthOf(monday),
                           date::dayOf(sunday), date::monthOf(sunday), date::yearOf(sunday));
    }
    return fmt::format("{:02}.{:02}.{:04} — {:02}.{:02}.{:04}", date::dayOf(monday), date::monthOf(monday),
                       date::yearOf(monday), date::dayOf(sunday), date::monthOf(sunday), date::yearOf(sunday));
}

std::string monthLabel(const std::string& date) {
    return fmt::format("{} {}", widgets::lowerFirstLetter(widgets::monthName(date::monthOf(date))), date::yearOf(date));
}

}  // namespace

DateNavigation dateNavigationFor(std::int32_t screen, std::int32_t timePeriod) {
    switch (screen) {
        case kScreenMonth:
        case kScreenTemplates:
            return {};
        case kScreenWeek:
            return shownWith(DateStep::week);
        case kScreenFinance:
            return shownWith(DateStep::month);
        case kScreenTime:
            // Any time period other than 0 or 1 falls to the day step.
            return shownWith(timePeriod == 0 ? DateStep::week : timePeriod == 1 ? DateStep::month : DateStep::day);
        // Every other screen code, known or not, steps by day.
        default:
            return shownWith(DateStep::day);
    }
}

std::string stepDate(DateStep step, const std::string& date, int direction) {
    switch (step) {
        case DateStep::week:
            return date::addDays(date, kDaysInWeek * direction);
        case DateStep::month:
            return date::addMonths(date, direction);
        case DateStep::day:
            break;
    }
    // The day case leaves the switch and lands here, as would any value outside the enum.
    return date::addDays(date, direction);
}

std::string dateLabel(DateStep step, const std::string& date) {
    switch (step) {
        case DateStep::week:
            return weekLabel(date);
        case DateStep::month:
            return monthLabel(date);
        case DateStep::day:
            break;
    }
    // Day dates and unknown steps both get the full weekday label.
    return dayLabel(date);
}
