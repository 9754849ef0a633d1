/*
 * Runs the start, skip, postpone and remove actions on the task, time-entry and database stores.
 * Each status action opens a transaction and makes a conditional status write. Only then does it
 * reread the instance and touch time entries, committing last; a refused write returns before
 * commit.
 */
#include "domain/task_actions.h"

#include "core/date.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"

namespace taskactions {

std::optional<TaskInstance> start(const Stores& stores, long long instanceId, StatusSet from) {
    Transaction tx(stores.db);
    if (!startInstanceIf(stores.db, instanceId, date::nowDateTime(), from)) return std::nullopt;
    std::optional<TaskInstance> started = stores.tasks.instance(instanceId);
    stores.timeEntries.start(started->person_id, started->id, started->title);
    tx.commit();
    return started;
}

std::optional<TaskInstance> skip(const Stores& stores, long long instanceId, StatusSet from) {
    Transaction tx(stores.db);
    if (!skipInstanceIf(stores.db, instanceId, from)) return std::nullopt;
    std::optional<TaskInstance> skipped = stores.tasks.instance(instanceId);
    stores.timeEntries.stop(skipped->person_id, date::now());
    tx.commit();
    return skipped;
}

std::optional<Postponed> postpone(const Stores& stores, long long instanceId, const std::string& toDate,
                                  StatusSet from) {
    Transaction tx(stores.db);
    if (!postponeInstanceIf(stores.db, instanceId, toDate, from)) return std::nullopt;
    // The task is read after the status write, and the target id comes from copying the instance
    // to toDate inside the same transaction.
    Postponed result{*stores.tasks.instance(instanceId), stores.tasks.copyInstanceToDate(instanceId, toDate)};
    stores.timeEntries.stop(result.task.person_id, date::now());
    tx.commit();
    return result;
}

std::optional<TaskInstance> postponeConflict(const TaskRepository& tasks, const TaskInstance& task,
                                             long long targetId, const std::string& toDate) {
    // An untimed task shares no slot with anything, so no conflict is looked for.
    if (task.start_time.empty()) return std::nullopt;
    // Returns the first match in the order instancesForDate gives; the target is left out since it
    // is the series' own instance on that date.
    for (TaskInstance& other : tasks.instancesForDate(task.person_id, toDate))
        if (other.id != targetId && other.start_time == task.start_time && isOpen(other.status)) return other;
    return std::nullopt;
}

void remove(TaskRepository& tasks, const TaskInstance& instance) {
    const std::optional<TaskSeries> series = tasks.series(instance.series_id);
    // Only a once series goes whole; a missing series or any recurring kind loses just this
    // instance.
    if (series && series->recurrence == RecurrenceKind::once)
        tasks.deleteSeries(series->id);
    else
        tasks.deleteInstance(instance.id);
}

}  // namespace taskactions
