#pragma once
// What a user does to one dated task, from the window or from Telegram: start, skip, postpone,
// complete and undo. Both sides take these, so they can never disagree on what is stored.
//
// Each action is decided on a reading of the task and runs in one transaction whose status
// change is written only while the task still has a status the caller decided on (`from`); its
// side effects (time entry, copy, money) follow only when it applied. An action that did not
// apply (the task was closed, reopened or deleted meanwhile) returns empty and changes nothing.
// Telling the watchers is the caller's part.

#include <optional>
#include <string>

#include "domain/task_completion.h"
#include "store/task_records.h"
#include "store/task_transitions.h"

namespace taskactions {

using Stores = completion::Stores;

// In progress from now, and a time entry for it opened for the owner (closing the owner's
// others). The task as stored afterwards.
std::optional<TaskInstance> start(const Stores& stores, long long instanceId, StatusSet from);

// Skipped; the owner's running time entry stops.
std::optional<TaskInstance> skip(const Stores& stores, long long instanceId, StatusSet from);

struct Postponed {
    TaskInstance task;      // as stored afterwards
    long long targetId = 0;  // the series' instance on the target date (the copy or one already there)
};
// Postponed to toDate with a pending copy there unless the series has that day already; the
// owner's running time entry stops.
std::optional<Postponed> postpone(const Stores& stores, long long instanceId, const std::string& toDate,
                                  StatusSet from);

// The open task of the profile's on that date at the same start time as the postponed task,
// other than the target itself: the first in display order. Empty for an untimed task.
std::optional<TaskInstance> postponeConflict(const TaskRepository& tasks, const TaskInstance& task,
                                             long long targetId, const std::string& toDate);

// Deletes the task: a one-time task with its whole series (every instance, copies made by
// postponing included), a day of a recurring task alone, which no materialisation makes again.
// Its money transactions and time entries stay, their link cleared.
void remove(TaskRepository& tasks, const TaskInstance& instance);

// Done, with its money and the timer (completion::complete: open statuses unless the request
// says otherwise), and back to pending from a closed status (completion::undo).
using completion::complete;
using completion::undo;

}  // namespace taskactions
