#pragma once
// What the day, week and month screens work out from the rows they read, apart from drawing:
// the week and the month grid of a date, each day's aggregate for the month cells, the minutes a
// running task has run, the texts of week cards, the day report's next task and money line, and
// the day popup's heading and counter. Pure: "now" and "today" come in as arguments.

#include <map>
#include <string>
#include <vector>

#include "core/date.h"
#include "store/finance_repository.h"
#include "store/task_records.h"

namespace planner {

// Monday to Sunday of the week that holds date (a Sunday belongs to the week of the Monday before).
struct WeekRange {
    std::string monday;
    std::string sunday;
};
WeekRange weekOf(const std::string& date);

// The month grid: six weeks of seven days from the Monday on or before the 1st, always 42 days.
inline constexpr int kGridDays = 42;
struct MonthGrid {
    std::string first;  // the 1st of the month
    std::string start;  // the grid's first day
    std::string end;    // start + 41
};
MonthGrid monthGridOf(const std::string& date);
// The 1st of the month before / after the month of date.
std::string firstOfPreviousMonth(const std::string& date);
std::string firstOfNextMonth(const std::string& date);

// One date of the month grid.
struct DayAgg {
    int done = 0;
    int total = 0;  // every status
    int inProgress = 0;
    std::vector<std::string> categories;  // distinct keys, first met first
    std::string moneyLine;                // the first money-planning task: "title · +1 500 ₽"
};
// The store's folded dates by date, with the money line written out; a date without instances
// has no entry.
std::map<std::string, DayAgg> aggregateDays(const std::vector<DayFigures>& days);

// Whole minutes from startedAt ("YYYY-MM-DD HH:MM") to now, counting across midnight; 0 for a
// shorter stamp and never below 0.
int runningMinutes(const std::string& startedAt, const date::LocalTime& now);
// The HH:MM of startedAt; "" for a stamp shorter than a full one.
std::string startedTime(const std::string& startedAt);
// The task's start time, or "--:--" for an untimed task.
std::string timeOrDashes(const TaskInstance& instance);

// "▶ 09:00 title · −150 ₽ → ср 06.03" as a week card shows it (money, postponement and the
// running mark only where they apply).
std::string weekCardText(const TaskInstance& instance);

// The day report's next task: the first pending instance in list order; on today only one whose
// start time is not earlier than nowHHMM (untimed ones never). "HH:MM title", or the title alone
// for an untimed one; "" when there is none.
std::string nextTaskText(const std::vector<TaskInstance>& instances, const std::string& selectedDate,
                         const std::string& today, const std::string& nowHHMM);

// The amounts of the day's money line: the income taken that day, then the planned expenses of
// the open tasks ("+2 000 ₽ · −650 ₽", either alone); "" when both are 0.
std::string dayMoneyAmounts(const std::vector<FinanceTransaction>& transactions,
                            const std::vector<TaskInstance>& instances);

// "среда, 05 марта 2025" / "Wednesday, 05 March 2025".
std::string popupHeading(const std::string& date);
// "2/5 · ▶ 1" ("2/5" with nothing in progress); "" for a date without an aggregate.
std::string popupCounter(const DayAgg* agg);

}  // namespace planner
