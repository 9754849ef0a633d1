#pragma once
// Minutes between the time stamps that the task actions write ("YYYY-MM-DD HH:MM", local wall
// clock). Counted on the wall clock as written: no time zone, no daylight-saving correction, so
// two stamps an hour apart are 60 minutes apart whatever happened to the clock in between.
// Pure functions, any thread.

#include <string>

#include "core/date.h"

namespace date {

// The stamp as minutes since 1970-01-01 00:00 of its own fields; -1 for a text shorter than 16
// characters. Nothing else is checked: each field reads its leading digits (0 when it starts
// with anything else) and the separators are not looked at.
long long absMin(const std::string& stamp);
// The same for one reading of the clock.
long long absMin(const LocalTime& time);

// The actual minutes of a completed task: completion minus start, or the plan when either stamp
// is missing or the completion is not after the start.
int doneMinutes(const std::string& startedAt, const std::string& completedAt, int plannedMinutes);
// The actual minutes of a running task at nowAbsMin: 0 without a start stamp and never negative.
int runningMinutes(const std::string& startedAt, long long nowAbsMin);

}  // namespace date
