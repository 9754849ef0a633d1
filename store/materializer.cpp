#include "store/materializer.h"

#include <utility>
#include <vector>

#include "core/date.h"
#include "store/db.h"
#include "store/recurrence.h"
#include "store/task_repository.h"

void Materializer::ensureRange(long long personId, const std::string& from, const std::string& to) {
    if (!date::valid(from) || !date::valid(to) || from > to) return;
    const std::string last = date::diffDays(from, to) > kMaxDaysAfterFrom ? date::addDays(from, kMaxDaysAfterFrom) : to;
    const std::vector<CalendarDay> days = calendarDays(from, last);

    // One transaction from reading the series to the last insert: a series another thread
    // deletes or edits meanwhile is seen either wholly before or wholly after.
    Transaction tx(*db_);
    std::vector<SeriesDates> plan;
    for (TaskSeries& series : tasks_->activeSeries(personId)) {
        const RecurrenceRule rule(series);
        std::vector<std::string> dates;
        for (const CalendarDay& day : days) {
            if (rule.occursOn(day)) dates.push_back(day.date);
        }
        if (!dates.empty()) plan.push_back({std::move(series), std::move(dates)});
    }
    tasks_->ensureInstances(plan);
    tx.commit();
}
