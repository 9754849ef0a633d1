/*
 * Works out, apart from drawing, what the planner's day, week and month screens show from rows
 * already read. It covers the week and month-grid bounds of a date, per-date aggregates for the
 * grid, the minutes a started task has run, and the short texts of week cards, the day report and
 * the day popup. Every function is free and takes "now" and "today" as arguments, so none reads a
 * clock or the store. Date arithmetic goes through the date namespace and money text through
 * widgets::formatMoney.
 */
#include "app/planner/planner_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "core/money_format.h"
#include "core/text_format.h"

namespace planner {
namespace {

constexpr std::size_t kStampLength = 16;  // "YYYY-MM-DD HH:MM"
constexpr int kMinutesPerDay = 1440;

// Reads two characters of a stamp as a number; atoi yields 0 where they are not digits. Callers
// check the stamp is at least 16 long first, so substr never starts past its end.
int fieldAt(const std::string& text, std::size_t pos) { return std::atoi(text.substr(pos, 2).c_str()); }

}  // namespace

WeekRange weekOf(const std::string& date) {
    const std::string monday = date::firstDayOfWeek(date);
    return {monday, date::addDays(monday, 6)};
}

MonthGrid monthGridOf(const std::string& date) {
    const std::string first = date::formatDate(date::yearOf(date), date::monthOf(date), 1);
    // Steps back from the 1st by its weekday index; the end is then 41 days past that start,
    // giving the 42 cells of the grid.
    const std::string start = date::addDays(first, -date::weekday(first));
    return {first, start, date::addDays(start, kGridDays - 1)};
}

std::string firstOfPreviousMonth(const std::string& date) {
    // Moves to the 1st before adding months, so a date late in a long month never has to land on a
    // day a shorter month lacks.
    return date::addMonths(date::formatDate(date::yearOf(date), date::monthOf(date), 1), -1);
}

std::string firstOfNextMonth(const std::string& date) {
    return date::addMonths(date::formatDate(date::yearOf(date), date::monthOf(date), 1), 1);
}

std::map<std::string, DayAgg> aggregateDays(const std::vector<DayFigures>& days) {
    std::map<std::string, DayAgg> byDate;
    for (const DayFigures& figures : days) {
        // operator[] creates the entry on first sight of a date. A later row for the same date
        // overwrites the counts and categories, but keeps an earlier money line when its own
        // amount is zero.
        DayAgg& day = byDate[figures.date];
        day.total = figures.total;
        day.done = figures.done;
        day.inProgress = figures.inProgress;
        day.categories = figures.categories;
        // A zero planned amount leaves moneyLine empty, so the cell shows no money line.
        if (figures.moneyAmountMinor != 0)
            day.moneyLine = figures.moneyTitle + " · " + widgets::formatMoney(figures.moneyAmountMinor, true);
    }
    return byDate;
}

int runningMinutes(const std::string& startedAt, const date::LocalTime& now) {
    // A stamp shorter than "YYYY-MM-DD HH:MM" gives 0 rather than reading past its end.
    if (startedAt.size() < kStampLength) return 0;
    // Whole days between the two dates, then minutes within the day. For example, 23:50 on one day
    // to 00:20 the next gives 1*1440 + 20 - 1430 = 30.
    const long long days = date::daysFromCivil(now.year, now.month, now.day) -
                           date::daysFromCivil(date::yearOf(startedAt), date::monthOf(startedAt), date::dayOf(startedAt));
    const long long minutes =
        days * kMinutesPerDay + now.hour * 60 + now.minute - (fieldAt(startedAt, 11) * 60 + fieldAt(startedAt, 14));
    // A start later than now gives a negative span that becomes 0. The long long is capped at
    // INT32_MAX before narrowing to int.
    return int(std::clamp<long long>(minutes, 0, INT32_MAX));
}

std::string startedTime(const std::string& startedAt) {
    // Offset 11 and length 5 are the HH:MM after "YYYY-MM-DD ".
    return startedAt.size() < kStampLength ? std::string() : startedAt.substr(11, 5);
}

std::string timeOrDashes(const TaskInstance& instance) {
    return instance.start_time.empty() ? "--:--" : instance.start_time;
}

std::string weekCardText(const TaskInstance& instance) {
    std::string text = timeOrDashes(instance) + " " + instance.title;
    if (instance.planned_amount_minor != 0) text += " · " + widgets::formatMoney(instance.planned_amount_minor, true);
    if (instance.status == TaskStatus::postponed && !instance.postponed_to_date.empty())
        text += " → " + widgets::compactDate(instance.postponed_to_date);
    // The running mark is prefixed last, so it comes before the time.
    if (instance.status == TaskStatus::in_progress) text = "▶ " + text;
    return text;
}

std::string nextTaskText(const std::vector<TaskInstance>& instances, const std::string& selectedDate,
                         const std::string& today, const std::string& nowHHMM) {
    const bool isToday = selectedDate == today;
    for (const TaskInstance& instance : instances) {
        if (instance.status != TaskStatus::pending) continue;
        // Zero-padded HH:MM strings compare in time order, so "09:30" < "10:00". On today an
        // untimed task is skipped, while one starting exactly at nowHHMM is kept.
        if (isToday && (instance.start_time.empty() || instance.start_time < nowHHMM)) continue;
        return instance.start_time.empty() ? instance.title : instance.start_time + " " + instance.title;
    }
    return {};
}

std::string dayMoneyAmounts(const std::vector<FinanceTransaction>& transactions,
                            const std::vector<TaskInstance>& instances) {
    long long income = 0;
    for (const FinanceTransaction& t : transactions) {
        // Only income transactions count; spent transactions are not part of this line.
        if (t.kind == FinanceKind::income) income += t.amount_minor;
    }
    long long openExpense = 0;
    for (const TaskInstance& instance : instances) {
        // Planned expenses are negative amounts; subtracting them makes openExpense positive, so
        // -650 and -150 give 800.
        if (isOpen(instance.status) && instance.planned_amount_minor < 0) openExpense -= instance.planned_amount_minor;
    }
    std::string text;
    if (income != 0) text = widgets::formatMoney(income, true);
    // The separator appears only when both amounts are non-zero.
    if (income != 0 && openExpense != 0) text += " · ";
    // Negated back so the expense shows with its minus sign.
    if (openExpense != 0) text += widgets::formatMoney(-openExpense, true);
    return text;
}

std::string popupHeading(const std::string& date) {
    // The day of month is zero-padded to two digits.
    return fmt::format("{}, {:02d} {} {}", widgets::weekdayFull(date::weekday(date)), date::dayOf(date),
                       widgets::monthNameGenitive(date::monthOf(date)), date::yearOf(date));
}

std::string popupCounter(const DayAgg* agg) {
    if (!agg) return {};
    std::string text = fmt::format("{}/{}", agg->done, agg->total);
    if (agg->inProgress != 0) text += fmt::format(" · ▶ {}", agg->inProgress);
    return text;
}

}  // namespace planner
