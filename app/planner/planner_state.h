#pragma once
// What the planner screens keep between frames: the quick-add form of the day screen with the
// ghost row's focus request, and the month screen's day popup. One per App (GUI thread only);
// it is not saved.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/planner/planner_data.h"
#include "core/strings.h"

#include "store/task_records.h"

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

// The month grid's day aggregates as last folded, with what they were folded from: the grid is
// 42 days of every task, too many rows to read and fold every frame. Folded again as soon as
// the profile, the range or anything in the store changes (Db::changeCount), so never stale.
struct MonthDays {
    long long personId = -1;
    std::string start;
    long long storeChanges = -1;
    std::map<std::string, planner::DayAgg> days;
};

struct PlannerState {
    QuickAddState quickAdd;
    bool focusQuickAdd = false;  // the ghost row asks the title field for the keyboard focus
    std::string popupDate;       // the month's day popup: its date, "" = none
    bool popupOpening = false;   // the popup was opened for this request and not closed since
    MonthDays monthDays;
};
