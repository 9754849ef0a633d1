#pragma once
// The texts of the day report that the scheduler sends each profile once a day, at the first
// pass at or after the `day_report_time` setting. The step itself is Scheduler::sendDayReports.

#include <string>

#include "services/gui_event.h"
#include "store/person_repository.h"
#include "store/task_records.h"

namespace sched {

// The settings key that holds the last date a profile's report step ran: "last_report_date_<id>".
std::string lastReportDateKey(long long personId);

// The desktop notice, in the interface language: "Day report" (" · " and the profile's name
// when there are several profiles) over the four counters; the pending count is not shown.
GuiEvent dayReportNotice(const Person& person, const TaskStats& stats, bool severalProfiles);

// The Telegram text, in the profile's bot language: "🌙 Day report, <compact date>", a line
// break and the four counters. The compact date follows the interface language.
std::string dayReportText(const Person& person, const TaskStats& stats, const std::string& today);

}  // namespace sched
