#pragma once
// The records of the task tables: series, dated instances, checklist lines, and the
// counts of a day's statuses. Plain values that mirror rows; rows link by id.

#include <cstdint>
#include <string>
#include <vector>

// Stored as its word in task_instance.status; pending and in_progress are the open ones.
enum class TaskStatus : std::uint8_t { pending = 0, in_progress = 1, done = 2, skipped = 3, postponed = 4 };

// Stored as its word in task_series.recurrence (and template_item.recurrence).
enum class RecurrenceKind : std::uint8_t { once = 0, daily = 1, weekdays = 2, weekly = 3, monthly = 4, custom = 5 };

// "pending", "in_progress", …; a value outside the five gives "pending".
const char* taskStatusWord(TaskStatus status);
// Exact, case-sensitive; any other word (the empty text included) reads pending.
TaskStatus taskStatusFromWord(const std::string& word);

// "once", "daily", …; a value above custom gives "once".
const char* recurrenceWord(RecurrenceKind kind);
// Exact, case-sensitive; any other word (the empty text included) reads once.
RecurrenceKind recurrenceFromWord(const std::string& word);

inline bool isOpen(TaskStatus status) {
    return status == TaskStatus::pending || status == TaskStatus::in_progress;
}

struct TaskSeries {
    long long id = 0;
    long long person_id = 0;
    std::string title;
    std::string notes;
    std::string category = "general";
    std::string start_time;  // "HH:MM"; empty = untimed
    std::int32_t duration_min = 0;
    RecurrenceKind recurrence = RecurrenceKind::once;
    std::uint8_t weekday_mask = 0;  // weekly and custom: bit 0 Monday … bit 6 Sunday
    std::int32_t monthly_day = 1;
    std::string valid_from;   // first date, empty = open; the one date of a once series
    std::string valid_until;  // last date, empty = open
    bool active = true;
    bool reschedulable = false;
    long long planned_amount_minor = 0;  // signed kopecks: negative = expense
    std::string finance_category;        // empty = the task category stands for it
};

struct TaskInstance {
    long long id = 0;
    long long series_id = 0;
    long long person_id = 0;
    std::string date;
    std::string title;
    std::string notes;
    std::string category = "general";
    std::string start_time;
    std::int32_t duration_min = 0;
    TaskStatus status = TaskStatus::pending;
    bool notified = false;             // reminder sent; never cleared
    bool window_end_notified = false;  // end-of-window notice sent; cleared by resetToPending
    std::string started_at;            // "YYYY-MM-DD HH:MM" or empty
    std::string completed_at;
    std::string completed_via;  // "gui" or "telegram"
    bool reschedulable = false;
    long long planned_amount_minor = 0;
    long long actual_amount_minor = 0;
    bool amount_adjusted = false;
    std::string postponed_to_date;
    std::string finance_category;
};

struct CheckItem {
    long long id = 0;
    long long series_id = 0;
    long long instance_id = 0;  // 0 = a series-level line, the list copied into new instances
    std::string title;
    bool checked = false;
    std::int32_t sort_order = 0;
};

// A profile's instances by status; an unknown status word counts as pending.
struct TaskStats {
    std::int32_t done = 0;
    std::int32_t inProgress = 0;
    std::int32_t skipped = 0;
    std::int32_t postponed = 0;
    std::int32_t pending = 0;

    std::int32_t total() const { return done + inProgress + skipped + postponed + pending; }
};

// One date's instances folded for a calendar cell, in the day's display order.
struct DayFigures {
    std::string date;
    std::int32_t total = 0;  // every status
    std::int32_t done = 0;
    std::int32_t inProgress = 0;
    std::vector<std::string> categories;  // distinct keys, in the order the day lists them
    std::string moneyTitle;               // the first instance with a planned amount, if any
    long long moneyAmountMinor = 0;       // its planned amount; 0 = none
};
