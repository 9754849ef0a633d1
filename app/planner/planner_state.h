#pragma once
// What the planner's three screens (day, week, month) keep between frames and share: the
// quick-add form of the day screen with the ghost row's focus request, the month screen's day
// popup, what each screen last read, and the task dialogs with their requests. One for the whole
// run, held by the frame (GUI thread only); it is not saved.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/planner/planner_data.h"
#include "app/planner/sized_read.h"
#include "app/planner/task_dialog_state.h"
#include "core/strings.h"

#include "store/finance_repository.h"
#include "store/read_model.h"
#include "store/task_records.h"
#include "store/task_time_totals.h"
#include "ui/modal.h"

struct QuickAddState {
    std::array<char, 256> title{};   // UTF-8, NUL-terminated
    std::array<char, 16> time{};     // as typed; the time field leaves HH:MM or nothing
    std::array<char, 32> amount{};   // signed roubles as typed
    std::string category = "general";
    RecurrenceKind recurrence = RecurrenceKind::once;
    std::uint8_t weekdayMask = 1;    // Monday only
    bool reschedulable = false;
    std::optional<Str> error;        // shown in the card
};

// The month grid's day aggregates: the grid is 42 days of every task, too many rows to read and
// fold in a frame. Read anew for another profile or grid; after a write (Db::changeCount) the
// last aggregates stay on screen while the new ones are read on a thread of their own.
using MonthKey = std::pair<long long, std::string>;  // profile, the grid's first day
using MonthDays = BackgroundReadModel<MonthKey, std::map<std::string, planner::DayAgg>>;

// What the day screen shows of one profile's day, read once per change of the store: the counts,
// rows and money of one read, so they always agree.
struct DayTasks {
    TaskStats stats;
    std::vector<TaskInstance> instances;
    std::vector<FinanceTransaction> money;
};
using DayKey = std::pair<long long, std::string>;  // profile, date

// One day of the week screen: its first tasks in display order (as many as the tallest column
// can show), and the counts of all of them.
struct WeekDay {
    std::vector<TaskInstance> cards;
    int total = 0;
    int done = 0;
};
// The week screen's days by date.
using WeekTasks = std::map<std::string, WeekDay>;
using WeekKey = std::pair<long long, std::string>;  // profile, Monday

struct PlannerState {
    QuickAddState quickAdd;
    bool focusQuickAdd = false;  // the ghost row asks the title field for the keyboard focus
    std::string popupDate;       // the month's day popup: its date, "" = none
    ui::Modal<std::string> dayPopup;
    MonthDays monthDays;
    ReadModel<DayKey, std::vector<TaskInstance>> popupDay;  // the day popup's profile and date
    SizedReadModel<DayKey, DayTasks> day;  // the day screen's profile and date
    SizedReadModel<WeekKey, WeekTasks> week;
    TaskDialogsState taskDialogs;  // the edit and completion dialogs and their requests
};
