#pragma once
// What the time screen keeps between frames: its group scope with the group last read, and the
// last period it read from the store and what it read it for. A year of a household's tasks is
// too much to sum in a frame, so the sums are read again only when the profiles, the dates or the
// database changed, and after a write on a thread of their own while the last sums stay on
// screen; the running tasks' minutes, which follow the clock, are computed afresh every frame.
// GUI thread only.

#include <string>
#include <vector>

#include "app/shared/group_scope.h"
#include "store/read_model.h"
#include "store/task_records.h"
#include "store/task_time_totals.h"

// The audience and dates a period's sums were read for.
struct TimePeriodKey {
    std::vector<long long> personIds;
    std::string from, to;
    bool operator==(const TimePeriodKey&) const = default;
};

struct TimePeriodSums {
    std::vector<TaskTimeTotals> totals;
    std::vector<TaskInstance> notable;
};

struct TimeScreenState {
    long long groupScope = -1;  // the group shown instead of the active profile; -1 = the profile
    widgets::KeptGroupScope group;  // that group's name and members as last read
    BackgroundReadModel<TimePeriodKey, TimePeriodSums> period;
};
