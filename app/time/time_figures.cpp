/*
 * Turns a period's per-task time records and notable task instances into what the time screen's
 * cards draw: status counts, completion percent, daily plan and actual series with axis labels,
 * per-category and per-member minutes, and the deviations list. periodTasks runs first and adds a
 * record for each running task, holding its minutes up to one given moment, so later sums include
 * time still being spent. None of the functions keeps state. Deviation rows point into the
 * instance vector they were built from, so that vector must outlive them.
 */
#include "app/time/time_figures.h"

#include <algorithm>
#include <cstdio>

#include "core/date.h"
#include "core/stamp_minutes.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "ui/palette.h"

namespace timescreen {
namespace {

// Smallest gap between plan and actual, in minutes, that makes a done task a deviation.
constexpr int kMinThreshold = 15;
constexpr int kWeekDays = 7;
// Periods up to this many days label every day by its day number; longer ones use DD.MM on every
// step-th day.
constexpr int kDayNumberDays = 45;
constexpr float kLabelPitch = 38;  // pixels a DD.MM label needs

}  // namespace

// Done tasks take their minutes from date::doneMinutes on the start, the completion and the
// planned duration; running tasks count from their start to nowAbsMin; every other status counts
// 0.
int factMinutes(const TaskInstance& instance, long long nowAbsMin) {
    switch (instance.status) {
        case TaskStatus::done:
            return date::doneMinutes(instance.started_at, instance.completed_at, instance.duration_min);
        case TaskStatus::in_progress:
            return date::runningMinutes(instance.started_at, nowAbsMin);
        default:
            return 0;
    }
}

// Reads the clock on each call, so two calls within one frame can differ; the two-argument form
// keeps one moment.
int factMinutes(const TaskInstance& instance) { return factMinutes(instance, date::absMin(date::now())); }

// Running tasks have no finished record, so each gets one here holding its minutes so far; its
// planned minutes and count stay at TaskTimeTotals's defaults.
PeriodTasks periodTasks(std::vector<TaskTimeTotals> totals, std::vector<TaskInstance> notable, long long nowAbsMin) {
    for (const TaskInstance& instance : notable) {
        if (instance.status != TaskStatus::in_progress) continue;
        TaskTimeTotals running;
        running.date = instance.date;
        running.person_id = instance.person_id;
        running.category = instance.category;
        running.status = TaskStatus::in_progress;
        running.actual_min = factMinutes(instance, nowAbsMin);
        totals.push_back(std::move(running));
    }
    return PeriodTasks{std::move(totals), std::move(notable), nowAbsMin};
}

// Each record counts row.count times; pending tasks add only to total, so total can exceed the sum
// of the other fields.
StatusCounts countStatuses(const std::vector<TaskTimeTotals>& totals) {
    StatusCounts counts;
    for (const TaskTimeTotals& row : totals) {
        counts.total += row.count;
        switch (row.status) {
            case TaskStatus::done: counts.done += row.count; break;
            case TaskStatus::in_progress: counts.running += row.count; break;
            case TaskStatus::skipped: counts.skipped += row.count; break;
            case TaskStatus::postponed: counts.postponed += row.count; break;
            case TaskStatus::pending: break;
        }
    }
    return counts;
}

int completionPercent(const StatusCounts& counts) {
    // Multiplies in long long before dividing, and the division truncates: 2 done of 3 gives 66;
    // no tasks gives 0.
    return counts.total > 0 ? int(static_cast<long long>(counts.done) * 100 / counts.total) : 0;
}

std::vector<const TaskInstance*> runningInstances(const std::vector<TaskInstance>& notable) {
    std::vector<const TaskInstance*> running;
    for (const TaskInstance& instance : notable) {
        if (instance.status == TaskStatus::in_progress) running.push_back(&instance);
    }
    return running;
}

// Index d holds the minutes of the day d days after from, so a record dated three days after from
// adds to index 3. Records before from, past the last day or with an invalid date are dropped; a
// negative days count gives empty series.
PlanFactSeries planFactByDay(const std::vector<TaskTimeTotals>& totals, const std::string& from, int days) {
    PlanFactSeries series;
    const int count = std::max(days, 0);
    series.plan.assign(std::size_t(count), 0);
    series.fact.assign(std::size_t(count), 0);
    // The records come sorted by date, so one day number serves a run of them.
    std::string lastDate;
    int day = -1;
    for (const TaskTimeTotals& row : totals) {
        // Records out of date order still land on the right day; the cached day number only saves
        // recomputing it across a run of one date.
        if (row.date != lastDate) {
            lastDate = row.date;
            day = date::valid(row.date) ? date::diffDays(from, row.date) : -1;
        }
        if (day < 0 || day >= count) continue;
        series.plan[std::size_t(day)] += row.planned_min;
        series.fact[std::size_t(day)] += row.actual_min;
    }
    for (int d = 0; d < count; ++d) {
        // maxValue ends as the largest daily plan or actual value, or its starting value if that
        // is larger; the totals cover only the days kept.
        series.maxValue = std::max({series.maxValue, series.plan[std::size_t(d)], series.fact[std::size_t(d)]});
        series.totalPlan += series.plan[std::size_t(d)];
        series.totalFact += series.fact[std::size_t(d)];
    }
    return series;
}

// Gives 0 when nothing was planned, even if minutes were spent.
double accuracy(long long actual, long long planned) { return planned != 0 ? double(actual) / double(planned) : 0.0; }

std::string accuracyText(long long actual, long long planned) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", accuracy(actual, planned));
    return text;
}

