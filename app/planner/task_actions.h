#pragma once
// What the window does to one dated task: start it, stop its timer, complete it (with or
// without an amount), skip it, postpone it, undo any of these, ask for its edit or completion
// dialog, and the task row's context menu that offers them. GUI thread only.
//
// Each action works on the copy of the instance that the caller read this frame and writes only
// when the task is still in the state that copy showed (the bot may have changed it since); an
// action that finds it changed writes nothing and says so in a warning toast. The store side is
// the task-actions module of domain/, the one the bot takes too; the watchers hear of
// completions, skips and postponements through the bot's outbox.

#include <string>

#include "app/planner/task_dialog_state.h"
#include "store/task_records.h"

struct AppContext;

namespace taskops {

// In progress from now, with a time entry opened for it.
void startTask(AppContext& app, const TaskInstance& instance);
// Closes the active profile's running time entry now; nothing when none runs.
void stopTaskTimer(AppContext& app, const TaskInstance& instance);
// Back to pending from done, skipped or postponed; the task's money transactions go.
void undoCompletion(AppContext& app, const TaskInstance& instance);
// Skipped; the timer stops and the watchers are told.
void skipTask(AppContext& app, const TaskInstance& instance);
// Postponed to toDate (YYYY-MM-DD), with a pending copy there unless the series has that day
// already; warns of an open task at the same time there; the timer stops and the watchers are told.
void postponeTask(AppContext& app, const TaskInstance& instance, const std::string& toDate);
// Done through the window with this signed amount (0 records no money); categoryLabel "" lets
// the task's own categories name the transaction; the timer stops and the watchers are told.
void completeTaskWithAmount(AppContext& app, const TaskInstance& instance, long long amountMinor, bool adjusted,
                            std::string categoryLabel);
// The completion dialog for a task with a planned amount (dialogs.completeRequestInstanceId);
// done at once with 0 otherwise.
void requestCompletion(AppContext& app, TaskDialogsState& dialogs, const TaskInstance& instance);
// The row's popup "##ctx" (the row opens it on a right click) with the actions that fit the
// task's status, Edit and Delete; runs the one clicked (Edit and Done write the requests of
// dialogs). Call it every frame inside the row's id.
void drawTaskContextMenu(AppContext& app, TaskDialogsState& dialogs, const TaskInstance& instance);

}  // namespace taskops
