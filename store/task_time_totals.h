#pragma once
// A period's task instances summed for the time screen: one record per date, profile, category
// and status, so a screen over a month or a year reads a few hundred records instead of every
// instance.

#include <string>

#include "store/task_records.h"

struct TaskTimeTotals {
    std::string date;
    long long person_id = 0;
    std::string category;
    TaskStatus status = TaskStatus::pending;  // an unknown status word reads pending
    int count = 0;                            // instances
    int planned_min = 0;                      // the sum of their durations
    // The sum of their actual minutes for done instances (date::doneMinutes); 0 for every other
    // status: a running instance's minutes depend on the clock, so the reader adds them.
    int actual_min = 0;
};
