#pragma once
// When a series occurs: its recurrence rule and its validity dates, tested one calendar
// day at a time. Pure; the materializer walks a range with it.

#include <cstdint>
#include <string>
#include <vector>

#include "store/task_records.h"

// One day of a range with the parts the rules look at worked out once.
struct CalendarDay {
    std::string date;
    int weekday = 0;  // 0 Monday … 6 Sunday
    int dayOfMonth = 1;
    int monthLength = 31;
};

// The days from first to last, both included; both must be valid dates.
std::vector<CalendarDay> calendarDays(const std::string& first, const std::string& last);

class RecurrenceRule {
public:
    explicit RecurrenceRule(const TaskSeries& series);

    // once: valid_from alone (valid_until plays no part). The others: the rule's days from
    // valid_from to valid_until, either bound open when empty. A validity date that is
    // neither empty nor a valid date makes the series occur on no date.
    bool occursOn(const CalendarDay& day) const;

private:
    std::string from_;
    std::string until_;
    bool never_ = false;
    bool once_ = false;
    bool monthly_ = false;
    std::int32_t monthlyDay_ = 1;
    std::uint8_t weekdays_ = 0;  // bit 0 Monday; the rules other than once and monthly
};