// Labels every step-th day so that labels 38 px wide fit: 90 days over 600 px gives int(5.7) + 1 =
// 6.
int dayLabelStep(int days, float plotWidth) {
    const int step = int(float(days) * kLabelPitch / plotWidth) + 1;
    return step > 0 ? step : 1;
}

// Up to 7 days gives the short weekday name; up to 45 gives the day number; longer periods give
// DD.MM on each step-th index and empty text between.
std::string dayLabel(const std::string& date, int dayIndex, int days, float plotWidth) {
    if (days <= kWeekDays) return widgets::weekdayShort(date::weekday(date));
    if (days <= kDayNumberDays) return std::to_string(date::dayOf(date));
    if (dayIndex % dayLabelStep(days, plotWidth) != 0) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d", date::dayOf(date), date::monthOf(date));
    return text;
}

// Sums minutes per category key. Listed keys come first in listed order, then unlisted keys in
// their byte order; a listed key with no records gives no row.
std::vector<CategoryMinutes> categoryMinutes(const std::vector<TaskTimeTotals>& totals,
                                             const std::vector<std::string>& listedKeys) {
    std::map<std::string, CategoryMinutes> byKey;
    for (const TaskTimeTotals& row : totals) {
        CategoryMinutes& sums = byKey[row.category];
        sums.key = row.category;
        sums.planned += row.planned_min;
        sums.actual += row.actual_min;
    }
    std::vector<CategoryMinutes> rows;
    for (const std::string& key : listedKeys) {
        auto found = byKey.find(key);
        if (found == byKey.end()) continue;
        rows.push_back(found->second);
        byKey.erase(found);
    }
    for (auto& [key, sums] : byKey) rows.push_back(sums);  // the map keeps byte order of the keys
    return rows;
}

// The scale is at least 1, so bar lengths never divide by zero, even when every row is 0.
int categoryScale(const std::vector<CategoryMinutes>& rows) {
    int scale = 1;
    for (const CategoryMinutes& row : rows) scale = std::max({scale, row.planned, row.actual});
    return scale;
}

std::map<long long, long long> actualByPerson(const std::vector<TaskTimeTotals>& totals) {
    std::map<long long, long long> minutes;
    for (const TaskTimeTotals& row : totals) minutes[row.person_id] += row.actual_min;
    return minutes;
}

// Makes one row per member id, in the given order; members with no records show 0 minutes and the
// text "—". Every member tied at the largest nonzero total is green, other nonzero members are
// muted and zero members faint; when all are 0, all are faint.
std::vector<MemberMinutes> memberMinutes(const std::vector<long long>& memberIds,
                                         const std::map<long long, long long>& minutes) {
    std::vector<MemberMinutes> rows;
    long long most = 0;
    for (long long id : memberIds) {
        auto found = minutes.find(id);
        MemberMinutes row;
        row.personId = id;
        row.minutes = found == minutes.end() ? 0 : found->second;
        row.text = row.minutes == 0 ? "—" : trf(txt::Minutes, row.minutes);
        most = std::max(most, row.minutes);
        rows.push_back(std::move(row));
    }
    for (MemberMinutes& row : rows) {
        row.colour = row.minutes == 0 ? palette::kTextFaint : row.minutes == most ? palette::kGreen : palette::kTextMuted;
    }
    return rows;
}

// A quarter of the plan, but at least 15: a plan of 40 gives 15, a plan of 120 gives 30.
int deviationThreshold(int plannedMinutes) { return std::max(kMinThreshold, plannedMinutes / 4); }

// Skipped and postponed tasks always count. A running task counts only once it is past a positive
// plan. A done task counts only with a positive plan, a recorded start and a gap of at least the
// threshold: plan 60 and actual 80 give 20 ≥ 15, an over-plan row. Pending tasks never count.
std::optional<Deviation> deviationOf(const TaskInstance& instance, int actual) {
    const int plan = instance.duration_min;
    switch (instance.status) {
        case TaskStatus::skipped:
            return Deviation{&instance, "✗", palette::kRed, tr(txt::Skipped)};
        case TaskStatus::postponed:
            return Deviation{&instance, "↗", palette::kSeriesGrey,
                             trf(txt::PostponedTo, widgets::compactDate(instance.postponed_to_date))};
        case TaskStatus::in_progress:
            if (plan > 0 && actual > plan) {
                return Deviation{&instance, "↑", palette::kAmber, trf(txt::RunningOverPlan, actual - plan, plan, actual)};
            }
            return std::nullopt;
        case TaskStatus::done: {
            if (plan <= 0 || instance.started_at.empty()) return std::nullopt;
            const int threshold = deviationThreshold(plan);
            if (actual - plan >= threshold) {
                return Deviation{&instance, "↑", palette::kAmber, trf(txt::ActualOverPlan, actual - plan, plan, actual)};
            }
            if (plan - actual >= threshold) {
                return Deviation{&instance, "↓", palette::kAmber, trf(txt::ActualUnderPlan, plan - actual, plan, actual)};
            }
            return std::nullopt;
        }
        case TaskStatus::pending:
            break;
    }
    return std::nullopt;
}

std::vector<Deviation> deviations(const std::vector<TaskInstance>& instances, long long nowAbsMin) {
    std::vector<Deviation> rows;
    for (const TaskInstance& instance : instances) {
        if (auto row = deviationOf(instance, factMinutes(instance, nowAbsMin))) rows.push_back(std::move(*row));
    }
    // Compares the date strings as text, newest first; stable_sort keeps the input order within
    // one date.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Deviation& a, const Deviation& b) { return a.instance->date > b.instance->date; });
    return rows;
}

}  // namespace timescreen
