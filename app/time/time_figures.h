#pragma once
// What the time screen shows, computed apart from the drawing: the actual minutes of a task,
// the period's sums (status counts, plan and actual per day, per category and per member) and
// its deviations from the plan. Pure functions of the store's records and one reading of the
// clock ("now" as date::absMin minutes), so every card of a frame agrees on the running
// minutes and a test needs no frame.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/task_records.h"
#include "store/task_time_totals.h"

namespace timescreen {

// --- Actual minutes ----------------------------------------------------------------------------

// Done: completion minus start, or the plan when a stamp is missing or the completion is not
// after the start. In progress: start to now, 0 without a start and never negative. Any other
// status: 0.
int factMinutes(const TaskInstance& instance, long long nowAbsMin);
// The same with one reading of the clock.
int factMinutes(const TaskInstance& instance);

// --- The period as read for one frame -----------------------------------------------------------

struct PeriodTasks {
    // Sums per date, profile, category and status, with the running instances' minutes at the
    // frame's "now" added as records of their own (count and plan 0).
    std::vector<TaskTimeTotals> totals;
    // Skipped, postponed and running instances and done ones far from their plan, in list order.
    std::vector<TaskInstance> notable;
    long long nowAbsMin = 0;  // the frame's one reading of the clock
};
PeriodTasks periodTasks(std::vector<TaskTimeTotals> totals, std::vector<TaskInstance> notable, long long nowAbsMin);

struct StatusCounts {
    int total = 0;  // every instance, whatever its status
    int done = 0;
    int running = 0;
    int skipped = 0;
    int postponed = 0;
};
StatusCounts countStatuses(const std::vector<TaskTimeTotals>& totals);
// done · 100 / total rounded down; 0 for an empty period.
int completionPercent(const StatusCounts& counts);
// The running instances in list order.
std::vector<const TaskInstance*> runningInstances(const std::vector<TaskInstance>& notable);

// --- Plan and actual per day ---------------------------------------------------------------------

struct PlanFactSeries {
    std::vector<int> plan;  // one per day of the period: the durations of every instance of the day
    std::vector<int> fact;  // the actual minutes of the day's instances
    int maxValue = 1;       // the largest plan or fact, at least 1
    long long totalPlan = 0;
    long long totalFact = 0;
};
// Records dated outside from .. from + days - 1 are left out.
PlanFactSeries planFactByDay(const std::vector<TaskTimeTotals>& totals, const std::string& from, int days);

// actual / plan, 0 when nothing was planned.
double accuracy(long long actual, long long planned);
// accuracy as "%.2f": "0.75".
std::string accuracyText(long long actual, long long planned);

// The day labels under the chart: weekday names up to a week, the day of the month up to 45
// days, beyond that "DD.MM" on every step-th day; "" for a day without a label.
int dayLabelStep(int days, float plotWidth);
std::string dayLabel(const std::string& date, int dayIndex, int days, float plotWidth);

// --- Plan and actual per category -----------------------------------------------------------------

struct CategoryMinutes {
    std::string key;
    int planned = 0;
    int actual = 0;
};
// The categories that have instances: first those of listedKeys (the category list's order),
// then the others by key.
std::vector<CategoryMinutes> categoryMinutes(const std::vector<TaskTimeTotals>& totals,
                                             const std::vector<std::string>& listedKeys);
// The common scale of the bars: the largest planned or actual value, at least 1.
int categoryScale(const std::vector<CategoryMinutes>& rows);

// --- Members of a group --------------------------------------------------------------------------

// Actual minutes per profile.
std::map<long long, long long> actualByPerson(const std::vector<TaskTimeTotals>& totals);

struct MemberMinutes {
    long long personId = -1;
    long long minutes = 0;
    std::string text;    // "—" for 0, else "{} min"
    std::uint32_t colour = 0;  // 0xRRGGBB: faint for 0, green for the largest, muted otherwise
};
// One per member, in the members' order.
std::vector<MemberMinutes> memberMinutes(const std::vector<long long>& memberIds,
                                         const std::map<long long, long long>& minutes);

// --- Deviations ----------------------------------------------------------------------------------

// The margin by which a completed task must miss its plan to count: max(15, plan / 4).
int deviationThreshold(int plannedMinutes);

struct Deviation {
    const TaskInstance* instance = nullptr;  // into the caller's vector
    const char* glyph = "";                  // "✗", "↗", "↑" or "↓"
    std::uint32_t colour = 0;                // 0xRRGGBB
    std::string text;                        // in the current language
};
// The instance's row, if it has one, with `actual` its actual minutes.
std::optional<Deviation> deviationOf(const TaskInstance& instance, int actual);
// The rows of the instances, newest date first; rows of one date keep the list's order.
std::vector<Deviation> deviations(const std::vector<TaskInstance>& instances, long long nowAbsMin);

}  // namespace timescreen
