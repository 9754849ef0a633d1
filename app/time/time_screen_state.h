#pragma once
// What the time screen keeps between frames: the last period it read from the store and what
// it read it for. A year of a household's tasks is too much to sum every frame, so the sums are
// read again only when the profiles, the dates or the database changed; the running tasks'
// minutes, which follow the clock, are computed afresh every frame. GUI thread only.

#include <string>
#include <vector>

#include "store/task_records.h"
#include "store/task_time_totals.h"

struct TimeScreenState {
    std::vector<long long> personIds;
    std::string from, to;
    long long changes = -1;  // Db::changeCount when read; -1: nothing read yet
    std::vector<TaskTimeTotals> totals;
    std::vector<TaskInstance> notable;
};
